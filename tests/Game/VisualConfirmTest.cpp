// Order marks: the lists' limit and expiry, the pictures the animation shows over a mark's age
// and for path marks in step, the quads written into the meshes and what is queued, on the
// device-less renderer; and on Mesa a move mark drawn with the shipped effect and texture.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

#include "Engine/Camera.h"
#include "Engine/ConsoleRenderer.h"
#include "Engine/D3DRendererFixture.h"
#include "Engine/EngineTestSupport.h"
#include "Game/Interface/VisualConfirm.h"
#include "GameComponents/managers/TimeManager.h"

namespace {

using List = VisualConfirmContainer::MarkList;

// Sets the shared timer by hand. The add calls stamp a mark with this time, while Update is given
// its own `now`, so a test that wants a mark of a certain age controls both.
void SetTime(float t) { managers::TimeManager::Instance().GetTimer().ScaledSeconds = t; }

void MountCursors() {
    poly::GetVFS().Mount(L"Cursors/", enginetest::Folder(std::filesystem::path(VHT_SOURCE_DIR) / "Media/Cursors"));
}

// The sheet's picture that a vertex's texture coordinates fall in, from its top-left corner.
int PictureOf(const VisualConfirmVertex& v) { return int(v.U * 2.0f) + 2 * int(v.V * 2.0f); }

class RecordingRenderer : public render::ConsoleRenderer {
public:
    struct Queued {
        const render::MeshInterface* mesh;
        geometry::MeshSubset subset;
        render::EffectInstance* instance;
    };
    void QueueMesh(render::MeshPtr mesh, const geometry::MeshSubset* subset,
                   render::EffectInstance* instance) override {
        queued.push_back({mesh.get(), *subset, instance});
    }
    std::vector<Queued> queued;
};

class VisualConfirmTest : public testing::Test {
protected:
    // The file system and the global renderer are in place before the container is built. The time
    // goes back to 0 because the timer is a singleton and keeps what an earlier test left in it.
    VisualConfirmTest() {
        poly::CreateVFS();
        MountCursors();
        render::g_renderer = renderer = new RecordingRenderer();
        SetTime(0.0f);
        marks = std::make_unique<VisualConfirmContainer>();
    }
    // The container goes first. Left to the member's own destruction it would outlive the
    // renderer, since members are destroyed after this body has run.
    ~VisualConfirmTest() override {
        marks.reset();
        delete renderer;
        render::g_renderer = nullptr;
    }

    void Add(List list, const math::vec3& at) {
        switch (list) {
        case List::MoveMarks: marks->AddMoveMark(at); break;
        case List::TargetMarks: marks->AddTargetMark(at); break;
        default: marks->AddPathMark(at); break;
        }
    }
    std::size_t Count(List list) const { return marks->GetList(list).Marks.size(); }

    // Copies the vertices out while the buffer is locked. The length comes from the subset, not
    // from the size of the buffer, so vertices left over from a fuller list are not read; one mark
    // gives 4.
    std::vector<VisualConfirmVertex> Vertices(List l) const {
        const VisualConfirmContainer::List& list = marks->GetList(l);
        const render::VertexLock lock = list.Mesh->LockVertices(0, 0);
        const auto* first = static_cast<const VisualConfirmVertex*>(lock.Data);
        std::vector<VisualConfirmVertex> out(first, first + list.Subset.VertexCount);
        list.Mesh->UnlockVertices();
        return out;
    }
    std::vector<std::uint16_t> Indices(List l) const {
        const VisualConfirmContainer::List& list = marks->GetList(l);
        const render::IndexLock lock = list.Mesh->LockIndices(0, 0);
        std::vector<std::uint16_t> out(lock.Data, lock.Data + list.Subset.PrimitiveCount * 3);
        list.Mesh->UnlockIndices();
        return out;
    }

