#include "tables/TBaseTable.h"

#include "services/Exceptions.h"
#include "tables/ClassRegistry.h"
#include "tables/MemoryRoutines.h"
#include "tables/TDataTable.h"
#include "tables/TMultiObjectTable.h"
#include "tables/TObjectTable.h"
#include "tables/TPointerTable.h"
#include "tables/TStorage.h"
#include "tables/TableConstants.h"
#include "tables/TableErrors.h"
#include "tables/TableModule.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace kelvaro {

using namespace tableconst;

namespace {

// Marks the table module busy for the duration of a raw insertion or a
// deletion. The former value comes back afterwards rather than plain
// false, so that a deletion nested in another (an owned item that is
// itself a table, freed by FreeItem) does not end the outer one's state.
class BusyScope {
public:
    BusyScope()
        : m_saved(TableBusy)
    {
        TableBusy = true;
    }
    ~BusyScope() { TableBusy = m_saved; }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    bool m_saved;
};

// Compares a slot with an item of the common sizes as words: the item's are
// read once, and each slot's are loaded and compared in place, instead of a
// call of the byte comparison for every slot.
template <class Word, int words> class EqualWords {
public:
    explicit EqualWords(const void* item) { std::memcpy(m_wanted, item, sizeof m_wanted); }
    bool operator()(const std::uint8_t* slot) const
    {
        Word held[words];
        std::memcpy(held, slot, sizeof held);
        bool equal = true;
        for (int w = 0; w < words; ++w)
            equal &= held[w] == m_wanted[w];
        return equal;
    }

private:
    Word m_wanted[words];
};

// A temporary block from the memory routines, freed also on error.
class TempBlock {
public:
    explicit TempBlock(std::size_t size) { reallocZeroFill(m_block, 0, size); }
    ~TempBlock() { freeBlock(m_block); }
    TempBlock(const TempBlock&) = delete;
    TempBlock& operator=(const TempBlock&) = delete;
    void* get() const { return m_block; }

private:
    void* m_block = nullptr;
};

[[noreturn]] void corrupt(const std::string& what)
{
    throw EReadError("Stored table is corrupt: " + what);
}

std::size_t toSize(std::int64_t n)
{
    return static_cast<std::size_t>(n);
}

// Asks for the cache line at address ahead of its read. The hint is not
// standard C++; under a compiler without it the read simply comes unannounced.
void prefetch([[maybe_unused]] const void* address)
{
#if defined(__GNUC__)
    __builtin_prefetch(address);
#endif
}

} // namespace

TBaseTable::TBaseTable(std::uint16_t itemSize)
{
    SetItemSize(std::max<std::uint16_t>(1, itemSize));
    m_maxCount = DefaultMaxCount;
    m_modified = true;
}

TBaseTable::TBaseTable(TBlank)
{
}

TBaseTable::~TBaseTable()
{
    ClearForDestruction();
    freeBlock(m_data);
    freeBlock(m_freeBits);
}

void TBaseTable::ClearForDestruction() noexcept
{
    m_keepCapacity = false;
    m_highWater = m_count;
    try {
        Clear();
    } catch (...) {
        // A destructor cannot pass the error on; whatever FreeItem left is
        // released with the block.
    }
}

// ---- Slots, holes and the free chain ----

bool TBaseTable::isHole(std::int32_t index) const
{
    return m_static && (m_freeBits[index / 8] & (1u << (index % 8))) != 0;
}

void TBaseTable::setHoleBit(std::int32_t index, bool hole)
{
    const auto mask = static_cast<std::uint8_t>(1u << (index % 8));
    if (hole)
        m_freeBits[index / 8] |= mask;
    else
        m_freeBits[index / 8] &= static_cast<std::uint8_t>(~mask);
}

std::int32_t TBaseTable::linkOf(std::int32_t index) const
{
    std::int32_t link = 0;
    std::memcpy(&link, ItemPtr(index), sizeof link);
    return link;
}

void TBaseTable::setLink(std::int32_t index, std::int32_t link)
{
    std::memcpy(ItemPtr(index), &link, sizeof link);
}

std::int32_t TBaseTable::previousHole(std::int32_t index) const
{
    std::int32_t i = index - 1;
    while (i >= 0) {
        const std::uint8_t byte = m_freeBits[i / 8];
        if (byte == 0 && i % 8 == 7) {
            i -= 8;
            continue;
        }
        if ((byte & (1u << (i % 8))) != 0)
            return i;
        --i;
    }
    return NoHole;
}

