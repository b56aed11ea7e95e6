// The decal container on a game map: the budgeted queue, the decal files and the map's ground
// decals.
#include <gtest/gtest.h>

#include <boost/archive/binary_oarchive.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/string.hpp>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "BaseComponents/CodePage.h"
#include "BaseComponents/Exception.h"
#include "BaseComponents/VIBuffers/Mesh.h"
#include "BaseComponents/math/MathSerialization.h"
#include "BaseComponents/poly/CheckedBinaryIArchive.h"
#include "BaseComponents/poly/PolyContext_Impl_CRT.h"
#include "Engine/ConsoleRenderer.h"
#include "GameComponents/map/BasePatch.h"
#include "GameComponents/map/DecalContainer.h"
#include "GameComponents/map/DecalCutter.h"
#include "GameComponents/map/GameMap.h"
#include "GameComponents/map/MapRenderCache.h"
#include "GameComponents/map/Modifier.h"
#include "GameComponents/MapDrawRecording.h"
#include "Platform/win32/Time.h"
#include "support/DamageSweep.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "support/TestGameMap.h"

namespace {

using boost::serialization::make_nvp;
using map::Decal;
using map::DecalContainer;
using math::vec2;
using math::vec3;

// The whole square image, DefSize 2 and SizeRange 1 to 4 make a decal of this description a
// square: sizes 2, 3 and 4 are taken as asked for, and 0 becomes 2. The vertex counts and areas
// expected further down rest on these numbers.
const char kMarkDcd[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n<!DOCTYPE boost_serialization>\n"
    "<boost_serialization signature=\"serialization::archive\" version=\"18\">\n"
    "<DecalDesc class_id=\"0\" tracking_level=\"0\" version=\"1\">\n"
    "<Priority>1</Priority><Texture>Decals/mark.dds</Texture><Bump></Bump>\n"
    "<TexOrigin class_id=\"1\" tracking_level=\"0\" version=\"0\"><X>0</X><Y>0</Y></TexOrigin>\n"
    "<TexSize><X>1</X><Y>1</Y></TexSize><DefSize>2</DefSize><SizeRange><X>1</X><Y>4</Y></SizeRange>\n"
    "</DecalDesc>\n</boost_serialization>\n";

// Flat ground at height 1 over the leaf's box, as two triangles.
struct FlatPatch : map::BasePatch {
    // The corners run around the box, and both triangles share the diagonal from corner 0 to
    // corner 2. A decal of size 2 at (64, 64) has that diagonal through two of its own corners, so
    // it is cut into exactly two triangles. One at (200, 64) lies wholly inside one triangle and
    // is a quadrilateral there. Both give 6 vertices.
    explicit FlatPatch(const math::box& box) {
        const vec3 lo = box.Min();
        const vec3 hi = box.Max();
        for (const vec3& p : {vec3(lo.x, 1, lo.z), vec3(lo.x, 1, hi.z), vec3(hi.x, 1, hi.z), vec3(hi.x, 1, lo.z)}) {
            const map::ModifierVertex v{p, vec3(0, 1, 0), vec2(0, 0)};
            mesh.Vertices.Append(&v);
        }
        mesh.Indices.AddTriangle(0, 1, 2);
        mesh.Indices.AddTriangle(0, 2, 3);
    }
    // The mesh goes to the cutter in map coordinates, so the cutter needs no transform for the
    // patch. Finishing the cut is left to the caller, because a decal may take pieces from several
    // patches.
    void CutDecal(map::DecalCutter& cutter) override { cutter.CutMesh(mesh); }

    // Starts without vertices or indices; the constructor fills it once, and cutting does not
    // change it.
    geometry::Mesh mesh{map::ModifierVertex::FVF, 4, 0};
};

// A 1024-unit map of 128-unit patches, each of flat ground, with one decal description.
struct DecalMap : ::testing::Test {
    // The order counts. The virtual file system has to exist before the mount, and the description
    // file has to lie in the folder before a decal asks for it. The map is built before the loop
    // because each patch takes its ground from the box of its leaf.
    DecalMap() {
        poly::CreateVFS();
        dir.Write("Decals/mark.dcd", kMarkDcd);
        poly::GetVFS().Mount(L"Decals/", poly::PolyContext(new poly::PolyContext_Impl_CRT((dir / "Decals").wstring())));
        testsupport::BuildTestMap(gameMap);
        for (std::int32_t i = 0; i < gameMap.PatchTree.LeafCount(); ++i) {
            map::MapLeaf& leaf = gameMap.PatchTree.GetLeaf(i);
            leaf.Patch = std::make_unique<FlatPatch>(leaf.Box);
        }
    }
    // The counter source is set through a free function and would outlive the fixture, so an empty
    // one replaces it here. Otherwise the next test would run on a counter that stands still or
    // jumps with each reading.
    ~DecalMap() override {
        gameMap.Clear();
        win32::SetPerformanceCounterSource({}, 0);
    }

    // The leaf index is also the key of LeafDecals and the value kept in a queue entry's Leaf, so
    // the tests use this one lookup for all three purposes. The position has to lie on the map.
    std::int32_t LeafAt(float x, float z) {
        return gameMap.PatchTree.LeafIndex(gameMap.PatchTree.FindLeafCached(x, z));
    }
    // A leaf counts as in view while its ViewCount is above zero. The tests set it by hand, as no
    // camera runs here.
    void SetInView(std::int32_t leaf, bool on) { gameMap.PatchTree.GetLeaf(leaf).ViewCount = on ? 1 : 0; }
    // Creates the decal with its description but without geometry: the vertex count stays 0 until
    // the queue cuts it. The container's GameDecals own the decal, so the returned pointer holds
    // until the container is cleared. It serves the tests as the decal's identity.
    Decal* Queue(float x, float z, bool urgent) {
        Decal* decal = decals.CreateDecal(L"mark.dcd", vec3(x, 1, z), 2, 0);
        decals.QueueDecal(decal, LeafAt(x, z), urgent);
        return decal;
    }
    // Gives the queue from front to back as bare pointers, so that one comparison checks both
    // which decals wait and in what order.
    std::vector<Decal*> PendingDecals() const {
        std::vector<Decal*> out;
        for (const DecalContainer::Entry& entry : decals.Pending) {
            out.push_back(entry.Item);
        }
        return out;
    }
    // Searches the lists of all leaves, not just the one expected. A result of 1 therefore also
    // rules out a second entry in a neighbouring leaf, and 0 means the decal is filed nowhere.
    std::size_t TimesFiled(const Decal* decal) const {
        std::size_t n = 0;
        for (const auto& [leaf, filed] : decals.LeafDecals) {
            for (const Decal* d : filed) {
                n += d == decal ? 1 : 0;
            }
        }
        return n;
    }
    // Every reading gives the same value, so no time passes between two of them and a time budget
    // cannot run out, not even one of 0.
    void FreezeCounter() {
        win32::SetPerformanceCounterSource([] { return std::int64_t(1000); }, 1000);
    }
    // Each reading is one tick later than the one before, at 1000 ticks a second: 1 ms per
    // reading. Any two readings differ, which is enough to use up a budget of 0. The tick lives
    // inside the lambda, hence mutable, and a new call starts again from 0.
    void TickCounter() {
        win32::SetPerformanceCounterSource([tick = std::int64_t(0)]() mutable { return ++tick; }, 1000);
    }

    testsupport::TempDir dir;
    std::unique_ptr<map::GameMap> owned = std::make_unique<map::GameMap>();
    // This reference and the next one point into owned, so they have to be declared after it. dir
    // stands before them all and is therefore destroyed last, after the map.
    map::GameMap& gameMap = *owned;
    DecalContainer& decals = gameMap.Decals;
};

// ---- The queue ------------------------------------------------------------------------------

TEST_F(DecalMap, ANewContainerIsSuspendedAndWhileSoTheQueueWaits) {
    // A container on its own shows the starting state: suspended, no budget, and a cursor at the
    // end of an empty queue. The map's container below is in the same state, so ProcessQueue has
    // to leave both entries waiting, uncut and unfiled. The null render cache is allowed and means
    // that nothing is drawn.
    DecalContainer fresh;
    EXPECT_TRUE(fresh.Suspended);
    EXPECT_EQ(fresh.TimeBudget, 0.0f);
    EXPECT_TRUE(fresh.Cursor == fresh.Pending.end());

    Decal* first = Queue(64, 64, false);
    Queue(200, 64, true);
    ASSERT_TRUE(decals.Suspended);
    decals.ProcessQueue(gameMap, nullptr);
    EXPECT_EQ(decals.Pending.size(), 2u);
    EXPECT_EQ(first->GetVertexCount(), 0);
    EXPECT_TRUE(decals.LeafDecals.empty());
}

// The budget is looked at after a decal is done, so a call makes progress even with a budget of 0.
// With the ticking counter the queue a, b, c, d shrinks to b, c, d and then to c, d. With the
// frozen one no time is used, and a single call takes both that are left.
TEST_F(DecalMap, ABudgetOfNothingCutsOneDecalPerCallUnlessTheCounterStands) {
    Decal* a = Queue(64, 64, false);
    Decal* b = Queue(200, 64, false);
    Decal* c = Queue(330, 64, false);
    Decal* d = Queue(460, 64, false);
    decals.Suspended = false;
    decals.TimeBudget = 0;
    TickCounter();
    decals.ProcessQueue(gameMap, nullptr);
    EXPECT_EQ(PendingDecals(), (std::vector<Decal*>{b, c, d}));
    EXPECT_EQ(a->GetVertexCount(), 6);  // a square on flat ground: two triangles
    EXPECT_EQ(TimesFiled(a), 1u);
    EXPECT_EQ(decals.LeafDecals.at(LeafAt(64, 64)).Size(), 1u);
    decals.ProcessQueue(gameMap, nullptr);
    EXPECT_EQ(PendingDecals(), (std::vector<Decal*>{c, d}));

    FreezeCounter();
    decals.ProcessQueue(gameMap, nullptr);
    EXPECT_TRUE(decals.Pending.empty());
    // With the queue empty the cursor has to be back at the end; the next insertion is made
    // relative to it.
    EXPECT_TRUE(decals.Cursor == decals.Pending.end());
    for (const Decal* decal : {b, c, d}) {
        EXPECT_EQ(decal->GetVertexCount(), 6);
        EXPECT_EQ(TimesFiled(decal), 1u);
    }
    decals.ProcessQueue(gameMap, nullptr);  // nothing left: nothing happens
}

// Cursor marks the first non-urgent entry. Urgent decals are inserted right before it and the
// others at the end, which keeps both groups in order of arrival. Queued as u1, n1, n2, u2, n3,
// u3, the list reads u1, u2, u3, n1, n2, n3, with the cursor on n1.
TEST_F(DecalMap, UrgentDecalsGoBehindEarlierUrgentOnesAndAheadOfTheRest) {
    // Urgent ones into an empty queue: the cursor stays at the end.
    Decal* u1 = Queue(64, 64, true);
    EXPECT_TRUE(decals.Cursor == decals.Pending.end());
    Decal* n1 = Queue(200, 64, false);
    EXPECT_EQ(decals.Cursor->Item, n1);
    Decal* n2 = Queue(330, 64, false);
    Decal* u2 = Queue(460, 64, true);
    Decal* n3 = Queue(64, 200, false);
    Decal* u3 = Queue(200, 200, true);
    EXPECT_EQ(PendingDecals(), (std::vector<Decal*>{u1, u2, u3, n1, n2, n3}));
    EXPECT_EQ(decals.Cursor->Item, n1);

    // Working off the urgent ones keeps the cursor on the first of the rest, and leaves it at
    // the next one once that is taken.
    decals.Suspended = false;
    TickCounter();
    // The budget is still 0 and the counter ticks, so each call takes one entry from the front.
    // The fourth call removes n1, the entry the cursor stands on. The cursor has to move on to n2
    // with it, or the insertion of u4 would start from an entry that is gone.
    for (Decal* next : {u2, u3, n1, n2}) {
        decals.ProcessQueue(gameMap, nullptr);
        EXPECT_EQ(decals.Pending.front().Item, next);
    }
    EXPECT_EQ(decals.Cursor->Item, n2);
    Decal* u4 = Queue(330, 200, true);
    EXPECT_EQ(PendingDecals(), (std::vector<Decal*>{u4, n2, n3}));
}

// Visibility alone decides here, not urgency: a and c lie in the leaf in view, b and d do not, and
// each pair has one urgent decal. The container is still suspended, which holds back ProcessQueue
// but not this call.
TEST_F(DecalMap, VisibleDecalsAreFiledAtOnceAndTheRestBecomeNonUrgent) {
    const std::int32_t seen = LeafAt(64, 64);
    SetInView(seen, true);
    Decal* a = Queue(70, 60, true);
    Decal* b = Queue(200, 64, true);
    Decal* c = Queue(60, 70, false);
    Decal* d = Queue(330, 64, false);
    decals.FileVisibleDecals(gameMap);
    EXPECT_EQ(PendingDecals(), (std::vector<Decal*>{b, d}));
    // b was queued as urgent. With the cursor at the front, the urgent group is empty and b has
    // lost its lead, which the insertion of e below confirms.
    EXPECT_TRUE(decals.Cursor == decals.Pending.begin());
    EXPECT_EQ(a->GetVertexCount(), 6);
    EXPECT_EQ(c->GetVertexCount(), 6);
    EXPECT_EQ(b->GetVertexCount(), 0);
    const common::GrowArray<Decal>& filed = decals.LeafDecals.at(seen);
    ASSERT_EQ(filed.Size(), 2u);
    // The leaf's list follows the order of the queue, with the urgent a ahead of c.
    EXPECT_EQ(filed[0], a);
    EXPECT_EQ(filed[1], c);
    // Every decal still queued counts as non-urgent: a new urgent one goes ahead of them all.
    Decal* e = Queue(460, 64, true);
    EXPECT_EQ(PendingDecals(), (std::vector<Decal*>{e, b, d}));
}

// The queue is a, b, c, d, with c alone out of view. a and b are cut and drawn, then c is cut and
// filed but ends the batch. d has to wait although it is in view and time is left.
TEST_F(DecalMap, ABatchThatDrewADecalEndsAtTheFirstOneOutOfView) {
    maptest::RecordingRenderer renderer;
    render::g_renderer = &renderer;
    // The earlier recordings are dropped first, so the sum covers one Draw and tells how many
    // decal vertices the cache holds at that moment, at 6 per decal here.
    const auto drawnVertices = [&] {
        renderer.draws.clear();
        gameMap.RenderCache->Draw();
        std::int32_t vertices = 0;
        for (const maptest::QueuedDraw& draw : renderer.draws) {
            vertices += draw.subset.VertexCount;
        }
        return vertices;
    };
    // The renderer has to be set by now: without one no render cache is made.
    gameMap.CreateRenderResources();
    ASSERT_TRUE(gameMap.RenderCache);
    const std::int32_t seen = LeafAt(64, 64);
    const std::int32_t unseen = LeafAt(200, 64);
    SetInView(seen, true);
    Decal* a = Queue(64, 64, false);
    Decal* b = Queue(70, 70, false);
    Decal* c = Queue(200, 64, false);
    Decal* d = Queue(60, 60, false);
    decals.Suspended = false;
    // A large budget and a counter that stands still rule out time as the reason for the batch to
    // end early.
    decals.TimeBudget = 1000;
    FreezeCounter();
    decals.ProcessQueue(gameMap, gameMap.RenderCache.get());
    EXPECT_EQ(PendingDecals(), (std::vector<Decal*>{d}));
    EXPECT_EQ(TimesFiled(a), 1u);
    EXPECT_EQ(TimesFiled(b), 1u);
    EXPECT_EQ(TimesFiled(c), 1u);
    EXPECT_EQ(decals.LeafDecals.at(unseen).Size(), 1u);
    EXPECT_EQ(d->GetVertexCount(), 0);
    EXPECT_EQ(drawnVertices(), 12);  // a and b, the two in view

    // Without a decal drawn first, a decal out of view does not end the batch.
    Decal* e = Queue(330, 64, false);
    Decal* f = Queue(64, 70, false);
    // d was queued as non-urgent and stands first, so the cursor points at it. Erasing it by hand
    // means setting the cursor again by hand. The queue is then e, f: e is out of view and filed
    // without drawing, and f is still reached and drawn.
    decals.Pending.erase(decals.Pending.begin());  // d
    decals.Cursor = decals.Pending.begin();
    decals.ProcessQueue(gameMap, gameMap.RenderCache.get());
    EXPECT_TRUE(decals.Pending.empty());
    EXPECT_EQ(TimesFiled(e), 1u);
    EXPECT_EQ(TimesFiled(f), 1u);
    // The new batch adds to what the cache already holds: 12 vertices from a and b, and 6 from f.
    EXPECT_EQ(drawnVertices(), 18);

    // A refill draws what the visible leaves hold.
    gameMap.RenderCache->Reset();
    // The leaf in view holds a, b and f, so the emptied cache gets the same 18 vertices back. c
    // and e are filed in other leaves and stay out. Finish comes after the last append and before
    // the draw.
    decals.AppendLeafDecals(seen, *gameMap.RenderCache);
    decals.AppendLeafDecals(LeafAt(460, 460), *gameMap.RenderCache);  // a leaf without decals
    gameMap.RenderCache->Finish();
    EXPECT_EQ(drawnVertices(), 18);
    // The renderer is local to this test, while the map lives on until the fixture is destroyed.
    // The map's resources and the global pointer therefore have to go before the test body ends.
    gameMap.ReleaseRenderResources();
    render::g_renderer = nullptr;
}

// ---- Files ----------------------------------------------------------------------------------

// The decal record as version 0 wrote it: an indexed mesh in the layout it was cut in.
struct DecalV0 {
    vec3 Position;
    vec2 Size;
    float Rotation = 0;
    geometry::Mesh Mesh;

    template <class Archive>
    void serialize(Archive& archive, unsigned int) {
        // The binary archive stores no names, so the order and types of these four fields are the
        // layout of the file. The version argument is not used: the number comes from
        // BOOST_CLASS_VERSION below.
        archive& make_nvp("Position", Position);
        archive& make_nvp("Size", Size);
        archive& make_nvp("Rotation", Rotation);
        archive& make_nvp("Mesh", Mesh);
    }
};

// A current decal record with one triangle at the position.
struct DecalV1 : DecalV0 {
    // The corners lie in a row at x, x + 1 and x + 2, so the triangle has no area. That does no
    // harm, as a loaded mesh is taken as stored and not cut again. Three vertices after loading,
    // where a cut on this ground would give 6, show exactly that.
    explicit DecalV1(const vec3& position = vec3(0, 0, 0)) {
        Position = position;
        Size = vec2(2, 2);
        Mesh.Reset(map::DecalVertex::FVF, 4, 0, 0);
        for (int i = 0; i < 3; ++i) {
            const map::DecalVertex v{position + vec3(float(i), 0, 0), vec3(0, 1, 0), vec2(0.5f, 0.5f), vec3(1, 0, 0)};
            Mesh.Vertices.Append(&v);
        }
    }
};

}  // namespace

// The version number is what tells the two records apart in a file, since DecalV1 inherits
// serialize and writes the same four fields. The macro specializes a Boost template and has to
// stand at global scope, so the unnamed namespace is closed and opened again around it.
BOOST_CLASS_VERSION(DecalV0, 0)
BOOST_CLASS_VERSION(DecalV1, 1)

namespace {

// "Count" as given, then each (desc, record) pair.
template <class Record>
void WriteDecalFile(const std::filesystem::path& path, std::int32_t count,
                    const std::vector<std::pair<std::wstring, Record>>& decals) {
    // The count is written as given and not checked against the list, which lets a test write a
    // file that promises more records than it has. An existing file is replaced. The archive is
    // destroyed before the stream it writes to, so the file is complete when the function returns.
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    boost::archive::binary_oarchive archive(out);
    archive << make_nvp("Count", count);
    for (const auto& [desc, record] : decals) {
        archive << make_nvp("Desc", desc);
        archive << make_nvp("Decal", record);
    }
}

struct DecalFiles : DecalMap {
    // The folder is handed to the loader directly and is not mounted, so file names are relative
    // to it. Each call gives a new context on the same folder and creates the folder if it is
    // missing.
    poly::PolyContext MapFolder() {
        std::filesystem::create_directories(dir / "map");
        return poly::PolyContext(new poly::PolyContext_Impl_CRT((dir / "map").wstring()));
    }
    // The records in these tests lie at different places, so the positions show which were kept
    // and in what order.
    std::vector<vec3> MapDecalPositions() const {
        std::vector<vec3> out;
        for (const auto& decal : decals.MapDecals) {
            out.push_back(decal->Position);
        }
        return out;
    }
};

// A load replaces the map decals of the one before, also when the file is gone. The first load
// gives the second something to remove, so that an empty result means more than a container nobody
// filled.
TEST_F(DecalFiles, AMapFolderWithoutDecalFileHasNoMapDecals) {
    const poly::PolyContext folder = MapFolder();
    WriteDecalFile<DecalV1>(dir / "map" / "decals.dat", 1, {{L"mark.dcd", DecalV1(vec3(64, 1, 64))}});
    decals.LoadMapDecals(gameMap, L"decals.dat", folder);
    ASSERT_EQ(decals.MapDecals.size(), 1u);
    EXPECT_EQ(TimesFiled(decals.MapDecals[0].get()), 1u);
    // Compares addresses: the decal points at the container's own description and not at a copy of
    // it.
    EXPECT_EQ(decals.MapDecals[0]->Desc, &decals.Descs.at(L"mark.dcd"));
    EXPECT_EQ(decals.MapDecals[0]->GetVertexCount(), 3);

    std::filesystem::remove(dir / "map" / "decals.dat");
    decals.LoadMapDecals(gameMap, L"decals.dat", folder);
    EXPECT_TRUE(decals.MapDecals.empty());
    // A capacity of 0 shows that the storage is given back too. The leaf keeps its entry in
    // LeafDecals, or at() would throw, but the list in it has to be empty: the decal it pointed to
    // no longer exists.
    EXPECT_EQ(decals.MapDecals.capacity(), 0u);
    EXPECT_TRUE(decals.LeafDecals.at(LeafAt(64, 64)).Empty());
}

// The indexed square of 4 vertices and 6 indices becomes 6 vertices without indices: the indices
// 0, 1, 2, 0, 2, 3 give corners at x = 0, 1, 2, 0, 2, 3. The old vertex layout has no tangent, so
// that field comes out as zero.
TEST_F(DecalFiles, VersionZeroMeshesSpreadIntoTriangleLists) {
    DecalV0 six;
    six.Position = vec3(64, 1, 64);
    six.Size = vec2(2, 3);
    six.Rotation = 0.25f;
    six.Mesh.Reset(map::ModifierVertex::FVF, 4, 0, 0);
    for (int i = 0; i < 4; ++i) {
        const map::ModifierVertex v{vec3(float(i), 1, 0), vec3(0, 1, 0), vec2(float(i), 1)};
        six.Mesh.Vertices.Append(&v);
    }
    for (const std::uint16_t index : {0, 1, 2, 0, 2, 3}) {
        six.Mesh.Indices.PushBack(index);
    }
    DecalV0 broken = six;
    broken.Mesh.Indices[4] = 4;  // one past the stored vertices
    // A sound record behind the broken one shows that one bad index costs its own decal and not
    // the rest of the file.
    DecalV0 last = six;
    last.Position = vec3(200, 1, 64);
    WriteDecalFile<DecalV0>(dir / "map" / "decals.dat", 3,
                            {{L"mark.dcd", six}, {L"mark.dcd", broken}, {L"mark.dcd", last}});
    const testsupport::LogCapture log(dir / "log.txt");
    decals.LoadMapDecals(gameMap, L"decals.dat", MapFolder());

    EXPECT_EQ(MapDecalPositions(), (std::vector<vec3>{vec3(64, 1, 64), vec3(200, 1, 64)}));
    const Decal& decal = *decals.MapDecals[0];
    EXPECT_EQ(decal.Size, vec2(2, 3));
    EXPECT_EQ(decal.Rotation, 0.25f);
    ASSERT_EQ(decal.GetVertexCount(), 6);
    EXPECT_EQ(decal.Mesh.Vertices.GetFVF(), map::DecalVertex::FVF);
    EXPECT_EQ(decal.Mesh.Indices.GetCount(), 0);
    // 6 vertices make 6 / 3 = 2 triangles. The count has to be set anew, since the stored mesh was
    // drawn through its indices.
    EXPECT_EQ(decal.Mesh.Subset.PrimitiveCount, 2);
    const auto* vertices = reinterpret_cast<const map::DecalVertex*>(decal.Mesh.Vertices.GetData());
    const int expected[6] = {0, 1, 2, 0, 2, 3};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(vertices[i].Position, vec3(float(expected[i]), 1, 0)) << i;
        EXPECT_EQ(vertices[i].TexCoord, vec2(float(expected[i]), 1)) << i;
        EXPECT_EQ(vertices[i].Tangent, vec3(0, 0, 0)) << i;  // beyond the stored vertex
    }
    EXPECT_EQ(testsupport::CountOf(log.Contents(), "index 4 of 4 vertices"), 1u);
}

// A record has to be read to its end even when its description is refused, because nothing in the
// file says where the next one starts. The last decal arriving at (460, 1, 64) with its 3 vertices
// proves that the reading stayed in step.
TEST_F(DecalFiles, ADecalOfAnUnknownDescriptionIsSkippedAndTheNextReadInStep) {
    WriteDecalFile<DecalV1>(dir / "map" / "decals.dat", 4,
                            {{L"mark.dcd", DecalV1(vec3(64, 1, 64))},
                             {L"gone.dcd", DecalV1(vec3(200, 1, 64))},
                             {L"../mark.dcd", DecalV1(vec3(330, 1, 64))},
                             {L"mark.dcd", DecalV1(vec3(460, 1, 64))}});
    const testsupport::LogCapture log(dir / "log.txt");
    decals.LoadMapDecals(gameMap, L"decals.dat", MapFolder());
    EXPECT_EQ(MapDecalPositions(), (std::vector<vec3>{vec3(64, 1, 64), vec3(460, 1, 64)}));
    EXPECT_EQ(decals.MapDecals[1]->GetVertexCount(), 3);
    // The refused names leave no empty entry behind; mark.dcd is the sole description.
    EXPECT_EQ(decals.Descs.size(), 1u);
    EXPECT_EQ(testsupport::CountOf(log.Contents(), "Invalid decal desc gone.dcd"), 1u);
    EXPECT_EQ(testsupport::CountOf(log.Contents(), "Invalid decal desc ../mark.dcd"), 1u);
}

// The file holds two good records. A count of 3 or 1000000 runs past its end after both were read,
// and -1 is no count at all. The list then fails as a whole, and the decals already read are
// dropped again, also from the leaves, which would otherwise keep pointers to them.
TEST_F(DecalFiles, AFileThatFailsOutsideADecalLeavesNoMapDecal) {
    const std::vector<std::pair<std::wstring, DecalV1>> two = {{L"mark.dcd", DecalV1(vec3(64, 1, 64))},
                                                               {L"mark.dcd", DecalV1(vec3(200, 1, 64))}};
    for (const std::int32_t count : {3, 1000000, -1}) {
        WriteDecalFile<DecalV1>(dir / "map" / "decals.dat", count, two);
        // Each count gets its own capture, so the expected single message is not mixed with those
        // of the earlier rounds.
        const testsupport::LogCapture log(dir / "log.txt");
        decals.LoadMapDecals(gameMap, L"decals.dat", MapFolder());
        EXPECT_TRUE(decals.MapDecals.empty()) << count;
        for (const auto& [leaf, filed] : decals.LeafDecals) {
            EXPECT_TRUE(filed.Empty()) << count;
        }
        // The file is named where it is, and the reason without the code's own place.
        const std::string file = common::ToAnsi(MapFolder().GetFilePath(poly::PolyPath(L"decals.dat")));
        EXPECT_EQ(testsupport::CountOf(log.Contents(), "Decals of " + file + " not read: "), 1u) << count;
        EXPECT_EQ(testsupport::CountOf(log.Contents(), ".cpp("), 0u) << log.Contents();
    }
    // A record in another vertex layout than the decals' is refused by itself.
    DecalV1 other(vec3(64, 1, 64));
    other.Mesh.Vertices.SetFormat(map::ModifierVertex::FVF, 0);
    const map::ModifierVertex v{};
    other.Mesh.Vertices.Append(&v);
    WriteDecalFile<DecalV1>(dir / "map" / "decals.dat", 3, {two[0], {L"mark.dcd", other}, two[1]});
    decals.LoadMapDecals(gameMap, L"decals.dat", MapFolder());
    EXPECT_EQ(MapDecalPositions(), (std::vector<vec3>{vec3(64, 1, 64), vec3(200, 1, 64)}));
}

// Damaged copies of a list of two decals load, leave the decals they could not read out, or leave
// no map decal at all: never a crash, a failure out of the load, or memory beyond the bytes.
TEST_F(DecalFiles, DamagedCopiesOfADecalListLoadOrLeaveNoMapDecal) {
    WriteDecalFile<DecalV1>(dir / "map" / "decals.dat", 2,
                            {{L"mark.dcd", DecalV1(vec3(64, 1, 64))}, {L"mark.dcd", DecalV1(vec3(200, 1, 64))}});
    // The sound bytes are read into memory first, as the sweep writes each damaged copy over the
    // same file.
    const std::string good = testsupport::ReadFileBytes(dir / "map" / "decals.dat");
    const poly::PolyContext folder = MapFolder();
    testsupport::RunSweep(testsupport::BinarySweep(good), [&](const std::string& bytes) {
        dir.Write("map/decals.dat", bytes);
        decals.LoadMapDecals(gameMap, L"decals.dat", folder);
        // Two records were written, so no damage may yield more decals than that. A failure that
        // left the load would end the test here as well.
        EXPECT_LE(decals.MapDecals.size(), 2u);
    });
}

TEST_F(DecalFiles, SavedGamesKeepThePlayTimeDecalsInTheFilesLayout) {
    // The second decal asks for size 0 and so gets the description's default. Both are cut on the
    // ground, which gives the file real meshes to keep.
    Decal* a = decals.CreateDecal(L"mark.dcd", vec3(64, 1, 64), 3, 0.5f);
    Decal* b = decals.CreateDecal(L"mark.dcd", vec3(200, 1, 70), 0, -1.0f);
    gameMap.CutDecal(*a);
    gameMap.CutDecal(*b);
    const std::filesystem::path file = dir / "map" / "decals.dat";
    std::filesystem::create_directories(file.parent_path());
    {
        std::ofstream out(file, std::ios::binary);
        boost::archive::binary_oarchive archive(out);
        decals.SaveGameDecals(archive);
    }
    // The saved item reads as a decal file too.
    decals.LoadMapDecals(gameMap, L"decals.dat", MapFolder());
    ASSERT_EQ(decals.MapDecals.size(), 2u);

    // Holds copies of the values, because Clear destroys the decals they come from. The vertices
    // are kept as raw bytes, so the comparison after loading is exact and covers every field of
    // them.
    struct Kept {
        vec3 position;
        vec2 size;
        float rotation;
        std::string vertices;
    };
    std::vector<Kept> kept;
    for (const auto& decal : decals.GameDecals) {
        const auto* bytes = reinterpret_cast<const char*>(decal->Mesh.Vertices.GetData());
        kept.push_back({decal->Position, decal->Size, decal->Rotation,
                        std::string(bytes, static_cast<std::size_t>(decal->Mesh.Vertices.GetByteSize()))});
    }
    EXPECT_FALSE(kept[0].vertices.empty());
    // The container has to start empty, so that what is found afterwards can come from the archive
    // alone.
    decals.Clear();
    {
        std::ifstream in(file, std::ios::binary);
        poly::CheckedBinaryIArchive archive(in);
        decals.LoadGameDecals(gameMap, archive);
    }
    ASSERT_EQ(decals.GameDecals.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        const Decal& read = *decals.GameDecals[i];
        EXPECT_EQ(read.Desc, &decals.Descs.at(L"mark.dcd"));
        EXPECT_EQ(read.Position, kept[i].position);
        EXPECT_EQ(read.Size, kept[i].size);
        EXPECT_EQ(read.Rotation, kept[i].rotation);
        const auto* bytes = reinterpret_cast<const char*>(read.Mesh.Vertices.GetData());
        EXPECT_EQ(std::string(bytes, static_cast<std::size_t>(read.Mesh.Vertices.GetByteSize())), kept[i].vertices);
        EXPECT_EQ(TimesFiled(&read), 1u);
        // Loading files the decals again. Being first in its leaf also shows that no entry from
        // before the Clear is left ahead of it.
        EXPECT_EQ(decals.LeafDecals.at(LeafAt(read.Position.x, read.Position.z))[0], &read);
    }
}

// Builds one decal by hand, without files or a map, and compares the saved bytes with a stored
// file. A change in the order, type or version of a field shows up here, before it makes existing
// files unreadable. The comparison includes the header that the archive writes itself.
TEST_F(DecalFiles, TheDecalRecordKeepsItsLayout) {
    DecalContainer one;
    one.Descs[L"mark.dcd"].Name = L"mark.dcd";
    const map::DecalDesc& desc = one.Descs.at(L"mark.dcd");
    one.GameDecals.push_back(std::make_unique<Decal>(&desc));
    Decal& decal = *one.GameDecals.back();
    // The numbers 1 to 5 differ from one another, so two fields that change places change the
    // bytes.
    decal.Position = vec3(1, 2, 3);
    decal.Size = vec2(4, 5);
    decal.Rotation = 0.5f;
    // The temporary record lives until the end of this statement, so the pointer into its mesh is
    // good for as long as Append reads from it. One vertex is enough to fix the layout.
    decal.Mesh.Vertices.Append(&DecalV1().Mesh.Vertices.GetData()[0]);
    std::ostringstream out;
    {
        boost::archive::binary_oarchive archive(out);
        one.SaveGameDecals(archive);
    }
    const std::string golden = testsupport::ReadFileBytes(std::string(VHT_TEST_DATA_DIR) + "/map/decals_v1.dat");
    EXPECT_EQ(out.str(), golden);
}

// ---- The map's ground decals ------------------------------------------------------------------

TEST_F(DecalMap, ACellTakesFourDecalsAndOnlyWhereTheGroundIsLevelEnough) {
    const vec3 at(64, 1, 64);
    for (int i = 0; i < 5; ++i) {
        gameMap.AddTerrainDecal(L"mark.dcd", at, 2, 0);
    }
    EXPECT_EQ(decals.Pending.size(), 4u);
    EXPECT_EQ(decals.GameDecals.size(), 4u);
    EXPECT_EQ(gameMap.Paths.GetCell(at)->GetDecalCount(), 4);
    EXPECT_EQ(gameMap.Paths.GetCell(at)->GetTerrainType(), testsupport::DryGround().GetTerrainType());

    // The limit lies at 0.8 and is itself refused, while 0.80001 passes. The accepted case comes
    // last because the three share a cell: its count is then 0, 0 and 1.
    struct Case {
        float normalY;
        bool placed;
    };
    const vec3 slope(300, 1, 300);
    for (const Case c : {Case{0.8f, false}, Case{0.5f, false}, Case{0.80001f, true}}) {
        gameMap.Paths.GetCellForWrite(slope)->Normal = vec3(0, c.normalY, 0);
        // Four decals from above are still waiting, so the difference is compared and not the size
        // of the queue.
        const std::size_t before = decals.Pending.size();
        gameMap.AddTerrainDecal(L"mark.dcd", slope, 2, 0);
        EXPECT_EQ(decals.Pending.size() - before, c.placed ? 1u : 0u) << c.normalY;
        EXPECT_EQ(gameMap.Paths.GetCell(slope)->GetDecalCount(), c.placed ? 1 : 0) << c.normalY;
    }

    // Off the grid and without a grid nothing is placed.
    const std::size_t before = decals.Pending.size();
    gameMap.AddTerrainDecal(L"mark.dcd", vec3(5000, 1, 5000), 2, 0);
    gameMap.Paths.Clear();
    gameMap.AddTerrainDecal(L"mark.dcd", at, 2, 0);
    EXPECT_EQ(decals.Pending.size(), before);
}

// Writing a count has to give the patch cells of its own first. Counted in the shared template,
// the three decals would show as 3 in both cells instead of 1 and 2.
TEST_F(DecalMap, DecalCountsOfAUniformGridPatchStayWithTheirCell) {
    // Both cells lie in one grid patch, which the test map stores as a single template cell.
    const vec3 first(64, 1, 64);
    const vec3 second(72, 1, 64);
    gameMap.AddTerrainDecal(L"mark.dcd", first, 2, 0);
    gameMap.AddTerrainDecal(L"mark.dcd", second, 2, 0);
    gameMap.AddTerrainDecal(L"mark.dcd", second, 2, 0);
    EXPECT_EQ(gameMap.Paths.GetCell(first)->GetDecalCount(), 1);
    EXPECT_EQ(gameMap.Paths.GetCell(second)->GetDecalCount(), 2);
    EXPECT_EQ(gameMap.Paths.GetCell(vec3(80, 1, 64))->GetDecalCount(), 0);
}

// AddTerrainDecal queues a decal as urgent when its leaf is in view. The one at (200, 64) comes
// first but is out of view, so the later one at (64, 64) is put ahead of it, and the cursor stays
// on the earlier.
TEST_F(DecalMap, ADecalWhereTheViewIsGoesAheadOfThoseOutOfIt) {
    gameMap.AddTerrainDecal(L"mark.dcd", vec3(200, 1, 64), 2, 0);
    SetInView(LeafAt(64, 64), true);
    gameMap.AddTerrainDecal(L"mark.dcd", vec3(64, 1, 64), 3, 1.0f);
    ASSERT_EQ(decals.Pending.size(), 2u);
    const Decal& seen = *decals.Pending.front().Item;
    EXPECT_EQ(seen.Position, vec3(64, 1, 64));
    EXPECT_EQ(seen.Size, vec2(3, 3));
    EXPECT_EQ(seen.Rotation, 1.0f);
    EXPECT_EQ(decals.Pending.front().Leaf, LeafAt(64, 64));
    EXPECT_EQ(decals.Cursor->Item->Position, vec3(200, 1, 64));

    // A description that does not load passes its failure out.
    EXPECT_THROW(gameMap.AddTerrainDecal(L"gone.dcd", vec3(330, 1, 64), 2, 0), common::failure);
    EXPECT_EQ(decals.Pending.size(), 2u);
}

TEST_F(DecalMap, CuttingReadsThePatchesInMemoryUnderTheDecal) {
    // A turned decal over the corner of four leaves, one of them in view without a patch.
    Decal* decal = decals.CreateDecal(L"mark.dcd", vec3(128, 1, 128), 4, 0.7f);
    map::MapLeaf* bare = gameMap.PatchTree.FindLeafCached(120, 120);
    bare->Patch.reset();
    // The state says that the leaf is in use although it has no patch. The cut therefore has to
    // look at the patch pointer itself and pass over the leaf.
    bare->State = map::MapLeaf::InUse;
    gameMap.CutDecal(*decal);
    float area = 0;
    const auto* v = reinterpret_cast<const map::DecalVertex*>(decal->Mesh.Vertices.GetData());
    for (std::int32_t i = 0; i + 2 < decal->GetVertexCount(); i += 3) {
        area += 0.5f * math::Cross(v[i + 1].Position - v[i].Position, v[i + 2].Position - v[i].Position).Length();
        for (int k = 0; k < 3; ++k) {
            // The bare leaf covers the side below 128 on both axes, so no corner may lie strictly
            // inside it; corners on its border belong to the neighbours.
            EXPECT_FALSE(v[i + k].Position.x < 128 && v[i + k].Position.z < 128);
            EXPECT_FLOAT_EQ(v[i + k].Position.y, 1.05f);
        }
    }
    // The decal covers 4 * 4 = 16. A square centred on the corner of four leaves has a quarter in
    // each, whatever its rotation, so three leaves give 12.
    EXPECT_NEAR(area, 16.0f * 0.75f, 1e-3f);

    // Cutting reads several leaves, but filing picks one, so a decal across a corner is not drawn
    // more than once.
    gameMap.FileDecal(*decal);
    EXPECT_EQ(TimesFiled(decal), 1u);
    // This decal belongs to the test and not to the container. Off the map it must not be filed,
    // or a leaf would keep a pointer to it after the test.
    Decal outside(decal->Desc);
    outside.Position = vec3(-900, 0, 0);
    gameMap.FileDecal(outside);
    EXPECT_EQ(TimesFiled(&outside), 0u);
}

// The first check needs g_renderer to be null at the start, which is why the tests that set it
// also set it back.
TEST_F(DecalMap, TheRenderCacheComesWithTheRendererAndGoesWithTheMap) {
    gameMap.CreateRenderResources();
    EXPECT_FALSE(gameMap.RenderCache);  // no renderer to make its buffers on
    render::ConsoleRenderer renderer;
    render::g_renderer = &renderer;
    gameMap.CreateRenderResources();
    EXPECT_TRUE(gameMap.RenderCache);
    Queue(64, 64, false);
    // Clear runs while the renderer still exists, so the cache can release its buffers. It also
    // empties the queue, the decals and the descriptions, and suspends the container again.
    gameMap.Clear();
    EXPECT_FALSE(gameMap.RenderCache);
    EXPECT_TRUE(decals.Pending.empty());
    EXPECT_TRUE(decals.GameDecals.empty());
    EXPECT_TRUE(decals.Descs.empty());
    EXPECT_TRUE(decals.Suspended);
    render::g_renderer = nullptr;
}

}  // namespace
