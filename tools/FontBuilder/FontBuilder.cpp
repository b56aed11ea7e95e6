// Builds a bitmap font file from a TrueType face: every glyph of the character set below is
// rendered at one pixel size into a square A8R8G8B8 atlas (white, coverage in alpha), and the
// file holds the atlas as dynamic texture data, the glyph rectangles in texture coordinates,
// the two-level character table and the face's name, written by the game's own serializer.
//
// FontBuilder <face.ttf> <pixel size> <style> <out.fnt>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "BaseComponents/CodePage.h"
#include "Engine/Texture.h"
#include "Engine/TextureData.h"
#include "Engine/font/FontArchive.h"
#include "Engine/font/FontResource.h"

namespace {

// The characters the game's texts need: ASCII, Latin-1, Latin Extended-A, Cyrillic and the
// common punctuation beyond Latin-1.
std::vector<char32_t> CharacterSet() {
    std::vector<char32_t> set;
    auto range = [&set](char32_t first, char32_t last) {
        for (char32_t c = first; c <= last; ++c) {
            set.push_back(c);
        }
    };
    range(0x20, 0x7E);
    range(0xA0, 0xFF);
    range(0x100, 0x17F);
    range(0x401, 0x45F);
    range(0x2013, 0x2014);
    range(0x2018, 0x201E);
    range(0x2022, 0x2022);
    range(0x2026, 0x2026);
    range(0x20AC, 0x20AC);
    range(0x2116, 0x2116);
    return set;
}

struct Glyph {
    char32_t code = 0;  // 0: the box shown for characters the font lacks
    int advance = 0;
    int left = 0;       // bitmap offset from the pen
    int top = 0;        // bitmap rows above the baseline
    int width = 0;
    int rows = 0;
    std::vector<std::uint8_t> coverage;
    int x = 0;          // cell in the atlas
    int y = 0;
};

class Face {
public:
    Face(const char* file, int pixels) {
        if (FT_Init_FreeType(&m_library) || FT_New_Face(m_library, file, 0, &m_face) ||
            FT_Set_Pixel_Sizes(m_face, 0, static_cast<FT_UInt>(pixels))) {
            throw std::runtime_error(std::string("cannot open face ") + file);
        }
    }
    ~Face() {
        if (m_face) {
            FT_Done_Face(m_face);
        }
        if (m_library) {
            FT_Done_FreeType(m_library);
        }
    }
    Face(const Face&) = delete;
    Face& operator=(const Face&) = delete;

    FT_Face operator->() const { return m_face; }

