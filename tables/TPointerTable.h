#pragma once

// The common ancestor of the object tables. It adds nothing to the base
// table: a pointer table stores and copies only the base part, so after Load
// or Assign its slots hold no meaningful bytes.

#include "tables/TBaseTable.h"

namespace kelvaro {

class TPointerTable : public TBaseTable {
public:
    TClass ClassType() const override { return ClassOf<TPointerTable>(); }
    using TBaseTable::TBaseTable;
};

} // namespace kelvaro
