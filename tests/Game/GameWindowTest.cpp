// The game window on the shipped demo mission, drawn by the Direct3D renderer on Mesa at
// 1024 x 768: the start through LoadMission with its notifications and its refusals, the picture
// after 20 frames against its reference, the player's units drawn where they stand, the bars over
// two selected tanks, the pause text, and the pick on the mission's own map and units.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <ostream>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "BaseComponents/StringTable.h"
#include "BaseComponents/math/RandomNG.h"
#include "BaseComponents/poly/Mounts.h"
#include "BaseComponents/poly/PolyContext_Impl_CRT.h"
#include "Engine/D3DRendererFixture.h"
#include "Engine/ShadowState.h"
#include "Engine/TextureLock.h"
#include "Engine/d3dTexture/d3dBaseTextureImpl.h"
#include "GUI/InterfaceScale.h"
#include "GUI/WindowManager.h"
#include "Engine/PassKey.h"
#include "Game/Interface/GameWindow.h"
#include "Game/Interface/GroundMarks.h"
#include "GameCommon/Mission.h"
#include "GameCommon/MissionType.h"
#include "GameComponents/GameObjects/core/GameObject.h"
#include "GameComponents/GameObjects/core/ObjectManager.h"
#include "GameComponents/GameObjects/core/Player.h"
#include "GameComponents/GameObjects/core/SeatRecords.h"
#include "GameComponents/GameObjects/units/Unit.h"
#include "GameComponents/managers/TimeManager.h"
#include "GameComponents/map/GameMap.h"
#include "GameComponents/map/MapInfo.h"
#include "GameComponents/map/ViewCache.h"
#include "GameWindowTestSupport.h"
#include "Network/Network.h"
#include "support/LogCapture.h"
#include "support/ReferencePicture.h"
#include "support/ShippedMedia.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using math::vec3;
using objects::GameObject;

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr std::int32_t kPlayer = 1;
constexpr std::int32_t kEnemy = 2;
const fs::path kReference = fs::path(VHT_TEST_DATA_DIR) / "Interface/game_1024x768.png";

using gamewindowtest::NotifiedRoot;

// The units of a player on the map, in the map's order.
std::vector<objects::GameObjectPtr> UnitsOf(std::int32_t player) {
    std::vector<objects::GameObjectPtr> units;
    map::GameMap::Instance().ObjectIndex.ForKinds(GameObject::KindUnit, GameObject::KindUnit, [&](map::MapObject* o) {
        auto* unit = static_cast<GameObject*>(o);
        if (unit->PlayerId == player && (unit->Flags & (GameObject::Dead | GameObject::Dying)) == 0) {
            units.emplace_back(unit);
        }
    });
    return units;
}

bool IsTank(const GameObject& unit) { return unit.DescName.find(L"Units/Tanks/") == 0; }

class GameWindowFrame : public enginetest::D3DRendererTest {
protected:
    GameWindowFrame() : m_log(m_work / "log.txt") {
        testsupport::MountShippedFolders({L"Descs/", L"Models/", L"ModelTextures/", L"Particles/", L"MapTextures/",
                                          L"Decals/", L"Scripts", L"Textures/", L"Sounds/"});
        poly::MountFolderTable(fs::path(VHT_SOURCE_DIR).wstring() + L"/Media", {{L"Missions/", L"Missions/"}});
        // The map's work folder, the game's working folder.
        poly::GetVFS().Mount(L"./", poly::PolyContext(new poly::PolyContext_Impl_CRT(m_work.Path().wstring() + L"/")));
        common::StringTable::Instance().Open((fs::path(VHT_SOURCE_DIR) / "Locale.lng").wstring());
        Start(nullptr, enginetest::TestMode(42, kWidth, kHeight));
        gui::WindowManager::Instance().GetQuadBatcher().Init();
        gui::InterfaceScale = 1.0f;
        mission.ShowMessageBoxes = false;
        // The turns run locally on a fixed step; the objects draw the same numbers every run.
        network::Network& net = network::Network::Instance();
        net.UseAdapter(nullptr);
        net.StartGame();
        mission.SetFixedStep(true);
        managers::TimeManager::Instance().SetEpoch(0);
        math::RandomNG::ClearHistory();
        math::RandomNG::Synchronous().SetSeed(1);
        window = std::make_unique<GameWindow>();
        window->SetOwner(&root);
        window->Create(gui::WindowCreateParams{gui::WindowOverlapped | gui::WindowVisible,
                                               gui::Rect(0, 0, kWidth, kHeight), nullptr, GameWindow::ControlId});
    }
    ~GameWindowFrame() override {
        // The window clears the mission as it goes.
        window.reset();
        gamewindowtest::ReleaseInterfaceAndClock();
    }

