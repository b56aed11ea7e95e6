// The map render cache on the device-less renderer, read back through the meshes it queues.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "BaseComponents/VIBuffers/Mesh.h"
#include "Engine/WaterDesc.h"
#include "Engine/WaterEffectInstance.h"
#include "GameComponents/map/BumpDecalEffectInstance.h"
#include "GameComponents/map/Decal.h"
#include "GameComponents/map/DecalDesc.h"
#include "GameComponents/map/DecalEffectInstance.h"
#include "GameComponents/map/DecalVertex.h"
#include "GameComponents/map/GameMap.h"
#include "GameComponents/map/MapInfo.h"
#include "GameComponents/map/MapRenderCache.h"
#include "GameComponents/map/Modifier.h"
#include "GameComponents/map/OceanPatch.h"
#include "GameComponents/map/SplineEffectInstance.h"
#include "GameComponents/map/TModifierContainer.h"
#include "GameComponents/MapDrawRecording.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

using map::Decal;
using map::MapRenderCache;
using map::ModifierVertex;
using math::vec2;
using math::vec3;

using maptest::AsRenderMesh;
using maptest::IndicesOf;
using maptest::QueuedDraw;
using maptest::VerticesOf;

// `vertices` ground vertices whose x counts them and whose y is `tag`, and `indices` indices
// running over them.
geometry::Mesh Geometry(std::uint32_t fvf, std::int32_t vertices, std::int32_t indices, float tag = 0) {
    geometry::Mesh mesh(fvf, 4, vertices);
    for (std::int32_t i = 0; i < vertices; ++i) {
        // Append takes a bare pointer, so the object behind it must cover a whole vertex of the
        // mesh. The table in the last test gives 40 bytes for the ocean and 32 for the others
        // built here.
        map::WaterVertex v;  // the larger layout; the position comes first in both
        v.Position = vec3(float(i), tag, 0);
        mesh.Vertices.Append(&v);
    }
    for (std::int32_t i = 0; i < indices; ++i) {
        // Indices wrap around once they reach the vertex count, so index 24997 over 10000 vertices
        // is 4997. The fallback divisor of 1 avoids a division by zero for a mesh without
        // vertices.
        mesh.Indices.PushBack(static_cast<std::uint16_t>(i % (vertices > 0 ? vertices : 1)));
    }
    // Comes last, when both the vertices and the indices are in.
    mesh.ResetSubset();
    return mesh;
}

map::Modifier* Spline(const render::TexturePtr& texture, std::int32_t vertices, std::int32_t triangles, float tag = 0) {
    auto* modifier = new map::Modifier(texture);
    // Three indices make a triangle, so the triangle count is turned into indices here. The swap
    // below then hands the finished geometry to the modifier without copying it.
    geometry::Mesh mesh = Geometry(ModifierVertex::FVF, vertices, triangles * 3, tag);
    modifier->Mesh.Swap(mesh);
    return modifier;
}

render::TexturePtr NamedTexture(const std::wstring& name) { return render::TexturePtr(new render::Texture(name)); }

// Fixture that owns a recording renderer, a map and the cache under test. A test refills the cache
// between Reset and Finish and then looks at the draws the renderer recorded. The renderer is
// reached through a global pointer, which has to be set for as long as the cache exists.
struct RenderCache : ::testing::Test {
    RenderCache() {
        poly::CreateVFS();
        // Set before the cache is made, so that the cache finds a renderer from its construction
        // on.
        render::g_renderer = &renderer;
        cache = std::make_unique<MapRenderCache>(gameMap, render::WaterDesc());
    }
    ~RenderCache() override {
        // The cache goes first, while the global renderer pointer is still valid. Left to the
        // members' own destruction, it would go after the pointer had been cleared.
        cache.reset();
        render::g_renderer = nullptr;
    }

