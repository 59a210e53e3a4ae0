#pragma once

// The general table: a growable array of fixed-size items in one contiguous
// block. An item is an untyped block of ItemSize() bytes handed over by
// address; the table copies it into its slot. Item addresses that the table
// answers point into the block and stay valid only until the table changes.
//
// Modes:
// - Sorted: items stay in the order of the virtual Compare; search is binary
//   and an insertion goes where the order puts it.
// - Unique: no two items compare equal (implies Sorted).
// - Static: an index never changes; deleting leaves a hole, holes are chained
//   through their own slots in ascending order, and the next insertion fills
//   the lowest hole. Static excludes Sorted.
//
// Indices are 32-bit signed and zero-based. Like the rest of the library, the
// operations do not check indices: callers pass 0 <= index < Count() (for
// Insert, index <= Count()) and address live slots only.
//
// The table's fields are read through accessors named after them (Count(),
// LiveCount(), ItemSize(), Stride(), Delta(), MaxCount(), ...).

#include "tables/ClassRegistry.h"
#include "tables/FunctionRef.h"
#include "tables/MemoryRoutines.h"
#include "tables/TStored.h"
#include "tables/TableConstants.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <typeinfo>

namespace kelvaro {

class TBaseTable;

// The action of Iterate: receives an item's address and answers whether it
// matches. It may read IterTable and IterIndex to learn where it is.
using IterAction = FunctionRef<bool(void*)>;

class TBaseTable : public TStored {
public:
    TClass ClassType() const override { return ClassOf<TBaseTable>(); }
    // An empty table for items of itemSize bytes (at least 1).
    explicit TBaseTable(std::uint16_t itemSize);
    // The blank state that a storage reader creates: every field zero and
    // Modified false, ready for Load.
    explicit TBaseTable(TBlank);
    ~TBaseTable() override;

    // Overridable operations.
    virtual std::int32_t Compare(const void* item1, const void* item2) const;
    virtual void FreeItem(std::int32_t index);
    virtual void InsertAt(std::int32_t index, const void* item);
    virtual void* Iterate(
        std::int32_t from, std::int32_t to, IterAction action, bool firstOnly, std::int32_t& matchCount);
    virtual void Move(std::int32_t curIndex, std::int32_t newIndex);
    virtual void Clear();
    virtual void DeleteItems(std::int32_t index, std::int32_t n);
    virtual std::int32_t IndexOf(const void* item);
    virtual std::int32_t Insert(std::int32_t index, const void* item);
    virtual void Sort();

    // Add is Insert at Count(), and Delete is DeleteItems of one item. Both
    // are in the header with a path of their own for the commonest case, an
    // append to or a deletion at the end of a plain table whose class is one
    // of the library's own: such a table runs the library's Insert, InsertAt,
    // DeleteItems and FreeItem, so the path may do their work itself without
    // the virtual calls. A descendant's table always goes through the calls,
    // so that its overrides run.
    std::int32_t Add(const void* item)
    {
        // The append window (see m_appendEnd) is open only for a table of the
        // library's own classes, and the counts that follow Count() there are
        // derived from it, so the append is the copy alone. The window's table
        // is not static, so its slots are ItemSize() bytes apart. The commonest
        // sizes have window ends of their own, so that their append is one
        // comparison and a single move to an address computed without the
        // stride: a test of the item size on every call costs as much as the
        // rest of the append.
        const std::int32_t index = m_count;
        auto* const data = static_cast<std::uint8_t*>(m_data);
        const auto at = static_cast<std::int64_t>(index);
        // The 4-byte window is tested first, the size of most items. Each
        // branch counts its append by incrementing the count in place, one
        // instruction where storing index + 1 after the branches took two.
        if (index < m_appendEnd4) {
            copyFixed<4>(data + at * 4, item);
            m_count += 1;
            return index;
        }
        if (index < m_appendEnd16) {
            copyFixed<16>(data + at * 16, item);
            m_count += 1;
            return index;
        }
        if (index < m_appendEnd) {
            copyItem(data + at * m_stride, item);
            m_count += 1;
            return index;
        }
        // The call stays here rather than in an out-of-line helper: every
        // append of a descendant's table makes it, and a helper adds a call
        // to each of those (GCC also guesses the library's Insert in it and
        // tests for it first).
        return Insert(m_count, item);
    }
    void Delete(std::int32_t index)
    {
        if (index == m_count - 1) {
            // The deletion window (see m_dropFloor) is the append window's
            // counterpart for deleting the last item.
            if (index >= m_dropFloor) {
                m_count = index;
                return;
            }
            if (!m_static && !m_keepCapacity && classIs(LibraryDelete)) {
                dropLast();
                return;
            }
        }
        DeleteItems(index, 1);
    }
    void Replace(std::int32_t index, const void* item);
    void Put(std::int32_t index, const void* item);
    bool Find(const void* item, std::int32_t& index);
    bool FindNext(const void* item, std::int32_t& index);
    std::int32_t ForEach(IterAction action);

