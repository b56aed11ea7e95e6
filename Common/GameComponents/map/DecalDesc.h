#pragma once
// How a kind of ground decal looks: its textures, the part of the texture it shows, its size
// rule and its draw layer. Read from the XML file "Decals/" + name (root item "DecalDesc") and
// named after that file; the decal container keeps one per file and the placed decals point at
// it.

#include <boost/serialization/version.hpp>

#include <cfloat>
#include <cstdint>
#include <string>

#include "BaseComponents/math/Vector.h"
#include "Engine/Texture.h"

namespace map {

class DecalDesc {
public:
    // Draw layers run 0 to MaxPriority; the render cache draws the lower first.
    static constexpr std::int32_t MaxPriority = 5;
    // A bump file of this name stands for a flat surface: no bump texture is made for it.
    static constexpr const wchar_t* NullBump = L"Decals/null_bump.dds";

    // Reads the file and makes the textures; archive and file errors pass out and leave the
    // description partly read. A TexSize without room (a component not above 0) becomes (1, 1)
    // with a log line, since the size rule and the texture mapping divide by it.
    void Load(const std::wstring& name);

    // "Priority", "Texture", from version 1 "Bump", "TexOrigin", "TexSize", "DefSize",
    // "SizeRange"; reading takes a Priority outside 0..MaxPriority as 0.
    template <class Archive>
    void serialize(Archive& archive, unsigned int version);

    render::TexturePtr BaseTexture;
    render::TexturePtr BumpTexture;  // null without a bump file
    std::wstring Texture;
    std::wstring Bump;
    math::vec2 TexOrigin{0.0f, 0.0f};
    math::vec2 TexSize{1.0f, 1.0f};
    // A description that was never loaded places decals at the asked size, 1 by default.
    math::vec2 SizeRange{0.0f, FLT_MAX};
    float DefSize = 1.0f;
    std::int32_t Priority = 0;
    std::wstring Name;
};

}  // namespace map

BOOST_CLASS_VERSION(map::DecalDesc, 1)
