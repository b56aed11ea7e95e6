// The demo mission on screen: after 300 epochs the demo map is drawn at 1024 x 768 by the
// Direct3D renderer on Mesa through a map view, ground first, then the units with their crews
// and exhausts. Where each live tank the first player sees stands the picture differs from the
// same frame without objects, a hidden enemy is not drawn, and the frame matches its reference.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "Engine/D3DRendererFixture.h"
#include "Engine/DirLight.h"
#include "GameComponents/GameObjects/units/Unit.h"
#include "GameComponents/map/GameMap.h"
#include "GameComponents/map/MapCamera.h"
#include "GameComponents/map/ViewCache.h"
#include "support/DemoMission.h"
#include "support/ReferencePicture.h"
#include "support/TestUnitArchive.h"

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
const std::filesystem::path kReference = std::filesystem::path(VHT_TEST_DATA_DIR) / "demo/frame.png";
// The tanks of the demo list (their crews take the ids after each): three parked, and the two
// pairs of the battle group.
constexpr std::int32_t kTankIds[] = {1, 4, 7, 10, 13, 16, 19};

class UnitFrame : public enginetest::D3DRendererTest {
protected:
    UnitFrame() {
        Start(nullptr, enginetest::TestMode(42, kWidth, kHeight));
        testunits::RegisterTestUnitArchives();
        mission = std::make_unique<testsupport::DemoMission>(L"objects.xml", testsupport::DemoMission::ListFolder::TestData, renderer);
        mission->Activate();
        mission->Step(300);
        // Above and south of the tanks, looking north and down at them.
        camera.SetAspect(static_cast<float>(kWidth) / static_cast<float>(kHeight));
        camera.SetPerspective(0.9f, 1.0f, 600.0f);
        camera.SetView(math::vec3(-65.0f, 70.0f, -40.0f), math::vec3(0.0f, -0.6f, 1.0f), math::vec3(0.0f, 1.0f, 0.0f));
        camera.UpdateFrustum();
        sun.SetDirection(math::vec3(0.4f, -1.0f, 0.3f));
        view = &map::GameMap::Instance().GetView(map::GameMap::Instance().RegisterView(&camera));
    }
    ~UnitFrame() override {
        map::GameMap::Instance().ClearViews();
        mission.reset();
    }

    std::vector<std::uint32_t> Frame(bool objects) {
        map::GameMap& gameMap = map::GameMap::Instance();
        renderer->SetCamera(&camera);
        renderer->SetLight(&sun);
        gameMap.PrepareView(*view);
        renderer->Clear(render::Renderer::ClearColor | render::Renderer::ClearDepth, render::ColorValue{0, 0, 0, 1},
                        1.0f, 0);
        gameMap.Render(*view);
        if (objects) {
            view->UpdateAnimations();
            view->Render();
        }
        renderer->RenderFrame();
        return BackBufferPixels();
    }

    // The pixel where the point is drawn; false off screen.
    bool Project(const math::vec3& point, int& x, int& y) const {
        math::vec4 clip(point, 1.0f);
        clip.Transform(camera.ViewProjection);
        if (clip.w <= 0.0f) {
            return false;
        }
        x = static_cast<int>((clip.x / clip.w + 1.0f) * 0.5f * kWidth);
        y = static_cast<int>((1.0f - clip.y / clip.w) * 0.5f * kHeight);
        return x >= 0 && x < kWidth && y >= 0 && y < kHeight;
    }

    std::unique_ptr<testsupport::DemoMission> mission;
    map::MapCamera camera;
    render::DirLight sun;
    map::ViewCache* view = nullptr;
};

TEST_F(UnitFrame, EachTankInSightIsDrawnWhereItStandsAndTheFrameMatchesItsReference) {
    const std::vector<std::uint32_t> bare = Frame(false);
    const std::vector<std::uint32_t> drawn = Frame(true);
    std::int32_t shown = 0;
    std::int32_t hidden = 0;
    for (const std::int32_t id : kTankIds) {
        SCOPED_TRACE(id);
        const objects::GameObjectPtr tank = mission->Find(id);
        ASSERT_TRUE(tank);
        if ((tank->Flags & (objects::GameObject::Dead | objects::GameObject::Dying)) != 0) {
            continue;
        }
        const math::vec3 at = tank->CurrentState().Transformation.GetPosition() + math::vec3(0.0f, 1.0f, 0.0f);
        int x = 0;
        int y = 0;
        if (!Project(at, x, y)) {
            continue;
        }
        const std::size_t pixel = static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x);
        // An enemy the first player has not seen stays hidden in the fog.
        const bool drawable = tank->IsDrawable();
        (drawable ? shown : hidden) += 1;
        EXPECT_NE(testsupport::Within(drawn[pixel], bare[pixel], 8), drawable) << x << "," << y;
    }
    EXPECT_GE(shown, 2);
    EXPECT_GE(hidden, 1);
    testsupport::ExpectLooksAsReference(kReference, drawn, kWidth, kHeight);
}

}  // namespace