    void* ItemPtr(std::int32_t index) const
    {
        return addOffset(m_data, static_cast<std::size_t>(static_cast<std::int64_t>(index) * m_stride));
    }
    bool IsFreeSlot(std::int32_t index) const;
    bool IsEmpty() const { return m_count == 0; }

    void SetItemSize(std::uint16_t n);
    void SetDelta(std::uint16_t n);
    // Low-level resize of the slot array: neither initialises nor releases slots.
    void SetCount(std::int32_t n);
    void SetSorted(bool sorted);
    void SetUnique(bool unique);
    void SetStatic(bool isStatic);
    void SetMaxCount(std::int32_t maxCount)
    {
        syncAppendWindow();
        m_maxCount = maxCount;
    }
    void SetKeepCapacity(bool keepCapacity)
    {
        syncAppendWindow();
        m_keepCapacity = keepCapacity;
    }

    std::uint16_t Delta() const { return m_delta; }
    std::int32_t Count() const { return m_count; }
    std::int32_t LiveCount() const { return windowOpen() ? m_count : m_liveCount; }
    std::int32_t HighWater() const { return windowOpen() ? m_count : m_highWater; }
    std::int32_t Stride() const { return m_stride; }
    std::uint16_t ItemSize() const { return m_itemSize; }
    std::int32_t MaxCount() const { return m_maxCount; }
    std::int32_t FreeHead() const { return m_freeHead; }
    bool Unique() const { return m_unique; }
    bool Sorted() const { return m_sorted; }
    bool Static() const { return m_static; }
    bool Modified() const { return m_modified; }
    bool KeepCapacity() const { return m_keepCapacity; }
    void* Data() const { return m_data; }
    const std::uint8_t* FreeBits() const { return m_freeBits; }
    // The number of slots the block holds by the growth rule (the allocation
    // behind it may be larger).
    std::int64_t Capacity() const { return windowOpen() ? windowCapacity() : m_capacity; }

    void Load(TStorage& storage) override;
    void Store(TStorage& storage) override;

protected:
    void AssignTo(TPersistent* dest) const override;
    // Copies the base part into dest, with Sorted taken as given.
    void assignBaseTo(TBaseTable& dest, bool sorted) const;

    // Loading: the item size to lay the slots out for, given the stored one.
    virtual std::uint16_t LoadedItemSize(std::uint16_t storedItemSize) const { return storedItemSize; }
    // Storing: the item size written to the image.
    virtual std::uint16_t StoredItemSize() const { return m_itemSize; }
    // Loading: raises EReadError when the rest of the image cannot hold the
    // items of a table of count slots, liveCount of them items. The base part
    // stores no item data, so the base check only bounds the count.
    virtual void CheckLoadedCount(TStorage& storage, std::int32_t count, std::int32_t liveCount);

    // For the destructors of descendants that override FreeItem: empties the
    // table as destruction does, every remaining item passing through
    // FreeItem in ascending order. A descendant's destructor must call it,
    // because once it has run the base destructor can no longer reach the
    // descendant's FreeItem. Errors of FreeItem are dropped.
    void ClearForDestruction() noexcept;

