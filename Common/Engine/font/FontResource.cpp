/*
 * Turns characters into glyph numbers and glyph rectangles into pixel sizes. Both measuring
 * methods cope with a font without glyphs, and Validate rejects such a font along with table
 * entries that point outside it.
 */
#include "Engine/font/FontResource.h"

#include <cmath>

#include "BaseComponents/Exception.h"

namespace render {

std::uint32_t FontResource::GlyphIndex(wchar_t c) const {
    const auto code = static_cast<std::uint32_t>(c);
    if (code > 0xFFFF) {
        return 0;
    }
    // The high byte picks the page and the low byte the entry in it: 0x0416 reads MainTable entry
    // 4, then entry 0x16 of that page. The check above keeps the high byte within 256 entries
    // where wchar_t is wider than 16 bits.
    const std::uint32_t page = MainTable.Entries[code >> 8];
    if (page >= Tables.size()) {
        return 0;
    }
    const std::uint32_t glyph = Tables[page].Entries[code & 0xFF];
    return glyph < Glyphs.size() ? glyph : 0;
}

float FontResource::GlyphWidth(wchar_t c) const {
    if (Glyphs.empty()) {
        return 0.0f;
    }
    const math::vec4& g = Glyphs[GlyphIndex(c)];
    // With x 10, z 18 and a factor of 0.5 the width is 4 pixels.
    return (g.z - g.x) * SizeFactor;
}

float FontResource::LineHeight() const {
    return Glyphs.empty() ? 0.0f : (Glyphs[0].w - Glyphs[0].y) * SizeFactor;
}

void FontResource::Validate(const std::wstring& name) const {
    if (Glyphs.empty()) {
        throw common::failure(L"Font %s has no glyphs") % name;
    }
    // Widths and heights become pixel counts: a rectangle or factor that is no number cannot.
    bool finite = std::isfinite(SizeFactor);
    for (const math::vec4& g : Glyphs) {
        finite = finite && std::isfinite(g.x) && std::isfinite(g.y) && std::isfinite(g.z) && std::isfinite(g.w);
    }
    if (!finite) {
        throw common::failure(L"Font %s has a glyph size that is not a number") % name;
    }
    // All 256 entries are checked, used or not, so a font without any page fails at the first one.
    for (std::uint16_t page : MainTable.Entries) {
        if (page >= Tables.size()) {
            throw common::failure(L"Font %s names glyph page %d of %d") % name %
                page % Tables.size();
        }
    }
    for (const Table& table : Tables) {
        for (std::uint16_t glyph : table.Entries) {
            if (glyph >= Glyphs.size()) {
                throw common::failure(L"Font %s names glyph %d of %d") % name %
                    glyph % Glyphs.size();
            }
        }
    }
}

}  // namespace render
