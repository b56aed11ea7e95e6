// Builds the demo map from its text description "Maps/Demo/map.txt" of the media folder, through
// the game's own records, into the demo mission's folder "Missions/Campaign/Demo/", where the
// game loads a mission's map: "map.dat" (parameters and map record with its path grid), the
// relief patch records under "patches/" with their height files under "edit/heights/" (every
// one with its stored meshes and precomputed height grid, so that the game loads it without
// tessellating), "splines.dat" and "minimap.dds", and for a mission that briefs its player
// "briefing.dds"; and the layers' detail textures in "Textures/Map/". The same build always
// writes the same bytes.
//
// MapBuilder <media folder> [[--briefing] <mission folder>...]   (reads <media folder>/Maps/Demo/map.txt)

#include <boost/archive/binary_oarchive.hpp>
#include <boost/serialization/nvp.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "BaseComponents/CodePage.h"
#include "BaseComponents/Exception.h"
#include "BaseComponents/poly/ArchiveFile.h"
#include "BaseComponents/poly/PolyContext_Impl_CRT.h"
#include "Engine/ConsoleRenderer.h"
#include "GameComponents/MapSerial/MapRecords.h"
#include "GameComponents/MapSerial/PatchArchive.h"
#include "GameComponents/map/GameMap.h"
#include "GameComponents/map/HeightSource.h"
#include "GameComponents/map/MapInfo.h"
#include "GameComponents/map/ReliefPatch.h"
#include "GameComponents/map/TerrainBrushes.h"
#include "ToolSupport/DdsOutput.h"

