#pragma once

// The class registry: classes that can be re-created by name, for instance by
// a storage reading an object that was written with its class name.
//
// A class reference (TClass) points to the class's one TMetaClass, obtained
// with ClassOf<T>(). A metaclass can build a blank instance of its class. The
// blank instance stands for an object whose fields are all zero and none of
// whose own construction has run: a class that needs such a state offers a
// public constructor taking TBlank and builds nothing else there (the tables
// do: their blank state has no item size, no growth step and Modified false,
// ready for Load). A class without such a constructor is built with its
// default constructor; an abstract class cannot be instantiated at all.

#include "tables/TObject.h"

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>

namespace kelvaro {

// Selects the blank constructor of a class (see above).
struct TBlank { };

class TMetaClass {
public:
    using Factory = std::unique_ptr<TObject> (*)();

    TMetaClass(std::string name, Factory blankFactory, std::size_t instanceSize);

    const std::string& Name() const { return m_name; }
    // The bytes one instance occupies (without what it allocates itself), so
    // that a load can charge an object to its budget before creating it.
    std::size_t InstanceSize() const { return m_instanceSize; }

    // A new blank instance of the class. Raises EClassNotFound for a class that
    // cannot be instantiated (an abstract class).
    std::unique_ptr<TObject> NewBlankInstance() const;

private:
    std::string m_name;
    Factory m_blankFactory = nullptr;
    std::size_t m_instanceSize = 0;
};

using TClass = const TMetaClass*;

// The unqualified name of a class: "TDataTable" for kelvaro::TDataTable. A type
// of another kind (a template's instance, a local class) keeps its mangled name.
std::string unqualifiedTypeName(const std::type_info& type);

template <class T> TClass ClassOf()
{
    static_assert(std::is_base_of_v<TObject, T>, "only descendants of TObject have a class reference");
    static const TMetaClass meta(
        unqualifiedTypeName(typeid(T)),
        []() -> std::unique_ptr<TObject> {
            if constexpr (std::is_abstract_v<T>)
                return nullptr;
            else if constexpr (std::is_constructible_v<T, TBlank>)
                return std::unique_ptr<TObject>(new T(TBlank {}));
            else
                return std::unique_ptr<TObject>(new T());
        },
        sizeof(T));
    return &meta;
}

// Registers classes by their names. Registering a class again is harmless; a
// different class under a name already taken raises Exception.
void RegisterClasses(std::initializer_list<TClass> classes);
// Removes classes from the registry (classes not registered are passed over).
void UnRegisterClasses(std::initializer_list<TClass> classes);

// The registered class of that exact (case-sensitive) name; FindClass raises
// EClassNotFound where GetClass answers null.
TClass FindClass(std::string_view name);
TClass GetClass(std::string_view name);

} // namespace kelvaro
