/*
 * Checks how MapInfo turns its settings into derived sizes, scales and height codes. A test
 * changes a setting, calls Recompute and reads the results, which the height and grid lookups then
 * rely on. Only the defaults test uses the shared instance; the others build their own MapInfo, so
 * their changes stay local. Settings that cannot be used make Recompute throw and leave the
 * earlier results in place.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "BaseComponents/Exception.h"
#include "GameComponents/map/MapInfo.h"

namespace {

using map::MapInfo;

TEST(MapSettings, DefaultsAndWhatTheyDerive) {
    // The default and zero checks need a shared instance that nothing in the process has changed
    // or recomputed before.
    MapInfo& info = MapInfo::Instance();
    EXPECT_EQ(&info, &MapInfo::Instance());
    EXPECT_EQ(info.MapSize, 1024.0f);
    EXPECT_EQ(info.DefGroundLevel, 3.0f);
    EXPECT_EQ(info.SamplesPerSide, 0);  // nothing derived before the first recomputation

    info.Recompute();
    EXPECT_EQ(info.SamplesPerSide, 35);  // 32 samples, a border of one on each side, one more
    EXPECT_EQ(info.SamplesPerPatch, 1225);
    EXPECT_EQ(info.SampleBorder, 1);
    EXPECT_EQ(info.TexelsPerPatch, 128);
    EXPECT_EQ(info.VerticesPerSide, 129);
    EXPECT_EQ(info.InvReliefDetail, 0.25f);
    EXPECT_FLOAT_EQ(info.TexelSize, 1.0f / 128.0f);
    // 126 texels cover the 128 units of a patch, and dividing by the 128 texels of the texture
    // gives coordinates per unit.
    EXPECT_FLOAT_EQ(info.TexCoordPerUnit, 126.0f / (128.0f * 128.0f));
    EXPECT_FLOAT_EQ(info.UnitsPerTexel, 128.0f / 126.0f);  // c - 2 texels span the patch
    EXPECT_DOUBLE_EQ(info.HeightScale, 65535.0 / 200.0);
    // Halfway up the range is 100 * 327.675 = 32767.5, which truncates to 32767.
    EXPECT_EQ(info.SeaLevelCode, 32767);
    EXPECT_EQ(info.MapBox.Min().x, -512.0f);
    EXPECT_EQ(info.MapBox.Max().z, 512.0f);
    EXPECT_EQ(info.MapBox.Min().y, -100.0f);
    EXPECT_EQ(info.MapBox.Max().y, 100.0f);
}

TEST(MapSettings, CoarserReliefHasFewerSamples) {
    MapInfo info;
    info.ReliefDetail = 3.0f;
    info.Recompute();
    EXPECT_EQ(info.SamplesPerSide, 45);  // int(42.67) + 3
    // The setter updates the counts without another Recompute: 42 samples, no border, one more.
    info.SetSampleBorder(0);
    EXPECT_EQ(info.SamplesPerSide, 43);
    EXPECT_EQ(info.SamplesPerPatch, 43 * 43);
}

TEST(MapSettings, SeaLevelCodesClampToTheHeightRange) {
    struct Case {
        float seaLevel;
        std::uint16_t code;
    };
    // -99 lies 1 above the bottom, so its code is 327.675 truncated to 327.
    for (const Case c : {Case{150.0f, 65535}, Case{100.0f, 65535}, Case{-150.0f, 0},
                         Case{-100.0f, 0}, Case{-99.0f, 327}}) {
        MapInfo info;
        info.SeaLevel = c.seaLevel;
        info.Recompute();
        EXPECT_EQ(info.SeaLevelCode, c.code) << c.seaLevel;
    }
    MapInfo info;
    info.Recompute();
    for (const std::uint16_t code : {0, 1, 32767, 65534, 65535}) {
        // Coding truncates, so a height rounded slightly low would fall to the code below. The
        // added 0.001 is about a third of a code step, enough to prevent that without reaching the
        // next code.
        EXPECT_EQ(info.HeightToCode(info.CodeToHeight(code) + 0.001f), code) << code;
    }
}

TEST(MapSettings, GridCornersClampToThePatch) {
    MapInfo info;
    info.Recompute();
    const std::int32_t v = info.VerticesPerSide;
    struct Case {
        float x, z;
        std::int32_t x0, x1, z0, z1;
        float fx, fz;
    };
    // Indices run along x first: the first case gives i00 = 10 + 3 * 129 = 397 and i11 = 11 + 4 *
    // 129 = 527.
    const Case cases[] = {
        {10.25f, 3.5f, 10, 11, 3, 4, 0.25f, 0.5f},
        {128.0f, 0.0f, 128, 128, 0, 1, 0.0f, 0.0f},  // the far edge: both corners on it
        {200.0f, 127.5f, 128, 128, 127, 128, 0.0f, 0.5f},
        {-0.5f, 0.0f, 0, 1, 0, 1, -0.5f, 0.0f},  // int() truncates toward zero
        {-1.5f, 0.0f, 0, 0, 0, 1, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        std::int32_t i00 = 0, i10 = 0, i01 = 0, i11 = 0;
        // Starting at 9 shows that an expected fraction of 0 was really written.
        float fx = 9.0f, fz = 9.0f;
        info.GetGridCorners(c.x, c.z, i00, i10, i01, i11, fx, fz);
        EXPECT_EQ(i00, c.x0 + c.z0 * v) << c.x << "," << c.z;
        EXPECT_EQ(i10, c.x1 + c.z0 * v) << c.x << "," << c.z;
        EXPECT_EQ(i01, c.x0 + c.z1 * v) << c.x << "," << c.z;
        EXPECT_EQ(i11, c.x1 + c.z1 * v) << c.x << "," << c.z;
        EXPECT_EQ(fx, c.fx) << c.x;
        EXPECT_EQ(fz, c.fz) << c.z;
    }
    std::int32_t i00 = 0, i10 = 0, i01 = 0, i11 = 0;
    float fx = 0.0f, fz = 0.0f;
    // Converting such values to int is undefined in C++, so they must be clamped as floats first.
    // x ends at 128 and z at 0, for both corners.
    info.GetGridCorners(std::numeric_limits<float>::infinity(), -1e30f, i00, i10, i01, i11, fx,
                        fz);
    EXPECT_EQ(i00, v - 1);
    EXPECT_EQ(i11, v - 1);
    EXPECT_EQ(fx, 0.0f);
}

TEST(MapSettings, ParametersThatDivideByZeroFailTheLoad) {
    const std::function<void(MapInfo&)> spoilers[] = {
        [](MapInfo& m) { m.MaxHeight = m.MinHeight; },
        [](MapInfo& m) { m.MaxHeight = m.MinHeight - 1.0f; },
        [](MapInfo& m) { m.ReliefDetail = 0.0f; },
        [](MapInfo& m) { m.ReliefDetail = -4.0f; },
        [](MapInfo& m) { m.PatchSize = 0.0f; },
        [](MapInfo& m) { m.TerrainDetail = 0.0f; },
        [](MapInfo& m) { m.TerrainDetail = 64.0f; },  // c = 2: no texel inside the patch
        [](MapInfo& m) { m.SeaLevel = std::numeric_limits<float>::quiet_NaN(); },
        [](MapInfo& m) { m.MapSize = std::numeric_limits<float>::infinity(); },
        [](MapInfo& m) { m.PatchSize = 400.0f; },  // 101 x 101 relief vertices
    };
    int index = 0;
    for (const auto& spoil : spoilers) {
        MapInfo info;
        // A good first pass supplies the 35 and 128 that must survive the failed one.
        info.Recompute();
        spoil(info);
        EXPECT_THROW(info.Recompute(), common::failure) << index;
        EXPECT_EQ(info.SamplesPerSide, 35) << index;  // the derived values stay as they were
        EXPECT_EQ(info.TexelsPerPatch, 128) << index;
        ++index;
    }
    MapInfo largest;
    largest.PatchSize = 396.0f;  // 100 x 100 relief vertices
    EXPECT_NO_THROW(largest.Recompute());
    MapInfo info;
    // 128 / 42 truncates to 3, leaving one texel inside the border.
    info.TerrainDetail = 42.0f;  // c = 3 is the smallest usable texture
    EXPECT_NO_THROW(info.Recompute());
    EXPECT_EQ(info.TexelsPerPatch, 3);
}

}  // namespace