    RecordingRenderer* renderer = nullptr;
    std::unique_ptr<VisualConfirmContainer> marks;
};

// The limit of 100 holds for each list by itself, and a full list refuses the new mark rather than
// pushing out its oldest. Room comes back when Update removes expired marks.
TEST_F(VisualConfirmTest, AFullListDropsMarksUntilItsOldestExpire) {
    for (List list : {List::MoveMarks, List::TargetMarks, List::PathMarks}) {
        // x is the number of the add, so the 100th mark, the last one taken, has x 99 and the
        // refused one would have 100.
        for (int i = 0; i < 101; ++i) Add(list, math::vec3(float(i), 0, 0));
        EXPECT_EQ(Count(list), 100u) << list;
        // The 101st is not the one kept last.
        EXPECT_EQ(marks->GetList(list).Marks.back().Position.x, 99.0f) << list;
    }
    // Half the move marks at 0, half at 0.5: at 1.1 the older half has gone and only as many
    // new ones as they leave room for are taken.
    marks.reset();
    marks = std::make_unique<VisualConfirmContainer>();
    for (int i = 0; i < 50; ++i) marks->AddMoveMark(math::vec3(0, 0, 0));
    SetTime(0.5f);
    // 50 of these fill the list; the other 10 are dropped.
    for (int i = 0; i < 60; ++i) marks->AddMoveMark(math::vec3(1, 0, 0));
    EXPECT_EQ(Count(List::MoveMarks), 100u);
    // The first 50 are now 1.1 old and past the lifetime; the others are 0.6 old and stay. 50
    // quads of 4 vertices make 200.
    marks->Update(1.0f, 1.1f);
    EXPECT_EQ(Count(List::MoveMarks), 50u);
    EXPECT_EQ(marks->GetList(List::MoveMarks).Subset.VertexCount, 200);
    // The timer moves on too, or the next marks would be stamped 0.5. Of the 51, 50 fit.
    SetTime(1.1f);
    for (int i = 0; i < 51; ++i) marks->AddMoveMark(math::vec3(2, 0, 0));
    EXPECT_EQ(Count(List::MoveMarks), 100u);
    marks->Update(1.0f, 1.1f);
    EXPECT_EQ(marks->GetList(List::MoveMarks).Subset.PrimitiveCount, 200);
}

// Follows one mark through its life by changing `now` alone; the timer stays at 10. The pictures
// climb from 0 to 3 and come back down, and the removal falls between the ages 1.04 and 1.06.
TEST_F(VisualConfirmTest, AMarkPulsesThroughTheSheetAndGoesAfterItsLifetime) {
    for (List list : {List::MoveMarks, List::TargetMarks}) {
        SCOPED_TRACE(list);
        SetTime(10.0f);
        Add(list, math::vec3(1, 2, 3));
        const struct {
            float after;
            int picture;
        } steps[] = {{0.0f, 0}, {0.2f, 1}, {0.35f, 2}, {0.5f, 3}, {0.65f, 2}, {0.9f, 1}, {1.0f, 0}, {1.04f, 0}};
        for (const auto& step : steps) {
            marks->Update(1.0f, 10.0f + step.after);
            const std::vector<VisualConfirmVertex> v = Vertices(list);
            ASSERT_EQ(v.size(), 4u) << step.after;
            // Vertex 0 is the quad's top-left corner, so its coordinates are the picture's origin:
            // (0.5, 0.5) gives 1 + 2 * 1 = 3. The other corners lie on the picture's far edges and
            // would give another number.
            EXPECT_EQ(PictureOf(v[0]), step.picture) << step.after;
        }
        // The age is 1.06. Update empties the subset along with the list, so no old quad is left
        // to draw.
        marks->Update(1.0f, 11.06f);
        EXPECT_EQ(Count(list), 0u);
        EXPECT_EQ(marks->GetList(list).Subset.PrimitiveCount, 0);
        EXPECT_EQ(marks->GetList(list).Subset.VertexCount, 0);
    }
    marks->Render();
    EXPECT_TRUE(renderer->queued.empty());
}

// The sheet holds two by two pictures, so a number outside 0 to 3 would lead to texture
// coordinates beyond it.
TEST_F(VisualConfirmTest, ThePictureStaysOnTheSheet) {
    // Ages the clock can give besides the ones of a living mark: set back, or exactly the
    // lifetime.
    for (const float age : {-0.5f, -0.01f, VisualConfirmContainer::kLifetime, 1.0499f}) {
        const int p = VisualConfirmContainer::PictureAt(age);
        EXPECT_GE(p, 0) << age;
        EXPECT_LE(p, 3) << age;
    }
}

// Path marks take their picture from the clock modulo the lifetime, not from their own age, so
// marks added at different times pulse together. Age does not remove them either: at 60.2 all five
// are still there.
TEST_F(VisualConfirmTest, PathMarksShowOnePictureAndStayUntilCleared) {
    for (int i = 0; i < 5; ++i) {
        SetTime(0.13f * float(i));
        marks->AddPathMark(math::vec3(float(i), 0.1f, 0));
    }
    // At 0.3 the marks stamped 0.39 and 0.52 lie in the future, and they too must show the common
    // picture.
    for (const float now : {0.3f, 5.5f, 60.2f}) {
        marks->Update(0.8f, now);
        const std::vector<VisualConfirmVertex> v = Vertices(List::PathMarks);
        ASSERT_EQ(v.size(), 20u) << now;
        const int expected = VisualConfirmContainer::PictureAt(std::fmod(now, VisualConfirmContainer::kLifetime));
        for (std::size_t i = 0; i < v.size(); i += 4) EXPECT_EQ(PictureOf(v[i]), expected) << now << " mark " << i / 4;
    }
    marks->ClearPathMarks();
    // A capacity of 0 shows that clearing gives the memory back and does not merely set the size
    // to 0.
    EXPECT_EQ(marks->GetList(List::PathMarks).Marks.capacity(), 0u);
    marks->Update(0.8f, 61.0f);
    marks->Render();
    EXPECT_TRUE(renderer->queued.empty());
}

// All four vertices of a quad carry the mark's own position, with the corner offsets in separate
// fields. The first argument of Update scales the vertical offset: 1 gives a square, 0 a line.
TEST_F(VisualConfirmTest, EachMarkIsAQuadOfFourVerticesAndSixIndices) {
    const math::vec3 points[] = {{1, 2, 3}, {-4, 0, 5}, {7, 1, -2}};
    for (const math::vec3& p : points) marks->AddMoveMark(p);
    // Looking straight down, tilted, and along the ground, where the quads become lines.
    for (const float a : {1.0f, 0.6f, 0.0f}) {
        SCOPED_TRACE(a);
        // The marks were stamped 0, so their age is 0 and they show picture 0, whose coordinates
        // run from 0 to 0.5.
        marks->Update(a, 0.0f);
        const geometry::MeshSubset& subset = marks->GetList(List::MoveMarks).Subset;
        EXPECT_EQ(subset.Type, geometry::PrimitiveTriangleList);
        EXPECT_EQ(subset.StartVertex, 0);
        EXPECT_EQ(subset.StartIndex, 0);
        EXPECT_EQ(subset.VertexCount, 12);
        EXPECT_EQ(subset.PrimitiveCount, 6);
        // Quad n adds 4n to the pattern 0, 1, 2, 2, 3, 0, so the third starts at 8.
        EXPECT_EQ(Indices(List::MoveMarks),
                  (std::vector<std::uint16_t>{0, 1, 2, 2, 3, 0, 4, 5, 6, 6, 7, 4, 8, 9, 10, 10, 11, 8}));
        const std::vector<VisualConfirmVertex> v = Vertices(List::MoveMarks);
        const float corners[4][4] = {{-1, a, 0, 0}, {1, a, 0.5f, 0}, {1, -a, 0.5f, 0.5f}, {-1, -a, 0, 0.5f}};
        for (std::size_t i = 0; i < v.size(); ++i) {
            const math::vec3& p = points[i / 4];
            const float* c = corners[i % 4];
            EXPECT_EQ(v[i].X, p.x);
            EXPECT_EQ(v[i].Y, p.y);
            EXPECT_EQ(v[i].Z, p.z);
            EXPECT_EQ(v[i].CornerX, c[0]) << i;
            EXPECT_EQ(v[i].CornerY, c[1]) << i;
            EXPECT_EQ(v[i].U, c[2]) << i;
            EXPECT_EQ(v[i].V, c[3]) << i;
        }
    }
}

// The path mark is added first yet queued last: the order is that of the lists, not of the adds.
// The target list is empty and is passed over.
TEST_F(VisualConfirmTest, RenderQueuesTheListsWithMarksInOrderWithTheirTextures) {
    marks->AddPathMark(math::vec3(0, 0, 0));
    marks->AddMoveMark(math::vec3(0, 0, 0));
    marks->Update(1.0f, 0.0f);
    marks->Render();
    ASSERT_EQ(renderer->queued.size(), 2u);
    const List expected[] = {List::MoveMarks, List::PathMarks};
    for (std::size_t i = 0; i < 2; ++i) {
        const VisualConfirmContainer::List& list = marks->GetList(expected[i]);
        EXPECT_EQ(renderer->queued[i].mesh, list.Mesh.get());
        EXPECT_EQ(renderer->queued[i].instance, list.Instance.get());
        EXPECT_EQ(renderer->queued[i].subset.PrimitiveCount, 2);
        EXPECT_EQ(renderer->queued[i].subset.VertexCount, 4);
    }
    // The three lists share the effect, each with its own texture; instances of one file merge.
    const VisualConfirmEffectInstance& move = *marks->GetList(List::MoveMarks).Instance;
    const VisualConfirmEffectInstance& target = *marks->GetList(List::TargetMarks).Instance;
    EXPECT_EQ(move.GetEffect(), target.GetEffect());
    EXPECT_EQ(move.GetEffect()->GetOrderKey(), 800);
    EXPECT_TRUE(move.Equals(0, move));
    EXPECT_FALSE(move.Equals(0, target));
    // A separate texture object for the move marks' file: equality goes by the file, not by the
    // object's address.
    VisualConfirmEffectInstance sameFile(render::TexturePtr(new render::Texture(L"Cursors/circle_green.dds")));
    EXPECT_TRUE(move.Equals(0, sameFile));
    // Without a texture there is no file to compare, so two such instances are unequal, while one
    // still equals itself.
    VisualConfirmEffectInstance none{render::TexturePtr()};
    EXPECT_FALSE(none.Equals(0, VisualConfirmEffectInstance{render::TexturePtr()}));
    EXPECT_TRUE(none.Equals(0, none));
}

// ---- On Mesa -----------------------------------------------------------------------------

class VisualConfirmDrawTest : public enginetest::D3DRendererTest {
protected:
    // The aspect matches the 64 by 48 frame that Project and the pixel loop below assume.
    VisualConfirmDrawTest() {
        MountCursors();
        Start();
        camera.SetAspect(64.0f / 48.0f);
        camera.SetPerspective(0.9f, 0.5f, 100.0f);
        camera.SetView(math::vec3(1, 4, -4), math::vec3(0, -1, 1), math::vec3(0, 1, 1));
        renderer->SetCamera(&camera);
        SetTime(3.0f);
        marks = std::make_unique<VisualConfirmContainer>();
    }
    ~VisualConfirmDrawTest() override { marks.reset(); }

