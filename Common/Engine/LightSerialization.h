#pragma once
// The archive forms of the lights and the fog (class version 0 each): a light's three colours,
// the sun as its "Light" and its shadow camera "Camera", and the fog description without its
// packed colour, which reading derives from the float colour. Include this where a record that
// holds them is saved or loaded. The fog keeps only its packed colour: writing stores it as
// floats of its channels (0..255 / 255).

#include <boost/serialization/base_object.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/split_free.hpp>

#include <cmath>
#include <cstdint>

#include "BaseComponents/math/MathSerialization.h"
#include "Engine/CameraSerialization.h"
#include "Engine/DirLight.h"
#include "Engine/RenderTypes.h"
#include "Engine/RenderTypesSerialization.h"

namespace render {

// A channel outside 0..1 is clamped first: 1.5 would spill into the next channel's byte. A
// channel that is not a finite number (a damaged file) reads as 0.
inline std::uint32_t PackFogColor(const ColorValue& c) {
    const auto channel = [](float value) {
        const float clamped = !std::isfinite(value) || value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
        return static_cast<std::uint32_t>(clamped * 255.0f);
    };
    return channel(c.A) << 24 | channel(c.R) << 16 | channel(c.G) << 8 | channel(c.B);
}

template <class Archive>
void serialize(Archive& archive, Light& light, const unsigned int /*version*/) {
    archive& boost::serialization::make_nvp("Ambient", light.Ambient);
    archive& boost::serialization::make_nvp("Diffuse", light.Diffuse);
    archive& boost::serialization::make_nvp("Specular", light.Specular);
}

template <class Archive>
void serialize(Archive& archive, DirLight& light, const unsigned int /*version*/) {
    archive& boost::serialization::make_nvp("Light", boost::serialization::base_object<Light>(light));
    archive& boost::serialization::make_nvp("Camera", boost::serialization::base_object<Camera>(light));
}

template <class Archive>
void serialize(Archive& archive, FogParameters& fog, const unsigned int /*version*/) {
    ColorValue color;
    if constexpr (Archive::is_saving::value) {
        const auto channel = [&fog](int shift) { return static_cast<float>((fog.Color >> shift) & 0xFFu) / 255.0f; };
        color = ColorValue{channel(16), channel(8), channel(0), channel(24)};
    }
    archive& boost::serialization::make_nvp("Formula", fog.FogMode);
    archive& boost::serialization::make_nvp("Mode", fog.TableOrVertex);
    archive& boost::serialization::make_nvp("RangeBased", fog.RangeFog);
    archive& boost::serialization::make_nvp("Enable", fog.Enable);
    archive& boost::serialization::make_nvp("Color", color);
    archive& boost::serialization::make_nvp("Start", fog.Start);
    archive& boost::serialization::make_nvp("End", fog.End);
    archive& boost::serialization::make_nvp("Density", fog.Density);
    if constexpr (Archive::is_loading::value) {
        fog.Color = PackFogColor(color);
    }
}

}  // namespace render