    bool isHole(std::int32_t index) const;
    // Static only: the nearest hole below index, or -1.
    std::int32_t previousHole(std::int32_t index) const;
    void setHoleBit(std::int32_t index, bool hole);
    std::int32_t linkOf(std::int32_t index) const;
    void setLink(std::int32_t index, std::int32_t link);

    void setFreeHead(std::int32_t freeHead) { m_freeHead = freeHead; }
    void setLiveCount(std::int32_t liveCount)
    {
        syncAppendWindow();
        m_liveCount = liveCount;
    }

private:
    // What the table's dynamic class is known to leave as the library has it.
    enum ClassTrait : std::uint8_t {
        // Insert and InsertAt are the library's.
        LibraryInsert = 1,
        // DeleteItems is the library's and FreeItem does nothing.
        LibraryDelete = 2,
    };
    bool classIs(ClassTrait trait) const
    {
        // The dynamic class is looked up once and remembered with its type
        // information: the same type_info object is the same class, and a
        // table under construction or destruction, whose class changes, is
        // looked up again.
        const std::type_info* type = &typeid(*this);
        if (type != m_classChecked)
            checkClass(type);
        return (m_classTraits & trait) != 0;
    }
    void checkClass(const std::type_info* type) const;

    // Deletes the last item of a plain table that keeps no capacity as
    // DeleteItems would, in the same order of steps, without its calls when
    // the block stays as it is. Raises ETableExpand, as DeleteItems does, when
    // the block cannot be made smaller.
    void dropLast()
    {
        syncAppendWindow();
        const std::int32_t count = m_count;
        const std::int64_t capacity = capacityFor(count - 1, m_delta);
        m_dirtyEnd = std::max<std::int64_t>(m_dirtyEnd, count);
        if (capacity != m_capacity) {
            if (allocationFor(capacity) != m_allocated)
                changeCapacity(capacity);
            m_capacity = capacity;
        }
        m_count = count - 1;
        m_liveCount -= 1;
        m_highWater = count - 1;
        m_modified = true;
        openDropWindow();
    }
    // Opens the deletion window after a deletion of the last item of a plain
    // table of the library's own classes.
    void openDropWindow();
    // Opens the append window after an append, for a table of the library's
    // own classes in the state in which every further append up to the
    // window's end follows the rule capacity = Count() rounded up to the
    // growth step, without a re-allocation; zeroes the slots that the window
    // brings into the capacity.
    void openAppendWindow();
    // Closes the window, giving the counts it leaves to be derived their
    // values. Every operation but Add calls it before it reads or changes them.
    void syncAppendWindow()
    {
        if (windowOpen())
            closeAppendWindow();
    }
    void closeAppendWindow();
    // Opens the append window up to end, or closes it when end is 0.
    void setAppendEnd(std::int32_t end)
    {
        m_appendEnd = end;
        m_appendEnd16 = m_itemSize == 16 ? end : 0;
        m_appendEnd4 = m_itemSize == 4 ? end : 0;
    }
    bool windowOpen() const { return m_appendEnd != 0 || m_dropFloor != WindowClosed; }
    // The capacity while a window is open: after appends, Count() rounded up
    // to the growth step; after deletions of the last item, at least the
    // count before the last of them (the former high water).
    std::int64_t windowCapacity() const
    {
        const std::int64_t rounded = roundToStep(m_count, m_delta);
        return m_appendEnd != 0 ? rounded : std::max<std::int64_t>(rounded, std::int64_t { m_count } + 1);
    }
    static constexpr std::int32_t WindowClosed = std::numeric_limits<std::int32_t>::max();

