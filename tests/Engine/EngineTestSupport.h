#pragma once
// Shared pieces of the renderer tests: a device-less renderer as the global renderer over a
// fresh virtual file system with "Fonts/" in a temporary folder, small fonts made in code, and
// the program log captured in a file.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "BaseComponents/Exception.h"
#include "BaseComponents/IoError.h"
#include "BaseComponents/Log.h"
#include "BaseComponents/poly/PolyContext_Impl_CRT.h"
#include "Engine/ConsoleRenderer.h"
#include "Engine/font/FontArchive.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace enginetest {

// Rectangle locks that reach outside level 0 of an 8 x 8 texture of two levels, or that are
// empty, or that do not fit level 1 (4 x 4): each must be refused and leave no lock.
struct LockRectCase {
    int left, top, right, bottom, level;
};
inline constexpr LockRectCase kRectsOutsideTheLevel[] = {{-4, 0, 4, 4, 0}, {0, -1, 4, 4, 0}, {0, 0, 9, 4, 0},
                                                         {0, 0, 4, 9, 0},  {4, 0, 4, 4, 0},  {0, 3, 4, 2, 0},
                                                         {0, 0, 8, 8, 1}};

inline poly::PolyContext Folder(const std::filesystem::path& p) {
    std::filesystem::create_directories(p);
    return poly::PolyContext(new poly::PolyContext_Impl_CRT(p.wstring() + L"/"));
}

// A font whose glyph 0 is 8 x `lineHeight` and whose other glyphs have the given widths, all
// in pixels (SizeFactor 1). Characters without a width show glyph 0.
inline render::FontResource MakeFont(const std::map<wchar_t, float>& widths, float lineHeight = 16) {
    render::FontResource font;
    font.SizeFactor = 1.0f;
    font.Glyphs.emplace_back(0.0f, 0.0f, 8.0f, lineHeight);
    font.Tables.emplace_back();  // page 0: the box
    for (const auto& [c, width] : widths) {
        const std::size_t high = static_cast<std::size_t>(c) >> 8;
        if (font.MainTable.Entries[high] == 0) {
            font.MainTable.Entries[high] = static_cast<std::uint16_t>(font.Tables.size());
            font.Tables.emplace_back();
        }
        font.Tables[font.MainTable.Entries[high]].Entries[c & 0xFF] =
            static_cast<std::uint16_t>(font.Glyphs.size());
        font.Glyphs.emplace_back(0.0f, 0.0f, width, lineHeight);
    }
    font.TTF = L"Test";
    return font;
}

// The widths the text examples are written against: line height 16.
inline render::FontResource ExampleFont() {
    return MakeFont({{L'A', 10}, {L'B', 12}, {L'C', 10}, {L'D', 10}, {L' ', 4}, {L'0', 7}});
}

inline void WriteFontFile(const std::filesystem::path& path, const render::FontResource& font) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    render::WriteFont(out, font);
}

using testsupport::LogCapture;

// A device-less renderer as g_renderer over a new file system whose "Fonts/" is `fonts`.
class ConsoleFixture : public testing::Test {
protected:
    ConsoleFixture() {
        poly::CreateVFS();
        poly::GetVFS().Mount(L"Fonts/", Folder(dir / "Fonts"));
        renderer = static_cast<render::ConsoleRenderer*>(render::CreateRenderer(0));
    }
    ~ConsoleFixture() override {
        delete renderer;
        render::g_renderer = nullptr;
    }

    testsupport::TempDir dir;
    render::ConsoleRenderer* renderer = nullptr;
};

}  // namespace enginetest