bool TBaseTable::IsFreeSlot(std::int32_t index) const
{
    return index >= m_count || isHole(index);
}

// ---- Capacity ----

void TBaseTable::reallocate(std::int64_t slots, bool bitmapFirst)
{
    const std::size_t oldData = toSize(m_allocated * m_stride);
    const std::size_t newData = toSize(slots * m_stride);
    if (!m_static) {
        reallocZeroFill(m_data, oldData, newData);
        m_allocated = slots;
        m_dirtyEnd = std::min(m_dirtyEnd, slots);
        return;
    }
    const std::size_t oldBits = bitmapBytes(m_allocated);
    const std::size_t newBits = bitmapBytes(slots);
    void* bits = m_freeBits;
    if (bitmapFirst) {
        reallocZeroFill(bits, oldBits, newBits);
        m_freeBits = static_cast<std::uint8_t*>(bits);
        try {
            reallocZeroFill(m_data, oldData, newData);
        } catch (...) {
            reallocZeroFill(bits, newBits, oldBits);
            m_freeBits = static_cast<std::uint8_t*>(bits);
            throw;
        }
    } else {
        reallocZeroFill(m_data, oldData, newData);
        try {
            reallocZeroFill(bits, oldBits, newBits);
        } catch (...) {
            reallocZeroFill(m_data, newData, oldData);
            throw;
        }
        m_freeBits = static_cast<std::uint8_t*>(bits);
    }
    m_allocated = slots;
    m_dirtyEnd = std::min(m_dirtyEnd, slots);
}

void TBaseTable::resizeBlock(std::int64_t capacity, bool bitmapFirst)
{
    syncAppendWindow();
    const std::int64_t wanted = allocationFor(capacity);
    if (wanted != m_allocated) {
        try {
            reallocate(wanted, bitmapFirst);
        } catch (const EOutOfMemory&) {
            // The spare room is only for speed: without it the block may
            // still be had at exactly the capacity.
            if (wanted == capacity)
                throw;
            reallocate(capacity, bitmapFirst);
        }
    }
    // Slots that come into the capacity out of the spare room may hold the
    // bytes of earlier items; they start zero, as newly allocated ones do.
    if (capacity > m_capacity) {
        std::memset(static_cast<std::uint8_t*>(m_data) + m_capacity * m_stride, 0,
            toSize((capacity - m_capacity) * m_stride));
        if (m_static) {
            const std::size_t from = bitmapBytes(m_capacity);
            std::memset(m_freeBits + from, 0, bitmapBytes(capacity) - from);
        }
    }
    m_capacity = capacity;
}

void TBaseTable::changeCapacity(std::int64_t capacity)
{
    try {
        resizeBlock(capacity, true);
    } catch (const EOutOfMemory&) {
        throw ETableExpand();
    }
}

void TBaseTable::SetCount(std::int32_t n)
{
    syncAppendWindow();
    m_dirtyEnd = std::max<std::int64_t>(m_dirtyEnd, m_count);
    const std::int64_t capacity = capacityFor(n, m_delta);
    if (capacity != m_capacity)
        changeCapacity(capacity);
    if (!m_static || !TableBusy)
        m_liveCount += n - m_count;
    m_count = n;
    noteHighWater(n);
}

void TBaseTable::relayStride(std::int32_t newStride)
{
    syncAppendWindow();
    // Re-laid, the bytes beyond the count lie anywhere in the block.
    m_dirtyEnd = m_allocated;
    const std::int32_t oldStride = m_stride;
    const std::size_t oldBytes = toSize(m_allocated * oldStride);
    const std::size_t newBytes = toSize(m_allocated * newStride);
    auto* base = static_cast<std::uint8_t*>(m_data);
    if (newStride > oldStride) {
        reallocZeroFill(m_data, oldBytes, newBytes);
        base = static_cast<std::uint8_t*>(m_data);
        for (std::int64_t i = static_cast<std::int64_t>(m_count) - 1; i >= 0; --i) {
            std::memmove(base + i * newStride, base + i * oldStride, toSize(oldStride));
            std::memset(base + i * newStride + oldStride, 0, toSize(newStride - oldStride));
        }
    } else {
        for (std::int64_t i = 1; i < m_count; ++i)
            std::memmove(base + i * newStride, base + i * oldStride, toSize(newStride));
        reallocZeroFill(m_data, oldBytes, newBytes);
    }
    m_stride = newStride;
}

