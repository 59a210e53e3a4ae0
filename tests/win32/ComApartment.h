#pragma once

// The test thread's COM apartment, entered for one test and left after it,
// as the program's user-interface thread enters one before its window exists.

#include <objbase.h>
#include <stdexcept>

namespace kelvaro::testing_support {

class ComApartment {
public:
    ComApartment()
    {
        if (FAILED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)))
            throw std::runtime_error("cannot enter a COM apartment");
    }
    ~ComApartment() { ::CoUninitialize(); }
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;
};

} // namespace kelvaro::testing_support
