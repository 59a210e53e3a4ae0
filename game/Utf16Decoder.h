#pragma once

// Decodes UTF-16 of either byte order into UTF-8 as it arrives, piece by
// piece: a code unit or a surrogate pair may straddle two pieces. What is not
// UTF-16 (a lone surrogate, an odd byte at the end) becomes U+FFFD, as the
// system's own conversion does, so that nothing of the file is lost unseen.

#include <optional>
#include <span>
#include <string>

namespace kelvaro {

class Utf16Decoder {
public:
    explicit Utf16Decoder(bool bigEndian = false)
        : m_bigEndian(bigEndian)
    {
    }

    // Appends to out what the bytes complete; a byte or a high surrogate that
    // waits for its partner is kept for the next piece.
    void take(std::span<const unsigned char> bytes, std::string& out);
    // Ends the text: a byte and a surrogate still waiting become U+FFFD each.
    void finish(std::string& out);

private:
    void takeUnit(char16_t unit, std::string& out);

    bool m_bigEndian = false;
    // The first byte of a code unit whose second has not come yet.
    std::optional<unsigned char> m_oddByte;
    // A high surrogate waiting for the low one that completes it.
    std::optional<char16_t> m_highSurrogate;
};

} // namespace kelvaro
