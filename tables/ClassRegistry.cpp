#include "tables/ClassRegistry.h"

#include "services/Exceptions.h"

#include <map>
#include <string_view>

namespace kelvaro {

namespace {

std::map<std::string, TClass, std::less<>>& registry()
{
    // Built on first use, so a registration made during static initialisation elsewhere finds a
    // ready map.
    static std::map<std::string, TClass, std::less<>> classes;
    return classes;
}

// The class's own identifier in its name as the Itanium C++ ABI mangles it,
// which type_info::name() gives with every compiler the program is built with:
// "10TDataTable" for a class at global scope, "N7kelvaro10TDataTableE" for one
// inside namespaces or classes (an anonymous namespace is a component like any
// other). Reading only this form, and not demangling, keeps the toolchain's
// whole demangler out of the program: on the page it is a tenth of the module.
// Any other form (an instance of a template, a local class: no class that is
// stored is one) gives nothing.
std::string_view lastIdentifier(std::string_view mangled)
{
    const bool nested = mangled.starts_with('N');
    if (nested) {
        mangled.remove_prefix(1);
        if (mangled.starts_with("St"))
            mangled.remove_prefix(2);
    }
    std::string_view last;
    while (!mangled.empty() && mangled.front() >= '1' && mangled.front() <= '9') {
        std::size_t length = 0;
        while (!mangled.empty() && mangled.front() >= '0' && mangled.front() <= '9') {
            length = length * 10 + static_cast<std::size_t>(mangled.front() - '0');
            mangled.remove_prefix(1);
            if (length > mangled.size())
                return {};
        }
        last = mangled.substr(0, length);
        mangled.remove_prefix(length);
        if (!nested)
            break;
    }
    const bool complete = nested ? mangled == "E" : mangled.empty();
    return complete ? last : std::string_view {};
}

} // namespace

TMetaClass::TMetaClass(std::string name, Factory blankFactory, std::size_t instanceSize)
    : m_name(std::move(name))
    , m_blankFactory(blankFactory)
    , m_instanceSize(instanceSize)
{
}

std::unique_ptr<TObject> TMetaClass::NewBlankInstance() const
{
    std::unique_ptr<TObject> instance = m_blankFactory != nullptr ? m_blankFactory() : nullptr;
    if (!instance)
        throw EClassNotFound("Cannot create an instance of the abstract class " + m_name);
    return instance;
}

std::string unqualifiedTypeName(const std::type_info& type)
{
    const std::string_view identifier = lastIdentifier(type.name());
    return std::string(identifier.empty() ? std::string_view(type.name()) : identifier);
}

void RegisterClasses(std::initializer_list<TClass> classes)
{
    for (TClass cls : classes) {
        auto [where, inserted] = registry().emplace(cls->Name(), cls);
        // Classes earlier in the list stay registered when this raises.
        if (!inserted && where->second != cls)
            throw Exception("A class named " + cls->Name() + " already exists");
    }
}

void UnRegisterClasses(std::initializer_list<TClass> classes)
{
    for (TClass cls : classes) {
        auto where = registry().find(cls->Name());
        // A different class holding the same name keeps its entry.
        if (where != registry().end() && where->second == cls)
            registry().erase(where);
    }
}

TClass GetClass(std::string_view name)
{
    auto where = registry().find(name);
    return where != registry().end() ? where->second : nullptr;
}

TClass FindClass(std::string_view name)
{
    TClass cls = GetClass(name);
    if (cls == nullptr)
        throw EClassNotFound("Class " + std::string(name) + " not found");
    return cls;
}

} // namespace kelvaro
