// The sorted draw queue with recording effects, instances and meshes: the call sequence of each
// sort plan, the order of effects, chunked child lists and the queue's bookkeeping.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "DrawRecording.h"
#include "Engine/DrawQueue.h"
#include "EngineTestSupport.h"

namespace {

using enginetest::CallLog;
using enginetest::RecordingEffect;
using enginetest::RecordingInstance;
using enginetest::RecordingMesh;
using Calls = std::vector<std::string>;

// RecordingMesh::Draw writes the start index to the log, so different values tell draws apart:
// Subset(6) on mesh M reads "M Draw 6".
geometry::MeshSubset Subset(std::int32_t startIndex = 0) {
    geometry::MeshSubset s;
    s.Type = 4;
    s.StartIndex = startIndex;
    s.PrimitiveCount = 1;
    s.VertexCount = 3;
    return s;
}

// Members are destroyed in reverse order, so the queue goes first, then the instances, and last
// the log that the fakes refer to.
class DrawQueueTest : public testing::Test {
protected:
    render::EffectPtr Effect(const std::string& name, std::int32_t key, int passes = 1) {
        return render::EffectPtr(new RecordingEffect(log, name, key, passes));
    }
    // The fixture owns the instance through a unique_ptr, so the returned reference stays valid
    // when the vector grows. An instance without keys equals no other.
    RecordingInstance& Instance(render::EffectPtr effect, const std::string& name, std::vector<int> plan,
                                std::vector<int> keys = {}) {
        instances.push_back(std::make_unique<RecordingInstance>(log, std::move(effect), name, std::move(plan),
                                                                std::move(keys)));
        return *instances.back();
    }
    render::MeshPtr Mesh(const std::string& name) { return render::MeshPtr(new RecordingMesh(log, name)); }