    bool LoadDemo() { return window->LoadMission(MissionCampaign, L"Demo", L"", poly::PolyContext()); }
    // The camera moved as a player moves it: from the east over the player's two tanks.
    void LookOverTheUnits() {
        mission.SetCameraView(vec3(-20.0f, 60.0f, 60.0f), math::Normalize(vec3(-80.0f, -54.0f, 0.0f)),
                              math::Normalize(vec3(-54.0f, 80.0f, 0.0f)));
    }

    // One frame as the game runs it: the clocks on by a tenth of a second, the due epochs, the
    // window's update, the shadow pass, the interface with the battlefield.
    void Step() {
        mission.StepTime(0.1f);
        mission.Advance();
        Draw();
    }
    // The frame's drawing alone, the clocks held.
    void Draw() {
        window->UpdateMission();
        window->RenderShadows();
        renderer->Clear(render::Renderer::ClearColor | render::Renderer::ClearDepth, render::ColorValue{0, 0, 0, 1},
                        1.0f, 0);
        gui::WindowManager::Instance().Render();
        renderer->RenderFrame();
    }
    std::vector<std::uint32_t> Frame() {
        Step();
        return BackBufferPixels();
    }
    // The same view of the ground alone.
    std::vector<std::uint32_t> BareFrame() {
        renderer->SetCamera(&mission.MainCamera);
        renderer->Clear(render::Renderer::ClearColor | render::Renderer::ClearDepth, render::ColorValue{0, 0, 0, 1},
                        1.0f, 0);
        map::GameMap::Instance().Render(*mission.MainView);
        renderer->RenderFrame();
        return BackBufferPixels();
    }

    // The pixel where the point is drawn; false off screen.
    bool Project(const vec3& point, int& x, int& y) const {
        math::vec4 clip(point, 1.0f);
        clip.Transform(mission.MainCamera.ViewProjection);
        if (clip.w <= 0.0f) {
            return false;
        }
        x = static_cast<int>((clip.x / clip.w + 1.0f) * 0.5f * kWidth);
        y = static_cast<int>((1.0f - clip.y / clip.w) * 0.5f * kHeight);
        return x >= 0 && x < kWidth && y >= 0 && y < kHeight;
    }
    static vec3 Centre(const GameObject& unit) {
        return unit.CurrentState().Transformation.GetPosition() + vec3(0.0f, 1.0f, 0.0f);
    }
    static std::uint32_t At(const std::vector<std::uint32_t>& pixels, int x, int y) {
        return pixels[static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x)];
    }
    // Pixels within `tolerance` of the colour in the square of half size `r` around (x, y).
    static int CountNear(const std::vector<std::uint32_t>& pixels, int x, int y, int r, std::uint32_t colour,
                         int tolerance) {
        int count = 0;
        for (int j = std::max(0, y - r); j < std::min(kHeight, y + r); ++j) {
            for (int i = std::max(0, x - r); i < std::min(kWidth, x + r); ++i) {
                count += testsupport::Within(At(pixels, i, j), colour, tolerance) ? 1 : 0;
            }
        }
        return count;
    }

    // The pointer over the client point, the window under it.
    void PointAt(float x, float y) {
        gui::WindowManager::Instance().UpdateHover(gui::Point(x, y));
        window->SetMousePosition(x, y);
        window->RefreshPick();
    }

    testsupport::TempDir m_work;
    testsupport::LogCapture m_log;
    Mission& mission = Mission::Instance();
    NotifiedRoot root;
    std::unique_ptr<GameWindow> window;
};

TEST_F(GameWindowFrame, TheDemoMissionStartsWithItsNotificationsAndThePlayersView) {
    ASSERT_TRUE(LoadDemo()) << m_log.Contents();
    EXPECT_EQ(root.Codes, (std::vector<int>{GameWindow::NotifyMapLoaded, GameWindow::NotifyPlayersLoaded,
                                            GameWindow::NotifyInterfaceReady}));
    EXPECT_EQ(mission.Name, L"Demo");
    EXPECT_EQ(render::g_renderer->GetLight(), &mission.MainLight);
    // The camera on the whole viewport, at the player's default view.
    EXPECT_FLOAT_EQ(mission.MainCamera.Aspect, static_cast<float>(kWidth) / kHeight);
    const math::CameraPosition& start = managers::GetCurrentPlayer()->DefaultCameraPosition;
    const vec3 dir = math::Normalize(start.Dir);
    EXPECT_NEAR((math::Normalize(mission.MainCamera.Dir) - dir).Length(), 0.0f, 0.05f);
    EXPECT_EQ(window->GetHoverObject()->GetId(), 0);
    EXPECT_EQ(managers::TimeManager::Instance().ProcessedEpoch, -1);  // started: the first advance runs epoch 0
}

