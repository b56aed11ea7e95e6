#pragma once
// A named area of the map made of whole sectors (leaves of the object tree). Zones come with a
// mission's data and its saved games; scripts ask what is inside one, the map which one holds a
// point.

#include <boost/serialization/version.hpp>

#include <cstdint>
#include <string>
#include <vector>

#include "Engine/RenderTypes.h"

namespace map {

struct Zone {
    // Record "Id", "Name", "Color", "Leaves"; reading refuses more leaves than a map can have.
    template <class Archive>
    void serialize(Archive& archive, unsigned int version);

    std::int32_t Id = -1;  // unique within its container
    std::wstring Name;
    std::vector<std::int32_t> Leaves;  // object-tree leaf indices
    render::ColorValue Color{0.0f, 1.0f, 0.0f, 1.0f};
};

// Zones compare by Id alone.
inline bool operator<(const Zone& a, const Zone& b) { return a.Id < b.Id; }

}  // namespace map

BOOST_CLASS_VERSION(map::Zone, 0)
