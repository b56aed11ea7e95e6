// Decal descriptions, placed decals and cutting a decal out of ground meshes.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "BaseComponents/Exception.h"
#include "BaseComponents/VIBuffers/Mesh.h"
#include "BaseComponents/math/Constants.h"
#include "BaseComponents/poly/Mounts.h"
#include "BaseComponents/poly/PolyContext_Impl_CRT.h"
#include "Engine/ConsoleRenderer.h"
#include "Platform/d3d9/d3dx/ImageCodecs.h"
#include "GameComponents/map/Decal.h"
#include "GameComponents/map/DecalContainer.h"
#include "GameComponents/map/DecalCutter.h"
#include "GameComponents/map/DecalDesc.h"
#include "GameComponents/map/Modifier.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

using map::Decal;
using map::DecalCutter;
using map::DecalDesc;
using map::DecalVertex;
using math::vec2;
using math::vec3;

// In this archive format the first object of a class carries the class attributes and later ones
// of the same class do not. first therefore has to be true for exactly one vector per file, the
// one written first. Numbers come out with six decimals: 0.5 is written as 0.500000.
std::string Vec2Xml(const char* key, vec2 v, bool first) {
    std::string text = std::string("\t<") + key;
    text += first ? " class_id=\"1\" tracking_level=\"0\" version=\"0\">" : ">";
    return text + "<X>" + std::to_string(v.x) + "</X><Y>" + std::to_string(v.y) + "</Y></" + key + ">\n";
}

// A description file as the archive writes it; version 0 has no "Bump".
std::string DcdText(int version, int priority, const std::string& texture, const std::string& bump,
                    vec2 origin = {0, 0}, vec2 size = {1, 1}, float defSize = 4, vec2 range = {2, 8}) {
    // The elements have to stand in the order in which the description reads them. Texture and
    // bump names go in as they are, so they must not contain characters that XML reserves. The
    // defaults give a whole square image, a default size of 4 and a range of 2 to 8.
    std::string text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n<!DOCTYPE boost_serialization>\n"
        "<boost_serialization signature=\"serialization::archive\" version=\"18\">\n"
        "<DecalDesc class_id=\"0\" tracking_level=\"0\" version=\"" +
        std::to_string(version) + "\">\n\t<Priority>" + std::to_string(priority) + "</Priority>\n\t<Texture>" + texture +
        "</Texture>\n";
    // The reader learns from the version attribute whether to expect this element, so text and
    // version have to agree.
    if (version >= 1) {
        text += "\t<Bump>" + bump + "</Bump>\n";
    }
    text += Vec2Xml("TexOrigin", origin, true) + Vec2Xml("TexSize", size, false);
    text += "\t<DefSize>" + std::to_string(defSize) + "</DefSize>\n" + Vec2Xml("SizeRange", range, false);
    return text + "</DecalDesc>\n</boost_serialization>\n";
}

// A fresh file system whose "Decals/" is a temporary folder.
struct DecalFolder : ::testing::Test {
    // The folder has to exist before it is mounted, and the file system is created anew so that no
    // mount from an earlier test remains.
    DecalFolder() {
        poly::CreateVFS();
        std::filesystem::create_directories(dir / "Decals");
        poly::GetVFS().Mount(L"Decals/", poly::PolyContext(new poly::PolyContext_Impl_CRT((dir / "Decals").wstring())));
    }
    // The name is relative to the mounted folder. A name starting with "../" lands beside it,
    // which is how a file out of reach is made.
    void Write(const std::string& name, const std::string& text) { dir.Write("Decals/" + name, text); }

    testsupport::TempDir dir;
};

