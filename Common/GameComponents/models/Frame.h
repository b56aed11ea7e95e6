#pragma once
// One drawable piece of a model, carried by one bone: the subset that draws it transforms its
// vertices by that bone, whose place in the subset's bone palette the effect receives per frame.

#include <cstdint>
#include <string>

#include "BaseComponents/math/Box.h"
#include "GameComponents/models/ModelFrameState.h"

namespace models {

struct Frame {
    std::wstring FrameName;
    std::wstring BoneName;
    std::int32_t BoneId = 0;
    std::int32_t BonePaletteId = 0;
    ModelFrameState DefFrameState;  // every model state starts with it
    math::box Box;                  // in the space of the bone
};

}  // namespace models