    // False when the face has no glyph for the character.
    bool Render(char32_t code, Glyph& glyph) const {
        const FT_UInt index = FT_Get_Char_Index(m_face, code);
        if (index == 0 || FT_Load_Glyph(m_face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT)) {
            return false;
        }
        const FT_GlyphSlot slot = m_face->glyph;
        glyph.code = code;
        glyph.advance = static_cast<int>((slot->advance.x + 32) >> 6);
        glyph.left = slot->bitmap_left;
        glyph.top = slot->bitmap_top;
        glyph.width = static_cast<int>(slot->bitmap.width);
        glyph.rows = static_cast<int>(slot->bitmap.rows);
        glyph.coverage.resize(std::size_t(glyph.width) * std::size_t(glyph.rows));
        for (int row = 0; row < glyph.rows; ++row) {
            const unsigned char* source = slot->bitmap.buffer + row * slot->bitmap.pitch;
            std::copy(source, source + glyph.width, glyph.coverage.begin() + row * glyph.width);
        }
        return true;
    }

private:
    FT_Library m_library = nullptr;
    FT_Face m_face = nullptr;
};

// The box of missing characters: an outline half an em wide over the ascent.
Glyph MissingGlyph(int pixels, int ascent) {
    Glyph box;
    box.advance = std::max(3, pixels / 2);
    box.left = 1;
    box.width = box.advance - 2;
    box.rows = std::max(2, ascent * 3 / 4);
    box.top = box.rows;
    box.coverage.assign(std::size_t(box.width) * std::size_t(box.rows), 0);
    for (int y = 0; y < box.rows; ++y) {
        for (int x = 0; x < box.width; ++x) {
            if (x == 0 || y == 0 || x == box.width - 1 || y == box.rows - 1) {
                box.coverage[std::size_t(y * box.width + x)] = 255;
            }
        }
    }
    return box;
}

// Places every cell (advance x line height, one texel apart) on the smallest square that holds
// them; returns its side.
int Layout(std::vector<Glyph>& glyphs, int lineHeight) {
    for (int side = 64; side <= 4096; side *= 2) {
        int x = 0;
        int y = 0;
        bool fits = true;
        for (Glyph& g : glyphs) {
            if (x + g.advance > side) {
                x = 0;
                y += lineHeight + 1;
            }
            if (y + lineHeight > side || g.advance > side) {
                fits = false;
                break;
            }
            g.x = x;
            g.y = y;
            x += g.advance + 1;
        }
        if (fits) {
            return side;
        }
    }
    throw std::runtime_error("glyphs do not fit a 4096 texel atlas");
}

int Build(const char* faceFile, int pixels, int style, const std::filesystem::path& out) {
    const Face face(faceFile, pixels);
    const int ascent = static_cast<int>(std::ceil(face->size->metrics.ascender / 64.0));
    const int descent = static_cast<int>(std::ceil(-face->size->metrics.descender / 64.0));
    const int lineHeight = ascent + descent;

    std::vector<Glyph> glyphs{MissingGlyph(pixels, ascent)};
    for (char32_t c : CharacterSet()) {
        Glyph g;
        if (face.Render(c, g)) {
            glyphs.push_back(std::move(g));
        }
    }
    const int side = Layout(glyphs, lineHeight);

    render::TextureDesc desc;
    desc.Type = render::TexturePlain;
    desc.Usage = render::UsageDynamic;
    desc.Width = side;
    desc.Height = side;
    desc.Depth = 1;
    desc.MipLevels = 1;
    desc.Format = render::FormatA8R8G8B8;

    render::FontResource font;
    font.Texture = new render::Texture(desc);
    auto* atlas = dynamic_cast<render::_DynamicTextureData*>(font.Texture->GetData().get());
    render::LockedLevel locked;
    atlas->Lock(locked, render::LockWrite, render::TextureLayer());
    auto* pixelsOut = static_cast<std::uint8_t*>(locked.Data);
    for (const Glyph& g : glyphs) {
        for (int row = 0; row < g.rows; ++row) {
            const int y = g.y + ascent - g.top + row;
            for (int column = 0; column < g.width; ++column) {
                const int x = g.x + g.left + column;
                if (x < g.x || x >= g.x + g.advance || y < g.y || y >= g.y + lineHeight) {
                    continue;  // ink beyond the cell is cut
                }
                const std::uint32_t argb =
                    (std::uint32_t(g.coverage[std::size_t(row * g.width + column)]) << 24) |
                    0x00FFFFFFu;
                std::uint8_t* texel = pixelsOut + std::ptrdiff_t(y) * locked.Pitch + x * 4;
                texel[0] = std::uint8_t(argb);
                texel[1] = std::uint8_t(argb >> 8);
                texel[2] = std::uint8_t(argb >> 16);
                texel[3] = std::uint8_t(argb >> 24);
            }
        }
    }
    locked.Modified = true;
    atlas->Unlock(locked);

    const float texel = 1.0f / static_cast<float>(side);
    font.SizeFactor = static_cast<float>(side);
    font.Tables.emplace_back();  // page 0: every character shows the box
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        const Glyph& g = glyphs[i];
        font.Glyphs.emplace_back(static_cast<float>(g.x) * texel, static_cast<float>(g.y) * texel,
                                 static_cast<float>(g.x + g.advance) * texel,
                                 static_cast<float>(g.y + lineHeight) * texel);
        if (i == 0) {
            continue;
        }
        const std::size_t high = g.code >> 8;
        if (font.MainTable.Entries[high] == 0) {
            font.MainTable.Entries[high] = static_cast<std::uint16_t>(font.Tables.size());
            font.Tables.emplace_back();
        }
        font.Tables[font.MainTable.Entries[high]].Entries[g.code & 0xFF] =
            static_cast<std::uint16_t>(i);
    }
    // A face may have no family name; names are UTF-8.
    font.TTF = common::ToWide(face->family_name);
    font.TTFSize = pixels;
    font.TTFStyle = style;
    font.Validate(out.filename().wstring());

    std::filesystem::path temporary = out;
    temporary += ".tmp";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        render::WriteFont(file, font);
        if (!file.flush()) {
            throw std::runtime_error("cannot write " + temporary.string());
        }
    }
    std::filesystem::rename(temporary, out);
    std::cout << out.filename().string() << ": " << glyphs.size() << " glyphs, " << side << "x"
              << side << " atlas, line height " << lineHeight << "\n";
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::cerr << "usage: FontBuilder <face.ttf> <pixel size> <style> <out.fnt>\n";
        return 2;
    }
    try {
        return Build(argv[1], std::stoi(argv[2]), std::stoi(argv[3]), argv[4]);
    } catch (const std::exception& e) {
        std::cerr << "FontBuilder: " << e.what() << "\n";
        return 1;
    }
}
