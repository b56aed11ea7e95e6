#include "Engine/Material.h"

#include "BaseComponents/math/Truncate.h"

namespace render {
namespace {

std::uint32_t Pack(const ColorValue& c) {
    // Channels past 0..1 spill into their neighbours as they always have; colours come from
    // files, though, so one past what an int holds (or NaN) is clamped rather than undefined.
    auto channel = [](float v) { return static_cast<std::uint32_t>(math::TruncateToInt32(v * 255.0)); };
    return channel(c.A) << 24 | channel(c.R) << 16 | channel(c.G) << 8 | channel(c.B);
}

}  // namespace

Material::Material() : Texture(new render::Texture()) {
    UpdatePackedColors();
}

void Material::UpdatePackedColors() {
    AmbientARGB = Pack(Ambient);
    DiffuseARGB = Pack(Diffuse);
    SpecularARGB = Pack(Specular);
}

}  // namespace render