TEST_F(GameWindowFrame, WhatLoadsNoMissionReportsAndReturnsFalseWithoutANotification) {
    struct Case {
        const wchar_t* file;
        const wchar_t* saved;
        const char* logged;
    };
    for (const Case c : {Case{L"NoSuchMission", L"", "NoSuchMission"}, Case{L"../Demo", L"", "no mission name"},
                         Case{L"Demo", L"slot1.sav", "The saved game slot1.sav has no folder"}}) {
        SCOPED_TRACE(testing::Message() << c.logged);
        EXPECT_FALSE(window->LoadMission(MissionCampaign, c.file, c.saved, poly::PolyContext()));
        EXPECT_FALSE(mission.IsLoaded());
        EXPECT_TRUE(root.Codes.empty());
        EXPECT_NE(m_log.Contents().find(c.logged), std::string::npos) << m_log.Contents();
    }
    // Updating and drawing with no mission do nothing.
    window->UpdateMission();
    window->RenderShadows();
    Frame();
}

TEST_F(GameWindowFrame, After20FramesThePlayersUnitsStandDrawnAndThePictureMatchesItsReference) {
    ASSERT_TRUE(LoadDemo());
    LookOverTheUnits();
    for (int i = 0; i < 19; ++i) {
        Step();
    }
    const std::vector<std::uint32_t> drawn = Frame();
    const std::vector<std::uint32_t> bare = BareFrame();
    std::vector<std::pair<int, int>> shown;
    for (const objects::GameObjectPtr& unit : UnitsOf(kPlayer)) {
        int x = 0;
        int y = 0;
        if (!unit->IsDrawable() || !Project(Centre(*unit), x, y)) {
            continue;
        }
        shown.emplace_back(x, y);
        EXPECT_FALSE(testsupport::Within(At(drawn, x, y), At(bare, x, y), 8)) << unit->Id << " at " << x << "," << y;
    }
    EXPECT_GE(shown.size(), 2u);
    testsupport::ExpectLooksAsReference(kReference, drawn, kWidth, kHeight);

    // The units are lit by the mission's main light: turned away from them, the square about
    // each is darker.
    const vec3 sun = mission.MainLight.Dir;
    mission.MainLight.SetDirection(-sun);
    const std::vector<std::uint32_t> away = Frame();
    mission.MainLight.SetDirection(sun);
    const auto brightness = [](const std::vector<std::uint32_t>& pixels, int x, int y) {
        int sum = 0;
        for (int j = y - 6; j <= y + 6; ++j) {
            for (int i = x - 6; i <= x + 6; ++i) {
                const std::uint32_t pixel = At(pixels, std::clamp(i, 0, kWidth - 1), std::clamp(j, 0, kHeight - 1));
                sum += static_cast<int>((pixel & 0xff) + ((pixel >> 8) & 0xff) + ((pixel >> 16) & 0xff));
            }
        }
        return sum;
    };
    for (const auto& [x, y] : shown) {
        EXPECT_GT(brightness(drawn, x, y), brightness(away, x, y)) << "at " << x << "," << y;
    }
}

TEST_F(GameWindowFrame, TwoSelectedTanksShowGreenBarsAndPauseShowsItsText) {
    ASSERT_TRUE(LoadDemo());
    LookOverTheUnits();
    Step();
    std::vector<map::MapObjectPtr> tanks;
    for (const objects::GameObjectPtr& unit : UnitsOf(kPlayer)) {
        int x = 0;
        int y = 0;
        if (tanks.size() < 2 && IsTank(*unit) && unit->IsDrawable() && Project(unit->GetTopPosition(), x, y)) {
            tanks.emplace_back(unit.get());
        }
    }
    ASSERT_EQ(tanks.size(), 2u);
    const std::vector<std::uint32_t> plain = Frame();
    map::GameMap::Instance().SetSelection(tanks);
    const std::vector<std::uint32_t> selected = Frame();
    for (const map::MapObjectPtr& tank : tanks) {
        int x = 0;
        int y = 0;
        ASSERT_TRUE(Project(static_cast<GameObject&>(*tank).GetTopPosition(), x, y));
        SCOPED_TRACE(tank->GetId());
        EXPECT_GE(CountNear(selected, x, y, 40, GameWindow::HealthGreen, 20),
                  CountNear(plain, x, y, 40, GameWindow::HealthGreen, 20) + 6);
    }

    // The pause text, yellow and half transparent, in the middle of the screen; gone again on
    // resuming. Locked input (a movie) pauses nothing.
    const auto yellow = [](const std::vector<std::uint32_t>& pixels) {
        int count = 0;
        for (int y = kHeight / 2 - 15; y < kHeight / 2 + 15; ++y) {
            for (int x = kWidth / 2 - 40; x < kWidth / 2 + 40; ++x) {
                const std::uint32_t p = At(pixels, x, y);
                const int r = int((p >> 16) & 0xff), g = int((p >> 8) & 0xff), b = int(p & 0xff);
                count += (r > b + 60 && g > b + 60) ? 1 : 0;
            }
        }
        return count;
    };
    window->SetInputLocked(true);
    window->TogglePause();
    EXPECT_FALSE(window->IsPaused());
    window->SetInputLocked(false);
    window->TogglePause();
    EXPECT_TRUE(window->IsPaused());
    EXPECT_TRUE(mission.IsPaused());
    const int paused = yellow(Frame());
    window->TogglePause();
    EXPECT_FALSE(mission.IsPaused());
    const int resumed = yellow(Frame());
    EXPECT_GT(paused, resumed + 30) << paused << " " << resumed;
}

