#pragma once

// The sound bank's table: it owns its TWaveResource objects and is static, so
// a wave's index never changes. Three options choose how the next sound plays.

#include <cstdint>
#include <string_view>

#include "resources/Resources.h"
#include "tables/TObjectTable.h"

namespace kelvaro {

class TWaveTable : public TObjectTable {
public:
    // The longest name AddResource passes on; longer names are cut to it, as
    // they are copied into a zero-terminated buffer of 256 bytes.
    static constexpr std::size_t MaxNameLength = 255;
    // Wave indexes are 16 bits wide, so the table holds at most this many waves.
    static constexpr std::int32_t MaxWaves = 0x10000;

    // Empty, owning its objects (no item class), static.
    TWaveTable();
    // Stops any sound, then frees every wave in ascending index order.
    ~TWaveTable() override;

    // Stops any sound playing; needs no table.
    static void Stop();
    // Loop: 9 (Async | Loop); else Sync: 0; else 1 (Async); plus 0x10 for NoStop.
    std::uint16_t PlayFlags() const;
    // Makes a wave of the resource and returns its index. A name is cut at its
    // first zero character and after MaxNameLength characters. When the wave
    // cannot be made (EResNotFound, EOutOfResources) or the table is full
    // (ETableMaxSize), the table is unchanged and the error passes on.
    std::uint16_t AddResource(std::string_view Name, const ResourceModule& Module);
    // Plays the wave at Index with PlayFlags. An index that AddResource never
    // returned plays nothing: like any sound that cannot be played, it is
    // skipped.
    void PlayItem(std::uint16_t Index);

    bool Sync = false;
    bool NoStop = false;
    bool Loop = false;
};

} // namespace kelvaro
