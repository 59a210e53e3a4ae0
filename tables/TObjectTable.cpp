#include "tables/TObjectTable.h"

#include "services/Exceptions.h"
#include "tables/ObjectErrors.h"
#include "tables/TStorage.h"
#include "tables/TableConstants.h"
#include "tables/TableModule.h"

#include <algorithm>
#include <cstring>
#include <typeinfo>
#include <utility>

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

std::unique_ptr<TObject> TObjectTable::copyOf(const TObject* object) const
{
    const auto* source = dynamic_cast<const TPersistent*>(object);
    if (source == nullptr)
        throw EConvertError("Cannot assign a " + object->ClassName() + " to a " + object->ClassName());
    TClass cls = m_itemClass != nullptr ? m_itemClass : source->ClassType();
    std::unique_ptr<TObject> copy = cls->NewBlankInstance();
    // A class that inherits ClassType from its parent without overriding it
    // would silently be copied as the parent; that is refused instead.
    const TObject& made = *copy;
    if (m_itemClass == nullptr && typeid(made) != typeid(*object))
        throw EConvertError(
            "Cannot copy a " + object->ClassName() + ": its class makes instances of " + copy->ClassName());
    assignObject(copy.get(), object);
    return copy;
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
    // Copies are made from the source's objects; the destination owns them
    // when the source owns its objects and has no item class, or when the
    // destination already owns its objects; otherwise they go into a new
    // pool. Any other case shares the references and the source's pools.
    const bool destOwns = table->m_ownsObjects || (m_ownsObjects && m_itemClass == nullptr);
    const bool makeCopies = m_ownsObjects || destOwns;
    // Every copy is made before the destination is cleared, so that an
    // object that the destination owns and the source refers to is still
    // there to be read, and a copy that fails leaves the destination as it was.
    std::vector<std::pair<std::int32_t, std::unique_ptr<TObject>>> copies;
    if (makeCopies) {
        copies.reserve(static_cast<std::size_t>(LiveCount()));
        for (std::int32_t i = 0; i < Count(); ++i) {
            if (isHole(i))
                continue;
            const TObject* object = GetObject(i);
            copies.emplace_back(i, object != nullptr ? copyOf(object) : nullptr);
        }
    }
    // The copy is never sorted: the destination holds its objects in the
    // source's slots, whatever order its own Compare would give them.
    assignBaseTo(*table, false);
    table->m_itemClass = m_itemClass;
    table->m_ownsObjects = destOwns;
    if (!makeCopies) {
        table->m_pools = m_pools;
        for (std::int32_t i = 0; i < Count(); ++i)
            if (!isHole(i))
                table->setObject(i, GetObject(i));
        return;
    }
    table->m_pools.clear();
    std::shared_ptr<ObjectPool> pool;
    if (!destOwns) {
        pool = std::make_shared<ObjectPool>();
        pool->reserve(copies.size());
        table->m_pools.push_back(pool);
    }
    for (auto& [index, copy] : copies) {
        table->setObject(index, copy.get());
        if (destOwns)
            copy.release();
        else if (copy != nullptr)
            pool->push_back(std::move(copy));
    }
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
    std::shared_ptr<ObjectPool> pool;
    if (!m_ownsObjects) {
        // The pool holds one entry for each live slot at most.
        constexpr auto entryBytes = static_cast<std::int64_t>(sizeof(ObjectPool::value_type));
        constexpr auto poolBytes
            = static_cast<std::int64_t>(2 * (sizeof(ObjectPool) + sizeof(decltype(m_pools)::value_type)));
        storage.ChargeLoad(LiveCount() * entryBytes + poolBytes);
        pool = std::make_shared<ObjectPool>();
        pool->reserve(static_cast<std::size_t>(LiveCount()));
        m_pools.push_back(pool);
    }
    for (std::int32_t i = 0; i < Count(); ++i) {
        if (isHole(i))
            continue;
        TObject* item = nullptr;
        LoadItem(storage, item);
        if (pool != nullptr && item != nullptr)
            pool->push_back(std::unique_ptr<TObject>(item));
        setObject(i, item);
    }
}

} // namespace kelvaro