    std::vector<QueuedDraw> Drawn() {
        // Drops the draws recorded earlier, so the result holds those of this one call. It is
        // returned as a copy and survives the next call.
        renderer.draws.clear();
        cache->Draw();
        return renderer.draws;
    }
    Decal& MakeDecal(const map::DecalDesc& desc, std::int32_t vertices, float tag = 0) {
        // Each decal has its own allocation, so the reference returned stays valid when the vector
        // grows. Tests rely on this when they make several decals in one expression.
        decals.push_back(std::make_unique<Decal>(&desc));
        Decal& decal = *decals.back();
        for (std::int32_t i = 0; i < vertices; ++i) {
            const map::DecalVertex v{vec3(float(i), tag, 0), vec3(0, 1, 0), vec2(0, 0), vec3(1, 0, 0)};
            decal.Mesh.Vertices.Append(&v);
        }
        return decal;
    }

    testsupport::TempDir dir;
    maptest::RecordingRenderer renderer;
    map::GameMap gameMap;
    // Declared after the map and the renderer it works with, so it is also destroyed before them.
    std::unique_ptr<MapRenderCache> cache;
    std::vector<std::unique_ptr<Decal>> decals;
};

TEST_F(RenderCache, APatchFitsAnEmptyBufferUpToItsRoomAndALargerOneIsRefused) {
    const testsupport::LogCapture log(dir / "log.txt");
    cache->Reset();
    // Exactly the room of one patch buffer: 10000 vertices and 25000 indices.
    const geometry::Mesh exact = Geometry(ModifierVertex::FVF, 10000, 25000, 7);
    geometry::MeshSubset subset;
    const render::RenderMeshPtr mesh = cache->AddPatch(exact, subset);
    ASSERT_TRUE(mesh);
    EXPECT_EQ(subset.Type, 4);
    EXPECT_EQ(subset.StartIndex, 0);
    // 25000 / 3 = 8333 whole triangles; the one index left over is not counted.
    EXPECT_EQ(subset.PrimitiveCount, 8333);
    EXPECT_EQ(subset.StartVertex, 0);
    EXPECT_EQ(subset.VertexCount, 10000);
    // It went into the first buffer there was: none is added for it, in this refill or the next.
    EXPECT_EQ(cache->GetBufferCounts().Patch, 2u);

    // One case exceeds the vertices by one and the other the indices by one, so each limit is
    // tested alone.
    for (const auto& [vertices, indices] : {std::pair{10001, 25000}, std::pair{10000, 25001}}) {
        geometry::MeshSubset untouched;
        // An unlikely start index, used to see that a refused patch leaves the caller's subset as
        // it was.
        untouched.StartIndex = -5;
        EXPECT_FALSE(cache->AddPatch(Geometry(ModifierVertex::FVF, vertices, indices), untouched));
        EXPECT_EQ(untouched.StartIndex, -5);
        const std::string line =
            "patch is large than buffer (" + std::to_string(vertices) + ", " + std::to_string(indices) + ")";
        // The message must appear once for each refusal, with the counts of the refused mesh.
        EXPECT_EQ(testsupport::CountOf(log.Contents(), line), 1u) << line;
    }
    // Ends the refill, and the contents of the buffer are read back after it.
    cache->Finish();
    const std::vector<ModifierVertex> copied = VerticesOf<ModifierVertex>(*mesh, 10000);
    EXPECT_EQ(copied.front().Position, vec3(0, 7, 0));
    EXPECT_EQ(copied.back().Position, vec3(9999, 7, 0));
    // The last three indices of the buffer: 24997 % 10000 = 4997, and so on. They show that the
    // copy reached the very end.
    EXPECT_EQ(IndicesOf(*mesh, 3, 24997), (std::vector<std::uint16_t>{4997, 4998, 4999}));
    cache->Reset();
    // A refill starts again at the first buffer, so the same patch gets the same mesh back.
    EXPECT_EQ(cache->AddPatch(exact, subset), mesh);
    cache->Finish();
    EXPECT_EQ(cache->GetBufferCounts().Patch, 2u);
}

