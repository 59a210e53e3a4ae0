#pragma once

// The root of the library's class hierarchy. Every object that a table can own,
// that the class registry can create or that a storage can write descends from
// TObject.

#include <string>

namespace kelvaro {

class TObject {
public:
    TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;
    virtual ~TObject() = default;

    // The unqualified name of the object's dynamic class ("TDataTable" for a
    // kelvaro::TDataTable). It is the name under which the class registry knows
    // the class and under which a storage writes the object's class.
    virtual std::string ClassName() const;
};

} // namespace kelvaro
