#pragma once
// A bitmap font as stored in a font file: one texture holding every glyph, the rectangle of each
// glyph, a two-level table from 16-bit character codes to glyph numbers and the factor from
// glyph rectangles to pixels.

#include <cstdint>
#include <string>
#include <vector>

#include "BaseComponents/math/Vector.h"
#include "Engine/Texture.h"

namespace boost::serialization {
class access;
}

namespace render {

class FontResource {
public:
    // One page of glyph numbers, or the page number of each high byte.
    struct Table {
        std::uint16_t Entries[256] = {};

    private:
        friend class boost::serialization::access;
        template <class Archive>
        void serialize(Archive& archive, unsigned int version);
    };

    // The glyph number of a character; characters beyond 16 bits and numbers outside the
    // tables give glyph 0.
    std::uint32_t GlyphIndex(wchar_t c) const;
    // The glyph's width in pixels: (Z - X) x SizeFactor.
    float GlyphWidth(wchar_t c) const;
    // (W - Y) x SizeFactor of glyph 0.
    float LineHeight() const;

    // Throws common::failure when a page number or a glyph number lies outside the font, the
    // font has no glyph 0, or a glyph rectangle or the size factor is not finite, so that a
    // loaded font never reads beyond its tables nor measures text as no number.
    void Validate(const std::wstring& name) const;

    TexturePtr Texture;
    std::vector<math::vec4> Glyphs;  // X left, Y top, Z right, W bottom
    std::vector<Table> Tables;
    Table MainTable;
    float SizeFactor = 1.0f;
    std::wstring TTF;
    std::int32_t TTFSize = 0;
    std::int32_t TTFStyle = 0;

private:
    friend class boost::serialization::access;
    template <class Archive>
    void serialize(Archive& archive, unsigned int version);
};

}  // namespace render