TEST_F(GameWindowFrame, ThePickFindsTheGroundOwnUnitsNeverAHiddenEnemyAndWaterIsNoPlaceForATank) {
    ASSERT_TRUE(LoadDemo());
    LookOverTheUnits();
    Step();
    // The ground under the pointer.
    PointAt(512, 700);
    ASSERT_TRUE(window->IsPickedPointValid());
    vec3 ground;
    ASSERT_TRUE(map::GameMap::Instance().IntersectTerrain(window->PickRay(512, 700), ground, 0));
    EXPECT_NEAR((window->GetPickedPoint() - ground).Length(), 0.0f, 1e-3f);

    // Over one of the player's tanks it hovers and is highlighted; over the ground again nothing.
    objects::GameObjectPtr tank;
    int x = 0;
    int y = 0;
    for (const objects::GameObjectPtr& unit : UnitsOf(kPlayer)) {
        if (!tank && IsTank(*unit) && unit->IsDrawable() && Project(Centre(*unit), x, y)) {
            tank = unit;
        }
    }
    ASSERT_TRUE(tank);
    PointAt(static_cast<float>(x), static_cast<float>(y));
    EXPECT_EQ(window->GetHoverObject().get(), tank.get());
    EXPECT_EQ(window->GetHoverObjectInWindow().get(), tank.get());
    EXPECT_NE(tank->Flags & GameObject::Highlighted, 0u);
    PointAt(512, 700);
    EXPECT_EQ(window->GetHoverObject()->GetId(), 0);
    EXPECT_EQ(tank->Flags & GameObject::Highlighted, 0u);

    // The enemy the player does not see: the camera looks at it, the pointer on it, no hover.
    objects::GameObjectPtr hidden;
    for (const objects::GameObjectPtr& unit : UnitsOf(kEnemy)) {
        if (!hidden && !unit->IsDrawable()) {
            hidden = unit;
        }
    }
    ASSERT_TRUE(hidden);
    mission.LookAtPoint(hidden->CurrentState().Transformation.GetPosition());
    Step();
    ASSERT_TRUE(Project(Centre(*hidden), x, y));
    PointAt(static_cast<float>(x), static_cast<float>(y));
    EXPECT_TRUE(window->IsPickedPointValid());
    EXPECT_EQ(window->GetHoverObject()->GetId(), 0);

    // The tank selected: the ground under it is a destination, the water is not.
    map::GameMap::Instance().SetSelection({map::MapObjectPtr(tank.get())});
    mission.LookAtPoint(tank->CurrentState().Transformation.GetPosition());
    Step();
    ASSERT_TRUE(Project(tank->CurrentState().Transformation.GetPosition() + vec3(8.0f, 0.0f, 0.0f), x, y));
    PointAt(static_cast<float>(x), static_cast<float>(y));
    EXPECT_FALSE(window->IsPointUnreachable());
    // The river west of the tanks: somewhere in view its bed lies well under the sea.
    mission.LookAtPoint(vec3(-194.0f, 0.0f, 60.0f));
    Step();
    const float sea = map::MapInfo::Instance().SeaLevel;
    bool water = false;
    for (int j = 0; j < kHeight && !water; j += 16) {
        for (int i = 0; i < kWidth && !water; i += 16) {
            PointAt(static_cast<float>(i), static_cast<float>(j));
            float height = 0.0f;
            water = window->IsPickedPointValid() &&
                    map::GameMap::Instance().GetGroundHeight(window->GetPickedPoint(), height) && height < sea - 1.0f;
        }
    }
    ASSERT_TRUE(water) << "no water in view";
    EXPECT_TRUE(window->IsPointUnreachable());
}