namespace {

constexpr float kPi = 3.14159265358979f;
// A path cell is 8 units wide and a grid patch has 32 cells a side, so one grid patch covers 256
// units. This is separate from PatchSize, the size of the terrain patches.
constexpr std::int32_t kGridCellSize = 8;
constexpr std::int32_t kGridPatchCells = 32;
constexpr int kMinimapSize = 256;
constexpr int kBriefingSize = 256;
constexpr int kDetailSize = 64;
// The height GroundHeight settles to along the sea edges, whatever hills and rivers lie there.
constexpr float kSeaFloor = -8.0f;

// A round cosine bump: the full Height is added at the centre, half of it at half the Radius, and
// nothing from the Radius outward.
struct Hill {
    float X, Z, Radius, Height;
};

// A straight channel between two ends, Depth below its surroundings on the centre line. The banks
// reach out to twice HalfWidth. PolylineDistance also borrows the type as a plain line segment.
struct River {
    float X0, Z0, X1, Z1, HalfWidth, Depth;
};

// The order in the description carries meaning: the first layer is the ground and the second the
// sand. Later ones are stored with the map but not painted by SandBrush.
struct Layer {
    std::int32_t Id;
    std::string Name;
    std::string Texture;
    float Scale;
    std::int32_t TerrainId;
};

// Points hold x and z only; BuildMap takes the height from GroundHeight when it writes the spline.
struct Spline {
    std::int64_t Id;
    std::vector<std::pair<float, float>> Points;
};

// The parsed map.txt. It is read once and then passed as const to every step, so all the mission
// folders of one run are built from the same data.
struct Description {
    map::MapInfoData Parameters;
    std::int32_t TerrainLOD = 0;
    float Ground = 0.0f;
    float SandLevel = 0.0f;
    std::vector<Hill> Hills;
    std::vector<River> Rivers;
    std::vector<std::string> SeaEdges;
    std::vector<Layer> Layers;
    std::vector<Spline> Splines;
};

// Reads one entry per line, with the first word as its key; blank lines and those starting with
// '#' are skipped. A repeated plain key replaces the earlier value, while Hill, River, Sea, Layer
// and Spline lines add to their lists. The first line that cannot be read ends the build with its
// file and line number.
Description Parse(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) {
        throw std::runtime_error("cannot read " + file.string());
    }
    Description d;
    map::MapInfoData& p = d.Parameters;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        std::istringstream words(line);
        std::string key;
        if (!(words >> key) || key[0] == '#') {
            continue;
        }
        bool ok = true;
        if (key == "MapSize") ok = static_cast<bool>(words >> p.MapSize);
        else if (key == "PatchSize") ok = static_cast<bool>(words >> p.PatchSize);
        else if (key == "ReliefDetail") ok = static_cast<bool>(words >> p.ReliefDetail);
        else if (key == "TerrainDetail") ok = static_cast<bool>(words >> p.TerrainDetail);
        else if (key == "MinHeight") ok = static_cast<bool>(words >> p.MinHeight);
        else if (key == "MaxHeight") ok = static_cast<bool>(words >> p.MaxHeight);
        else if (key == "SeaLevel") ok = static_cast<bool>(words >> p.SeaLevel);
        else if (key == "DefGroundLevel") ok = static_cast<bool>(words >> p.DefGroundLevel);
        else if (key == "TerrainLOD") ok = static_cast<bool>(words >> d.TerrainLOD);
        else if (key == "Ground") ok = static_cast<bool>(words >> d.Ground);
        else if (key == "SandLevel") ok = static_cast<bool>(words >> d.SandLevel);
        else if (key == "Hill") {
            Hill h{};
            ok = static_cast<bool>(words >> h.X >> h.Z >> h.Radius >> h.Height);
            d.Hills.push_back(h);
        } else if (key == "River") {
            River r{};
            ok = static_cast<bool>(words >> r.X0 >> r.Z0 >> r.X1 >> r.Z1 >> r.HalfWidth >> r.Depth);
            d.Rivers.push_back(r);
        } else if (key == "Sea") {
            std::string edge;
            // The edge names have to be checked here, because SeaFall and IsSeaPatch compare
            // against three of them and take anything else for "maxx".
            ok = static_cast<bool>(words >> edge) && (edge == "minz" || edge == "maxz" || edge == "minx" || edge == "maxx");
            d.SeaEdges.push_back(edge);
        } else if (key == "Layer") {
            Layer l{};
            ok = static_cast<bool>(words >> l.Id >> l.Name >> l.Texture >> l.Scale >> l.TerrainId);
            d.Layers.push_back(l);
        } else if (key == "Spline") {
            Spline s{};
            ok = static_cast<bool>(words >> s.Id);
            float x = 0.0f, z = 0.0f;
            // Takes pairs up to the end of the line. The failed read that ends the loop is no
            // error, since ok was settled by the Id.
            while (words >> x >> z) {
                s.Points.emplace_back(x, z);
            }
            d.Splines.push_back(s);
        } else {
            // An unknown key is an error, so a misspelled entry stops the build instead of
            // silently leaving a default in place.
            ok = false;
        }
        if (!ok) {
            throw std::runtime_error(file.string() + ":" + std::to_string(number) + ": cannot read \"" + line + "\"");
        }
    }
    // SandBrush and MakeRelief index the first two layers without a check of their own and rely on
    // this one.
    if (d.Layers.size() < 2) {
        throw std::runtime_error(file.string() + ": the map needs a ground layer and a sand layer");
    }
    return d;
}

