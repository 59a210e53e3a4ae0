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
// Objects that a non-owning table creates itself (by Load, or as the copies
// made by Assign from an owning table) have no other owner; the table keeps
// them alive and frees them when it is destroyed.

#include "tables/ClassRegistry.h"
#include "tables/TPointerTable.h"

#include <memory>
#include <vector>

namespace kelvaro {

class TObjectTable : public TPointerTable {
public:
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
    // Objects this table created while not owning its objects (see above).
    std::vector<std::unique_ptr<TObject>> m_createdObjects;
};

} // namespace kelvaro
