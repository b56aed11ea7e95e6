#pragma once
// A named set of frames that are shown, hidden or damaged together (an intact body and its
// destroyed form, a turret).

#include <cstdint>
#include <string>
#include <vector>

namespace models {

struct FrameGroup {
    std::wstring Name;
    std::vector<std::int32_t> SubFrames;  // frame indices
};

}  // namespace models