TEST_F(GameWindowFrame, EachUnitShowsItsPlayersColourOnTheGroundAndASelectedOneAGreenRing) {
    ASSERT_TRUE(LoadDemo());
    Step();
    const auto tankOf = [&](std::int32_t player) {
        for (const objects::GameObjectPtr& unit : UnitsOf(player)) {
            if (IsTank(*unit)) {
                return unit;
            }
        }
        return objects::GameObjectPtr();
    };
    const objects::GameObjectPtr own = tankOf(kPlayer);
    const objects::GameObjectPtr enemy = tankOf(kEnemy);
    ASSERT_TRUE(own && enemy);
    enemy->Flags |= GameObject::Visible | GameObject::Seen;
    const std::uint32_t blue = GameWindow::PlayerColour(*own->GetPlayer()).ToARGB();
    const std::uint32_t red = GameWindow::PlayerColour(*enemy->GetPlayer()).ToARGB();
    ASSERT_NE(blue, red);
    // The pixels of a colour in the square around the tank's feet, the camera looking at it.
    const auto around = [&](const objects::GameObjectPtr& tank, std::uint32_t colour) {
        mission.LookAtPoint(tank->CurrentState().Transformation.GetPosition());
        const std::vector<std::uint32_t> pixels = Frame();
        int x = 0;
        int y = 0;
        EXPECT_TRUE(Project(tank->CurrentState().Transformation.GetPosition(), x, y));
        return CountNear(pixels, x, y, 60, colour, 40);
    };
    EXPECT_GT(around(own, blue), 30);
    EXPECT_LT(around(own, red), 5);
    EXPECT_GT(around(enemy, red), 30);
    EXPECT_LT(around(enemy, blue), 5);

    const std::uint32_t green = 0xff00ff00;
    const int plain = around(own, green);
    map::GameMap::Instance().SetSelection({map::MapObjectPtr(own.get())});
    EXPECT_GT(around(own, green), plain + 30);
}

TEST_F(GameWindowFrame, AFrameOfTheSameViewDrawsTheRingsWithoutWritingTheirMeshAgain) {
    ASSERT_TRUE(LoadDemo());
    LookOverTheUnits();
    Step();
    const GroundMarkContainer* rings = window->GetGroundMarks();
    ASSERT_TRUE(rings != nullptr);
    const std::size_t count = rings->GetRings().size();
    ASSERT_GT(count, 0u);
    const auto meshKey = [&] {
        render::PassKey key;
        rings->GetChunks().front()->GetMesh()->AddToKey(key);
        return key;
    };
    const render::PassKey written = meshKey();
    Draw();
    EXPECT_EQ(rings->GetRings().size(), count);
    EXPECT_TRUE(meshKey() == written);
    // A unit in view selected: its green ring joins the others.
    objects::GameObjectPtr own;
    for (const objects::GameObjectPtr& unit : UnitsOf(kPlayer)) {
        if (!own && unit->IsDrawable() && mission.MainView->Units.Contains(unit.get())) {
            own = unit;
        }
    }
    ASSERT_TRUE(own);
    map::GameMap::Instance().SetSelection({map::MapObjectPtr(own.get())});
    Draw();
    EXPECT_EQ(rings->GetRings().size(), count + 1);
    EXPECT_FALSE(meshKey() == written);
}

// Pixels that differ between two pictures of the view.
std::size_t Differing(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
    if (a.size() != b.size()) {
        return std::max(a.size(), b.size());
    }
    std::size_t count = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        count += a[i] != b[i] ? 1 : 0;
    }
    return count;
}