void TBaseTable::SetItemSize(std::uint16_t n)
{
    const std::uint16_t size = std::max<std::uint16_t>(1, n);
    if (size == m_itemSize)
        return;
    const std::int32_t newStride = m_static ? std::max<std::int32_t>(size, MinStaticStride) : size;
    if (newStride != m_stride) {
        relayStride(newStride);
        if (m_count > 0)
            m_modified = true;
    }
    m_itemSize = size;
    SetDelta(static_cast<std::uint16_t>(GrowthBytes / m_stride));
}

void TBaseTable::SetDelta(std::uint16_t n)
{
    syncAppendWindow();
    const std::uint16_t delta = std::max<std::uint16_t>(1, n);
    if (delta == m_delta)
        return;
    resizeBlock(capacityFor(m_count, delta), false);
    m_delta = delta;
}

// ---- Insertion and deletion ----

std::int32_t TBaseTable::Insert(std::int32_t index, const void* item)
{
    if (m_static && index < m_count)
        throw ETableStaticNoInsert();
    if (m_count == m_maxCount)
        throw ETableMaxSize(m_maxCount);
    if (m_static && m_freeHead != NoHole) {
        const std::int32_t slot = m_freeHead;
        const std::int32_t next = linkOf(slot);
        InsertAt(slot, item);
        m_freeHead = next;
        return slot;
    }
    std::int32_t slot = index;
    if (m_sorted) {
        const SortedPlace place = searchSorted(item);
        if (place.found && m_unique)
            throw ETableDuplicate();
        slot = place.index;
    }
    InsertAt(slot, item);
    return slot;
}

void TBaseTable::InsertAt(std::int32_t index, const void* item)
{
    syncAppendWindow();
    const auto* begin = static_cast<const std::uint8_t*>(m_data);
    const auto* at = static_cast<const std::uint8_t*>(item);
    const bool ownItem = m_data != nullptr && at >= begin && at < begin + m_allocated * m_stride;
    // Most insertions append to a plain table: nothing moves, so the slot is
    // filled and counted here with the same effect as SetCount and insertCopy,
    // without their calls. An append that outgrows the allocation re-allocates
    // here too: it is the one slow step of a run of appends, and it comes
    // through here each time the append window reaches its end.
    if (index == m_count && !m_static && !ownItem) {
        const std::int64_t capacity = capacityFor(std::int64_t { m_count } + 1, m_delta);
        const bool fits
            = capacity == m_capacity || (capacity > m_capacity && allocationFor(capacity) == m_allocated);
        if (fits || capacity > m_allocated) {
            if (!fits) {
                // As SetCount: the slots below the count were written, and
                // resizeBlock zeroes the slots it brings into the capacity.
                m_dirtyEnd = std::max<std::int64_t>(m_dirtyEnd, m_count);
                changeCapacity(capacity);
            } else if (capacity > m_capacity + 1 || (capacity > m_capacity && index != m_capacity)) {
                // The slots that come into the capacity start zero, as in
                // resizeBlock; the one being filled is written whole below.
                auto* block = static_cast<std::uint8_t*>(m_data);
                std::memset(block + m_capacity * m_stride, 0, toSize((capacity - m_capacity) * m_stride));
            }
            m_capacity = capacity;
            copyItem(ItemPtr(index), item);
            m_count += 1;
            m_liveCount += 1;
            noteHighWater(m_count);
            m_modified = true;
            if (!m_descendantClass)
                openAppendWindow();
            return;
        }
    }
    // An item handed over from this table's own block would move when the
    // block is re-allocated or shifted; it is copied aside first.
    if (ownItem) {
        const std::vector<std::uint8_t> ownCopy(at, at + m_itemSize);
        insertCopy(index, ownCopy.data());
    } else {
        insertCopy(index, item);
    }
    if (index + 1 == m_count && !m_descendantClass)
        openAppendWindow();
}

void TBaseTable::closeAppendWindow()
{
    m_capacity = windowCapacity();
    m_liveCount = m_count;
    m_highWater = m_count;
    setAppendEnd(0);
    m_dropFloor = WindowClosed;
}

void TBaseTable::openDropWindow()
{
    // The deletion must have left the capacity the window derives: so it
    // does unless the high water stood above the count (a capacity kept once).
    if (m_count == 0 || m_capacity != windowCapacity())
        return;
    // The capacity after deleting down to index i is at least i + 1, and the
    // allocation shrinks only when the capacity falls to a quarter of it.
    const std::int64_t floor = m_allocated / tableconst::AllocationShrinkRatio + 1;
    m_dropFloor = static_cast<std::int32_t>(std::min<std::int64_t>(floor, WindowClosed - 1));
}

