#pragma once

// The general exception classes that the rest of the program raises and the
// error report shows. Every error is an Exception carrying its message; the
// report adds the full stop (and, for range and overflow errors, the address).

#include <cstdint>
#include <stdexcept>
#include <string>

namespace kelvaro {

class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message)
        : std::runtime_error(message)
    {
    }
    std::string message() const { return what(); }
};

// The silent abort: it unwinds an event handler and is never shown.
class EAbort : public Exception {
    using Exception::Exception;
};

// Integer errors. Range errors and overflows are reported with the code address
// at which they were raised; division by zero is reported like any other error.
class EIntError : public Exception {
public:
    explicit EIntError(const std::string& message, std::uintptr_t codeAddress = 0)
        : Exception(message)
        , m_codeAddress(codeAddress)
    {
    }
    std::uintptr_t codeAddress() const { return m_codeAddress; }

private:
    std::uintptr_t m_codeAddress = 0;
};
class EDivByZero : public EIntError {
    using EIntError::EIntError;
};
class ERangeError : public EIntError {
    using EIntError::EIntError;
};
class EIntOverflow : public EIntError {
    using EIntError::EIntError;
};

class EInOutError : public Exception {
    using Exception::Exception;
};
class EOutOfMemory : public Exception {
public:
    EOutOfMemory()
        : Exception("Out of memory")
    {
    }
};
class EResNotFound : public Exception {
    using Exception::Exception;
};
class EOutOfResources : public Exception {
    using Exception::Exception;
};
class EClassNotFound : public Exception {
    using Exception::Exception;
};
// A stored stream that is truncated or corrupt, or any other outside data that
// cannot be read.
class EReadError : public Exception {
    using Exception::Exception;
};

// A component name that its owner already has, or another misuse of a
// dialog's components.
class EComponentError : public Exception {
    using Exception::Exception;
};
// An argument outside the values a routine accepts.
class EInvalidArgument : public Exception {
    using Exception::Exception;
};
// An operation that the object cannot carry out in its present state.
class EInvalidOperation : public Exception {
    using Exception::Exception;
};

} // namespace kelvaro
