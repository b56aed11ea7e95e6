#pragma once
// Archive forms of materials, for code that stores them inside its own archives. The bodies are
// compiled once, in MaterialArchive.cpp, for the XML and binary archives.

#include <boost/serialization/version.hpp>

#include "Engine/Material.h"
#include "Engine/RenderTypes.h"

namespace render {

// "R", "G", "B", "A".
template <class Archive>
void serialize(Archive& archive, ColorValue& color, unsigned int version);

// "Ambient", "Diffuse", "Specular", "Emissive", "Power", "Texture". Loading repacks the colours
// and gives a material without texture the empty one.
template <class Archive>
void serialize(Archive& archive, Material& material, unsigned int version);

// The old form written straight into the record that holds the material: "Version" (one byte,
// ignored), the four colours and "Power", no texture. Loading ends as the record form's does.
template <class Archive>
void LoadInlineMaterial(Archive& archive, Material& material);

}  // namespace render