void TBaseTable::openAppendWindow()
{
    syncAppendWindow();
    if (!classIs(LibraryInsert) || m_static || m_sorted || m_keepCapacity || m_count >= m_maxCount
        || m_highWater != m_count)
        return;
    const std::int64_t step = m_delta;
    if (m_capacity != roundToStep(m_count, step))
        return;
    // The window ends where the allocation no longer holds the capacity, or
    // where a growth of the capacity would make the allocation shrink (the
    // first growth is the smallest), or at the maximum count.
    std::int64_t end = m_allocated / step * step;
    if ((m_capacity + step) * tableconst::AllocationShrinkRatio <= m_allocated)
        end = m_capacity;
    end = std::min<std::int64_t>(end, m_maxCount);
    if (end <= m_count)
        return;
    // Slots that come into the capacity start zero. Those above the capacity
    // that may hold the bytes of former items are zeroed now, all of them up
    // to the allocation, so that this work is done once for the bytes written.
    const std::int64_t dirty = std::max<std::int64_t>(m_dirtyEnd, m_count);
    if (dirty > m_capacity) {
        std::memset(static_cast<std::uint8_t*>(m_data) + m_capacity * m_stride, 0,
            toSize((dirty - m_capacity) * m_stride));
        m_dirtyEnd = m_capacity;
    }
    setAppendEnd(static_cast<std::int32_t>(end));
}

void TBaseTable::checkClass(const std::type_info* type) const
{
    // The library's own classes, by what each overrides: the object tables
    // free their objects in FreeItem.
    std::uint8_t traits = 0;
    if (*type == typeid(TBaseTable) || *type == typeid(TDataTable) || *type == typeid(TPointerTable))
        traits = LibraryInsert | LibraryDelete;
    else if (*type == typeid(TObjectTable) || *type == typeid(TMultiObjectTable))
        traits = LibraryInsert;
    m_classTraits = traits;
    m_classChecked = type;
    // A class of none of these is a descendant's, which the table stays for
    // the rest of its life but its destruction, when nothing appends.
    if (traits == 0)
        m_descendantClass = true;
}

void TBaseTable::insertCopy(std::int32_t index, const void* item)
{
    BusyScope busy;
    if (!m_static || m_freeHead == NoHole) {
        SetCount(m_count + 1);
        if (index + 1 < m_count)
            std::memmove(ItemPtr(index + 1), ItemPtr(index),
                toSize(static_cast<std::int64_t>(m_count - 1 - index) * m_stride));
    }
    if (m_static) {
        setHoleBit(index, false);
        m_liveCount += 1;
    }
    copyItem(ItemPtr(index), item);
    m_modified = true;
}

void TBaseTable::DeleteItems(std::int32_t index, std::int32_t n)
{
    if (n == 0)
        return;
    syncAppendWindow();
    BusyScope busy;
    // The library's own FreeItem does nothing; the calls are made for a
    // class that may override it.
    if (!classIs(LibraryDelete))
        for (std::int32_t i = index; i < index + n; ++i)
            FreeItem(i);
    if (!m_static || index + n == m_count) {
        std::memmove(ItemPtr(index), ItemPtr(index + n),
            toSize(static_cast<std::int64_t>(m_count - index - n) * m_stride));
        SetCount(m_count - n);
        if (m_static && m_count > 0 && isHole(m_count - 1)) {
            std::int32_t first = m_count - 1;
            while (first > 0 && isHole(first - 1))
                --first;
            // The bits of the dropped holes are cleared, so that slots added
            // later over a kept block do not come back as holes.
            for (std::int32_t k = first; k < m_count; ++k)
                setHoleBit(k, false);
            SetCount(first);
            if (m_freeHead == first) {
                m_freeHead = NoHole;
            } else {
                // The chain is ascending: the hole that links to the first
                // dropped one is the nearest hole below it.
                const std::int32_t last = previousHole(first);
                if (last != NoHole)
                    setLink(last, NoHole);
            }
        }
    } else {
        // Each new hole is linked in after the nearest hole below it, which
        // the bitmap finds without walking the chain from its head.
        for (std::int32_t k = index; k < index + n; ++k) {
            const std::int32_t before = previousHole(k);
            setLink(k, before == NoHole ? m_freeHead : linkOf(before));
            if (before == NoHole)
                m_freeHead = k;
            else
                setLink(before, k);
            setHoleBit(k, true);
        }
    }
    if (m_static)
        m_liveCount -= n;
    m_modified = true;
}