TEST_F(DecalFolder, DescriptionsReadBothVersionsAndTakeOnlyWhatTheyCanUse) {
    // Holds the file text and what has to come out of it. Fields that no case varies, such as
    // DefSize, are checked against constants in the loop.
    struct Case {
        const char* label;
        std::string text;
        std::int32_t priority;
        std::wstring bump;
        bool bumpTexture;
        vec2 texSize;
    };
    // Priorities from 0 to 5 are kept and others become 0: 5 stays 5, while 7 and -1 both give 0.
    // The null bump texture counts as no bump at all. A TexSize with a zero in it is replaced as a
    // whole, so (0.5, 0) becomes (1, 1) and not (0.5, 1).
    const Case cases[] = {
        {"v1", DcdText(1, 3, "Decals/a.dds", "Decals/a_bump.dds", {0.25f, 0.5f}, {0.5f, 0.25f}), 3,
         L"Decals/a_bump.dds", true, {0.5f, 0.25f}},
        {"v0 has no bump", DcdText(0, 5, "Decals/a.dds", ""), 5, L"", false, {1, 1}},
        {"priority above 5", DcdText(1, 7, "Decals/a.dds", ""), 0, L"", false, {1, 1}},
        {"priority below 0", DcdText(1, -1, "Decals/a.dds", ""), 0, L"", false, {1, 1}},
        {"the null bump", DcdText(1, 1, "Decals/a.dds", "Decals/null_bump.dds"), 1, L"", false, {1, 1}},
        {"no room in the image", DcdText(1, 1, "Decals/a.dds", "", {0, 0}, {0.5f, 0}), 1, L"", false, {1, 1}},
    };
    const testsupport::LogCapture log(dir / "log.txt");
    for (const Case& c : cases) {
        Write("case.dcd", c.text);
        // A new description for each case, so that no value from the previous one can pass for a
        // value read.
        DecalDesc desc;
        desc.Load(L"case.dcd");
        EXPECT_EQ(desc.Name, L"case.dcd") << c.label;
        EXPECT_EQ(desc.Priority, c.priority) << c.label;
        EXPECT_EQ(desc.Texture, L"Decals/a.dds") << c.label;
        // The folder holds no image, so this checks that the texture object exists, not that a
        // picture was loaded.
        EXPECT_TRUE(desc.BaseTexture) << c.label;
        EXPECT_EQ(desc.Bump, c.bump) << c.label;
        EXPECT_EQ(bool(desc.BumpTexture), c.bumpTexture) << c.label;
        EXPECT_EQ(desc.TexSize.x, c.texSize.x) << c.label;
        EXPECT_EQ(desc.TexSize.y, c.texSize.y) << c.label;
        EXPECT_EQ(desc.DefSize, 4.0f) << c.label;
        EXPECT_EQ(desc.SizeRange.y, 8.0f) << c.label;
    }
    // One message for the six cases: the correction of a TexSize is logged, and sizes that can be
    // used are not.
    EXPECT_EQ(testsupport::CountOf(log.Contents(), "case.dcd: TexSize (0.5, 0) taken as (1, 1)"), 1u);
}

// Two of the six files are taken. The extension matches whatever its case, and the name keeps its
// spelling. The broken file is passed over without stopping the others; a different extension, a
// folder named like a description and a file outside are not picked up.
TEST_F(DecalFolder, TheRegistryLoadsTheFolderAndRefusesNamesThatAreNoFileName) {
    Write("crater.dcd", DcdText(1, 2, "Decals/crater.dds", ""));
    Write("TRACK.DCD", DcdText(1, 1, "Decals/track.dds", ""));
    Write("broken.dcd", "<boost_serialization>");
    Write("notes.txt", DcdText(1, 1, "Decals/track.dds", ""));
    Write("folder.dcd/inner.dcd", DcdText(1, 1, "Decals/track.dds", ""));
    Write("../outside.dcd", DcdText(1, 1, "Decals/track.dds", ""));

    map::DecalContainer decals;
    decals.LoadDescs();
    ASSERT_EQ(decals.Descs.size(), 2u);
    EXPECT_EQ(decals.Descs.at(L"crater.dcd").Priority, 2);
    EXPECT_EQ(decals.Descs.at(L"TRACK.DCD").Name, L"TRACK.DCD");

    // An entry already there is neither read again nor replaced.
    decals.Descs.at(L"crater.dcd").Priority = 4;
    decals.LoadDescs();
    EXPECT_EQ(decals.Descs.at(L"crater.dcd").Priority, 4);
    std::filesystem::remove(dir / "Decals" / "crater.dcd");
    EXPECT_EQ(decals.GetDesc(L"crater.dcd").Priority, 4);

    // The first three names lead to files that exist and are well formed, so they can be refused
    // only for their form. The last two are proper file names whose file is broken or missing. All
    // of them have to fail with the same message.
    for (const std::wstring name :
         {L"../outside.dcd", L"folder.dcd/inner.dcd", L"folder.dcd\\inner.dcd", L"", L"..", L"c:crater.dcd",
          L"broken.dcd", L"missing.dcd"}) {
        try {
            decals.GetDesc(name);
            // Reached only when GetDesc did not throw.
            ADD_FAILURE() << "accepted";
        } catch (const common::failure& e) {
            EXPECT_NE(e.GetMessage().find(L"DecalContainer(278): Invalid decal desc " + name), std::wstring::npos)
                << e.what();
        }
        // A failed name must not stay behind as an empty entry, which the next GetDesc would
        // return as if it had been loaded.
        EXPECT_EQ(decals.Descs.count(name), 0u);
    }
    EXPECT_EQ(decals.Descs.size(), 2u);
}

