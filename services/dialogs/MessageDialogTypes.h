#pragma once

// The vocabulary of the message dialogs: dialog types, the button list and its
// sets, the modal results and the kinds of picture buttons.

#include <cstdint>
#include <initializer_list>

namespace kelvaro {

// DialogType: the type decides the default caption and the icon.
enum class MsgDlgType : std::uint8_t {
    Warning = 0,
    Error = 1,
    Information = 2,
    Confirmation = 3,
    Custom = 4
};

// The fixed button list; a button's number is its bit in a button set.
enum class MsgDlgBtn : std::uint8_t {
    Yes = 0,
    No = 1,
    OK = 2,
    Cancel = 3,
    Abort = 4,
    Retry = 5,
    Ignore = 6,
    All = 7,
    NoToAll = 8,
    YesToAll = 9,
    Help = 10,
};
inline constexpr int msgDlgButtonCount = 11;

// ButtonSet: bit n stands for button n of the list. Bits above the list are
// carried along and ignored.
class MsgDlgButtons {
public:
    constexpr MsgDlgButtons() = default;
    constexpr MsgDlgButtons(std::initializer_list<MsgDlgBtn> buttons)
    {
        for (const MsgDlgBtn button : buttons)
            m_bits = static_cast<std::uint16_t>(m_bits | bitOf(button));
    }
    static constexpr MsgDlgButtons fromBits(std::uint16_t bits)
    {
        MsgDlgButtons set;
        set.m_bits = bits;
        return set;
    }

    constexpr std::uint16_t bits() const { return m_bits; }
    constexpr bool contains(MsgDlgBtn button) const { return (m_bits & bitOf(button)) != 0; }
    constexpr MsgDlgButtons with(MsgDlgBtn button) const
    {
        return fromBits(static_cast<std::uint16_t>(m_bits | bitOf(button)));
    }
    constexpr bool operator==(const MsgDlgButtons&) const = default;

private:
    static constexpr std::uint16_t bitOf(MsgDlgBtn button)
    {
        return static_cast<std::uint16_t>(1U << static_cast<unsigned>(button));
    }
    std::uint16_t m_bits = 0;
};

// Modal results: 0 keeps a dialog open, every other value closes it.
namespace ModalResult {
inline constexpr int none = 0;
inline constexpr int ok = 1;
inline constexpr int cancel = 2;
inline constexpr int abort = 3;
inline constexpr int retry = 4;
inline constexpr int ignore = 5;
inline constexpr int yes = 6;
inline constexpr int no = 7;
inline constexpr int all = 8;
inline constexpr int noToAll = 9;
inline constexpr int yesToAll = 10;
} // namespace ModalResult

// The kind of a picture button: its standard picture, caption and behaviour.
enum class TBitBtnKind : std::uint8_t {
    bkCustom = 0,
    bkOK = 1,
    bkCancel = 2,
    bkHelp = 3,
    bkYes = 4,
    bkNo = 5,
    bkClose = 6,
    bkAbort = 7,
    bkRetry = 8,
    bkIgnore = 9,
    bkAll = 10,
};

// The icon a message dialog shows beside its text.
enum class DialogIcon : std::uint8_t { None, Exclamation, Stop, Information, Question };

} // namespace kelvaro