void TBaseTable::Replace(std::int32_t index, const void* item)
{
    if (m_sorted)
        throw ETableSortedNoReplace();
    FreeItem(index);
    std::memmove(ItemPtr(index), item, m_itemSize);
}

void TBaseTable::Put(std::int32_t index, const void* item)
{
    if (index < m_count) {
        Replace(index, item);
        return;
    }
    if (m_sorted)
        throw ETableSortedNoReplace();
    std::vector<std::uint8_t> copy(
        static_cast<const std::uint8_t*>(item), static_cast<const std::uint8_t*>(item) + m_itemSize);
    SetCount(index + 1);
    std::memcpy(ItemPtr(index), copy.data(), m_itemSize);
}

void TBaseTable::Move(std::int32_t curIndex, std::int32_t newIndex)
{
    if (curIndex == newIndex)
        return;
    TempBlock saved(toSize(m_stride));
    std::memcpy(saved.get(), ItemPtr(curIndex), toSize(m_stride));
    if (newIndex < curIndex)
        std::memmove(ItemPtr(newIndex + 1), ItemPtr(newIndex),
            toSize(static_cast<std::int64_t>(curIndex - newIndex) * m_stride));
    else
        std::memmove(ItemPtr(curIndex), ItemPtr(curIndex + 1),
            toSize(static_cast<std::int64_t>(newIndex - curIndex) * m_stride));
    std::memcpy(ItemPtr(newIndex), saved.get(), toSize(m_stride));
    m_modified = true;
}

void TBaseTable::Clear()
{
    const bool wasStatic = m_static;
    SetStatic(false);
    try {
        if (!IsEmpty())
            DeleteItems(0, m_count);
        freeBlock(m_data);
        m_data = nullptr;
        m_capacity = 0;
        m_allocated = 0;
        m_dirtyEnd = 0;
        m_highWater = 0;
        syncAppendWindow();
    } catch (...) {
        SetStatic(wasStatic);
        throw;
    }
    SetStatic(wasStatic);
}

void TBaseTable::FreeItem(std::int32_t)
{
}

// ---- Search ----

std::int32_t TBaseTable::Compare(const void*, const void*) const
{
    return 0;
}

bool TBaseTable::Find(const void* item, std::int32_t& index)
{
    if (!m_sorted) {
        index = scanFrom(0, item);
        return index != NoHole;
    }
    // The probes are those of the three-way search that Insert makes (see
    // searchSorted), and so are the answers; only the way the bounds move
    // differs. A search for an item that the caller looks up is as good as
    // random at every probe, so a branch on the order would be mispredicted
    // every other probe; the bounds move by masks instead, and the slots of
    // both possible next probes are fetched while Compare runs, since each
    // probe now waits for the one before.
    const auto* const data = static_cast<const std::uint8_t*>(m_data);
    const std::int64_t stride = m_stride;
    const std::int32_t last = m_count - 1;
    std::int32_t low = 0;
    std::int32_t high = m_count;
    // The three-way search reads no slot beyond the last: after a probe of
    // the last slot that the item sorts above, it ends there.
    while (low <= std::min(high, last)) {
        const std::int32_t middle = low + (high - low) / 2;
        prefetch(data + (low + (middle - 1 - low) / 2) * stride);
        prefetch(data + (middle + 1 + (high - middle - 1) / 2) * stride);
        const std::int32_t c = Compare(item, data + middle * stride);
        if (c == 0) {
            index = firstEqual(item, middle);
            return true;
        }
        // All ones when the item sorts below the probe, else zero.
        const std::int32_t below = -static_cast<std::int32_t>(c < 0);
        high = (below & (middle - 1)) | (~below & high);
        low = (below & low) | (~below & (middle + 1));
    }
    // Below a probe the range closes on it, above one it opens after it, so
    // the first bound is where the item keeps the order in either case.
    index = low;
    return false;
}

std::int32_t TBaseTable::firstEqual(const void* item, std::int32_t index)
{
    if (!m_unique)
        while (index > 0 && Compare(item, ItemPtr(index - 1)) == 0)
            --index;
    return index;
}

