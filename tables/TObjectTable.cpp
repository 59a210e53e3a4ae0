#include "tables/TObjectTable.h"

#include "services/Exceptions.h"
#include "tables/ObjectErrors.h"
#include "tables/TStorage.h"
#include "tables/TableConstants.h"
#include "tables/TableModule.h"

#include <algorithm>
#include <cstring>

namespace kelvaro {

using namespace tableconst;

namespace {

// Copies from into to through to's Assign; both must be persistent objects.
void assignObject(TObject* to, const TObject* from)
{
    auto* target = dynamic_cast<TPersistent*>(to);
    const auto* source = dynamic_cast<const TPersistent*>(from);
    if (target == nullptr || source == nullptr)
        throw EConvertError("Cannot assign a " + from->ClassName() + " to a " + to->ClassName());
    target->Assign(source);
}

} // namespace

TObjectTable::TObjectTable()
    : TPointerTable(static_cast<std::uint16_t>(sizeof(TObject*)))
{
    SetDelta(static_cast<std::uint16_t>(GrowthBytes / StoredReferenceSize));
}

TObjectTable::TObjectTable(OwningTag, TClass itemClass)
    : TPointerTable(static_cast<std::uint16_t>(sizeof(TObject*)))
    , m_itemClass(itemClass)
    , m_ownsObjects(true)
{
    SetDelta(static_cast<std::uint16_t>(GrowthBytes / StoredReferenceSize));
}

TObjectTable::TObjectTable(TBlank blank)
    : TPointerTable(blank)
{
}

TObjectTable::~TObjectTable()
{
    ClearForDestruction();
}

std::unique_ptr<TObjectTable> TObjectTable::CreateOwning(TClass itemClass)
{
    return std::make_unique<TObjectTable>(OwningTag {}, itemClass);
}

TObject* TObjectTable::GetObject(std::int32_t index) const
{
    TObject* object = nullptr;
    std::memcpy(&object, ItemPtr(index), sizeof object);
    return object;
}

void TObjectTable::setObject(std::int32_t index, TObject* object)
{
    std::memcpy(ItemPtr(index), &object, sizeof object);
}

void TObjectTable::FreeItem(std::int32_t index)
{
    if (m_ownsObjects)
        delete GetObject(index);
}

void* TObjectTable::Iterate(
    std::int32_t from, std::int32_t to, IterAction action, bool firstOnly, std::int32_t& matchCount)
{
    void* slot = TPointerTable::Iterate(from, to, action, firstOnly, matchCount);
    if (slot == nullptr)
        return nullptr;
    TObject* object = nullptr;
    std::memcpy(&object, slot, sizeof object);
    return object;
}

TObject* TObjectTable::IterateObject(
    std::int32_t from, std::int32_t to, IterAction action, bool firstOnly, std::int32_t& matchCount)
{
    return static_cast<TObject*>(Iterate(from, to, action, firstOnly, matchCount));
}

void TObjectTable::AssignTo(TPersistent* dest) const
{
    auto* table = dynamic_cast<TObjectTable*>(dest);
    if (table == nullptr) {
        TStored::AssignTo(dest);
        return;
    }
    if (table == this)
        return;
    // The copy is never sorted: the destination holds its objects in the
    // source's slots, whatever order its own Compare would give them.
    assignBaseTo(*table, false);
    table->m_itemClass = m_itemClass;
    auto* self = const_cast<TObjectTable*>(this);
    self->ForEach([&](void* slot) {
        TObject* object = nullptr;
        std::memcpy(&object, slot, sizeof object);
        const std::int32_t index = IterIndex;
        if (!m_ownsObjects || object == nullptr) {
            table->setObject(index, object);
            return false;
        }
        if (m_itemClass == nullptr)
            table->m_ownsObjects = true;
        TClass cls = m_itemClass != nullptr ? m_itemClass : FindClass(object->ClassName());
        std::unique_ptr<TObject> copy = cls->NewBlankInstance();
        TObject* raw = copy.get();
        if (table->m_ownsObjects)
            copy.release();
        else
            table->m_createdObjects.push_back(std::move(copy));
        table->setObject(index, raw);
        assignObject(raw, object);
        return false;
    });
}

void TObjectTable::StoreItem(TStorage& storage, TObject* item)
{
    const auto* stored = dynamic_cast<const TStored*>(item);
    if (item != nullptr && stored == nullptr)
        throw Exception("Objects of class " + item->ClassName() + " cannot be stored");
    if (m_itemClass == nullptr)
        storage.WriteObject(stored);
    else
        storage.WriteObjectBody(stored);
}

void TObjectTable::LoadItem(TStorage& storage, TObject*& item)
{
    std::unique_ptr<TStored> object
        = m_itemClass == nullptr ? storage.ReadNewObject() : storage.ReadObjectOf(m_itemClass);
    item = object.release();
}

void TObjectTable::Store(TStorage& storage)
{
    TPointerTable::Store(storage);
    storage.SetClassVersion(ClassOf<TObjectTable>(), ObjectTableVersion);
    storage.WriteBoolean(m_ownsObjects);
    storage.WriteString(m_itemClass != nullptr ? m_itemClass->Name() : std::string());
    for (std::int32_t i = 0; i < Count(); ++i)
        if (!isHole(i))
            StoreItem(storage, GetObject(i));
}

std::uint16_t TObjectTable::StoredItemSize() const
{
    return StoredReferenceSize;
}

std::uint16_t TObjectTable::LoadedItemSize(std::uint16_t) const
{
    // The slots hold this build's references, whatever size the writer's were.
    return static_cast<std::uint16_t>(sizeof(TObject*));
}

void TObjectTable::CheckLoadedCount(TStorage& storage, std::int32_t count, std::int32_t liveCount)
{
    // Every item takes at least one byte under AllowNil (its presence byte or
    // the nil class index); without AllowNil an item of an item class may take
    // none, and only the fixed bound on the block applies.
    const std::int64_t remaining = storage.RemainingBytes();
    const bool fits = liveCount <= remaining
        || (storage.AllowNil() == 0
            && static_cast<std::int64_t>(count) * Stride() <= MaxLoadedBytesWithoutData);
    if (!fits)
        throw EReadError("Stored object table is corrupt: more items than the data can hold");
}

void TObjectTable::Load(TStorage& storage)
{
    TPointerTable::Load(storage);
    m_ownsObjects = storage.ReadBoolean();
    std::string className;
    storage.ReadString(className);
    // An item class that is not registered would leave the items, stored
    // without their classes, unreadable: the load stops here instead.
    m_itemClass = className.empty() ? nullptr : FindClass(className);
    for (std::int32_t i = 0; i < Count(); ++i)
        if (!isHole(i))
            setObject(i, nullptr);
    for (std::int32_t i = 0; i < Count(); ++i) {
        if (isHole(i))
            continue;
        TObject* item = nullptr;
        LoadItem(storage, item);
        if (!m_ownsObjects && item != nullptr) {
            std::unique_ptr<TObject> keeper(item);
            m_createdObjects.push_back(std::move(keeper));
        }
        setObject(i, item);
    }
}

} // namespace kelvaro
