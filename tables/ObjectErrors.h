#pragma once

// Errors of the object layer beneath the tables.

#include "services/Exceptions.h"

namespace kelvaro {

// An Assign between objects that cannot be copied into one another.
class EConvertError : public Exception {
    using Exception::Exception;
};

} // namespace kelvaro
