// The textures the skin, particle and decal builders ship as DDS files hold their whole chain of
// levels in the texture format, each level what the game's own reduction makes of the first:
// loading one converts and reduces nothing, and the texture is the one a file of one level would
// give.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Platform/d3d9/Formats.h"
#include "Platform/d3d9/d3dx/Image.h"
#include "Platform/d3d9/d3dx/ImageCodecs.h"
#include "support/TempDir.h"

namespace {

namespace d3dx = d3d9::d3dx;

// `name` from the Media folder.
void ExpectTheLevelsTheGameWouldMake(const std::string& name) {
    SCOPED_TRACE(name);
    const std::string bytes = testsupport::ReadFileBytes(std::filesystem::path(VHT_SOURCE_DIR) / "Media" / name);
    ASSERT_FALSE(bytes.empty());
    d3dx::Image shipped;
    d3d9::D3DXIMAGE_FILEFORMAT type{};
    std::string error;
    ASSERT_TRUE(d3dx::DecodeImageFile(bytes.data(), bytes.size(), shipped, type, error)) << error;
    EXPECT_EQ(shipped.format, d3d9::D3DFMT_A8R8G8B8);
    ASSERT_EQ(shipped.levels, d3d9::FullMipCount(shipped.width, shipped.height, 1));
    ASSERT_GT(shipped.levels, 1u);

    d3dx::Image made = shipped;
    for (d3d9::UINT level = 1; level < made.levels; ++level) {
        made.Surface(0, level).bytes.assign(made.Surface(0, level).bytes.size(), 0);
    }
    d3dx::BuildMipLevels(made);
    for (d3d9::UINT level = 1; level < made.levels; ++level) {
        EXPECT_TRUE(made.Surface(0, level).bytes == shipped.Surface(0, level).bytes) << "level " << level;
    }
}

TEST(ShippedTexturesTest, TheSkinBuildersTexturesHoldTheLevelsTheGameWouldMake) {
    for (const char* name : {"damage_mask.dds", "line_patterns.dds", "b_point.dds", "arrows.dds",
                             "mainMenu/soldier_icons.dds", "mainMenu/bonus.dds", "mainMenu/cargo.dds",
                             "mainMenu/objectives.dds", "mainMenu/pictos.dds", "mainMenu_1280/soldier_icons.dds",
                             "mainMenu_1280/pictos.dds"}) {
        ExpectTheLevelsTheGameWouldMake(std::string("GUI/") + name);
    }
}

// A mission loads them all at its start.
TEST(ShippedTexturesTest, TheParticleAndDecalTexturesHoldTheLevelsTheGameWouldMake) {
    for (const char* name : {"Textures/Particles/smoke.dds", "Textures/Particles/flame.dds", "Decals/crater.dds",
                             "Decals/crater_bump.dds", "Decals/track.dds", "Decals/null_bump.dds"}) {
        ExpectTheLevelsTheGameWouldMake(name);
    }
}

}  // namespace