TEST_F(GameWindowFrame, AGroundThatStandsStillIsKeptAndCopiedAndWhatChangesOnItDrawsItAgain) {
    // As the game's window does once it has a renderer: the map's fog of war is drawn.
    map::RegisterWarFogSource();
    ASSERT_TRUE(LoadDemo());
    LookOverTheUnits();
    Step();
    // A frame with its clocks held, the ground kept or drawn every time.
    const auto drawn = [&](bool layer) {
        renderer->EnableGroundLayer(layer);
        Draw();
        return BackBufferPixels();
    };
    const auto counts = [&] { return renderer->GetGroundLayerCounts(); };
    // Standing still: drawn as usual, then drawn first and kept, then copied, each frame the
    // picture drawn without the layer.
    const auto standsStill = [&](const std::string& what) {
        const std::vector<std::uint32_t> expected = drawn(false);
        const auto before = counts();
        for (int frame = 0; frame < 3; ++frame) {
            EXPECT_EQ(Differing(drawn(true), expected), 0u) << what << ", frame " << frame;
        }
        EXPECT_EQ(counts().Drawn, before.Drawn + 1) << what;
        EXPECT_EQ(counts().Kept, before.Kept + 1) << what;
        EXPECT_EQ(counts().Copied, before.Copied + 1) << what;
        return expected;
    };
    std::vector<std::uint32_t> last = standsStill("the opening view");

    const objects::GameObjectPtr tank = UnitsOf(kPlayer).front();
    map::GameMap& gameMap = map::GameMap::Instance();
    const struct {
        const char* what;
        std::function<void()> change;
    } changes[] = {
        {"the camera turned", [&] { mission.LookAtPoint(tank->CurrentState().Transformation.GetPosition()); }},
        {"a tank moved, with its shadow and its ring",
         [&] {
             auto& unit = static_cast<objects::Unit&>(*tank);
             unit.CurrentUnitState().RenderTransform.Matrix.m[3][0] += 3.0f;
             unit.NextUnitState().RenderTransform.Matrix.m[3][0] += 3.0f;
             unit.Flags |= GameObject::RenderPlacementStale;
             objects::SeatRecords::Changed();
         }},
        {"the tank selected", [&] { gameMap.SetSelection({map::MapObjectPtr(tank.get())}); }},
        {"the fog of war over everything",
         [&] {
             const render::TexturePtr fog = gameMap.GetWarFogTexture();
             ASSERT_TRUE(fog);
             const render::TextureLock lock(fog, render::LockWrite);
             for (std::int32_t z = 0; z < lock.Height(); ++z) {
                 for (std::int32_t x = 0; x < lock.Width(); ++x) {
                     *lock.Texel(x, z) = 0;
                 }
             }
         }},
        {"craters in view, after twenty steps of the battle",
         [&] {
             const vec3 at = tank->CurrentState().Transformation.GetPosition();
             for (int i = 0; i < 8; ++i) {
                 const float a = 0.785f * static_cast<float>(i);
                 gameMap.AddTerrainDecal(L"crater.dcd", at + vec3(7.0f * std::cos(a), 0.0f, 7.0f * std::sin(a)), 3.0f,
                                         0.0f);
             }
             // Cut from the ground over the next frames.
             for (int frame = 0; frame < 20; ++frame) {
                 Step();
             }
             LookOverTheUnits();
             Draw();
             mission.LookAtPoint(at);
         }},
    };
    for (const auto& [what, change] : changes) {
        const auto before = counts();
        change();
        // The kept layer is not copied over what changed.
        const std::vector<std::uint32_t> after = drawn(true);
        EXPECT_EQ(counts().Copied, before.Copied) << what;
        const std::vector<std::uint32_t> expected = standsStill(what);
        EXPECT_EQ(Differing(after, expected), 0u) << what;
        EXPECT_GT(Differing(expected, last), 100u) << what << " changed nothing to see";
        last = expected;
    }
}

// The work of a frame as the device saw it.
struct FrameWork {
    std::uint64_t draws = 0;
    std::uint64_t primitives = 0;
};
std::ostream& operator<<(std::ostream& out, const FrameWork& w) {
    return out << w.draws << " draws of " << w.primitives << " primitives";
}

TEST_F(GameWindowFrame, TwentyMinutesOfTheDemosBattleLeaveTheFrameOfTheSameViewAsCheapAndAnHoursCratersCostNoMoreThanTheNewest) {
    ASSERT_TRUE(LoadDemo());
    const auto measure = [&] {
        Calls();
        Step();
        FrameWork work;
        for (const d3d9::test::DeviceCall& call : Calls()) {
            // The primitive count's place among each draw's logged arguments.
            const std::size_t at = call.method == "DrawPrimitive"            ? 2
                                   : call.method == "DrawIndexedPrimitive"   ? 3
                                   : call.method == "DrawPrimitiveUP"        ? 1
                                   : call.method == "DrawIndexedPrimitiveUP" ? 3
                                                                             : 0;
            if (at != 0) {
                ++work.draws;
                work.primitives += call.args[at];
            }
        }
        return work;
    };
    for (int i = 0; i < 5; ++i) {
        Step();
    }
    const FrameWork start = measure();
    const std::size_t units = UnitsOf(kPlayer).size() + UnitsOf(kEnemy).size();
    const vec3 target = mission.MainView->Target;
    // The battle goes on between frames as the game runs it; the last frames draw it again.
    for (int epoch = 0; epoch < 20 * 60 * 10; ++epoch) {
        mission.StepTime(0.1f);
        mission.Advance();
        window->UpdateMission();
    }
    EXPECT_LT(UnitsOf(kPlayer).size() + UnitsOf(kEnemy).size(), units) << "twenty minutes of battle and nobody destroyed";
    const FrameWork fought = measure();
    EXPECT_LE(fought.draws * 2, start.draws * 3) << "from " << start << " to " << fought;
    EXPECT_LE(fought.primitives * 2, start.primitives * 3) << "from " << start << " to " << fought;
    // An hour of three tanks shelling the ground in view: a crater every four seconds each.
    map::GameMap& gameMap = map::GameMap::Instance();
    math::RandomNG scatter;
    scatter.SetSeed(7);
    for (int i = 0; i < 3 * 900; ++i) {
        const vec3 at(target.x + scatter.RandomSymmetric(40.0f), 0.0f, target.z + scatter.RandomSymmetric(40.0f));
        gameMap.AddTerrainDecal(L"crater.dcd", at, 1.5f, scatter.RandomHalf(3.0f));
    }
    // Cut from the ground a few at a time, within the frames' budget.
    for (int i = 0; i < 60; ++i) {
        Step();
    }
    const FrameWork end = measure();
    EXPECT_LE(gameMap.Decals.GameDecals.size(), map::DecalContainer::MaxGameDecals);
    // The hour's craters cost what the newest of them can, however many fell: about 35 triangles
    // each of the 64 kept, 1.55 times the start's primitives in all.
    EXPECT_LE(end.draws * 2, start.draws * 3) << "from " << start << " to " << end;
    EXPECT_LE(end.primitives * 5, start.primitives * 8) << "from " << start << " to " << end << " after " << fought;
}

