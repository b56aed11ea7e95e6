#pragma once
// What code that stores textures inside its own archives includes: the counted-reference form
// and the export keys of the texture data kinds. The bodies are compiled once, in
// TextureArchive.cpp, for the XML and binary archives.

#include <boost/serialization/export.hpp>
#include <boost/serialization/version.hpp>

#include "Engine/CountedSerialization.h"
#include "Engine/Texture.h"

BOOST_CLASS_EXPORT_KEY2(render::_StaticTextureData, "render::_StaticTextureData")
BOOST_CLASS_EXPORT_KEY2(render::_DynamicTextureData, "render::_DynamicTextureData")
BOOST_CLASS_VERSION(render::TextureMipLevelData::SurfaceData, 1)

RENDER_COUNTED_LOAD_CONSTRUCT(render::Texture)
RENDER_COUNTED_LOAD_CONSTRUCT(render::_TextureData)
RENDER_COUNTED_LOAD_CONSTRUCT(render::_StaticTextureData)
RENDER_COUNTED_LOAD_CONSTRUCT(render::_DynamicTextureData)

namespace render {

// Archive form of the description: "Type", "Usage", "Width", "Height", "MipLevels", "Depth",
// "Format".
template <class Archive>
void serialize(Archive& archive, TextureDesc& description, unsigned int version);

}  // namespace render
