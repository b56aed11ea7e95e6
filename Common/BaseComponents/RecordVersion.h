#pragma once
// The archive library reads a record of a class version newer than the program's as if it were
// the current one; every record refuses such a version itself, before it reads a member.

#include <boost/serialization/version.hpp>

namespace common {

// A common::failure "Unsupported version %d of the %s record (current %d)".
[[noreturn]] void ThrowNewerRecord(const wchar_t* record, unsigned int version, unsigned int current);

template <class T>
void CheckRecordVersion(unsigned int version, const wchar_t* record) {
    constexpr unsigned int current = boost::serialization::version<T>::value;
    if (version > current) {
        ThrowNewerRecord(record, version, current);
    }
}

}  // namespace common