TEST_F(RenderCache, PatchesShareBuffersFrontToBackAndRefillsReuseThem) {
    // Two of these take 8000 vertices and 18000 indices. A third would need 12000 and 27000,
    // beyond the 10000 and 25000 a buffer holds.
    const geometry::Mesh patch = Geometry(ModifierVertex::FVF, 4000, 9000, 1);
    const auto refill = [&] {
        std::vector<std::pair<render::RenderMeshPtr, geometry::MeshSubset>> added;
        cache->Reset();
        for (int i = 0; i < 7; ++i) {
            geometry::MeshSubset subset;
            render::RenderMeshPtr mesh = cache->AddPatch(patch, subset);
            added.emplace_back(std::move(mesh), subset);
        }
        cache->Finish();
        return added;
    };
    const auto first = refill();
    // Two patches to a buffer: seven take four buffers, two of them new.
    EXPECT_EQ(cache->GetBufferCounts().Patch, 4u);
    EXPECT_EQ(first[0].first, first[1].first);
    EXPECT_NE(first[1].first, first[2].first);
    const geometry::MeshSubset& second = first[1].second;
    // The second patch starts where the first one ended, after its 9000 indices and 4000 vertices.
    EXPECT_EQ(second.StartIndex, 9000);
    EXPECT_EQ(second.StartVertex, 4000);
    EXPECT_EQ(second.PrimitiveCount, 3000);
    EXPECT_EQ(second.VertexCount, 4000);
    // The third patch opens the next buffer and so starts at vertex 0.
    EXPECT_EQ(first[2].second.StartVertex, 0);
    // The indices stay relative to their patch; the draw's StartVertex rebases them.
    EXPECT_EQ(IndicesOf(*first[1].first, 3, 9000), (std::vector<std::uint16_t>{0, 1, 2}));

    const auto again = refill();
    EXPECT_EQ(cache->GetBufferCounts().Patch, 4u);
    // The buffers are handed out in the same order each time. `first` still holds its meshes, so
    // equal pointers mean the same buffers and not new ones at an old address.
    for (std::size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(again[i].first, first[i].first) << i;
    }
}