    // The pixel that `p` projects to.
    void Project(const math::vec3& p, int& x, int& y) const {
        // Multiplies the point as a row vector by the matrix, divides by w and maps -1..1 to
        // pixels, with y turned over because rows count downwards. The middle of the view, (0, 0),
        // gives pixel (32, 24). The point must lie in front of the camera for the division to make
        // sense.
        const auto& m = camera.ViewProjection.m;
        float clip[4];
        for (int j = 0; j < 4; ++j) clip[j] = p.x * m[0][j] + p.y * m[1][j] + p.z * m[2][j] + m[3][j];
        x = int((clip[0] / clip[3] + 1.0f) * 0.5f * 64.0f);
        y = int((1.0f - clip[1] / clip[3]) * 0.5f * 48.0f);
    }

    render::Camera camera;
    std::unique_ptr<VisualConfirmContainer> marks;
};

TEST_F(VisualConfirmDrawTest, TheEffectFileDeclaresWhatTheEffectSets) {
    const render::EffectImplPtr impl = VisualConfirmEffect::GetShared()->GetImpl();
    const struct {
        const wchar_t* name;
        std::int32_t type;
    } parameters[] = {{L"vBillBrdUp", render::ParameterFloat4},
                      {L"vBillBrdRight", render::ParameterFloat4},
                      {L"tTexture", render::ParameterTexture},
                      {L"mViewProj", render::ParameterFloat4x4},
                      {L"vEyePos", render::ParameterFloat4}};
    for (const auto& p : parameters) EXPECT_EQ(impl->GetParameterInfo(p.name).Type, p.type) << p.name;
    for (int l = 0; l < VisualConfirmContainer::ListCount; ++l)
        EXPECT_TRUE(marks->GetList(List(l)).Instance->GetTexture()->GetImpl()) << "no texture for list " << l;
}

TEST_F(VisualConfirmDrawTest, AMoveMarkDrawsGreenWhereItStands) {
    const std::vector<std::uint32_t> empty = DrawFrame();
    const math::vec3 at(-1.0f, 0.0f, 1.0f);
    marks->AddMoveMark(at);
    // The camera looks down, so Dir.y is negative and its negation is a positive vertical scale.
    // Time 3 is the one the fixture set, so the mark is new and shows picture 0.
    marks->Update(-camera.Dir.y, 3.0f);
    marks->Render();
    const std::vector<std::uint32_t> frame = DrawFrame();
    int cx = 0, cy = 0;
    Project(at, cx, cy);
    ASSERT_TRUE(cx >= 8 && cx < 56 && cy >= 8 && cy < 40) << cx << ", " << cy;
    int greenNear = 0, changedFar = 0;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) {
            const std::uint32_t c = frame[std::size_t(y * 64 + x)];
            const int r = int(c >> 16 & 0xFF), g = int(c >> 8 & 0xFF), b = int(c & 0xFF);
            const bool near = std::abs(x - cx) <= 9 && std::abs(y - cy) <= 9;
            if (near && g > 150 && r < 120 && b < 120)
                ++greenNear;
            // Outside the box of 19 by 19 pixels around the mark, a pixel must equal the empty
            // frame's exactly, which catches a mark of the wrong size or in the wrong place.
            if (!near && c != empty[std::size_t(y * 64 + x)])
                ++changedFar;
        }
    EXPECT_GT(greenNear, 10);
    EXPECT_EQ(changedFar, 0);
    // A second later the mark has gone and the frame is the empty one again.
    marks->Update(-camera.Dir.y, 4.1f);
    marks->Render();
    EXPECT_EQ(DrawFrame(), empty);
}

}  // namespace
