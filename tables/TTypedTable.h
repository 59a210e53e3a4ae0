#pragma once

// A table of items of one C++ type T, with the face of a standard container
// over the table's own operations (which stay as they are underneath):
//     TTypedTable<std::int32_t> numbers;
//     numbers.push_back(7);            // Add
//     numbers[0] = 8;                  // the slot's item
//     numbers.erase(0);                // Delete (a hole in a static table)
//     for (std::int32_t n : numbers)   // live items in slot order, holes skipped
//
// T must be trivially copyable: the table copies items byte by byte. Base is
// the table class underneath: a data table by default (constructed for items
// of sizeof(T) bytes), or an object table with T a pointer to the objects.
// Indices are the table's slot indices, stable in a static table; size()
// counts items, so in a static table with holes it is below Count().

#include "tables/TDataTable.h"

#include <cstdint>
#include <cstring>
#include <iterator>
#include <type_traits>
#include <utility>

namespace kelvaro {

template <class T, class Base = TDataTable> class TTypedTable : public Base {
    static_assert(std::is_trivially_copyable_v<T>, "a table copies its items byte by byte");
    static_assert(std::is_base_of_v<TBaseTable, Base>, "the base must be a table");

public:
    template <class Item, class Table> class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = std::remove_const_t<Item>;
        using difference_type = std::ptrdiff_t;
        using pointer = Item*;
        using reference = Item&;

        Iterator() = default;
        Iterator(Table* table, std::int32_t index)
            : m_table(table)
            , m_index(index)
        {
            skipHoles();
        }

        reference operator*() const { return *static_cast<Item*>(m_table->ItemPtr(m_index)); }
        pointer operator->() const { return &**this; }
        Iterator& operator++()
        {
            ++m_index;
            skipHoles();
            return *this;
        }
        Iterator operator++(int)
        {
            Iterator before = *this;
            ++*this;
            return before;
        }
        bool operator==(const Iterator& other) const { return m_index == other.m_index; }
        // The slot index of the item the iterator stands at.
        std::int32_t index() const { return m_index; }

    private:
        void skipHoles()
        {
            while (m_index < m_table->Count() && m_table->IsFreeSlot(m_index))
                ++m_index;
        }

        Table* m_table = nullptr;
        std::int32_t m_index = 0;
    };
    using iterator = Iterator<T, TTypedTable>;
    using const_iterator = Iterator<const T, const TTypedTable>;
    using value_type = T;

    // A data table for items of sizeof(T) bytes; any other base is built from
    // the arguments given (an object table: none, or the owning tag and class).
    TTypedTable() requires std::is_constructible_v<Base, std::uint16_t>
        : Base(static_cast<std::uint16_t>(sizeof(T)))
    {
    }
    template <class... Args>
    explicit TTypedTable(Args&&... args) requires std::is_constructible_v<Base, Args...>
        : Base(std::forward<Args>(args)...)
    {
    }

    // Add: the index the item went to (the lowest hole of a static table, the
    // place the order gives in a sorted one, else the end).
    std::int32_t push_back(const T& item) { return this->Add(&item); }
    // Delete: frees the item through FreeItem; a static table keeps a hole.
    void erase(std::int32_t index) { this->Delete(index); }
    // The item in a live slot (no range check, as everywhere in the tables).
    T& operator[](std::int32_t index) { return *static_cast<T*>(this->ItemPtr(index)); }
    const T& operator[](std::int32_t index) const { return *static_cast<const T*>(this->ItemPtr(index)); }
    std::int32_t size() const { return this->LiveCount(); }
    bool empty() const { return this->LiveCount() == 0; }
    void clear() { this->Clear(); }

    iterator begin() { return iterator(this, 0); }
    iterator end() { return iterator(this, this->Count()); }
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, this->Count()); }
};

} // namespace kelvaro
