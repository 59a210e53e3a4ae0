/*
 * Fills the sound bank from module resources and plays its entries by index. AddResource turns a
 * name into an owned wave; PlayItem hands that wave the flags computed from the options at that
 * moment.
 */
#include "sound/TWaveTable.h"

#include <algorithm>
#include <array>
#include <memory>

#include "sound/AudioOutput.h"
#include "sound/TWaveResource.h"

namespace kelvaro {

TWaveTable::TWaveTable()
    : TObjectTable(OwningTag {}, nullptr)
{
    SetStatic(true);
    SetMaxCount(MaxWaves);
}

TWaveTable::~TWaveTable()
{
    // The output may still be reading a wave's bytes, so playing ends before the waves release
    // them.
    Stop();
    // The inherited destructor frees the waves in ascending order.
}

void TWaveTable::Stop()
{
    audioOutput().stop();
}

std::uint16_t TWaveTable::PlayFlags() const
{
    std::uint16_t flags = 0;
    if (Loop)
        flags = PlayFlag::Async | PlayFlag::Loop;
    else if (Sync)
        flags = PlayFlag::Sync;
    else
        flags = PlayFlag::Async;
    if (NoStop)
        flags |= PlayFlag::NoStop;
    return flags;
}

std::uint16_t TWaveTable::AddResource(std::string_view Name, const ResourceModule& Module)
{
    std::array<char, MaxNameLength + 1> buffer {};
    // find gives npos without a zero and so drops out: 300 plain characters give 255, and
    // buffer[255] stays the terminator.
    const auto length = std::min({ Name.size(), MaxNameLength, Name.find('\0') });
    std::copy_n(Name.begin(), length, buffer.begin());

    auto wave = std::make_unique<TWaveResource>(buffer.data(), Module);
    TObject* object = wave.get();
    // If Add raises, wave still owns the object and frees it.
    const std::int32_t index = Add(&object);
    // The table owns the wave from here on.
    static_cast<void>(wave.release());
    return static_cast<std::uint16_t>(index);
}

void TWaveTable::PlayItem(std::uint16_t Index)
{
    if (Index >= Count() || IsFreeSlot(Index))
        return;
    auto* wave = dynamic_cast<TWave*>(GetObject(Index));
    if (wave != nullptr)
        wave->Play(PlayFlags());
}

} // namespace kelvaro