TBaseTable::SortedPlace TBaseTable::searchSorted(const void* item)
{
    if (m_count == 0)
        return { false, 0 };
    std::int32_t low = 0;
    std::int32_t high = m_count;
    // Every probe either ends the search or leaves low <= high, so the loop
    // ends only by returning, and middle stays below m_count.
    for (;;) {
        const std::int32_t middle = low + (high - low) / 2;
        const std::int32_t c = Compare(item, ItemPtr(middle));
        if (c == 0)
            return { true, firstEqual(item, middle) };
        if (c < 0) {
            if (middle == 0)
                return { false, 0 };
            high = middle - 1;
            if (low > high)
                return { false, middle };
        } else {
            low = middle + 1;
            if (low > high || middle == m_count - 1)
                return { false, middle + 1 };
        }
    }
}

bool TBaseTable::FindNext(const void* item, std::int32_t& index)
{
    if (m_unique || index + 1 >= m_count)
        return false;
    ++index;
    if (m_sorted)
        return Compare(ItemPtr(index), item) == 0;
    const std::int32_t found = scanFrom(index, item);
    index = found == NoHole ? m_count : found;
    return found != NoHole;
}

std::int32_t TBaseTable::scanFrom(std::int32_t from, const void* item) const
{
    const std::int32_t count = m_count;
    const std::int32_t stride = m_stride;
    auto scan = [&](auto equal) {
        const auto* slot
            = static_cast<const std::uint8_t*>(m_data) + static_cast<std::int64_t>(from) * stride;
        for (std::int32_t i = from; i < count; ++i, slot += stride)
            if (equal(slot) && !isHole(i))
                return i;
        return NoHole;
    };
    switch (m_itemSize) {
    case 4:
        return scan(EqualWords<std::uint32_t, 1>(item));
    case 8:
        return scan(EqualWords<std::uint64_t, 1>(item));
    case 16:
        return scan(EqualWords<std::uint64_t, 2>(item));
    default:
        return scan([this, item](const std::uint8_t* slot) { return blocksEqual(slot, item, m_itemSize); });
    }
}

std::int32_t TBaseTable::IndexOf(const void* item)
{
    std::int32_t index = 0;
    bool found = Find(item, index);
    if (!found)
        return -1;
    if (m_unique)
        return index;
    while (found) {
        if (blocksEqual(ItemPtr(index), item, m_itemSize))
            return index;
        found = FindNext(item, index);
    }
    return -1;
}

// ---- Iteration and order ----

void* TBaseTable::Iterate(
    std::int32_t from, std::int32_t to, IterAction action, bool firstOnly, std::int32_t& matchCount)
{
    matchCount = 0;
    if (m_count == 0)
        return nullptr;
    TBaseTable* const savedTable = IterTable;
    const std::int32_t savedIndex = IterIndex;
    IterTable = this;
    IterIndex = from;
    const std::int32_t direction = from < to ? 1 : -1;
    const std::int64_t slots
        = (from < to ? static_cast<std::int64_t>(to) - from : static_cast<std::int64_t>(from) - to) + 1;
    void* result = nullptr;
    for (std::int64_t step = 0; step < slots; ++step) {
        if (!isHole(IterIndex)) {
            void* slot = ItemPtr(IterIndex);
            if (action(slot)) {
                ++matchCount;
                if (firstOnly) {
                    result = slot;
                    break;
                }
            }
        }
        IterIndex += direction;
    }
    IterTable = savedTable;
    IterIndex = savedIndex;
    return result;
}

std::int32_t TBaseTable::ForEach(IterAction action)
{
    std::int32_t matchCount = 0;
    Iterate(0, m_count - 1, action, false, matchCount);
    return matchCount;
}

void TBaseTable::Sort()
{
    if (m_count == 0)
        return;
    TempBlock pivot(toSize(m_stride));
    quickSort(0, m_count - 1, pivot.get());
}

void TBaseTable::quickSort(std::int32_t l, std::int32_t r, void* pivot)
{
    // The smaller part is sorted by recursion and the larger one by the loop,
    // which bounds the depth of recursion by log2(Count); the parts are
    // disjoint, so the order in which they are sorted changes nothing.
    while (l < r) {
        std::int32_t i = l;
        std::int32_t j = r;
        std::memcpy(pivot, ItemPtr(l + (r - l) / 2), toSize(m_stride));
        do {
            while (Compare(ItemPtr(i), pivot) < 0)
                ++i;
            while (Compare(ItemPtr(j), pivot) > 0)
                --j;
            if (i <= j) {
                if (i != j) {
                    exchangeBytes(ItemPtr(i), ItemPtr(j), toSize(m_stride));
                    m_modified = true;
                }
                ++i;
                --j;
            }
        } while (i <= j);
        if (j - l < r - i) {
            if (l < j)
                quickSort(l, j, pivot);
            l = i;
        } else {
            if (i < r)
                quickSort(i, r, pivot);
            r = j;
        }
    }
}