// The shadow map's depths as its receivers sample them, from a map that keeps them in its colour.
std::vector<float> ShadowDepths() {
    const render::TexturePtr& map = render::g_renderer->GetShadowState().GetShadowMap();
    auto* impl = dynamic_cast<render::d3dRender::d3dBaseTextureImpl*>(map->GetImpl().get());
    EXPECT_TRUE(impl != nullptr && !impl->IsReadFromDepth());
    if (impl == nullptr) {
        return {};
    }
    d3d9::IDirect3DSurface9* target = impl->GetRenderSurface(render::TextureLayer{});
    d3d9::D3DSURFACE_DESC desc{};
    target->GetDesc(&desc);
    d3d9::IDirect3DDevice9* device = static_cast<render::d3dRender::d3dRenderer*>(render::g_renderer)->GetDevice();
    render::d3dRender::ComPtr<d3d9::IDirect3DSurface9> copy;
    EXPECT_EQ(device->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format, d3d9::D3DPOOL_SYSTEMMEM,
                                                  copy.Put(), nullptr),
              d3d9::D3D_OK);
    EXPECT_EQ(device->GetRenderTargetData(target, copy.Get()), d3d9::D3D_OK);
    d3d9::D3DLOCKED_RECT locked{};
    EXPECT_EQ(copy->LockRect(&locked, nullptr, d3d9::D3DLOCK_READONLY), d3d9::D3D_OK);
    std::vector<float> depths(std::size_t(desc.Width) * desc.Height);
    for (d3d9::UINT y = 0; y < desc.Height; ++y) {
        std::memcpy(&depths[y * desc.Width], static_cast<const std::uint8_t*>(locked.pBits) + y * locked.Pitch,
                    desc.Width * sizeof(float));
    }
    copy->UnlockRect();
    return depths;
}

// The map's fog as the renderer asks it, but answering for clear places only when told to.
class FogAsked final : public render::WarFogSource {
public:
    float GetMapSize() const override { return map::MapInfo::Instance().MapSize; }
    render::TexturePtr GetWarFogTexture() const override { return map::GameMap::Instance().GetWarFogTexture(); }
    bool IsSeenThroughout(float x0, float z0, float x1, float z1) const override {
        const bool seen = map::GameMap::Instance().Visibility.IsSeenThroughout(x0, z0, x1, z1);
        ++asks;
        clearAnswers += seen;
        return answers && seen;
    }
    bool answers = true;
    mutable int asks = 0;
    mutable int clearAnswers = 0;
};

TEST_F(GameWindowFrame, DrawsWhereTheFogIsClearLeaveItsReadOutAndThePictureAsItWas) {
    FogAsked fog;
    renderer->SetWarFogSource(&fog);
    ASSERT_TRUE(LoadDemo());
    LookOverTheUnits();
    for (int i = 0; i < 5; ++i) {
        Step();
    }
    // Ground and units both under the fog and clear of it.
    Draw();
    const std::vector<std::uint32_t> twins = BackBufferPixels();
    EXPECT_GT(fog.clearAnswers, 0);
    fog.answers = false;
    Draw();
    const std::vector<std::uint32_t> reads = BackBufferPixels();
    renderer->SetWarFogSource(nullptr);
    EXPECT_LT(fog.clearAnswers, fog.asks) << "some draws lie under the fog";
    EXPECT_TRUE(twins == reads);
}