TEST_F(RenderCache, OceanQuadsAndWaterMeshesShareTheOceanBuffer) {
    const testsupport::LogCapture log(dir / "log.txt");
    // The sea level belongs to the shared MapInfo, so it is set before the ocean patches are given
    // their bounds.
    map::MapInfo::Instance().SeaLevel = 2.0f;
    map::OceanPatch a;
    map::OceanPatch b;
    // The boxes are given by centre and half extent: the first covers x from 0 to 128 and the
    // second from 128 to 256, side by side.
    a.SetBounds(math::box(vec3(64, 0, 64), vec3(64, 10, 64)));
    b.SetBounds(math::box(vec3(192, 0, 64), vec3(64, 10, 64)));
    cache->Reset();
    a.FillRenderCache(*cache);
    b.FillRenderCache(*cache);
    cache->AddOcean(Geometry(map::WaterVertex::FVF, 3, 3, 9));
    // The buffer holds 5000 vertices and 15000 indices. This mesh has one vertex too many, the
    // next one triangle too many. The log gives triangles and not indices, hence the 1 and the
    // 5001 below.
    cache->AddOcean(Geometry(map::WaterVertex::FVF, 5001, 3));
    cache->AddOcean(Geometry(map::WaterVertex::FVF, 10, 3 * 5001));
    cache->Finish();
    EXPECT_EQ(testsupport::CountOf(log.Contents(), "ocean is large than buffer (5001, 1)"), 1u);
    EXPECT_EQ(testsupport::CountOf(log.Contents(), "ocean is large than buffer (10, 5001)"), 1u);

    const std::vector<QueuedDraw> draws = Drawn();
    // Everything went into one buffer, so a single draw covers both quads and the loose triangle.
    // The refused meshes leave no trace in it.
    ASSERT_EQ(draws.size(), 1u);
    const QueuedDraw& ocean = draws[0];
    EXPECT_NE(dynamic_cast<render::WaterEffectInstance*>(ocean.instance), nullptr);
    EXPECT_EQ(ocean.subset.Type, 4);
    EXPECT_EQ(ocean.subset.StartIndex, 0);
    EXPECT_EQ(ocean.subset.StartVertex, 0);
    // Two quads of 4 vertices and a mesh of 3 make 11; two triangles for each quad and one more
    // make 5.
    EXPECT_EQ(ocean.subset.VertexCount, 11);
    EXPECT_EQ(ocean.subset.PrimitiveCount, 5);
    // Unlike patches, ocean meshes have their indices moved past the vertices already in the
    // buffer: the second quad repeats the pattern of the first plus 4, and the triangle starts at
    // 8. This lets one draw with StartVertex 0 cover them all.
    EXPECT_EQ(IndicesOf(AsRenderMesh(ocean.mesh), 15),
              (std::vector<std::uint16_t>{0, 1, 2, 1, 0, 3, 4, 5, 6, 5, 4, 7, 8, 9, 10}));
    const std::vector<map::WaterVertex> vertices = VerticesOf<map::WaterVertex>(AsRenderMesh(ocean.mesh), 11);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(vertices[static_cast<std::size_t>(i)].Position, a.Vertices[static_cast<std::size_t>(i)].Position);
        EXPECT_EQ(vertices[static_cast<std::size_t>(i + 4)].Position, b.Vertices[static_cast<std::size_t>(i)].Position);
        EXPECT_EQ(vertices[static_cast<std::size_t>(i)].Depth, 200.0f);
    }
    EXPECT_EQ(vertices[8].Position, vec3(0, 9, 0));
}

TEST_F(RenderCache, SplineMeshesKeepToBuffersOfTheirTexture) {
    const testsupport::LogCapture log(dir / "log.txt");
    std::vector<render::TexturePtr> textures;
    for (const wchar_t* name : {L"t0.dds", L"t1.dds", L"t2.dds", L"t3.dds", L"t4.dds"}) {
        textures.push_back(NamedTexture(name));
    }
    map::TModifierContainer<map::Modifier> splines;
    // Texture 0 appears twice with another texture in between, so the second mesh has to find its
    // way back to the earlier buffer.
    splines.Modifiers = {Spline(textures[0], 10, 4, 1), Spline(textures[1], 10, 4), Spline(textures[0], 6, 2, 2),
                         Spline(textures[2], 10, 4),    Spline(textures[3], 10, 4), Spline(textures[4], 10, 4)};
    map::TModifierContainer<map::Modifier> overflowing;
    // The first mesh has one vertex more than the 3000 a buffer holds. The small one behind it is
    // not added either: the buffer of texture 2 is expected to hold 10 vertices below, not 20. An
    // oversized mesh thus ends the adding of its own container, while the next container is still
    // taken.
    overflowing.Modifiers = {Spline(textures[1], 3001, 1), Spline(textures[2], 10, 4)};
    map::TModifierContainer<map::Modifier> full;
    // The first joins the 10 vertices texture 3 already has, making 2010. The second would bring
    // that to 4010, above 3000, and needs another buffer of the same texture.
    full.Modifiers = {Spline(textures[3], 2000, 10), Spline(textures[3], 2000, 10)};
    cache->Reset();
    cache->AddModifiers(splines);
    cache->AddModifiers(overflowing);
    cache->AddModifiers(full);
    cache->Finish();
    EXPECT_EQ(testsupport::CountOf(log.Contents(), "modifier is large than buffer (3001, 1)"), 1u);
    // Five textures take the four buffers and a fifth; the second full one of t3 a sixth.
    EXPECT_EQ(cache->GetBufferCounts().Modifier, 6u);

    const std::vector<QueuedDraw> draws = Drawn();
    ASSERT_EQ(draws.size(), 6u);
    // Expected content of the buffers in drawing order. Entry 0 sums the two meshes of texture 0,
    // 10 + 6 vertices and 4 + 2 triangles; entry 3 sums 10 + 2000 and 4 + 10. Texture 3 appears
    // again at the end for its second buffer.
    const std::size_t texture[] = {0, 1, 2, 3, 4, 3};
    const std::int32_t vertices[] = {16, 10, 10, 2010, 10, 2000};
    const std::int32_t triangles[] = {6, 4, 4, 14, 4, 10};
    for (std::size_t i = 0; i < draws.size(); ++i) {
        const auto* instance = dynamic_cast<map::SplineEffectInstance*>(draws[i].instance);
        ASSERT_NE(instance, nullptr) << i;
        EXPECT_EQ(instance->BaseTexture, textures[texture[i]]) << i;
        EXPECT_EQ(draws[i].subset.VertexCount, vertices[i]) << i;
        EXPECT_EQ(draws[i].subset.PrimitiveCount, triangles[i]) << i;
        EXPECT_EQ(draws[i].subset.StartVertex, 0) << i;
    }
    // The second mesh of t0 follows the first, its indices moved past the first's vertices.
    render::RenderMesh& t0 = AsRenderMesh(draws[0].mesh);
    // The first mesh has 4 triangles, so the second one's indices begin at 12. Its own 0 to 5
    // become 10 to 15.
    EXPECT_EQ(IndicesOf(t0, 6, 12), (std::vector<std::uint16_t>{10, 11, 12, 13, 14, 15}));
    EXPECT_EQ(VerticesOf<ModifierVertex>(t0, 1, 10)[0].Position, vec3(0, 2, 0));
}

