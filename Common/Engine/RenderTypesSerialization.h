#pragma once
// Archive forms of the renderer's small value records. Kept out of RenderTypes.h so that only
// code which reads or writes archives pays for the serialization headers.

#include <boost/serialization/nvp.hpp>

#include "Engine/RenderTypes.h"

namespace render {

template <class Archive>
void serialize(Archive& archive, ColorValue& c, const unsigned int /*version*/) {
    archive& boost::serialization::make_nvp("R", c.R);
    archive& boost::serialization::make_nvp("G", c.G);
    archive& boost::serialization::make_nvp("B", c.B);
    archive& boost::serialization::make_nvp("A", c.A);
}

}  // namespace render