TEST(MapDecalDescs, TheShippedDescriptionsLoadWithTheirTextures) {
    poly::CreateVFS();
    poly::MountStandardFolders(std::filesystem::path(VHT_SOURCE_DIR).wstring() + L"/");
    render::ConsoleRenderer renderer;
    // With a renderer set, the textures get real implementations, which the GetImpl checks below
    // need. The inner block destroys the container and its textures before the renderer is taken
    // away.
    render::g_renderer = &renderer;
    {
        map::DecalContainer decals;
        decals.LoadDescs();
        ASSERT_EQ(decals.Descs.count(L"crater.dcd"), 1u);
        ASSERT_EQ(decals.Descs.count(L"track.dcd"), 1u);
        const DecalDesc& crater = decals.Descs.at(L"crater.dcd");
        const DecalDesc& track = decals.Descs.at(L"track.dcd");
        EXPECT_TRUE(crater.BaseTexture->GetImpl());
        ASSERT_TRUE(crater.BumpTexture);
        EXPECT_TRUE(crater.BumpTexture->GetImpl());
        EXPECT_TRUE(track.BaseTexture->GetImpl());
        EXPECT_EQ(track.Bump, L"");
        EXPECT_FALSE(track.BumpTexture);

        // The track shows the left half of its texture: a mark twice as long as it is wide.
        Decal mark(&track, vec3(0, 0, 0), 0.0f, 0.0f);
        // Size 0 asks for the default. The longer side of the image gets DefSize and the other its
        // share: the image part is half as wide as it is long, so the width is DefSize * 0.5.
        EXPECT_EQ(mark.Size.x, track.DefSize * 0.5f);
        EXPECT_EQ(mark.Size.y, track.DefSize);
    }
    render::g_renderer = nullptr;
}

TEST(MapDecalDescs, TheShippedTexturesAreImagesOfTheirSize) {
    const std::filesystem::path folder = std::filesystem::path(VHT_SOURCE_DIR) / "Media" / "Decals";
    // A failed decode is reported here with the file's name, and the image is returned all the
    // same, so the checks on size and format then fail as well.
    const auto decode = [&folder](const char* name) {
        const std::string bytes = testsupport::ReadFileBytes(folder / name);
        d3d9::d3dx::Image image;
        d3d9::D3DXIMAGE_FILEFORMAT type{};
        std::string error;
        EXPECT_TRUE(d3d9::d3dx::DecodeImageFile(bytes.data(), bytes.size(), image, type, error)) << name << error;
        return image;
    };
    for (const auto& [name, size] : {std::pair{"crater.dds", 64u}, std::pair{"crater_bump.dds", 64u},
                                     std::pair{"track.dds", 64u}, std::pair{"null_bump.dds", 4u}}) {
        const d3d9::d3dx::Image image = decode(name);
        EXPECT_EQ(image.width, size) << name;
        EXPECT_EQ(image.height, size) << name;
        EXPECT_EQ(image.format, d3d9::D3DFMT_A8R8G8B8) << name;
    }
    // The flat normal (0, 0, 1) is (128, 128, 255), stored B, G, R, A.
    const std::vector<std::uint8_t> texels = decode("null_bump.dds").Surface(0, 0).bytes;
    ASSERT_GE(texels.size(), 4u);
    EXPECT_EQ(texels[0], 255);
    // A zero component maps to (0 + 1) / 2 * 255 = 127.5, so 127 and 128 are both right; the
    // tolerance of 1 allows for either rounding.
    EXPECT_NEAR(texels[1], 128, 1);
    EXPECT_NEAR(texels[2], 128, 1);
}

