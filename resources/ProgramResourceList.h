#pragma once

// What each platform's resource layer tells the shared accessors of
// Resources.h about the resources packed into the program: their number
// (embeddedResourceCount) and, by index, their names and types as written.

#include <cstddef>
#include <string_view>

namespace kelvaro::detail {

struct ProgramResourceId {
    std::string_view name;
    std::string_view type;
};

// The name and type of the resource at an index below embeddedResourceCount().
ProgramResourceId programResourceAt(std::size_t index);

} // namespace kelvaro::detail
