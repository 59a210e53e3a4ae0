#pragma once

// The base of objects that write themselves to a storage and read themselves
// back. Store writes the object's state field by field through the storage's
// typed operations and registers the class's format version; Load reads the
// same fields in the same order, asking the storage for the version the data
// was written with; Loaded runs once after Load, when the whole state is there.

#include "tables/TPersistent.h"

#include <cstdint>

namespace kelvaro {

class TStorage;

class TStored : public TPersistent {
public:
    // Reserved for future use; every class answers 0.
    virtual std::int32_t ReservedQuery() { return 0; }
    virtual void Load(TStorage& storage);
    virtual void Loaded() { }
    virtual void Store(TStorage& storage);
};

} // namespace kelvaro
