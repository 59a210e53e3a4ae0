#pragma once

// A table of object references. Each slot holds one TObject*, so ItemSize()
// is sizeof(TObject*): 8 bytes on a 64-bit build, 4 on a 32-bit one. The
// growth step starts at 2 slots on every build. The stored image holds the
// objects, not the slot bytes, and gives the item size as 8 whatever the
// build (tableconst::StoredReferenceSize), so every build writes the same image.
//
// The item handed to Add, Insert, IndexOf and the rest is the address of a
// variable holding the reference:
//     TObject* object = ...;  table.Add(&object);
//
// An owning table frees an object whenever its item is deleted, replaced or
// cleared, and when the table is destroyed (in ascending index order, holes
// skipped). A table can be tied to an item class, which is how it copies and
// stores its objects: without one every object is stored with its class and
// re-created by name, with one the objects are created as that class.
//
// Ownership. An owning table owns exactly the objects in its slots: those
// handed to it and the copies it makes itself. Copying into an owning table
// therefore always makes new objects, also from a non-owning source, so that
// no object ever has two owning tables (nor an owning table and the caller
// who handed it to the non-owning source).
// A non-owning table never frees an object handed to it. The objects it makes
// itself (by Load, or as the copies made by Assign from an owning table with
// an item class) have no owner among the callers, so the table keeps them in
// a shared pool: a non-owning copy of it shares its pools, and the objects
// live until the last table that shares them is destroyed or assigned over.
// Whichever of the tables goes first, none of them reads a freed object, and
// none of the objects is freed twice or leaked.

#include "tables/ClassRegistry.h"
#include "tables/TPointerTable.h"

#include <memory>
#include <vector>

namespace kelvaro {

class TObjectTable : public TPointerTable {
public:
    TClass ClassType() const override { return ClassOf<TObjectTable>(); }
    struct OwningTag { };

    // Create: empty, not owning, no item class.
    TObjectTable();
    // CreateOwning(itemClass): empty, owning, tied to itemClass (null: any class).
    TObjectTable(OwningTag, TClass itemClass);
    explicit TObjectTable(TBlank);
    ~TObjectTable() override;

    static std::unique_ptr<TObjectTable> CreateOwning(TClass itemClass);

    // The reference held in slot index (no range check).
    TObject* GetObject(std::int32_t index) const;

    // Frees the object in slot index when the table owns its objects.
    void FreeItem(std::int32_t index) override;
    // As the base Iterate, but answers the reference held in the slot found
    // (as a void*), or null when nothing was found; IterateObject answers it typed.
    void* Iterate(std::int32_t from, std::int32_t to, IterAction action, bool firstOnly,
        std::int32_t& matchCount) override;
    TObject* IterateObject(
        std::int32_t from, std::int32_t to, IterAction action, bool firstOnly, std::int32_t& matchCount);

    virtual void LoadItem(TStorage& storage, TObject*& item);
    virtual void StoreItem(TStorage& storage, TObject* item);

    void Load(TStorage& storage) override;
    void Store(TStorage& storage) override;

    TClass ItemClass() const { return m_itemClass; }
    bool OwnsObjects() const { return m_ownsObjects; }

protected:
    // Copies into another object table; any other destination raises EConvertError.
    void AssignTo(TPersistent* dest) const override;
    std::uint16_t LoadedItemSize(std::uint16_t) const override;
    std::uint16_t StoredItemSize() const override;
    void CheckLoadedCount(TStorage& storage, std::int32_t count, std::int32_t liveCount) override;

    void setObject(std::int32_t index, TObject* object);

    TClass m_itemClass = nullptr; // null: objects of any class
    bool m_ownsObjects = false;

private:
    using ObjectPool = std::vector<std::unique_ptr<TObject>>;

    // A new blank object of object's own class (of the item class when one is
    // set), copied from object through its Assign.
    std::unique_ptr<TObject> copyOf(const TObject* object) const;

    // The pools of objects made by non-owning tables that this table's slots
    // may refer to (see above); empty while the table owns its objects.
    std::vector<std::shared_ptr<ObjectPool>> m_pools;
};

} // namespace kelvaro
