#include "tables/ClassRegistry.h"

#include "services/Exceptions.h"

#include <cstdlib>
#include <cxxabi.h>
#include <map>

namespace kelvaro {

namespace {

std::map<std::string, TClass, std::less<>>& registry()
{
    static std::map<std::string, TClass, std::less<>> classes;
    return classes;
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
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled != nullptr ? demangled : type.name();
    std::free(demangled);
    // Template arguments may hold "::" of their own; only the qualifiers in
    // front of the class's own name are dropped.
    const std::size_t templateStart = name.find('<');
    const std::size_t lastQualifier = name.rfind("::", templateStart);
    if (lastQualifier != std::string::npos)
        name.erase(0, lastQualifier + 2);
    return name;
}

void RegisterClasses(std::initializer_list<TClass> classes)
{
    for (TClass cls : classes) {
        auto [where, inserted] = registry().emplace(cls->Name(), cls);
        if (!inserted && where->second != cls)
            throw Exception("A class named " + cls->Name() + " already exists");
    }
}

void UnRegisterClasses(std::initializer_list<TClass> classes)
{
    for (TClass cls : classes) {
        auto where = registry().find(cls->Name());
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