TEST_F(RenderCache, DecalsKeepToBuffersOfBothTheirTexturesAndFillLayerByLayer) {
    const render::TexturePtr base = NamedTexture(L"base.dds");
    map::DecalDesc plain;
    plain.BaseTexture = base;
    plain.Priority = 2;
    map::DecalDesc bumped;
    bumped.BaseTexture = base;
    bumped.BumpTexture = NamedTexture(L"bump.dds");
    bumped.Priority = 0;
    map::DecalDesc other;
    other.BaseTexture = NamedTexture(L"other.dds");
    other.Priority = 5;
    common::GrowArray<Decal> leaf;
    // The leaf mixes the layers on purpose: the drawing order below must come from the priorities
    // 0, 2 and 5 and not from this order. The decals of 500 and 501 vertices lie on either side of
    // the limit for one decal, and the last one is empty.
    for (Decal* decal : {&MakeDecal(plain, 6, 1), &MakeDecal(other, 9), &MakeDecal(bumped, 3), &MakeDecal(plain, 500, 2),
                         &MakeDecal(plain, 501), &MakeDecal(plain, 0)}) {
        leaf.PushBack(decal);
    }
    cache->Reset();
    cache->SortDecals(leaf);
    cache->Finish();
    std::vector<QueuedDraw> draws = Drawn();
    ASSERT_EQ(draws.size(), 3u);
    // Layer 0 first: the bump decal, then layer 2's plain ones (the one of 501 vertices left
    // out), then layer 5.
    const auto* bump = dynamic_cast<map::BumpDecalEffectInstance*>(draws[0].instance);
    // The bumped decal shares its base texture with the plain ones but still has a buffer of its
    // own, as both textures have to match.
    ASSERT_NE(bump, nullptr);
    EXPECT_EQ(bump->BaseTexture, base);
    EXPECT_EQ(bump->BumpTexture, bumped.BumpTexture);
    EXPECT_EQ(draws[0].subset.VertexCount, 3);
    const auto* flat = dynamic_cast<map::DecalEffectInstance*>(draws[1].instance);
    ASSERT_NE(flat, nullptr);
    EXPECT_EQ(flat->BaseTexture, base);
    EXPECT_FALSE(flat->BumpTexture);
    // The decals of 6 and 500 vertices share this buffer. The triangles are counted from the
    // vertices, 506 / 3 = 168, with the remainder dropped.
    EXPECT_EQ(draws[1].subset.VertexCount, 506);
    EXPECT_EQ(draws[1].subset.PrimitiveCount, 168);
    // Vertex 6 is the first of the second plain decal, known by its y of 2, so decals within a
    // layer keep the order of the leaf.
    EXPECT_EQ(VerticesOf<map::DecalVertex>(AsRenderMesh(draws[1].mesh), 1, 6)[0].Position, vec3(0, 2, 0));
    EXPECT_EQ(dynamic_cast<map::DecalEffectInstance*>(draws[2].instance)->BaseTexture, other.BaseTexture);
    EXPECT_EQ(draws[2].subset.VertexCount, 9);

    // A decal cut later joins its buffer behind what it holds; one of new textures claims the
    // first free buffer.
    map::DecalDesc fresh;
    fresh.BaseTexture = NamedTexture(L"fresh.dds");
    // Added after Finish and without a Reset, so the decals already in the buffers stay.
    // UnlockDecals closes this addition before the next draw.
    cache->AddDecal(MakeDecal(plain, 3, 5));
    cache->AddDecal(MakeDecal(fresh, 6));
    cache->UnlockDecals();
    draws = Drawn();
    ASSERT_EQ(draws.size(), 4u);
    // Three more vertices make 509, and 509 / 3 gives 169 whole triangles.
    EXPECT_EQ(draws[1].subset.VertexCount, 509);
    EXPECT_EQ(draws[1].subset.PrimitiveCount, 169);
    render::RenderMesh& plainBuffer = AsRenderMesh(draws[1].mesh);
    // The first vertex still belongs to the first decal and the new one begins at 506, so the late
    // addition overwrote nothing.
    EXPECT_EQ(VerticesOf<map::DecalVertex>(plainBuffer, 1, 0)[0].Position, vec3(0, 1, 0));
    EXPECT_EQ(VerticesOf<map::DecalVertex>(plainBuffer, 1, 506)[0].Position, vec3(0, 5, 0));
    EXPECT_EQ(dynamic_cast<map::DecalEffectInstance*>(draws[3].instance)->BaseTexture, fresh.BaseTexture);
    // Four of these buffers are in use by now: bumped, plain, other and fresh.
    EXPECT_EQ(cache->GetBufferCounts().Decal, 5u);
}

