/*
 * Gives the table errors a common base, so a handler for ETableException catches each of them,
 * while the derived classes fix their own text in their constructors.
 */
#pragma once

// The errors that tables raise, each with its fixed message.

#include "services/Exceptions.h"

#include <cstdint>
#include <string>

namespace kelvaro {

// The inherited constructors keep the access they have in Exception, although the using
// declaration stands in a private section.
class ETableException : public Exception {
    using Exception::Exception;
};

class ETableExpand : public ETableException {
public:
    ETableExpand()
        : ETableException("Unable to expand table")
    {
    }
};

class ETableMaxSize : public ETableException {
public:
    // The limit becomes part of the text: maxCount 10 ends the message with "(10)".
    explicit ETableMaxSize(std::int32_t maxCount)
        : ETableException("The table cannot be expanded because it has the maximum number of items ("
            + std::to_string(maxCount) + ")")
    {
    }
};

class ETableDuplicate : public ETableException {
public:
    ETableDuplicate()
        : ETableException("You are trying to add a duplicate item to the table")
    {
    }
};

class ETableStaticNoInsert : public ETableException {
public:
    ETableStaticNoInsert()
        : ETableException("You cannot use Insert on a static table")
    {
    }
};

class ETableSortedNoReplace : public ETableException {
public:
    ETableSortedNoReplace()
        : ETableException("You cannot use Replace on a sorted table")
    {
    }
};

} // namespace kelvaro
