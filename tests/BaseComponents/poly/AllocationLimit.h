#pragma once
// Every allocation through operator new of this test program passes a check (AllocationLimit.cpp
// replaces it). While an AllocationLimit lives, the largest request is kept and larger ones than
// the limit fail as if memory were short, so that a missing size check cannot take gigabytes.

#include <cstddef>

namespace basetest {

class AllocationLimit {
public:
    explicit AllocationLimit(std::size_t limit);
    ~AllocationLimit();
    AllocationLimit(const AllocationLimit&) = delete;
    AllocationLimit& operator=(const AllocationLimit&) = delete;

    // The largest request since the limit was set, refused ones included.
    std::size_t Largest() const;
};

}  // namespace basetest
