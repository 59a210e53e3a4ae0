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

#include <algorithm>
#include <cstdint>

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

    // In the header, so that a caller that knows the table's class calls its
    // Insert directly.
    std::int32_t Add(const void* item) { return Insert(m_count, item); }
    void Delete(std::int32_t index) { DeleteItems(index, 1); }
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
    void SetMaxCount(std::int32_t maxCount) { m_maxCount = maxCount; }
    void SetKeepCapacity(bool keepCapacity) { m_keepCapacity = keepCapacity; }

    std::uint16_t Delta() const { return m_delta; }
    std::int32_t Count() const { return m_count; }
    std::int32_t LiveCount() const { return m_liveCount; }
    std::int32_t HighWater() const { return m_highWater; }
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
    std::int64_t Capacity() const { return m_capacity; }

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
    void setLiveCount(std::int32_t liveCount) { m_liveCount = liveCount; }

private:
    std::int64_t capacityFor(std::int64_t n, std::int64_t delta) const;
    // n rounded up to a multiple of step.
    std::int64_t roundToStep(std::int64_t n, std::int64_t step) const;
    // The slots to allocate for a block of capacity slots (see m_allocated).
    std::int64_t allocationFor(std::int64_t capacity) const;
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
    // Copies the item's ItemSize() bytes into slot.
    void copyItem(void* slot, const void* item) const;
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
};

} // namespace kelvaro