    std::int64_t capacityFor(std::int64_t n, std::int64_t delta) const
    {
        return std::max<std::int64_t>(m_highWater, roundToStep(n, std::max<std::int64_t>(delta, 1)));
    }
    // n rounded up to a multiple of step.
    std::int64_t roundToStep(std::int64_t n, std::int64_t step) const
    {
        // Insertions and deletions move the count by one, so the rounding is
        // answered from the last one while the count stays in the same step or
        // moves into a neighbouring one: the division would cost more than the
        // rest of an append.
        if (step == m_roundedStep) {
            if (n > m_rounded - step && n <= m_rounded)
                return m_rounded;
            if (n > m_rounded && n <= m_rounded + step)
                return m_rounded += step;
            if (n > m_rounded - 2 * step && n <= m_rounded - step && m_rounded >= step)
                return m_rounded -= step;
        }
        m_roundedStep = step;
        m_rounded = (std::max<std::int64_t>(n, 0) + step - 1) / step * step;
        return m_rounded;
    }
    // The slots to allocate for a block of capacity slots (see m_allocated).
    std::int64_t allocationFor(std::int64_t capacity) const
    {
        if (capacity > m_allocated)
            return std::max(capacity, m_allocated * tableconst::AllocationGrowthFactor);
        if (capacity * tableconst::AllocationShrinkRatio <= m_allocated)
            return capacity;
        return m_allocated;
    }
    // Re-allocates the block (and the bitmap of a static table, before or
    // after the block) for slots slots; on failure both stay as they were.
    void reallocate(std::int64_t slots, bool bitmapFirst);
    // Makes the capacity capacity slots, re-allocating when the allocation
    // rule asks for it. Raises EOutOfMemory and changes nothing on failure.
    void resizeBlock(std::int64_t capacity, bool bitmapFirst);
    // The high water after the count became n: n, or the larger of the two
    // while the table keeps its capacity.
    void noteHighWater(std::int32_t n) { m_highWater = m_keepCapacity ? std::max(m_highWater, n) : n; }
    // SetCount's resizing, out of its way: resizeBlock, raising ETableExpand.
    void changeCapacity(std::int64_t capacity);
    static std::size_t bitmapBytes(std::int64_t slots) { return static_cast<std::size_t>((slots + 7) / 8); }
    void relayStride(std::int32_t newStride);
    // InsertAt for an item that does not lie in the block.
    void insertCopy(std::int32_t index, const void* item);
    // Copies the item's ItemSize() bytes into slot. The common item sizes are
    // copied with fixed lengths, which the compiler turns into single moves
    // instead of a library call; they go through a local, so that an item
    // handed over from the table's own block is copied whole, whatever the
    // overlap.
    void copyItem(void* slot, const void* item) const
    {
        switch (m_itemSize) {
        case 4:
            copyFixed<4>(slot, item);
            break;
        case 8:
            copyFixed<8>(slot, item);
            break;
        case 16:
            copyFixed<16>(slot, item);
            break;
        default:
            std::memmove(slot, item, m_itemSize);
        }
    }
    // Inlined into a caller that hands over a smaller item, the branches for
    // the other sizes read past it to GCC's eyes, though they never run for
    // that table; GCC's warning about them is switched off here alone.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
#pragma GCC diagnostic ignored "-Wstringop-overread"
#endif
    template <std::size_t size> static void copyFixed(void* slot, const void* item)
    {
        unsigned char bytes[size];
        __builtin_memcpy(bytes, item, size);
        __builtin_memcpy(slot, bytes, size);
    }
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
    // The sorted search that Insert makes: Find's answer, by the same probes,
    // with a branch on the order at every probe. An insertion's item often
    // follows the one before in the order (items added in order, or a few
    // keys over and over), and then the branches are predicted well and each
    // probe need not wait for the one before, as Find's do.
    // The answer comes back by value, so that no address of a caller's local
    // escapes, which would make Insert keep its slot in memory and guard its
    // stack on every call, a sorted table's or not.
    struct SortedPlace {
        bool found = false;
        std::int32_t index = 0;
    };
    SortedPlace searchSorted(const void* item);
    // The first of the items equal to item at and below index, which compares
    // equal: index itself in a unique table.
    std::int32_t firstEqual(const void* item, std::int32_t index);
    // The first live slot from index from on whose bytes equal item, or -1.
    std::int32_t scanFrom(std::int32_t from, const void* item) const;
    void quickSort(std::int32_t l, std::int32_t r, void* pivot);