    CallLog log;
    std::vector<std::unique_ptr<RecordingInstance>> instances;  // outlive the queue's draws
    render::DrawQueue queue;
};

// The sorted keys 0, 500, 500, 1000, 1200 give B, D, E, C, A; D comes before E because it was
// queued first. The later draw for D joins the existing effect, so D begins only once.
TEST_F(DrawQueueTest, EffectsAreDrawnInAscendingKeyThenInTheOrderFirstQueued) {
    const std::pair<const char*, int> effects[] = {{"A", 1200}, {"B", 0}, {"C", 1000}, {"D", 500}, {"E", 500}};
    std::vector<render::EffectPtr> held;
    for (const auto& [name, key] : effects) {
        held.push_back(Effect(name, key));
        queue.Queue(Mesh(std::string("m") + name), Subset(), &Instance(held.back(), name, {4}));
    }
    // Queued again later: the effect keeps its first place.
    queue.Queue(Mesh("mD2"), Subset(), &Instance(held[3], "D2", {4}));
    queue.Render();
    Calls begins;
    // Comparing the ending leaves out lines such as "B BeginPass 0". The size check keeps size() -
    // 6 from wrapping below zero.
    for (const std::string& c : log.Take())
        if (c.size() > 6 && c.substr(c.size() - 6) == " Begin") begins.push_back(c);
    EXPECT_EQ(begins, (Calls{"B Begin", "D Begin", "E Begin", "C Begin", "A Begin"}));
}

TEST_F(DrawQueueTest, ARangeOfKeysDrawsApartFromTheRestEachInItsOrder) {
    const std::pair<const char*, int> effects[] = {{"A", 1200}, {"B", 200}, {"C", 230}, {"D", 220}, {"E", 299}, {"F", 300}};
    std::vector<render::EffectPtr> held;
    for (const auto& [name, key] : effects) {
        held.push_back(Effect(name, key));
        queue.Queue(Mesh(std::string("m") + name), Subset(), &Instance(held.back(), name, {4}));
    }
    const auto begins = [&] {
        Calls out;
        for (const std::string& c : log.Take())
            if (c.size() > 6 && c.substr(c.size() - 6) == " Begin") out.push_back(c);
        return out;
    };
    // Both bounds belong to the range: 220 (D) and 299 (E) are drawn by RenderRanks, 200 (B) and
    // 300 (F) by RenderOutside. Nothing is queued between the two calls, so the first must leave
    // the other effects in place.
    const render::DrawQueue::Ranks ground{220, 299};
    queue.RenderRanks(ground);
    EXPECT_EQ(begins(), (Calls{"D Begin", "C Begin", "E Begin"}));
    queue.RenderOutside(ground);
    EXPECT_EQ(begins(), (Calls{"B Begin", "F Begin", "A Begin"}));
}

// Both instances have key 7 at level 0, so kind 1 puts them under one node and only i1 commits L0.
// Kind 4 at level 1 then gives each its own L1, bind and draw. The whole tree is walked again for
// the second pass.
TEST_F(DrawQueueTest, EqualInstancesShareTheirSharedParametersOncePerPass) {
    render::EffectPtr effect = Effect("E", 0, 2);
    queue.Queue(Mesh("m1"), Subset(), &Instance(effect, "i1", {1, 4}, {7}));
    queue.Queue(Mesh("m2"), Subset(), &Instance(effect, "i2", {1, 4}, {7}));
    queue.Render();
    Calls pass = {"i1 L0", "i1 L1", "m1 Bind", "m1 Draw 0", "i2 L1", "m2 Bind", "m2 Draw 0"};
    Calls expected = {"E Begin", "E BeginPass 0"};
    expected.insert(expected.end(), pass.begin(), pass.end());
    expected.insert(expected.end(), {"E EndPass", "E BeginPass 1"});
    expected.insert(expected.end(), pass.begin(), pass.end());
    expected.insert(expected.end(), {"E EndPass", "E End"});
    EXPECT_EQ(log.Take(), expected);
    // The counts outlast Render: one shared instance node at level 0 and two mesh nodes. Nodes of
    // kind 4 count as meshes, not as instances.
    EXPECT_EQ(queue.GetSizes().Instances, 1);
    EXPECT_EQ(queue.GetSizes().Meshes, 2);
}

// Keys 1 and 2 differ at level 0, so the second instance opens its own branch, and the mesh is
// bound again there although mesh and subset are the same.
TEST_F(DrawQueueTest, InstancesThatDifferGetNodesOfTheirOwn) {
    render::EffectPtr effect = Effect("E", 0);
    render::MeshPtr mesh = Mesh("m");
    queue.Queue(mesh, Subset(), &Instance(effect, "i1", {1, 4}, {1}));
    queue.Queue(mesh, Subset(), &Instance(effect, "i2", {1, 4}, {2}));
    queue.Render();
    EXPECT_EQ(log.Take(), (Calls{"E Begin", "E BeginPass 0", "i1 L0", "i1 L1", "m Bind", "m Draw 0", "i2 L0",
                                 "i2 L1", "m Bind", "m Draw 0", "E EndPass", "E End"}));
}

// Kind 2 at level 1 groups by mesh and subset together, and kind 3 at level 2 adds one draw per
// object. So o1 and o2 share a bind, while the start index 6 of o3 opens a second mesh node and
// binds M again.
TEST_F(DrawQueueTest, TheModelPlanBindsASharedMeshOnceAndDrawsEachObject) {
    render::EffectPtr effect = Effect("E", 0);
    render::MeshPtr mesh = Mesh("M");
    // Material equal at level 0; each object applies its own level-2 parameters.
    queue.Queue(mesh, Subset(), &Instance(effect, "o1", {1, 2, 3}, {5}));
    queue.Queue(mesh, Subset(), &Instance(effect, "o2", {1, 2, 3}, {5}));
    queue.Queue(mesh, Subset(6), &Instance(effect, "o3", {1, 2, 3}, {5}));  // another subset
    queue.Render();
    EXPECT_EQ(log.Take(), (Calls{"E Begin", "E BeginPass 0", "o1 L0", "o1 L1", "M Bind", "o1 L2", "M Draw 0",
                                 "o2 L2", "M Draw 0", "o3 L1", "M Bind", "o3 L2", "M Draw 6", "E EndPass",
                                 "E End"}));
    const render::DrawQueue::Sizes sizes = queue.GetSizes();
    EXPECT_EQ(sizes.Effects, 1);
    EXPECT_EQ(sizes.Meshes, 2);
    // One merged node at level 0 plus three object nodes at level 2.
    EXPECT_EQ(sizes.Instances, 4);
}

// These instances have no keys, so they never compare equal and sharing can only come from the
// mesh. With the plan {2, 3}, the L0 of i1 stands for both instances and i2 commits only L1.
TEST_F(DrawQueueTest, MeshFirstAndUnmergedPlansShapeTheirTrees) {
    struct Case {
        const char* what;
        std::vector<int> plan;
        Calls expected;
    };
    // Two draws of one mesh and subset by two instances.
    const Case cases[] = {
        {"meshes merged, then each instance", {2, 3},
         {"i1 L0", "m Bind", "i1 L1", "m Draw 0", "i2 L1", "m Draw 0"}},
        {"each mesh draws", {5}, {"i1 L0", "m Bind", "m Draw 0", "i2 L0", "m Bind", "m Draw 0"}},
        {"each instance, then its mesh", {3, 4}, {"i1 L0", "i1 L1", "m Bind", "m Draw 0", "i2 L0", "i2 L1", "m Bind", "m Draw 0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        render::EffectPtr effect = Effect("E", 0);
        render::MeshPtr mesh = Mesh("m");
        queue.Queue(mesh, Subset(), &Instance(effect, "i1", c.plan));
        queue.Queue(mesh, Subset(), &Instance(effect, "i2", c.plan));
        queue.Render();
        Calls expected = {"E Begin", "E BeginPass 0"};
        expected.insert(expected.end(), c.expected.begin(), c.expected.end());
        expected.insert(expected.end(), {"E EndPass", "E End"});
        EXPECT_EQ(log.Take(), expected);
        // The cases share one queue and Render does not empty it, so without this the next case
        // would draw the earlier nodes as well.
        queue.Reset();
    }
}

// A chunk holds six children, so seven draws under one effect fill the first chunk and put the
// last child in a second. The start indices 0 to 6 show that the walk crosses from one chunk to
// the next in order.
TEST_F(DrawQueueTest, ASeventhChildOpensASecondChunkAndKeepsTheOrder) {
    render::EffectPtr effect = Effect("E", 0);
    render::MeshPtr mesh = Mesh("m");
    for (int i = 0; i < 7; ++i) queue.Queue(mesh, Subset(i), &Instance(effect, "i", {4}));
    EXPECT_EQ(queue.GetSizes().Chunks, 2);
    queue.Render();
    Calls draws;
    for (const std::string& c : log.Take())
        if (c.rfind("m Draw", 0) == 0) draws.push_back(c);
    EXPECT_EQ(draws, (Calls{"m Draw 0", "m Draw 1", "m Draw 2", "m Draw 3", "m Draw 4", "m Draw 5", "m Draw 6"}));
}

// Kind 6 leaves neither an effect nor a mesh node behind. The plan {1} means kind 1 at every
// level, because RecordingInstance repeats its last entry, so no level ever asks for a mesh.
TEST_F(DrawQueueTest, DrawsWithoutAValidPlanAreDroppedOrStopped) {
    render::EffectPtr effect = Effect("E", 0);
    queue.Queue(Mesh("m"), Subset(), &Instance(effect, "bad", {6}));
    EXPECT_EQ(queue.GetSizes().Effects, 0);
    EXPECT_EQ(queue.GetSizes().Meshes, 0);
    // A plan that never reaches a mesh ends at a bounded depth and draws nothing.
    queue.Queue(Mesh("m"), Subset(), &Instance(effect, "endless", {1}));
    queue.Render();
    for (const std::string& c : log.Take()) EXPECT_EQ(c.find("Draw"), std::string::npos) << c;
}

TEST(DrawQueueLifeTest, ResetReleasesTheReferencesAndOnlyTheDestructorLogsTheMaxima) {
    testsupport::TempDir dir;
    enginetest::LogCapture capture(dir / "log.txt");
    CallLog log;
    render::EffectPtr effect(new RecordingEffect(log, "E", 0));
    render::MeshPtr mesh(new RecordingMesh(log, "m"));
    RecordingInstance instance(log, effect, "i", {1, 4});
    {
        render::DrawQueue queue;
        for (int i = 0; i < 3; ++i) queue.Queue(mesh, Subset(i), &instance);
        // One reference is the test's own and three belong to the queued draws.
        EXPECT_EQ(mesh->RefCount(), 4);
        queue.Render();
        queue.Reset();
        EXPECT_EQ(mesh->RefCount(), 1);
        EXPECT_EQ(effect->RefCount(), 2);  // ours and the instance's
        EXPECT_EQ(queue.GetSizes().Meshes, 0);
        const render::DrawQueue::Sizes max = queue.GetMaxima();
        EXPECT_EQ(max.Effects, 1);
        EXPECT_EQ(max.Meshes, 3);
        // One instance queued three times makes three nodes, since without keys it does not equal
        // even itself.
        EXPECT_EQ(max.Instances, 3);
        // One chunk holds the effect's three instance nodes, and each of those has a chunk for its
        // single mesh: 1 + 3 = 4.
        EXPECT_EQ(max.Chunks, 4);
        // Leaves a draw for the destructor to release, which the final reference count of 1
        // checks. A single draw does not raise the maxima reached before Reset.
        queue.Queue(mesh, Subset(), &instance);
        EXPECT_EQ(capture.Contents(), "");
    }
    // The log writes a space before every line that carries no stamps.
    EXPECT_EQ(capture.Contents(), " Max Heap Size = E(1), M(3), I(3), IA(4)\n");
    EXPECT_EQ(mesh->RefCount(), 1);
}

}  // namespace
