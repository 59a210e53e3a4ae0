#include "resources/LzmaDecoder.h"

#include "services/Exceptions.h"

#include <algorithm>
#include <string>

namespace kelvaro {

namespace {

constexpr std::size_t headerSize = 13;
constexpr unsigned probabilityBits = 11;
constexpr LzmaDecoder::Probability initialProbability = 1u << (probabilityBits - 1);
constexpr unsigned adaptShift = 5;
constexpr std::uint32_t topValue = 1u << 24;
// The fewest bytes a match copies.
constexpr unsigned minMatchLength = 2;
// Slots 14 and up code their distance's middle bits directly, and its lowest
// four with the align tree.
constexpr unsigned endSlotModel = 14;
constexpr unsigned alignBits = 4;
constexpr std::uint32_t endMarker = 0xFFFFFFFFu;

[[noreturn]] void corrupt(const std::string& what)
{
    throw EReadError("The packed resources are corrupt: " + what);
}

template <std::size_t N> void reset(std::array<LzmaDecoder::Probability, N>& probabilities)
{
    probabilities.fill(initialProbability);
}

} // namespace

void LzmaDecoder::decode(std::span<const std::uint8_t> stream, std::span<std::uint8_t> out)
{
    if (stream.size() < headerSize)
        corrupt("the header is cut short");
    std::uint64_t statedSize = 0;
    for (std::size_t i = 0; i < 8; ++i)
        statedSize |= std::uint64_t { stream[5 + i] } << (8 * i);
    const bool endsInMarker = statedSize == ~std::uint64_t { 0 };
    if (!endsInMarker && statedSize != out.size())
        corrupt(
            "the stream holds " + std::to_string(statedSize) + " bytes, not " + std::to_string(out.size()));
    LzmaDecoder decoder(stream.subspan(headerSize), out, stream[0]);
    decoder.run(endsInMarker);
}

LzmaDecoder::LzmaDecoder(std::span<const std::uint8_t> data, std::span<std::uint8_t> out, unsigned properties)
    : m_input(data)
    , m_out(out)
{
    if (properties >= 9 * 5 * 5)
        corrupt("the parameters byte is not one of LZMA's");
    m_literalContextBits = properties % 9;
    m_literalPositionBits = properties / 9 % 5;
    m_positionBits = properties / 45;
    if (m_literalContextBits + m_literalPositionBits > 4)
        corrupt("more literal context than xz writes");
    m_literals.assign(
        std::size_t { 0x300 } << (m_literalContextBits + m_literalPositionBits), initialProbability);
    reset(m_isMatch);
    reset(m_isRep);
    reset(m_isRepG0);
    reset(m_isRepG1);
    reset(m_isRepG2);
    reset(m_isRep0Long);
    for (auto& slot : m_slots)
        reset(slot);
    reset(m_special);
    reset(m_align);
    for (LengthModel* model : { &m_matchLength, &m_repLength }) {
        for (auto& tree : model->low)
            reset(tree);
        for (auto& tree : model->mid)
            reset(tree);
        reset(model->high);
    }
    // The range coder's first byte is always zero; the next four start the code.
    if (nextInput() != 0)
        corrupt("the range coder does not start with a zero");
    for (int i = 0; i < 4; ++i)
        m_code = (m_code << 8) | nextInput();
    if (m_code == m_range)
        corrupt("the range coder starts out of range");
}

std::uint8_t LzmaDecoder::nextInput()
{
    if (m_inputAt >= m_input.size())
        corrupt("the stream is cut short");
    return m_input[m_inputAt++];
}

void LzmaDecoder::normalise()
{
    if (m_range < topValue) {
        m_range <<= 8;
        m_code = (m_code << 8) | nextInput();
    }
}

unsigned LzmaDecoder::bit(Probability& probability)
{
    const std::uint32_t bound = (m_range >> probabilityBits) * probability;
    unsigned result = 0;
    if (m_code < bound) {
        m_range = bound;
        probability
            = static_cast<Probability>(probability + (((1u << probabilityBits) - probability) >> adaptShift));
    } else {
        m_range -= bound;
        m_code -= bound;
        probability = static_cast<Probability>(probability - (probability >> adaptShift));
        result = 1;
    }
    normalise();
    return result;
}

unsigned LzmaDecoder::directBits(unsigned count)
{
    unsigned result = 0;
    for (unsigned i = 0; i < count; ++i) {
        m_range >>= 1;
        unsigned b = 0;
        if (m_code >= m_range) {
            m_code -= m_range;
            b = 1;
        }
        result = (result << 1) | b;
        // A stream that an encoder wrote keeps the code below the range: in
        // bit() that holds by itself, but here a damaged stream can break it,
        // and the code's high bits would then be shifted out unseen, so that
        // the damage could even end in a clean zero.
        if (m_code >= m_range)
            corrupt("a direct bit is out of range");
        normalise();
    }
    return result;
}

unsigned LzmaDecoder::tree(Probability* probabilities, unsigned bits)
{
    unsigned node = 1;
    for (unsigned i = 0; i < bits; ++i)
        node = (node << 1) | bit(probabilities[node]);
    return node - (1u << bits);
}

unsigned LzmaDecoder::reverseTree(Probability* probabilities, unsigned bits)
{
    unsigned node = 1;
    unsigned result = 0;
    for (unsigned i = 0; i < bits; ++i) {
        const unsigned b = bit(probabilities[node]);
        node = (node << 1) | b;
        result |= b << i;
    }
    return result;
}

unsigned LzmaDecoder::length(LengthModel& model, unsigned positionState)
{
    // Index 0 of each tree is unused: a tree's nodes count from 1.
    if (bit(model.choice) == 0)
        return tree(model.low[positionState].data(), 3);
    if (bit(model.choice2) == 0)
        return 8 + tree(model.mid[positionState].data(), 3);
    return 16 + tree(model.high.data(), 8);
}

std::uint32_t LzmaDecoder::distance(unsigned length)
{
    const unsigned slot = tree(m_slots[std::min(length, 3u)].data(), 6);
    if (slot < 4)
        return slot;
    const unsigned directCount = (slot >> 1) - 1;
    std::uint32_t result = (2u | (slot & 1u)) << directCount;
    if (slot < endSlotModel)
        // The slot's tree starts at result - slot; its nodes count from 1.
        return result + reverseTree(m_special.data() + result - slot, directCount);
    result += directBits(directCount - alignBits) << alignBits;
    return result + reverseTree(m_align.data(), alignBits);
}

void LzmaDecoder::literal()
{
    const unsigned previous = m_at > 0 ? m_out[m_at - 1] : 0;
    const std::size_t context
        = ((m_at & ((std::size_t { 1 } << m_literalPositionBits) - 1)) << m_literalContextBits)
        + (previous >> (8 - m_literalContextBits));
    Probability* probabilities = m_literals.data() + 0x300 * context;
    unsigned symbol = 1;
    if (m_state >= 7) {
        // After a match the byte at the last distance guides the first bits,
        // until one differs from it.
        unsigned matchByte = m_out[m_at - m_reps[0] - 1];
        while (symbol < 0x100) {
            const unsigned matchBit = (matchByte >> 7) & 1u;
            matchByte <<= 1;
            const unsigned b = bit(probabilities[((1u + matchBit) << 8) + symbol]);
            symbol = (symbol << 1) | b;
            if (b != matchBit)
                break;
        }
    }
    while (symbol < 0x100)
        symbol = (symbol << 1) | bit(probabilities[symbol]);
    m_out[m_at++] = static_cast<std::uint8_t>(symbol);
    m_state = m_state < 4 ? 0 : m_state < 10 ? m_state - 3 : m_state - 6;
}

void LzmaDecoder::copyMatch(std::uint32_t distance, unsigned length)
{
    if (distance >= m_at)
        corrupt("a match reaches before the start");
    if (length > m_out.size() - m_at)
        corrupt("a match runs past the end");
    std::uint8_t* to = m_out.data() + m_at;
    const std::uint8_t* from = to - distance - 1;
    m_at += length;
    if (distance >= length) {
        std::copy(from, from + length, to);
        return;
    }
    // The source overlaps what it writes, and repeats it: a byte at a time.
    for (unsigned i = 0; i < length; ++i)
        to[i] = from[i];
}

void LzmaDecoder::run(bool endsInMarker)
{
    while (packet(endsInMarker)) { }
    // The encoder's flush writes out the last interval's low end exactly, so a
    // whole stream leaves the code at zero (xz refuses it otherwise), and the
    // decoder has then read its last byte: the normalisation after each bit
    // reads the bytes the encoder wrote at the same points. Without these two
    // checks a damaged last byte or bytes glued after the stream would pass.
    if (m_code != 0)
        corrupt("the range coder does not end cleanly");
    if (m_inputAt != m_input.size())
        corrupt(std::to_string(m_input.size() - m_inputAt) + " bytes follow the end of the stream");
}

bool LzmaDecoder::packet(bool endsInMarker)
{
    // A stream whose header states its size may still end in a marker, as xz's
    // own format allows; input left once the bytes are all there can only be
    // that marker, and any other packet is refused below.
    if (m_at == m_out.size() && !endsInMarker && m_inputAt == m_input.size())
        return false;
    const unsigned positionState = static_cast<unsigned>(m_at & ((std::size_t { 1 } << m_positionBits) - 1));
    if (bit(m_isMatch[(m_state << 4) + positionState]) == 0) {
        if (m_at == m_out.size())
            corrupt("the stream holds more bytes than it should");
        literal();
        return true;
    }
    unsigned count = 0;
    if (bit(m_isRep[m_state]) != 0) {
        if (m_at == 0)
            corrupt("a repeat comes before any byte");
        if (bit(m_isRepG0[m_state]) == 0) {
            if (bit(m_isRep0Long[(m_state << 4) + positionState]) == 0) {
                m_state = m_state < 7 ? 9 : 11;
                copyMatch(m_reps[0], 1);
                return true;
            }
        } else {
            std::uint32_t chosen = 0;
            if (bit(m_isRepG1[m_state]) == 0) {
                chosen = m_reps[1];
            } else {
                if (bit(m_isRepG2[m_state]) == 0) {
                    chosen = m_reps[2];
                } else {
                    chosen = m_reps[3];
                    m_reps[3] = m_reps[2];
                }
                m_reps[2] = m_reps[1];
            }
            m_reps[1] = m_reps[0];
            m_reps[0] = chosen;
        }
        count = length(m_repLength, positionState);
        m_state = m_state < 7 ? 8 : 11;
    } else {
        m_reps[3] = m_reps[2];
        m_reps[2] = m_reps[1];
        m_reps[1] = m_reps[0];
        count = length(m_matchLength, positionState);
        m_state = m_state < 7 ? 7 : 10;
        m_reps[0] = distance(count);
        if (m_reps[0] == endMarker) {
            if (m_at != m_out.size())
                corrupt("the stream ends " + std::to_string(m_out.size() - m_at) + " bytes early");
            return false;
        }
    }
    copyMatch(m_reps[0], count + minMatchLength);
    return true;
}

} // namespace kelvaro