TEST_F(GameWindowFrame, AShadowPassWhoseCastersLightAndMapDidNotChangeLeavesTheMapAsARedrawWouldLeaveIt) {
    // The map of depths in a float colour, which reads back (a depth texture does not); the
    // depth texture's passes are left as they are by the same key.
    d3d9::test::RefuseFormat(d3d9::D3DFMT_D32F_LOCKABLE);
    ASSERT_TRUE(LoadDemo());
    LookOverTheUnits();
    Step();
    const std::vector<objects::GameObjectPtr> units = UnitsOf(kPlayer);
    const auto tank = std::find_if(units.begin(), units.end(), [](const auto& unit) { return IsTank(*unit); });
    ASSERT_NE(tank, units.end());
    auto& unit = static_cast<objects::Unit&>(**tank);
    ASSERT_TRUE(unit.Model.Model && !unit.Model.Model->Groups.empty() && unit.Model.Model->RootBone);
    render::ShadowState& shadow = renderer->GetShadowState();
    map::GameMap& gameMap = map::GameMap::Instance();
    objects::GameObjectPtr added;
    // A frame with the clocks held: whether its shadow pass drew the map.
    const auto pass = [&] {
        const std::uint64_t drawn = shadow.DrawnPasses;
        Draw();
        return shadow.DrawnPasses != drawn;
    };
    const auto nudge = [&](float& value) { value = std::nextafter(value, 2.0f * value + 1.0f); };
    struct Case {
        const char* what;
        std::function<void()> change;
        bool draws;
    };
    const Case cases[] = {
        {"nothing changed", [] {}, false},
        {"a tank moved by one ulp",
         [&] {
             nudge(unit.CurrentUnitState().RenderTransform.Matrix.m[3][0]);
             nudge(unit.NextUnitState().RenderTransform.Matrix.m[3][0]);
             unit.Flags |= GameObject::RenderPlacementStale;
         },
         true},
        {"nothing changed after the move", [] {}, false},
        {"a bone turned", [&] { unit.Model.RotateBone(unit.Model.Model->RootBone->Id, vec3(0, 1, 0), 1e-4f); }, true},
        {"a frame group hidden",
         [&] {
             unit.Model.SetFrameGroupVisible(0, !unit.Model.IsFrameGroupVisible(0));
             unit.Model.Update();
         },
         true},
        {"a tank hidden", [&] { unit.Flags &= ~(GameObject::Visible | GameObject::Drawable); }, true},
        {"a tank shown again", [&] { unit.Flags |= GameObject::Visible | GameObject::Drawable; }, true},
        {"a tank added",
         [&] {
             managers::ObjectManager& manager = managers::ObjectManager::Instance();
             const vec3 at = unit.CurrentState().Transformation.GetPosition() + vec3(4.0f, 0.0f, 0.0f);
             added = manager.CreateObject(L"Units/Tanks/tank_light.dsc", managers::GetCurrentPlayer(),
                                          objects::Transformation(at, math::AxisY, 0.0f));
             added->Flags |= GameObject::Visible | GameObject::Seen;
             gameMap.AddObject(map::MapObjectPtr(added.get()));
             gameMap.FlushAddedObjects();
             mission.RefreshMainView(false);
         },
         true},
        {"nothing changed with the tank added", [] {}, false},
        {"the tank removed",
         [&] {
             gameMap.RemoveObject(map::MapObjectPtr(added.get()));
             mission.RefreshMainView(false);
         },
         true},
        {"the sun turned",
         [&] { mission.MainLight.SetDirection(math::Normalize(mission.MainLight.Dir + vec3(0.01f, 0.0f, 0.0f))); },
         true},
        {"the view moved",
         [&] {
             mission.SetCameraView(vec3(-20.0f, 60.0f, 62.0f), math::Normalize(vec3(-80.0f, -54.0f, 0.0f)),
                                   math::Normalize(vec3(-54.0f, 80.0f, 0.0f)));
         },
         true},
        {"the device lost and reset",
         [&] {
             renderer->OnDeviceLost();
             EXPECT_TRUE(renderer->OnDeviceReset());
             // The reset's frame starts from the device's first states, the next from the frame's.
             pass();
         },
         true},
        {"the map made anew", [&] { shadow.CreateShadowMap(); }, true},
        {"nothing changed at last", [] {}, false},
    };
    pass();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        EXPECT_EQ(pass(), c.draws);
        // The frame after finds nothing changed: what it leaves is what a redraw draws.
        EXPECT_FALSE(pass());
        const std::vector<float> kept = ShadowDepths();
        shadow.ForgetDrawnMap();
        EXPECT_TRUE(pass());
        EXPECT_TRUE(kept == ShadowDepths());
    }
}

TEST(GameWindowKeys, TabWithoutAltAndEnterStayWithTheWindow) {
    GameWindow window;
    struct Case {
        int type;
        int key;
        int flags;
        bool taken;
    };
    for (const Case c : {Case{gui::MsgKeyDown, GameWindow::KeyTab, 0, true},
                         Case{gui::MsgKeyDown, GameWindow::KeyTab, gui::ModAlt, false},
                         Case{gui::MsgKeyDown, GameWindow::KeyEnter, 0, true},
                         Case{gui::MsgKeyUp, GameWindow::KeyEnter, 0, false},
                         Case{gui::MsgKeyDown, 30, 0, false}}) {
        gui::Message message;
        message.Type = c.type;
        message.Data = gui::MsgDataPtr(new gui::DefKeyData(0, 0, c.key, c.flags));
        EXPECT_EQ(window.PreTranslateMessage(message), c.taken) << c.type << " " << c.key << " " << c.flags;
    }
}

}  // namespace