// ---- Modes ----

void TBaseTable::SetSorted(bool sorted)
{
    if (m_sorted == sorted)
        return;
    syncAppendWindow();
    m_sorted = sorted;
    if (sorted) {
        // A table that could not be sorted does not claim to be.
        try {
            SetStatic(false);
            Sort();
        } catch (...) {
            m_sorted = false;
            throw;
        }
    } else {
        SetUnique(false);
    }
}

void TBaseTable::SetUnique(bool unique)
{
    if (m_unique == unique)
        return;
    m_unique = unique;
    if (!unique)
        return;
    try {
        SetSorted(true);
    } catch (...) {
        m_unique = false;
        throw;
    }
    std::int32_t i = 0;
    while (i + 1 < m_count) {
        if (Compare(ItemPtr(i), ItemPtr(i + 1)) == 0)
            DeleteItems(i + 1, 1);
        else
            ++i;
    }
    if (m_count > 0)
        m_modified = true;
}

void TBaseTable::SetStatic(bool isStatic)
{
    if (m_static == isStatic)
        return;
    syncAppendWindow();
    if (isStatic) {
        void* bits = nullptr;
        reallocZeroFill(bits, 0, bitmapBytes(m_allocated));
        if (m_stride < MinStaticStride) {
            try {
                relayStride(MinStaticStride);
            } catch (...) {
                freeBlock(bits);
                throw;
            }
            if (m_count > 0)
                m_modified = true;
        }
        freeBlock(m_freeBits);
        m_freeBits = static_cast<std::uint8_t*>(bits);
        m_freeHead = NoHole;
        SetSorted(false);
    } else {
        std::int32_t kept = 0;
        for (std::int32_t j = 0; j < m_count; ++j) {
            if (isHole(j))
                continue;
            if (j != kept)
                std::memcpy(ItemPtr(kept), ItemPtr(j), m_itemSize);
            ++kept;
        }
        SetCount(kept);
        freeBlock(m_freeBits);
        m_freeBits = nullptr;
        m_freeHead = NoHole;
        m_liveCount = m_count;
        // The slots were widened for the chain's links; without a chain they
        // are laid out at the item size again, so that the stride and the
        // item size agree as every non-static table's do.
        if (m_stride != m_itemSize)
            relayStride(m_itemSize);
    }
    m_static = isStatic;
}

// ---- Storing, loading and copying ----

void TBaseTable::Store(TStorage& storage)
{
    storage.SetClassVersion(ClassOf<TBaseTable>(), BaseTableVersion);
    storage.WriteWord(m_delta);
    storage.WriteBoolean(m_sorted);
    storage.WriteBoolean(m_unique);
    storage.WriteBoolean(m_static);
    storage.WriteBoolean(m_keepCapacity);
    storage.WriteLong(m_maxCount);
    storage.WriteWord(StoredItemSize());
    storage.WriteLong(m_count);
    if (m_static) {
        storage.WriteLong(m_freeHead);
        for (std::int32_t hole = m_freeHead; hole != NoHole;) {
            hole = linkOf(hole);
            storage.WriteLong(hole);
        }
        storage.WriteLong(m_liveCount);
    }
}

void TBaseTable::CheckLoadedCount(TStorage&, std::int32_t count, std::int32_t)
{
    if (static_cast<std::int64_t>(count) * m_stride > MaxLoadedBytesWithoutData)
        corrupt("too many slots for a table that stores no items");
}

