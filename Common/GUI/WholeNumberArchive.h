#pragma once
// The archive form of the interface's float value types (points, sizes, rectangles): each float
// is one whole-number item, truncated toward zero on writing and read back as a whole number.

#include <boost/serialization/nvp.hpp>

#include <cstdint>

#include "BaseComponents/math/Truncate.h"

namespace gui {

template <class Archive>
void SaveWholeNumber(Archive& archive, const char* name, float value) {
    const std::int32_t whole = math::TruncateToInt32(value);
    archive << boost::serialization::make_nvp(name, whole);
}

template <class Archive>
void LoadWholeNumber(Archive& archive, const char* name, float& value) {
    std::int32_t whole = 0;
    archive >> boost::serialization::make_nvp(name, whole);
    value = static_cast<float>(whole);
}

// Both directions for the items named `names`, member by member: Archive::is_saving decides.
template <class Archive, std::size_t N>
void SerializeWholeNumbers(Archive& archive, const char* const (&names)[N], float* const (&values)[N]) {
    for (std::size_t i = 0; i < N; ++i) {
        if constexpr (Archive::is_saving::value) {
            SaveWholeNumber(archive, names[i], *values[i]);
        } else {
            LoadWholeNumber(archive, names[i], *values[i]);
        }
    }
}

}  // namespace gui