TEST_F(RenderCache, DrawingQueuesOceanSplinesAndDecalsInOrderAndNothingAfterAnEmptyRefill) {
    cache->Reset();
    cache->Finish();
    EXPECT_TRUE(Drawn().empty());

    map::OceanPatch sea;
    sea.SetBounds(math::box(vec3(0, 0, 0), vec3(64, 1, 64)));
    map::TModifierContainer<map::Modifier> splines;
    // Two textures need two buffers, which is why the splines account for two of the four draws.
    splines.Modifiers = {Spline(NamedTexture(L"a.dds"), 3, 1), Spline(NamedTexture(L"b.dds"), 3, 1)};
    map::DecalDesc desc;
    common::GrowArray<Decal> leaf;
    leaf.PushBack(&MakeDecal(desc, 3));
    cache->Reset();
    sea.FillRenderCache(*cache);
    cache->AddModifiers(splines);
    cache->SortDecals(leaf);
    cache->Finish();
    const std::vector<QueuedDraw> draws = Drawn();
    ASSERT_EQ(draws.size(), 4u);
    EXPECT_NE(dynamic_cast<render::WaterEffectInstance*>(draws[0].instance), nullptr);
    EXPECT_NE(dynamic_cast<map::SplineEffectInstance*>(draws[1].instance), nullptr);
    EXPECT_NE(dynamic_cast<map::SplineEffectInstance*>(draws[2].instance), nullptr);
    EXPECT_NE(dynamic_cast<map::DecalEffectInstance*>(draws[3].instance), nullptr);

    // The next refill without them gives up every buffer it held.
    cache->Reset();
    cache->Finish();
    EXPECT_TRUE(Drawn().empty());
}