// Eases from 0 to 1 with a level slope at both ends, so the shapes built on it join the ground
// without a crease. Inputs outside 0 to 1 are clamped: 0.25 gives 0.15625, 0.5 gives 0.5 and 3
// gives 1.
float SmoothStep(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

float SegmentDistance(float x, float z, const River& r) {
    const float dx = r.X1 - r.X0, dz = r.Z1 - r.Z0;
    // t is the foot of the perpendicular along the segment, 0 at the first end and 1 at the
    // second. Clamping makes the distance run to the nearer end for points beyond the segment. The
    // two ends must differ, as their squared distance is the divisor.
    const float t = std::clamp(((x - r.X0) * dx + (z - r.Z0) * dz) / (dx * dx + dz * dz), 0.0f, 1.0f);
    return std::hypot(x - (r.X0 + t * dx), z - (r.Z0 + t * dz));
}

// How far into the fall toward the sea a point lies: 0 a patch or more inland, 1 at the sea.
float SeaFall(const Description& d, float x, float z) {
    const float half = d.Parameters.MapSize / 2.0f;
    const float patch = d.Parameters.PatchSize;
    float fall = 0.0f;
    for (const std::string& edge : d.SeaEdges) {
        const float distance = edge == "minz" ? z + half : edge == "maxz" ? half - z : edge == "minx" ? x + half : half - x;
        // The fall begins two patches from the edge and is complete one patch from it. With
        // patches of 64 it is 0 at 128, 0.5 at 96 and 1 from 64 outward, so the outermost band
        // lies wholly on the sea floor. The maximum lets the stronger edge win at a corner.
        fall = std::max(fall, SmoothStep((2.0f * patch - distance) / patch));
    }
    return fall;
}

// The one source of heights. Relief, sand, minimap, briefing and splines all ask it, so they agree
// without sharing a stored height field. It depends on the description and the position alone.
// Hills and rivers add up where they overlap, so two crossing rivers cut deeper than one.
float GroundHeight(const Description& d, float x, float z) {
    float h = d.Ground;
    for (const Hill& hill : d.Hills) {
        const float distance = std::hypot(x - hill.X, z - hill.Z);
        if (distance < hill.Radius) {
            // For a hill of Height 20 and Radius 100 this adds 20 at the centre, 10 at a distance
            // of 50 and 0 at the rim.
            h += hill.Height * 0.5f * (1.0f + std::cos(kPi * distance / hill.Radius));
        }
    }
    for (const River& river : d.Rivers) {
        // With HalfWidth 10 and Depth 4 the ground drops by 4 on the centre line, by 2 at 10 from
        // it and by nothing from 20 on.
        h -= river.Depth * (1.0f - SmoothStep(SegmentDistance(x, z, river) / (2.0f * river.HalfWidth)));
    }
    const float fall = SeaFall(d, x, z);
    // The sea comes last and blends over the finished land, so at a fall of 1 neither hill nor
    // river shows any more.
    return h + (kSeaFloor - h) * fall;
}

// Decides which leaves BuildMap fills with an OceanPatch instead of a relief. The limit lies one
// patch in from each sea edge, where SeaFall reaches 1: with half the map 256 and patches of 64,
// "maxz" takes an Origin.z of 224 and leaves one of 160.
bool IsSeaPatch(const Description& d, const math::box& box) {
    const float half = d.Parameters.MapSize / 2.0f;
    const float patch = d.Parameters.PatchSize;
    for (const std::string& edge : d.SeaEdges) {
        const bool sea = edge == "minz" ? box.Origin.z < -half + patch : edge == "maxz" ? box.Origin.z > half - patch
                       : edge == "minx" ? box.Origin.x < -half + patch : box.Origin.x > half - patch;
        if (sea) {
            return true;
        }
    }
    return false;
}

// The sand layer where the ground lies low, the ground layer elsewhere.
class SandBrush final : public map::LayerBrush {
public:
    // Registers both layer ids with their codes; PaintTexel looks up the same two ids, so its
    // search finds an entry. The brush keeps a reference to the description, which therefore has
    // to outlive it.
    SandBrush(const Description& d) : m_description(d) {
        Layers.Set(d.Layers[0].Id, 0);
        Layers.Set(d.Layers[1].Id, 8);
    }
    bool HasRegion() const override { return true; }
    // The region is not needed, because each texel is judged by its own position.
    void SetRegion(float, float, float, float) override {}
    // Replaces the texel's code whatever it held before. The comparison is strict, so ground
    // exactly at SandLevel keeps the ground layer, as it does on the minimap.
    void PaintTexel(std::uint8_t& code, const std::uint8_t*, float x, float z) override {
        const bool sand = GroundHeight(m_description, x, z) < m_description.SandLevel;
        code = *Layers.FindValue(m_description.Layers[sand ? 1 : 0].Id);
    }

private:
    const Description& m_description;
};

// A height source with no height to offer at any point. MakeRelief passes it to
// ComputePrecomputedHeights, as this builder places no objects on the ground.
class NoObjects final : public map::HeightSource {
public:
    bool GetHeight(float, float, float&) const override { return false; }
};

std::uint8_t Shade(int base, int x, int y) {
    // A fixed dither, so the detail textures are not flat colour.
    const int noise = ((x * 37 + y * 91 + (x * y) % 13) % 23) - 11;
    return static_cast<std::uint8_t>(std::clamp(base + noise, 0, 255));
}

void WriteDetailTextures(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    // Turns a texture coordinate into a whole texel index, 0.5 into 32, since Shade works on
    // integers.
    const auto texel = [](float t) { return static_cast<int>(t * kDetailSize); };
    tools::WriteArgbDds(folder / "grass.dds", kDetailSize, kDetailSize, [&](float u, float v) {
        const int x = texel(u), y = texel(v);
        // The channels pass x and y to Shade in different orders, so their noise differs and the
        // grain varies in hue as well as in brightness.
        return tools::Colour{Shade(70, x, y), Shade(120, y, x), Shade(50, x + y, y), 255};
    });
    tools::WriteArgbDds(folder / "sand.dds", kDetailSize, kDetailSize, [&](float u, float v) {
        const int x = texel(u), y = texel(v);
        return tools::Colour{Shade(200, x, y), Shade(180, x, y), Shade(130, y, x), 255};
    });
}

void WriteMinimap(const Description& d, const std::filesystem::path& path) {
    const float half = d.Parameters.MapSize / 2.0f;
    tools::WriteArgbDds(path, kMinimapSize, kMinimapSize, [&](float u, float v) {
        // Rows from the top: the top row is the map's maximum z.
        const float wx = -half + u * d.Parameters.MapSize;
        const float wz = half - v * d.Parameters.MapSize;
        const float h = GroundHeight(d, wx, wz);
        // Water is tested before sand, because the sea floor and river beds can lie below
        // SandLevel too and would otherwise be drawn as sand.
        if (h <= d.Parameters.SeaLevel) {
            return tools::Colour{40, 80, 150, 255};
        }
        if (h < d.SandLevel) {
            return tools::Colour{200, 180, 130, 255};
        }
        // Land turns lighter with height: h 10 gives a light of 110 and the colour 55, 110, 36.
        // The clamp keeps the value within a byte, with full brightness from a height of 82.5.
        const auto light = static_cast<std::uint8_t>(std::clamp(90.0f + h * 2.0f, 0.0f, 255.0f));
        return tools::Colour{static_cast<std::uint8_t>(light / 2), light, static_cast<std::uint8_t>(light / 3), 255};
    });
}

// The distance from (x, z) to the nearest stretch of the polyline, in metres.
float PolylineDistance(const Spline& s, float x, float z) {
    // A line of fewer than two points has no stretch and keeps this large value, so WriteBriefing
    // draws nothing for it.
    float best = 1e9f;
    for (std::size_t i = 1; i < s.Points.size(); ++i) {
        // The zeros fill HalfWidth and Depth, which SegmentDistance does not read.
        const River stretch{s.Points[i - 1].first, s.Points[i - 1].second, s.Points[i].first, s.Points[i].second, 0, 0};
        best = std::min(best, SegmentDistance(x, z, stretch));
    }
    return best;
}

// The mission's briefing picture: the map drawn as a paper chart over the same square as the
// minimap (the top row the map's maximum z): parchment land shaded by height with a contour
// line every 5 m, blue-grey water with a dark shore line, the roads in brown, a faint grid of
// eight squares a side and a darkened border.
void WriteBriefing(const Description& d, const std::filesystem::path& path) {
    const float size = d.Parameters.MapSize;
    const float half = size / 2.0f;
    // The width of one picture texel in map units, 2 for a map of 512. Line widths below are
    // measured in it, so they look the same on maps of any size.
    const float texel = size / float(kBriefingSize);
    tools::WriteArgbDds(path, kBriefingSize, kBriefingSize, [&](float u, float v) {
        const float wx = -half + u * size;
        const float wz = half - v * size;
        const float h = GroundHeight(d, wx, wz);
        float r = 0.0f, g = 0.0f, b = 0.0f;
        if (h <= d.Parameters.SeaLevel) {
            // Water darkens down to 8 below the sea level and stays the same beyond that; land
            // does likewise up to a height of 50.
            const float deep = std::clamp((d.Parameters.SeaLevel - h) / 8.0f, 0.0f, 1.0f);
            r = 150.0f - 40.0f * deep;
            g = 170.0f - 35.0f * deep;
            b = 180.0f - 20.0f * deep;
        } else {
            const float shade = std::clamp(h / 50.0f, 0.0f, 1.0f);
            r = 226.0f - 50.0f * shade;
            g = 212.0f - 58.0f * shade;
            b = 172.0f - 62.0f * shade;
        }
        // Lines where the height crosses a level between this texel and its neighbours.
        const auto crosses = [&](float step, float level0) {
            // Numbers the band between two levels that h lies in. A neighbour in another band
            // means that a level runs between them: with step 5 and level 0, heights 9.8 and 10.1
            // fall in bands 1 and 2. Looking only toward greater x and z keeps the line thin.
            const float a = std::floor((h - level0) / step);
            for (const auto& [dx, dz] : {std::pair{texel, 0.0f}, std::pair{0.0f, texel}}) {
                if (std::floor((GroundHeight(d, wx + dx, wz + dz) - level0) / step) != a) {
                    return true;
                }
            }
            return false;
        };
        // Blends the colour toward the ink. All amounts used lie between 0 and 1 and all inks
        // within 0 to 255, so the result needs no clamp before it is cast to bytes.
        const auto ink = [&](float amount, float ir, float ig, float ib) {
            r += (ir - r) * amount;
            g += (ig - g) * amount;
            b += (ib - b) * amount;
        };
        // Contours count from the sea level and are kept to dry land; below it the bottom would be
        // lined as well.
        if (h > d.Parameters.SeaLevel && crosses(5.0f, d.Parameters.SeaLevel)) {
            ink(0.45f, 120.0f, 90.0f, 50.0f);
        }
        // A step this large leaves the sea level as the only level within reach: heights below it
        // fall in band -1 and the rest in band 0, so only the shore is marked.
        if (crosses(1e6f, d.Parameters.SeaLevel)) {
            ink(0.8f, 50.0f, 60.0f, 75.0f);
        }
        for (const Spline& road : d.Splines) {
            const float distance = PolylineDistance(road, wx, wz);
            if (distance < 2.0f * texel) {
                // Full strength within one texel of the road, fading to nothing at two: at 1.5
                // texels the amount is 0.5 * 0.85 = 0.425. Roads that cross are inked one after
                // the other.
                ink(std::clamp(2.0f - distance / texel, 0.0f, 1.0f) * 0.85f, 110.0f, 60.0f, 30.0f);
            }
        }
        // A map of 512 has squares of 64, and a texel belongs to a line when it lies less than one
        // texel past a multiple of that. Adding half makes the coordinates start at 0, so fmod
        // does not meet negative values.
        const float cell = size / 8.0f;
        const float gx = std::fmod(wx + half, cell);
        const float gz = std::fmod(wz + half, cell);
        if (gx < texel || gz < texel) {
            ink(0.2f, 60.0f, 50.0f, 40.0f);
        }
        // The distance to the nearest side as a share of the picture. The border ink is 0.5 at the
        // rim, 0.25 at 0.03 and gone at 0.06, about 15 texels in.
        const float edge = std::min(std::min(u, 1.0f - u), std::min(v, 1.0f - v));
        ink(0.5f * (1.0f - SmoothStep(edge / 0.06f)), 40.0f, 30.0f, 20.0f);
        return tools::Colour{static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b),
                             255};
    });
}