// A size of 0 or less becomes DefSize, the result is held within SizeRange, and the longer side of
// the image part gets it while the other is scaled. With TexSize (1, 0.5), a size of 20 becomes 8
// and gives (8, 4), and 1 becomes 2 and gives (2, 1).
TEST(MapDecals, SizeFollowsTheDescriptionsRule) {
    DecalDesc desc;
    desc.DefSize = 4;
    desc.SizeRange = vec2(2, 8);
    desc.TexSize = vec2(1, 0.5f);
    struct Case {
        float size;
        vec2 expected;
        bool changed;
    };
    Decal decal(&desc);
    EXPECT_EQ(decal.Size, vec2(1, 1));
    // The cases share one decal, so their order matters: SetSize reports whether the size differs
    // from the one before. The second 0 and the -3 both lead to (4, 2) again and so report no
    // change.
    for (const Case& c : {Case{0, {4, 2}, true}, Case{0, {4, 2}, false}, Case{-3, {4, 2}, false},
                          Case{20, {8, 4}, true}, Case{1, {2, 1}, true}, Case{5, {5, 2.5f}, true}}) {
        EXPECT_EQ(decal.SetSize(c.size), c.changed) << c.size;
        EXPECT_EQ(decal.Size, c.expected) << c.size;
    }
    // An image taller than wide keeps the length and narrows the width.
    desc.TexSize = vec2(0.25f, 1);
    EXPECT_TRUE(decal.SetSize(4));
    EXPECT_EQ(decal.Size, vec2(1, 4));

    // Without a description the size is taken as it is, 1 when there is none.
    Decal bare(nullptr);
    EXPECT_TRUE(bare.SetSize(3));
    EXPECT_EQ(bare.Size, vec2(3, 3));
    EXPECT_TRUE(bare.SetSize(-1));
    EXPECT_EQ(bare.Size, vec2(1, 1));

    // The constructor applies the same rule, with 0 standing for the default. It places the decal
    // but does not cut it, so there are no vertices yet.
    const Decal placed(&desc, vec3(1, 2, 3), 0, 0.5f);
    EXPECT_EQ(placed.Size, vec2(1, 4));
    EXPECT_EQ(placed.Position, vec3(1, 2, 3));
    EXPECT_EQ(placed.Rotation, 0.5f);
    EXPECT_EQ(placed.Mesh.Vertices.GetFVF(), DecalVertex::FVF);
    EXPECT_EQ(placed.Mesh.Type, 4);
    EXPECT_EQ(placed.GetVertexCount(), 0);
}

TEST(MapDecals, TheWorldMatrixTurnsTheWidthAlongItsAxisAndTheBoundsAreUnboundedInHeight) {
    Decal decal(nullptr);
    decal.Position = vec3(10, 1, -5);
    decal.Size = vec2(-4, 2);
    decal.Rotation = 0.5f;
    // The first row is the width axis, the third row the length axis and the last the position. At
    // rotation 0 the width runs along +x and the length along +z; a positive rotation turns the
    // width towards -z.
    const math::mat4x4 world = decal.GetWorldMatrix();
    const float c = std::cos(0.5f);
    const float s = std::sin(0.5f);
    EXPECT_NEAR(world.m[0][0], c, 1e-6f);
    EXPECT_NEAR(world.m[0][2], -s, 1e-6f);
    EXPECT_NEAR(world.m[2][0], s, 1e-6f);
    EXPECT_NEAR(world.m[2][2], c, 1e-6f);
    EXPECT_EQ(world.m[3][0], 10.0f);
    EXPECT_EQ(world.m[3][1], 1.0f);
    EXPECT_EQ(world.m[3][2], -5.0f);
    const math::box bounds = decal.GetLocalBounds();
    EXPECT_EQ(bounds.Origin, vec3(0, 0, 0));
    // The bounds hold half extents: 4 / 2 = 2 across and 2 / 2 = 1 along. The negative width
    // counts by its absolute value. The unlimited height lets a decal reach ground at any level.
    EXPECT_EQ(bounds.Size, vec3(2, FLT_MAX, 1));
}

// ---- Cutting ----------------------------------------------------------------------------------