void TBaseTable::Load(TStorage& storage)
{
    const std::uint16_t version = storage.GetClassVersion(ClassOf<TBaseTable>());
    if (version > BaseTableVersion)
        corrupt("unknown format version " + std::to_string(version));
    const bool wide = version >= 1;
    const std::uint16_t delta = storage.ReadWord();
    if (delta == 0)
        corrupt("growth step 0");
    const bool sorted = storage.ReadBoolean();
    const bool unique = storage.ReadBoolean();
    const bool isStatic = storage.ReadBoolean();
    const bool keepCapacity = version >= 2 ? storage.ReadBoolean() : false;
    const std::int32_t maxCount = wide ? storage.ReadLong() : storage.ReadWord();
    const std::uint16_t itemSize = storage.ReadWord();
    const std::int32_t count = wide ? storage.ReadLong() : storage.ReadWord();
    if (count < 0)
        corrupt("negative count");

    // The chain is read and checked in full before anything is allocated:
    // every hole lies inside the table, above the one before it and below the
    // last slot (which is never a hole), so it can be threaded safely.
    std::vector<std::int32_t> holes;
    std::int32_t liveCount = count;
    if (isStatic) {
        // No more holes than the image holds links, nor than the table has slots.
        const std::int64_t linkBytes = wide ? 4 : 2;
        const std::int64_t mostHoles
            = std::min<std::int64_t>(std::max(count - 1, 0), storage.RemainingBytes() / linkBytes);
        storage.ChargeLoad(mostHoles * static_cast<std::int64_t>(sizeof(std::int32_t)));
        holes.reserve(static_cast<std::size_t>(mostHoles));
        auto readLink = [&]() -> std::int32_t {
            if (wide)
                return storage.ReadLong();
            const std::uint16_t link = storage.ReadWord();
            return link == NoHole16 ? NoHole : link;
        };
        for (std::int32_t hole = readLink(); hole != NoHole; hole = readLink()) {
            if (hole < 0 || hole >= count - 1)
                corrupt("a hole outside the table");
            if (!holes.empty() && hole <= holes.back())
                corrupt("holes out of ascending order");
            holes.push_back(hole);
        }
        liveCount = wide ? storage.ReadLong() : storage.ReadWord();
        if (liveCount != count - static_cast<std::int32_t>(holes.size()))
            corrupt("the live count does not match the holes");
    }

    // Whatever the table held is released; the blank table of a reader holds nothing.
    Clear();
    SetStatic(isStatic);
    m_sorted = sorted;
    m_unique = unique;
    m_keepCapacity = keepCapacity;
    m_maxCount = maxCount;
    SetItemSize(LoadedItemSize(itemSize));
    m_delta = delta;
    CheckLoadedCount(storage, count, liveCount);
    // Every growth of the table allocates a whole step of slots; a stored step
    // may not make a small image claim (now or at its next insertion) a block
    // out of all proportion to it.
    if (static_cast<std::int64_t>(delta) * m_stride > MaxLoadedGrowthBytes)
        corrupt("growth step too large for the table");
    // The block (and a static table's bitmap) is charged to the whole load
    // before it is allocated, at the capacity the count rounds up to.
    const std::int64_t capacity = (static_cast<std::int64_t>(count) + delta - 1) / delta * delta;
    storage.ChargeLoad(
        capacity * m_stride + (isStatic ? static_cast<std::int64_t>(bitmapBytes(capacity)) : 0));
    SetCount(count);
    if (isStatic) {
        m_freeHead = holes.empty() ? NoHole : holes.front();
        for (std::size_t i = 0; i < holes.size(); ++i) {
            setHoleBit(holes[i], true);
            setLink(holes[i], i + 1 < holes.size() ? holes[i + 1] : NoHole);
        }
        m_liveCount = liveCount;
    }
}

void TBaseTable::AssignTo(TPersistent* dest) const
{
    auto* table = dynamic_cast<TBaseTable*>(dest);
    if (table == nullptr) {
        TStored::AssignTo(dest);
        return;
    }
    if (table != this)
        assignBaseTo(*table, m_sorted);
}

void TBaseTable::assignBaseTo(TBaseTable& dest, bool sorted) const
{
    dest.Clear();
    dest.SetStatic(m_static);
    dest.m_delta = m_delta;
    dest.m_sorted = sorted;
    dest.m_unique = m_unique;
    dest.m_keepCapacity = m_keepCapacity;
    dest.m_maxCount = m_maxCount;
    dest.SetItemSize(m_itemSize);
    // SetItemSize chooses a growth step of its own for a new item size; the
    // copy keeps the source's. The destination holds no block yet, so the
    // step can be set without re-allocating.
    dest.m_delta = m_delta;
    dest.SetCount(m_count);
    if (m_static) {
        dest.m_freeHead = m_freeHead;
        for (std::int32_t hole = m_freeHead; hole != NoHole; hole = linkOf(hole)) {
            dest.setLink(hole, linkOf(hole));
            dest.setHoleBit(hole, true);
        }
        dest.m_liveCount = m_liveCount;
    }
}

} // namespace kelvaro