// Makes one finished land patch and hands its ownership to the caller. MapInfo must already be
// recomputed for this map, since the sample count, spacing and height codes come from it. The
// heights are filled in first; variance, layers, meshes and the height grid follow once they are
// complete.
std::unique_ptr<map::ReliefPatch> MakeRelief(const Description& d, const map::MapLeaf& leaf) {
    const map::MapInfo& info = map::MapInfo::Instance();
    auto patch = std::make_unique<map::ReliefPatch>(1);
    patch->SetBounds(leaf.Box);
    const std::int32_t row = info.SamplesPerSide;
    // The samples run from -1 to cells + 1, one beyond the patch on every side, which makes cells
    // + 3 a row. With 35 samples a side there are 32 cells, and the index goes from 0 for (-1, -1)
    // to 1224 for (33, 33), filling the array exactly.
    const std::int32_t cells = row - 3;
    for (std::int32_t z = -1; z <= cells + 1; ++z) {
        for (std::int32_t x = -1; x <= cells + 1; ++x) {
            const auto index = static_cast<std::size_t>((z + 1) * row + (x + 1));
            const std::uint16_t code = info.HeightToCode(GroundHeight(
                d, patch->Origin.x + static_cast<float>(x) * info.ReliefDetail, patch->Origin.z + static_cast<float>(z) * info.ReliefDetail));
            patch->Heights.Data[index] = code;
            // Compares stored codes rather than heights, so the water flag agrees with the rounded
            // ground the map really holds. Ground exactly at the sea level counts as water.
            patch->Heights.Water.WaterMap[index] = info.SeaLevelCode >= code ? 1 : 0;
        }
    }
    patch->ComputeVariance();
    // Starts the whole patch on the ground layer before the brush goes over it.
    patch->TerrainMap.Reset(d.Layers[0].Id);
    SandBrush brush(d);
    math::box area = leaf.Box;
    // The painted area is made larger than the leaf's box by two terrain steps in x and z. The
    // height is enlarged as well, because BuildMap fits the box's vertical range only after this
    // patch is made.
    area.Size = area.Size + math::vec3(2.0f * info.TerrainDetail, 1000.0f, 2.0f * info.TerrainDetail);
    patch->PaintLayerMap(area, brush);
    patch->Tessellate(static_cast<float>(d.TerrainLOD), info.ReliefDetail * 16.0f);
    patch->RebuildMesh();
    patch->RebuildWaterMesh();
    math::vec2 range(0.0f, 0.0f);
    patch->ComputePrecomputedHeights(NoObjects(), range);
    return patch;
}