    std::uint16_t m_delta = 0; // at least 1 once constructed or loaded
    std::int32_t m_count = 0; // slots in use, holes included
    std::uint8_t* m_freeBits = nullptr; // static only: bit i set exactly when slot i is a hole
    std::int32_t m_liveCount = 0; // m_count less the holes
    std::int32_t m_highWater = 0; // floor of the allocated slots
    std::int32_t m_stride = 0; // m_itemSize, or max(m_itemSize, 4) while static
    void* m_data = nullptr; // m_capacity slots of m_stride bytes
    std::uint16_t m_itemSize = 0;
    std::int32_t m_maxCount = 0;
    std::int32_t m_freeHead = -1; // first hole of the ascending chain, -1 when none
    bool m_unique = false; // implies m_sorted
    bool m_sorted = false; // never together with m_static
    bool m_static = false;
    bool m_modified = false;
    bool m_keepCapacity = false;
    // The slots the block holds for the table: max(former high water, count
    // rounded up to the growth step) at the last change.
    std::int64_t m_capacity = 0;
    // The slots the block is allocated for, at least m_capacity. The capacity
    // follows the growth step, a few slots at a time; the allocation behind
    // it grows geometrically, so that n appends copy O(n) bytes in all, and
    // shrinks to the capacity once that falls to a small part of it. The
    // bitmap, while static, holds (m_allocated + 7) / 8 bytes.
    std::int64_t m_allocated = 0;
    // The last rounding of roundToStep: m_rounded is a multiple of
    // m_roundedStep (0: nothing rounded yet). A cache, not state of the table.
    mutable std::int64_t m_roundedStep = 0;
    mutable std::int64_t m_rounded = 0;
    // The append window, open while m_appendEnd is not 0: the table's class
    // is one of the library's own (looked up when the window opened; the
    // library's constructors append nothing, so a descendant under
    // construction never finds it open), the table is plain (neither static
    // nor sorted, keeping no capacity), and Add may append in place while
    // Count() is below m_appendEnd: the allocation holds the capacity of
    // m_appendEnd items, its slots beyond the capacity zero, and that many is
    // at most MaxCount. While it is open, m_liveCount, m_highWater and
    // m_capacity are not kept: they are Count(), Count() and Count() rounded
    // up to the growth step, and closing the window writes them back.
    // m_modified is true already, set by the append that opened it.
    std::int32_t m_appendEnd = 0;
    // m_appendEnd while the item size is 16 or 4 bytes respectively, and 0
    // otherwise: set together with it by setAppendEnd alone.
    std::int32_t m_appendEnd16 = 0;
    std::int32_t m_appendEnd4 = 0;
    // The deletion window, open while m_dropFloor is not WindowClosed: as the
    // append window, for deleting the last item while its index is at least
    // m_dropFloor, which keeps the capacity the rule gives (the former count,
    // or the count rounded up to the growth step) above a quarter of the
    // allocation, so that the block is not re-allocated. The class's
    // FreeItem does nothing. While it is open the counts are derived as in the
    // append window, the capacity by windowCapacity.
    std::int32_t m_dropFloor = WindowClosed;
    // Slots from max(m_dirtyEnd, m_count) up to the allocation hold zero
    // bytes: only slots below the count are ever written, so this is the
    // largest count reached since the slots above it were last zeroed.
    std::int64_t m_dirtyEnd = 0;
    // The dynamic class last looked up, and its ClassTrait bits.
    mutable const std::type_info* m_classChecked = nullptr;
    mutable std::uint8_t m_classTraits = 0;
    // Set once the dynamic class has been seen to be a descendant's: the
    // library's paths are then not looked for again.
    mutable bool m_descendantClass = false;
};

} // namespace kelvaro
