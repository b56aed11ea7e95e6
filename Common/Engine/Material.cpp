#include "Engine/Material.h"

namespace render {
namespace {

std::uint32_t Pack(const ColorValue& c) {
    auto channel = [](float v) { return static_cast<std::uint32_t>(static_cast<std::int32_t>(v * 255.0)); };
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