// The path grid from the patches' ground: one full patch of cells for every grid patch.
void BuildPathGrid(map::GameMap& gameMap) {
    const map::MapInfo& info = map::MapInfo::Instance();
    map::GridMap& grid = gameMap.Paths;
    grid.Create(static_cast<std::int32_t>(info.MapSize), kGridCellSize, kGridPatchCells);
    const float half = static_cast<float>(grid.HalfSize);
    for (std::int32_t py = 0; py < grid.Grid.PatchCount; ++py) {
        for (std::int32_t px = 0; px < grid.Grid.PatchCount; ++px) {
            // Patches are stored row by row, and so are the cells within each.
            std::vector<map::Cell>& cells = grid.Grid.Cells[static_cast<std::size_t>(px + py * grid.Grid.PatchCount)];
            cells.resize(static_cast<std::size_t>(kGridPatchCells) * kGridPatchCells);
            for (std::int32_t j = 0; j < kGridPatchCells; ++j) {
                for (std::int32_t i = 0; i < kGridPatchCells; ++i) {
                    map::Cell& cell = cells[static_cast<std::size_t>(i + j * kGridPatchCells)];
                    // The cell's centre in units from the grid's corner: px 1 and i 2 give (32 +
                    // 2) * 8 + 4 = 276. Subtracting half moves it to map coordinates, whose zero
                    // lies in the middle; with a half of 256 that is 20.
                    const std::int32_t x = (px * kGridPatchCells + i) * kGridCellSize + kGridCellSize / 2;
                    const std::int32_t y = (py * kGridPatchCells + j) * kGridCellSize + kGridCellSize / 2;
                    const float wx = static_cast<float>(x) - half;
                    const float wz = static_cast<float>(y) - half;
                    float low = 0.0f, high = 0.0f, water = 0.0f;
                    math::vec3 normal(0.0f, 1.0f, 0.0f);
                    std::int32_t terrain = 0;
                    map::MapLeaf* leaf = gameMap.PatchTree.FindLeafCached(wx, wz);
                    leaf->Patch->GetCellInfo(wx, wz, kGridCellSize / 2.0f, low, high, normal, water, terrain);
                    cell.X = static_cast<std::int16_t>(x);
                    cell.Y = static_cast<std::int16_t>(y);
                    // Heights and depth are kept as whole hundredths, 12.34 as 1234. Sixteen bits
                    // reach up to 327.67, which bounds the heights a map can use here.
                    cell.MinHeight = static_cast<std::int16_t>(std::lround(low * 100.0f));
                    cell.MaxHeight = static_cast<std::int16_t>(std::lround(high * 100.0f));
                    cell.WaterDepth = static_cast<std::int16_t>(std::lround(water * 100.0f));
                    cell.Normal = normal;
                    cell.Transparency = 100;
                    // How much the cell hinders: 0 for open ground, 100 where nothing passes.
                    const std::uint8_t hindrance = water > 0.5f ? 100 : normal.y > 0.9f ? 0 : normal.y > 0.7f ? 50 : 100;
                    cell.VehiclePassability = hindrance;
                    // People are stopped only by water deeper than 1.2. Elsewhere the cap of 70
                    // keeps steep ground and shallow fords open to them though vehicles get 100.
                    // Gentle ground keeps its 0 or 50.
                    cell.HumanPassability = water > 1.2f ? 100 : std::min<std::uint8_t>(hindrance, 70);
                    // The terrain type takes the low four bits, and the bits above it are written
                    // as zero.
                    cell.TerrainTypeDecalCount = static_cast<std::uint8_t>(terrain & 0x0F);
                }
            }
        }
    }
    // Both calls need the finished cells, so they come after the loops, and the flag that marks a
    // map without a path grid is cleared last.
    grid.InitVMData();
    grid.BuildVMData();
    gameMap.Flags &= ~map::GameMap::NoPathGrid;
}

