#pragma once

// The numbers that mean something to the table library, in one place.

#include <algorithm>
#include <cstdint>
#include <limits>

namespace kelvaro::tableconst {

// Tables.
inline constexpr std::int32_t DefaultMaxCount = std::numeric_limits<std::int32_t>::max();
// The growth step holds as many slots as fit in this many bytes (at least one).
inline constexpr std::int32_t GrowthBytes = 16;
// The allocation behind a table's capacity at least doubles when it must grow,
// and comes down to the capacity once the capacity is a quarter of it or less.
inline constexpr std::int64_t AllocationGrowthFactor = 2;
inline constexpr std::int64_t AllocationShrinkRatio = 4;
// Slots of a static table hold the 32-bit link of the free chain when empty.
inline constexpr std::int32_t MinStaticStride = 4;
inline constexpr std::int32_t NoHole = -1;
// An object reference counts as this many bytes in a stored image on every
// build, the width of a 64-bit build's pointer: an object table stores it as
// its item size and starts with the growth step of slots this wide, so the
// 32-bit and the 64-bit programs write the same image. A reader lays its
// slots out for its own references, whatever the image says.
inline constexpr std::uint16_t StoredReferenceSize = 8;
inline constexpr std::uint16_t NoHole16 = 0xFFFF;

// Format versions written, and the newest read, by each class.
inline constexpr std::uint16_t BaseTableVersion = 2;
inline constexpr std::uint16_t DataTableVersion = 1;
inline constexpr std::uint16_t ObjectTableVersion = 1;

// A stored table whose items occupy no bytes of the image (a pointer table,
// or an object table whose item class may write nothing) cannot be bounded by
// the image's size; its slot block is bounded by this many bytes instead. The
// bound is far above any table this program builds, so that real images load,
// and far below what would let a forged image exhaust memory.
inline constexpr std::int64_t MaxLoadedBytesWithoutData = std::int64_t { 16 } << 20;
// A stored growth step may span at most this many bytes of slots, for the same
// reason: the block a loaded table claims is rounded up to its growth step.
inline constexpr std::int64_t MaxLoadedGrowthBytes = std::int64_t { 16 } << 20;

// A load is bounded as a whole, not table by table: every block, object and
// text that loading an image allocates is charged to one budget before it is
// allocated, and the load fails once the budget would be overdrawn. The
// budget grows with the image (a sound image of ordinary tables never claims
// more than a few times its own size) and stops at a ceiling whatever the
// image's size. Its floor lets one table at the bounds above, with its object
// and its class names, load from however small an image, as such a table
// always could; a second such table in the same image is refused.
inline constexpr std::int64_t LoadBytesPerImageByte = 16;
inline constexpr std::int64_t MinLoadBudget
    = std::max(MaxLoadedBytesWithoutData, MaxLoadedGrowthBytes) + (std::int64_t { 1 } << 20);
inline constexpr std::int64_t MaxLoadBudget = std::int64_t { 256 } << 20;

// Storages.
inline constexpr std::uint8_t StorageMagic[4] = { 'K', 'V', 'S', 'T' };
inline constexpr std::int64_t StorageHeaderSize = 8;
inline constexpr std::int32_t StorageBufferSize = 4096;
inline constexpr std::uint16_t NilClassIndex = 0xFFFF;
inline constexpr std::int16_t NewObjectReference = -1;
// Objects read inside objects (a table of tables of ...) nest at most this deep.
inline constexpr int MaxObjectNesting = 64;

} // namespace kelvaro::tableconst
