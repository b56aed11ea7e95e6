#pragma once
// Fields of the game's own XML records read with the care that hand-edited and damaged files
// need, and written in the archive library's own form.

#include <boost/serialization/nvp.hpp>
#include <boost/serialization/vector.hpp>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "BaseComponents/CheckedVector.h"

// A flag stored as an integer 0 or 1 whose reader takes any non-zero value as true: files
// edited by hand carry other numbers, which the archive's own bool would refuse.
template <class Archive>
void SerializeFlag(Archive& archive, const char* name, bool& flag) {
    std::int32_t value = flag ? 1 : 0;
    archive& boost::serialization::make_nvp(name, value);
    if constexpr (Archive::is_loading::value) {
        flag = value != 0;
    }
}

// A vector whose count the reader checks against `limit` (and the archive against the bytes
// left) before it makes anything; `record` names the holder in the error text.
template <class Archive, class T>
void SerializeVector(Archive& archive, const char* name, std::vector<T>& items, std::size_t limit,
                     const wchar_t* record) {
    if constexpr (Archive::is_saving::value) {
        archive << boost::serialization::make_nvp(name, items);
    } else {
        common::CheckedVector<T> checked(items, limit, record);
        archive >> boost::serialization::make_nvp(name, checked);
    }
}