// Builds the whole map in the shared MapInfo and GameMap instances and writes it into one mission
// folder. The parameters come first, then layers, patch tree, patches and path grid, since each
// step reads what the earlier ones left. Both instances are set afresh on each call, so main can
// build several folders in turn.
void BuildMap(const Description& d, const std::filesystem::path& folder, bool briefing) {
    map::MapInfo& info = map::MapInfo::Instance();
    // Copies only the plain parameters, the base part of MapInfo; Recompute then has to run before
    // the derived values are read below.
    static_cast<map::MapInfoData&>(info) = d.Parameters;
    info.Recompute();

    map::GameMap& gameMap = map::GameMap::Instance();
    // Drops whatever an earlier call left, so its layers are not added to again.
    gameMap.Clear();
    gameMap.TerrainLOD = static_cast<std::uint8_t>(d.TerrainLOD);
    for (const Layer& l : d.Layers) {
        map::TerrainLayer layer;
        layer.LayerId = l.Id;
        layer.Name = common::FromAnsi(l.Name.data(), l.Name.size());
        layer.DetailTexture.reset(new render::Texture(common::FromAnsi(l.Texture.data(), l.Texture.size())));
        layer.Scale = l.Scale;
        layer.TerrainId = l.TerrainId;
        layer.UpdateMatrix();
        gameMap.Layers.Layers.push_back(layer);
        // Keeps the highest id in step with the list while the layers are added one by one.
        gameMap.Layers.MaxLayerId = std::max(gameMap.Layers.MaxLayerId, l.Id);
    }
    gameMap.Layers.RebuildIndex();
    gameMap.PatchTree.Build(info.MapBox, info.PatchSize, map::MapLeaf(map::MapLeaf::LoadPatches));

    std::filesystem::create_directories(folder / "patches");
    std::filesystem::create_directories(folder / "edit" / "heights");
    // The archive and height file names below are relative to the mission folder through this
    // context.
    const poly::PolyContext context(new poly::PolyContext_Impl_CRT(folder.wstring()));
    // Every leaf starts as relief, and the sea leaves are changed in the loop. The list is part of
    // the map, so it has to be complete before map.dat is written.
    gameMap.PatchTypes.assign(static_cast<std::size_t>(gameMap.PatchTree.LeafCount()), map::BasePatch::ReliefType);
    for (std::int32_t i = 0; i < gameMap.PatchTree.LeafCount(); ++i) {
        map::MapLeaf& leaf = gameMap.PatchTree.GetLeaf(i);
        if (IsSeaPatch(d, leaf.Box)) {
            gameMap.PatchTypes[static_cast<std::size_t>(i)] = map::BasePatch::OceanType;
            // Sea patches get no files of their own; their entry in PatchTypes is what tells them
            // apart.
            auto ocean = std::make_unique<map::OceanPatch>(1);
            ocean->SetBounds(leaf.Box);
            leaf.Patch = std::move(ocean);
        } else {
            std::unique_ptr<map::ReliefPatch> relief = MakeRelief(d, leaf);
            // Both files are written before the patch moves into the leaf, because relief is empty
            // after the move.
            map::WritePatchArchive(*relief, "Patch", map::GameMap::GetPatchFileName(i, map::MapLeaf::LoadPatches), context);
            relief->SaveHeights(context, map::GameMap::GetHeightFileName(i, map::MapLeaf::LoadPatches));
            leaf.Patch = std::move(relief);
        }
        float low = 0.0f, high = 0.0f;
        // The leaf's box takes its vertical extent from the finished patch, sea and land alike.
        leaf.Patch->GetHeightRange(low, high);
        quadtree::QuadTree<map::MapLeaf>::SetVerticalRange(leaf.Box, low, high);
    }
    BuildPathGrid(gameMap);
    {
        // A binary archive stores no names, so the order is the format: a reader must take
        // Parameters first and Map second. The casts to const satisfy Boost's compile-time check
        // against saving objects that could still change.
        poly::BinaryOArchiveFile file(L"map.dat", context);
        file.archive << boost::serialization::make_nvp("Parameters", static_cast<const map::MapInfo&>(info));
        file.archive << boost::serialization::make_nvp("Map", static_cast<const map::GameMap&>(gameMap));
        file.Close();
    }
    map::GameSplineContainer splines;
    for (const Spline& s : d.Splines) {
        map::GameSpline spline;
        spline.Id = s.Id;
        for (const auto& [x, z] : s.Points) {
            // The points are laid on the ground and raised by 0.1, so the line runs just above the
            // surface.
            spline.Points.emplace_back(x, GroundHeight(d, x, z) + 0.1f, z);
        }
        splines.GameSplines.insert(spline);
    }
    {
        poly::BinaryOArchiveFile file(L"splines.dat", context);
        file.archive << boost::serialization::make_nvp("Splines", static_cast<const map::GameSplineContainer&>(splines));
        file.Close();
    }
    // Both pictures are drawn from the description and not from the patches, so they need nothing
    // from the game map.
    WriteMinimap(d, folder / "minimap.dds");
    if (briefing) {
        WriteBriefing(d, folder / "briefing.dds");
    }
    // Frees the patches and textures at once instead of keeping them until the next build.
    gameMap.Clear();
}

}  // namespace