// Triangles of position-and-normal vertices in the ground layout.
class Ground {
public:
    // Triangles share no vertices, so each can have its own normal. The normal is stored as given
    // and not derived from the corners, which lets a flat triangle pose as a slope or a wall.
    void Triangle(const vec3& a, const vec3& b, const vec3& c, const vec3& normal = vec3(0, 1, 0)) {
        for (const vec3& p : {a, b, c}) {
            const map::ModifierVertex v{p, normal, vec2(0, 0)};
            mesh.Indices.PushBack(mesh.Vertices.Append(&v));
        }
    }

    geometry::Mesh mesh{map::ModifierVertex::FVF, 4, 0};
};

// The cast is right because a decal's mesh is in the DecalVertex layout. The result is a copy and
// stays good when the decal is cut again.
std::vector<DecalVertex> Vertices(const Decal& decal) {
    const auto* first = reinterpret_cast<const DecalVertex*>(decal.Mesh.Vertices.GetData());
    return std::vector<DecalVertex>(first, first + decal.GetVertexCount());
}

// Adds up half the length of each triangle's cross product. The sum has no sign, so pieces that
// overlap make it too large and missing pieces too small, however the cutter divides the surface.
// The winding is not checked by it.
float Area(const std::vector<DecalVertex>& triangles) {
    float area = 0;
    for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
        const vec3 e1 = triangles[i + 1].Position - triangles[i].Position;
        const vec3 e2 = triangles[i + 2].Position - triangles[i].Position;
        area += 0.5f * math::Cross(e1, e2).Length();
    }
    return area;
}

struct Cut {
    Cut() {
        desc.TexOrigin = vec2(0.25f, 0.5f);
        desc.TexSize = vec2(0.5f, 0.25f);
        decal.Position = vec3(1, 2, 3);
        decal.Size = vec2(4, 2);
    }
    // One whole cut: the cutter starts the decal's list, takes the mesh and closes the list. The
    // vertices are read after Finish, which sets the triangle count and trims the storage.
    std::vector<DecalVertex> Run(const Ground& ground) {
        DecalCutter cutter(decal);
        cutter.CutMesh(ground.mesh);
        cutter.Finish();
        return Vertices(decal);
    }

    // Declared before decal, which takes its address.
    DecalDesc desc;
    Decal decal{&desc};
};

TEST(MapDecalCutter, FlatGroundMapsTheCornersToTheImagesCorners) {
    Cut cut;
    Ground ground;
    ground.Triangle(vec3(-20, 2, -20), vec3(-20, 2, 20), vec3(20, 2, 20));
    ground.Triangle(vec3(-20, 2, -20), vec3(20, 2, 20), vec3(20, 2, -20));
    const std::vector<DecalVertex> out = cut.Run(ground);
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out.size() % 3, 0u);
    // The ground's diagonal runs through the decal, so the number of triangles depends on how the
    // pieces are divided. The area does not: 4 * 2 = 8.
    EXPECT_NEAR(Area(out), 8.0f, 1e-4f);
    // Finish leaves no spare room in the vertex storage.
    EXPECT_EQ(cut.decal.Mesh.Vertices.GetCapacity(), cut.decal.GetVertexCount());
    EXPECT_EQ(cut.decal.Mesh.Subset.PrimitiveCount, cut.decal.GetVertexCount() / 3);

    // Corners (x - w/2, z - l/2), (+, -), (+, +), (-, +) show TexOrigin + (0, TexSize.y),
    // + TexSize, + (TexSize.x, 0) and TexOrigin.
    const struct {
        // The image runs downwards while z runs up, so the low edge at z = 2 shows v = 0.5 + 0.25
        // = 0.75 and the far edge at z = 4 shows 0.5.
        float x, z, u, v;
    } corners[] = {{-1, 2, 0.25f, 0.75f}, {3, 2, 0.75f, 0.75f}, {3, 4, 0.75f, 0.5f}, {-1, 4, 0.25f, 0.5f}};
    for (const auto& corner : corners) {
        bool found = false;
        for (const DecalVertex& v : out) {
            if (std::fabs(v.Position.x - corner.x) < 1e-4f && std::fabs(v.Position.z - corner.z) < 1e-4f) {
                found = true;
                EXPECT_NEAR(v.TexCoord.x, corner.u, 1e-5f);
                EXPECT_NEAR(v.TexCoord.y, corner.v, 1e-5f);
            }
        }
        EXPECT_TRUE(found) << corner.x << ", " << corner.z;
    }
    for (const DecalVertex& v : out) {
        // The ground lies at 2 and the cut surface 0.05 above it, so the decal does not coincide
        // with the ground it is drawn over.
        EXPECT_FLOAT_EQ(v.Position.y, 2.05f);
        EXPECT_EQ(v.Normal, vec3(0, 1, 0));
        EXPECT_EQ(v.Tangent, vec3(1, 0, 0));
        EXPECT_GE(v.Position.x, -1 - 1e-4f);
        EXPECT_LE(v.Position.x, 3 + 1e-4f);
        EXPECT_GE(v.Position.z, 2 - 1e-4f);
        EXPECT_LE(v.Position.z, 4 + 1e-4f);
    }
}

