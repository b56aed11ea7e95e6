#pragma once
// The material of a model subset: device colours with their packed copies, the specular power
// and the base texture. Effect instances compare materials by the packed words; the renderer's
// fixed-function material draw reads the fields.

#include <cstdint>

#include "Engine/RenderTypes.h"
#include "Engine/Texture.h"

namespace render {

class Material {
public:
    // White ambient and diffuse, no specular or emission, power 0, the empty texture.
    Material();

    // Each channel of Ambient, Diffuse and Specular as (value x 255) truncated, unclamped, packed
    // A << 24 | R << 16 | G << 8 | B. Runs after construction and after every load.
    void UpdatePackedColors();
    void SetTexture(TexturePtr texture) { Texture = std::move(texture); }

    std::uint32_t AmbientARGB = 0;
    std::uint32_t DiffuseARGB = 0;
    std::uint32_t SpecularARGB = 0;
    ColorValue Ambient{1.0f, 1.0f, 1.0f, 1.0f};
    ColorValue Diffuse{1.0f, 1.0f, 1.0f, 1.0f};
    ColorValue Specular;
    ColorValue Emissive;
    float Power = 0.0f;
    TexturePtr Texture;
};

}  // namespace render