// Parses the description once, writes the shared textures and then builds one map per folder
// named, or the demo mission's when there is none. Returns 0 on success, 1 when the build fails
// and 2 for a call without arguments.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: MapBuilder <media folder> [[--briefing] <mission folder>...]   (reads <media folder>/Maps/Demo/map.txt;\n"
                     "       writes the map into each mission folder, Missions/Campaign/Demo of the media by default,\n"
                     "       and the briefing picture into a folder named after --briefing)\n";
        return 2;
    }
    render::ConsoleRenderer renderer;
    // The global points at a local object, so everything that may use it has to be gone before
    // main returns; the end of the function sees to that.
    render::g_renderer = &renderer;
    int result = 0;
    try {
        const std::filesystem::path media = argv[1];
        const Description description = Parse(media / "Maps" / "Demo" / "map.txt");
        WriteDetailTextures(media / "Textures" / "Map");
        if (argc == 2) {
            // The default folder always gets its briefing picture.
            BuildMap(description, media / "Missions" / "Campaign" / "Demo", true);
        }
        bool briefing = false;
        for (int i = 2; i < argc; ++i) {
            if (std::string(argv[i]) == "--briefing") {
                // The option holds for the next folder only and is reset after it: "--briefing A
                // B" gives A a picture and B none.
                briefing = true;
                continue;
            }
            BuildMap(description, argv[i], briefing);
            briefing = false;
        }
    } catch (const common::exception& e) {
        std::wcerr << L"MapBuilder: " << e.GetMessage() << L"\n";
        result = 1;
    } catch (const std::exception& e) {
        std::cerr << "MapBuilder: " << e.what() << "\n";
        result = 1;
    }
    // Runs after a failure too, when BuildMap may have stopped halfway and left the map filled.
    // Clearing it comes before the renderer pointer is reset, so the textures are released while
    // there is still a renderer.
    map::GameMap::Instance().Clear();
    render::g_renderer = nullptr;
    return result;
}