TEST(MapDecalCutter, TrianglesComeOutWholeCutAtOneSideOrNotAtAll) {
    // The areas follow from base and height. The crossing triangle has base 1 and height 2, so
    // area 1. The side at x = 3 cuts off a tip of base 0.5 and height 1, which is 0.25, and leaves
    // 0.75.
    struct Case {
        const char* label;
        vec3 a, b, c;
        std::size_t vertices;
        float area;
    };
    const Case cases[] = {
        {"inside", {0, 2, 2.5f}, {0, 2, 3.5f}, {2, 2, 3}, 3, 1.0f},
        // Crossing the side x = 3: a quadrilateral, drawn as two triangles.
        {"one side crossed", {2, 2, 2.5f}, {2, 2, 3.5f}, {4, 2, 3}, 6, 0.75f},
        {"outside one side", {4, 2, 2.5f}, {4, 2, 3.5f}, {6, 2, 3}, 0, 0},
        // Two corners on the side x = -1 and the third inside: kept whole, nothing added.
        {"an edge on a side, inside", {-1, 2, 2.5f}, {-1, 2, 3.5f}, {0, 2, 3}, 3, 0.5f},
        // The same edge with the third corner outside leaves no area.
        {"an edge on a side, outside", {-1, 2, 2.5f}, {-1, 2, 3.5f}, {-2, 2, 3}, 0, 0},
    };
    for (const Case& c : cases) {
        Cut cut;
        Ground ground;
        ground.Triangle(c.a, c.b, c.c);
        const std::vector<DecalVertex> out = cut.Run(ground);
        ASSERT_EQ(out.size(), c.vertices) << c.label;
        EXPECT_NEAR(Area(out), c.area, 1e-5f) << c.label;
        for (const DecalVertex& v : out) {
            // A corner exactly on a side has distance 0 from it. Finding a crossing between two
            // such corners would divide 0 by 0, which would show up here as a NaN.
            EXPECT_FALSE(std::isnan(v.Position.x) || std::isnan(v.Position.z)) << c.label;
        }
    }
    // Inside, the corners keep their order and places, 0.05 higher.
    Cut cut;
    Ground ground;
    ground.Triangle(vec3(0, 2, 2.5f), vec3(0, 2, 3.5f), vec3(2, 2, 3));
    const std::vector<DecalVertex> out = cut.Run(ground);
    ASSERT_EQ(out.size(), 3u);
    // The order of the corners decides which way a triangle faces, so it has to survive the cut.
    EXPECT_EQ(out[0].Position, vec3(0, 2.05f, 2.5f));
    EXPECT_EQ(out[1].Position, vec3(0, 2.05f, 3.5f));
    EXPECT_EQ(out[2].Position, vec3(2, 2.05f, 3));
}

