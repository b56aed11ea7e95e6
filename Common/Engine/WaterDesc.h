#pragma once
// The look of a map's water: the names of its textures (in the virtual folder "WaterTextures/")
// and the constants of its bump animation. The map stores one; the water effect reads it.

#include <string>

#include "BaseComponents/math/Vector.h"

namespace render {

struct WaterDesc {
    // Bound in place of the generated bump gradient at low detail; never stored.
    std::wstring PlainBump = L"WaterTextures/wasser.dds";
    std::wstring Gradient = L"WaterTextures/WaterDepthColor3.tga";
    // A height image from which the bump gradient is generated.
    std::wstring Bump = L"WaterTextures/waterbump8.bmp";
    // A cube map.
    std::wstring Reflection = L"WaterTextures/oceanY.dds";
    math::vec4 BumpSpeeds{0.03f, -0.01f, -0.025f, -0.005f};
    // Kept with the description; the water effect does not read it.
    float Reserved = 0.05f;
    math::vec2 BumpScales{0.01f, 0.01f};
};

}  // namespace render