TEST_F(RenderCache, EachFamilyDescribesItsBuffersAndAMeshMadeAgainAsksForARefill) {
    map::OceanPatch sea;
    sea.SetBounds(math::box(vec3(0, 0, 0), vec3(64, 1, 64)));
    map::TModifierContainer<map::Modifier> splines;
    splines.Modifiers = {Spline(NamedTexture(L"a.dds"), 3, 1)};
    map::DecalDesc desc;
    common::GrowArray<Decal> leaf;
    leaf.PushBack(&MakeDecal(desc, 3));
    cache->Reset();
    geometry::MeshSubset subset;
    // Patches are not queued by the cache's Draw, as the three draws below show. The mesh returned
    // here is the way to reach the patch buffer.
    const render::RenderMeshPtr patch = cache->AddPatch(Geometry(ModifierVertex::FVF, 3, 3), subset);
    sea.FillRenderCache(*cache);
    cache->AddModifiers(splines);
    cache->SortDecals(leaf);
    cache->Finish();
    const std::vector<QueuedDraw> draws = Drawn();
    ASSERT_EQ(draws.size(), 3u);

    // The expected description of each family: vertex format, stride, room for vertices and
    // indices, primitive type and kind. The room matches the limits the tests above run into.
    // Decal buffers have no indices, so their triangles follow from the vertices alone.
    const struct {
        render::RenderMesh* mesh;
        render::MeshDesc desc;
    } families[] = {
        {patch.get(), {0x112, 32, 10000, 25000, 4, render::MeshDynamic}},
        {&AsRenderMesh(draws[0].mesh), {0x70212, 40, 5000, 15000, 4, render::MeshDynamic}},
        {&AsRenderMesh(draws[1].mesh), {0x112, 32, 3000, 12000, 4, render::MeshDynamic}},
        {&AsRenderMesh(draws[2].mesh), {0x40212, 44, 3000, 0, 4, render::MeshDynamic}},
    };
    for (const auto& family : families) {
        const render::MeshDesc desc = family.mesh->GetOwner()->GetMeshDesc();
        EXPECT_EQ(desc.FVF, family.desc.FVF);
        EXPECT_EQ(desc.Stride, family.desc.Stride) << std::hex << desc.FVF;
        EXPECT_EQ(desc.VertexCount, family.desc.VertexCount) << std::hex << desc.FVF;
        EXPECT_EQ(desc.IndexCount, family.desc.IndexCount) << std::hex << desc.FVF;
        EXPECT_EQ(desc.PrimitiveType, family.desc.PrimitiveType);
        EXPECT_EQ(desc.Kind, family.desc.Kind);

        // Cleared for each family, so the flag found after Upload was set by that buffer's own
        // callback and not by the one before it.
        gameMap.Flags &= ~map::GameMap::RenderCacheDirty;
        // Making the mesh again calls Upload on its owner. The flag this leaves on the map asks
        // for the cache to be filled anew.
        family.mesh->GetOwner()->Upload();
        EXPECT_NE(gameMap.Flags & map::GameMap::RenderCacheDirty, 0u) << std::hex << desc.FVF;
    }
    const math::color4 white = cache->GetWhiteColouring()->Color;
    // With no channel above 1, a sum of 4 means that all four are 1: opaque white.
    EXPECT_EQ(white.r + white.g + white.b + white.a, 4.0f);
}

}  // namespace