// The tangent is the width axis without its part along the normal, brought back to length 1. For
// both walls nothing is left after the subtraction, and a zero vector cannot be normalized, so the
// width axis is used as it is.
TEST(MapDecalCutter, TheTangentFollowsTheSurfaceAlongTheWidth) {
    const float a = 0.3f;
    const vec3 width(std::cos(a), 0, -std::sin(a));
    const vec3 slope = math::Normalize(vec3(1, 2, 0.5f));
    const struct {
        const char* label;
        vec3 normal;
        vec3 tangent;
    } cases[] = {
        {"flat", {0, 1, 0}, width},
        {"slope", slope, math::Normalize(width - slope * math::Dot(width, slope))},
        // A wall facing along the width has no tangent of its own: the width axis stands in.
        {"wall", width, width},
        {"wall facing back", -width, width},
    };
    for (const auto& c : cases) {
        Cut cut;
        cut.decal.Rotation = a;
        Ground ground;
        // The corners lie at most 0.4 from the decal's centre, well inside its half extents of 2
        // and 1 at any rotation, so the triangle comes out whole. It is flat in each case; the
        // tangent has to follow the given normal and not the shape.
        ground.Triangle(vec3(1, 2, 2.8f), vec3(1, 2, 3.2f), vec3(1.4f, 2, 3), c.normal);
        const std::vector<DecalVertex> out = cut.Run(ground);
        ASSERT_EQ(out.size(), 3u) << c.label;
        for (const DecalVertex& v : out) {
            EXPECT_NEAR(v.Tangent.x, c.tangent.x, 1e-5f) << c.label;
            EXPECT_NEAR(v.Tangent.y, c.tangent.y, 1e-5f) << c.label;
            EXPECT_NEAR(v.Tangent.z, c.tangent.z, 1e-5f) << c.label;
            EXPECT_EQ(v.Normal, c.normal) << c.label;
        }
    }
}

TEST(MapDecalCutter, ATurnedDecalCutsItsOwnRectangleAndSkipsWhatItCannotRead) {
    Cut cut;
    cut.decal.Rotation = 1.0f;
    Ground ground;
    ground.Triangle(vec3(-20, 2, -20), vec3(-20, 2, 20), vec3(20, 2, 20));
    ground.Triangle(vec3(-20, 2, -20), vec3(20, 2, 20), vec3(20, 2, -20));
    // A triangle naming a vertex the mesh does not have is left out.
    ground.mesh.Indices.AddTriangle(0, 1, 99);
    DecalCutter cutter(cut.decal);
    cutter.CutMesh(ground.mesh);
    // A mesh without room for a normal in its vertices is not read.
    geometry::Mesh positions(geometry::FVF_XYZ, 4, 0);
    const vec3 p[3] = {vec3(0, 2, 2), vec3(0, 2, 4), vec3(2, 2, 3)};
    for (const vec3& point : p) {
        positions.Indices.PushBack(positions.Vertices.Append(&point));
    }
    cutter.CutMesh(positions);
    cutter.Finish();
    const std::vector<DecalVertex> out = Vertices(cut.decal);
    EXPECT_NEAR(Area(out), 8.0f, 1e-4f);
    const vec3 width(std::cos(1.0f), 0, -std::sin(1.0f));
    const vec3 length(std::sin(1.0f), 0, std::cos(1.0f));
    for (const DecalVertex& v : out) {
        // Measured along the decal's own axes, where its rectangle is straight again. Both axes
        // are level, so the 0.05 added to the height has no effect.
        const vec3 d = v.Position - cut.decal.Position;
        EXPECT_LE(std::fabs(math::Dot(d, width)), 2 + 1e-4f);
        EXPECT_LE(std::fabs(math::Dot(d, length)), 1 + 1e-4f);
        // The centre shows the middle of the image part: 0.25 + 0.5 / 2 = 0.5 and 0.5 + 0.25 / 2 =
        // 0.625. At the end of the width, 2 units out, u is 0.5 + 2 / 4 * 0.5 = 0.75. v falls
        // along the length, hence the minus.
        EXPECT_NEAR(v.TexCoord.x, 0.5f + math::Dot(d, width) / 4 * 0.5f, 1e-5f);
        EXPECT_NEAR(v.TexCoord.y, 0.625f - math::Dot(d, length) / 2 * 0.25f, 1e-5f);
    }

    // A new cut starts the list afresh; nothing under the decal leaves it empty, without storage.
    DecalCutter again(cut.decal);
    again.Finish();
    EXPECT_EQ(cut.decal.GetVertexCount(), 0);
    EXPECT_EQ(cut.decal.Mesh.Vertices.GetCapacity(), 0);
    EXPECT_EQ(cut.decal.Mesh.Subset.PrimitiveCount, 0);
}

}  // namespace
