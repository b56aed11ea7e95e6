// The minimap of the demo mission started from the menu in the started application, drawn by the
// Direct3D renderer on Mesa at 1024 x 768, with the player's clicks pushed into the window
// manager: its two forms in the bottom-left corner, the local view and the whole map with its
// grid against their reference pictures, the camera centred by a left click, the selection sent
// by a right click with its marker, the armed ground attack, and a locked camera that takes no
// clicks. Orders are read as the records the paused turn keeps.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <list>
#include <set>
#include <vector>

#include "Engine/D3DRendererFixture.h"
#include "Engine/LockedLevel.h"
#include "Engine/Renderer.h"
#include "Engine/Texture.h"
#include "Engine/sound/AudioDevice.h"
#include "Engine/sound/SoundManager.h"
#include "Engine/sound/SoundScheme.h"
#include "GUI/MultiButton.h"
#include "GUI/PatternLineEffect.h"
#include "GUI/QuadBatcher.h"
#include "GUI/WindowManager.h"
#include "Game/Interface/ButtonsDialog.h"
#include "Game/Interface/GameWindow.h"
#include "Game/Interface/MapViewDrawing.h"
#include "Game/Interface/MapViewProjection.h"
#include "Game/Interface/MinimapDialog.h"
#include "GameCommon/Mission.h"
#include "GameComponents/GameObjects/core/GameObject.h"
#include "GameComponents/GameObjects/core/NetCommand.h"
#include "GameComponents/map/GameMap.h"
#include "GameComponents/map/MapInfo.h"
#include "MissionStartSupport.h"
#include "support/LoopbackAudio.h"
#include "support/ReferencePicture.h"

namespace {

namespace fs = std::filesystem;
using math::vec3;

const fs::path kLocalReference = fs::path(VHT_TEST_DATA_DIR) / "Interface/minimap_local.png";
const fs::path kWholeReference = fs::path(VHT_TEST_DATA_DIR) / "Interface/minimap_whole.png";

// The demo's first player's light tanks, an enemy rifleman and the first player's sapper.
constexpr std::int32_t kTank = 1;
constexpr std::int32_t kSecondTank = 4;
constexpr std::int32_t kEnemy = 84;
constexpr std::int32_t kSapper = 172;
constexpr std::uint32_t kSeenFlags =
    objects::GameObject::Visible | objects::GameObject::Drawable | objects::GameObject::Cargo;

class Minimap : public missiontest::MissionStart {
protected:
    void SetUp() override {
        // The interface's sounds play on the loopback device.
        if (!testsupport::LimitOpenALSources(0, dir.Path())) {
            GTEST_SKIP() << "OpenAL runs with another source limit in this process";
        }
        sound::AudioDevice::Instance().SetAlcApi(&alc);
        moreMedia = kMapViewMedia;
        ini = "[Game]\nLogFile=game.log\n[StrategicMap]\nGridColor=1, 0.5, 0, 1\nPatternID=2\n";
        MissionStart::SetUp();
        StartDemo();
        ASSERT_NE(Window(), nullptr);
        minimap = Window()->GetMinimap();
        ASSERT_NE(minimap, nullptr);
        // Paused, the records wait in the turn's list.
        Window()->TogglePause();
        LookAt(Position(kTank));
    }
    void TearDown() override {
        mission.CameraLocked = false;
        MissionStart::TearDown();
        sound::AudioDevice::Instance().SetAlcApi(nullptr);
    }

    TacticalMapWindow& View() { return minimap->GetView(); }
    static map::MapObjectPtr Object(std::int32_t id) { return map::GameMap::Instance().GetObject(id); }
    static objects::GameObject& Game(std::int32_t id) { return dynamic_cast<objects::GameObject&>(*Object(id)); }
    static vec3 Position(std::int32_t id) { return Object(id)->CurrentState().Transformation.GetPosition(); }
    void Select(std::initializer_list<std::int32_t> ids) {
        std::vector<map::MapObjectPtr> list;
        for (const std::int32_t id : ids) {
            list.push_back(Object(id));
        }
        map::GameMap::Instance().SetSelection(list);
        Window()->GetOrdersPanel()->UpdateButtons();
    }
    // The camera 60 above and 40 south of the point, looking at it.
    void LookAt(const vec3& point) {
        const vec3 eye = point + vec3(0.0f, 60.0f, -40.0f);
        mission.SetCameraView(eye, math::Normalize(point - eye), math::Normalize(vec3(0.0f, 40.0f, 60.0f)));
        Frames(2);
    }
    // The screen pixel of a view point of the minimap.
    gui::Point PixelOf(const gui::Point& view) {
        const gui::Rect& r = View().GetScreenRect();
        return gui::Point(r.Left + std::trunc(r.Width() * view.X), r.Top + std::trunc(r.Height() * view.Y));
    }
    gui::Point PixelOf(const vec3& world) { return PixelOf(View().GetProjection()->WorldToView(world)); }
    // One frame of the application, then drawn again without presenting it, read back.
    std::vector<std::uint32_t> Draw() {
        Frames(1);
        return Picture();
    }
    std::vector<std::uint32_t> Picture() {
        m_renderer->Clear(render::Renderer::ClearColor | render::Renderer::ClearDepth, render::ColorValue{0, 0, 0, 1},
                          1.0f, 0);
        gui::WindowManager::Instance().Render();
        m_renderer->RenderFrame();
        return enginetest::BackBufferPixels(m_renderer->GetDevice());
    }
    // The minimap panel's pixels out of a frame of the screen.
    std::vector<std::uint32_t> PanelPixels(const std::vector<std::uint32_t>& frame, int& width, int& height) {
        const gui::Rect& r = minimap->GetScreenRect();
        width = int(r.Width());
        height = int(r.Height());
        std::vector<std::uint32_t> pixels;
        for (int y = int(r.Top); y < int(r.Bottom); ++y) {
            for (int x = int(r.Left); x < int(r.Right); ++x) {
                pixels.push_back(frame[std::size_t(y) * 1024 + std::size_t(x)]);
            }
        }
        return pixels;
    }
    static std::uint32_t At(const std::vector<std::uint32_t>& frame, const gui::Point& p) {
        return frame[std::size_t(p.Y) * 1024 + std::size_t(p.X)];
    }
    // What the view writes into the batcher for one frame: the vertices of its grid's lines and
    // of its cells.
    struct Drawn {
        int lines = 0;
        int cells = 0;
    };
    Drawn DrawView() {
        gui::QuadBatcher& batcher = gui::WindowManager::Instance().GetQuadBatcher();
        batcher.Flush();
        View().Draw(0.0001f);
        Drawn drawn;
        for (const gui::Buffer& run : batcher.GetRuns(gui::QuadBatcher::Group::A)) {
            if (run.GetInstance() == static_cast<render::EffectInstance*>(batcher.GetPatternInstance())) {
                drawn.lines += run.GetVertexCount();
            }
        }
        for (const gui::Buffer& run : batcher.GetRuns(gui::QuadBatcher::Group::B)) {
            if (dynamic_cast<const StrategicMiniMapEffectInstance*>(run.GetInstance()) != nullptr) {
                drawn.cells += run.GetVertexCount();
            }
        }
        batcher.Flush();
        return drawn;
    }
    // The view's pixels of that colour in a picture drawn now, the objects as they are.
    int PixelsOf(std::uint32_t colour) {
        const std::vector<std::uint32_t> frame = Picture();
        const gui::Rect& r = View().GetScreenRect();
        int n = 0;
        for (int y = int(r.Top); y < int(r.Bottom); ++y) {
            for (int x = int(r.Left); x < int(r.Right); ++x) {
                n += frame[std::size_t(y) * 1024 + std::size_t(x)] == colour;
            }
        }
        return n;
    }

    testsupport::LoopbackAlc alc;
    Mission& mission = Mission::Instance();
    MinimapDialog* minimap = nullptr;
};

TEST_F(Minimap, ItOpensInTheBottomLeftCornerAndFoldsAwayWithItsSoundsAboveTheScreenLog) {
    auto* closed = Window()->GetPanel(GameWindow::PanelClosedMinimap);
    ASSERT_NE(closed, nullptr);
    EXPECT_TRUE(minimap->IsVisible());
    EXPECT_TRUE(minimap->Shown);
    EXPECT_FALSE(closed->IsVisible());
    EXPECT_EQ(minimap->GetScreenRect().Left, 0.0f);
    EXPECT_EQ(minimap->GetScreenRect().Bottom, 768.0f);
    const render::ScreenLog& log = m_renderer->GetScreenLog();
    EXPECT_EQ(log.GetX(), 0);
    EXPECT_EQ(log.GetY(), -int(minimap->GetScreenRect().Height()) - 15);
    EXPECT_EQ(log.GetTimeToLive(), 5.0f);
    // Its left edge stays on the screen's.
    minimap->MoveTo(gui::Point(300, 100));
    EXPECT_EQ(minimap->GetScreenRect().Left, 0.0f);
    EXPECT_EQ(minimap->GetScreenRect().Top, 100.0f);
    Window()->BuildHitMask();
    EXPECT_EQ(minimap->GetScreenRect().Bottom, 768.0f);

    // Each swap plays its scheme: the schemes keep when they last played.
    sound::SoundManager& sounds = sound::SoundManager::Instance();
    ASSERT_NE(sounds.FindScheme(L"Minimap_Hide"), nullptr);
    ASSERT_NE(sounds.FindScheme(L"Minimap_Show"), nullptr);
    sounds.FindScheme(L"Minimap_Hide")->LastPlayed = 0;
    sounds.FindScheme(L"Minimap_Show")->LastPlayed = 0;
    Click(*minimap->FindChild(MinimapDialog::kHideButton));
    EXPECT_NE(sounds.FindScheme(L"Minimap_Hide")->LastPlayed, 0u);
    EXPECT_EQ(sounds.FindScheme(L"Minimap_Show")->LastPlayed, 0u);
    EXPECT_FALSE(minimap->IsVisible());
    EXPECT_FALSE(minimap->Shown);
    EXPECT_TRUE(closed->IsVisible());
    EXPECT_TRUE(closed->Shown);
    EXPECT_EQ(closed->GetScreenRect().Left, 0.0f);
    EXPECT_EQ(closed->GetScreenRect().Bottom, 768.0f);
    EXPECT_EQ(log.GetY(), -int(closed->GetScreenRect().Height()) - 15);
    // A movie hides both and brings the closed one back.
    Window()->ShowPanels(false);
    EXPECT_FALSE(closed->IsVisible());
    Window()->ShowPanels(true);
    EXPECT_FALSE(minimap->IsVisible());
    EXPECT_TRUE(closed->IsVisible());
    Click(*closed->FindChild(ClosedMinimapDialog::kShowButton));
    EXPECT_NE(sounds.FindScheme(L"Minimap_Show")->LastPlayed, 0u);
    EXPECT_TRUE(minimap->IsVisible());
    EXPECT_FALSE(closed->IsVisible());
    // The strategic map's button.
    gui::Window& strategic = *minimap->FindChild(MinimapDialog::kStrategicMapButton);
    EXPECT_FALSE(strategic.IsDisabled());
    EXPECT_EQ(strategic.GetToolTip(), L"Strategic map");
}

TEST_F(Minimap, ALeftClickCentresTheCameraAndARightClickSendsTheSelectionWithAPassingMarker) {
    const gui::Point view(0.7f, 0.3f);
    const vec3 point = View().GetProjection()->ViewToWorld(view.X, view.Y);
    const std::vector<network::NetCommand> none = Records([&] { ClickAt(0, PixelOf(view)); });
    EXPECT_TRUE(none.empty());
    Frames(2);
    const vec3 target = mission.GetCameraTargetPoint();
    EXPECT_NEAR(target.x, point.x, 1.0f);
    EXPECT_NEAR(target.z, point.z, 1.0f);

    // Without a selection the marker moves but is not drawn.
    const gui::Point at = PixelOf(Position(kTank) + vec3(30.0f, 0.0f, 40.0f));
    EXPECT_TRUE(Records([&] { ClickAt(1, at); }).empty());
    EXPECT_EQ(View().GetMarkerFrame(), 0);
    EXPECT_EQ(View().GetMarkerPosition().X, at.X);

    Select({kTank, kSecondTank});
    const gui::Rect& r = View().GetScreenRect();
    const vec3 goal =
        View().GetProjection()->ViewToWorld((at.X - r.Left) / r.Width(), (at.Y - r.Top) / r.Height());
    std::vector<network::NetCommand> sent = Records([&] { ClickAt(1, at); });
    ASSERT_EQ(sent.size(), 2u);
    std::set<std::int32_t> moved;
    vec3 centre;
    for (const network::NetCommand& record : sent) {
        EXPECT_EQ(record.Type, 12);
        EXPECT_EQ(record.Queue, 0);
        moved.insert(record.ObjectId);
        centre += vec3(record.X, record.Y, record.Z) * 0.5f;
    }
    EXPECT_EQ(moved, (std::set<std::int32_t>{kTank, kSecondTank}));
    // The pair keeps its shape around the point.
    EXPECT_NEAR(centre.x, goal.x, 0.5f);
    EXPECT_NEAR(centre.z, goal.z, 0.5f);
    EXPECT_EQ(View().GetMarkerTexture()->GetData()->GetName(), TacticalMapWindow::GreenCircle);
    EXPECT_EQ(View().GetMarkerFrame(), 0);
    // Shift queues the move.
    sent = Records([&] { ClickAt(1, at, input::GameAction::FlagShift); });
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].Queue, 1);

    // Seven pictures of 0.15 s, then the marker ends (on the drawing after the seventh).
    std::vector<int> frames = {0};
    for (int i = 0; i < 40 && View().GetMarkerFrame() != -1; ++i) {
        Draw();
        const int frame = View().GetMarkerFrame();
        if (frames.back() != frame && frame <= TacticalMapWindow::MarkerLastFrame) {
            frames.push_back(frame);
        }
    }
    EXPECT_EQ(frames, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, -1}));
}

TEST_F(Minimap, TheArmedGroundAttackAssaultAndMinesGoToTheMapPointAndALockedCameraTakesNoClicks) {
    Select({kTank, kSecondTank});
    ButtonsDialog& orders = *Window()->GetOrdersPanel();
    UnitOrderButton& groundAttack = orders.GetOrderButton(ButtonsDialog::GroundAttack);
    Click(groundAttack);
    ASSERT_EQ(Window()->GetArmedOrder(), GameWindow::ArmedGroundAttack);
    const gui::Point at = PixelOf(Position(kTank) + vec3(0.0f, 0.0f, 120.0f));
    MoveTo(at);
    EXPECT_EQ(Window()->GetCursorId(), TacticalMapWindow::AimCursor);

    // Shift keeps it armed.
    std::vector<network::NetCommand> sent = Records([&] { ClickAt(1, at, input::GameAction::FlagShift); });
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(Window()->GetArmedOrder(), GameWindow::ArmedGroundAttack);
    EXPECT_TRUE(groundAttack.IsPressed());
    sent = Records([&] { ClickAt(1, at); });
    ASSERT_EQ(sent.size(), 2u);
    for (const network::NetCommand& record : sent) {
        EXPECT_EQ(record.Type, 16);
        EXPECT_EQ(record.Argument, 1);
        EXPECT_EQ(record.Queue, 0);
        // Within a pixel of the view.
        EXPECT_NEAR(record.Z, Position(kTank).z + 120.0f, 512.0f / View().GetScreenRect().Width());
    }
    EXPECT_EQ(View().GetMarkerTexture()->GetData()->GetName(), TacticalMapWindow::RedCircle);
    EXPECT_FALSE(groundAttack.IsPressed());
    EXPECT_EQ(Window()->GetArmedOrder(), GameWindow::ArmedNone);
    MoveTo(gui::Point(at.X + 1, at.Y));
    EXPECT_EQ(Window()->GetCursorId(), 0);

    // The armed assault and mines go there too, the button up after them.
    struct Armed {
        int button;
        std::vector<std::int32_t> selection;
        std::int32_t type;
    };
    const Armed others[] = {{ButtonsDialog::Assault, {kTank, kSecondTank}, 13}, {ButtonsDialog::Mines, {kSapper}, 25}};
    for (const Armed& armed : others) {
        SCOPED_TRACE(armed.type);
        std::vector<map::MapObjectPtr> list;
        for (const std::int32_t id : armed.selection) {
            list.push_back(Object(id));
        }
        map::GameMap::Instance().SetSelection(list);
        orders.UpdateButtons();
        UnitOrderButton& button = orders.GetOrderButton(armed.button);
        Click(button);
        sent = Records([&] { ClickAt(1, at); });
        ASSERT_EQ(sent.size(), armed.selection.size());
        EXPECT_EQ(sent[0].Type, armed.type);
        EXPECT_EQ(View().GetMarkerTexture()->GetData()->GetName(), TacticalMapWindow::RedCircle);
        EXPECT_FALSE(button.IsPressed());
        EXPECT_EQ(Window()->GetArmedOrder(), GameWindow::ArmedNone);
    }

    // Locked by the mission: neither the camera nor the units move.
    mission.CameraLocked = true;
    const vec3 before = mission.GetCameraTargetPoint();
    EXPECT_TRUE(Records([&] {
                    ClickAt(0, PixelOf(gui::Point(0.9f, 0.9f)));
                    ClickAt(1, at);
                }).empty());
    Frames(2);
    EXPECT_EQ(mission.GetCameraTargetPoint(), before);
}

TEST_F(Minimap, TheWholeMapTintsTheCellsOfOwnUnitsAndOfEnemiesInSightOnly) {
    gui::MultiButton& mode = dynamic_cast<gui::MultiButton&>(*minimap->FindChild(MinimapDialog::kModeButton));
    sound::SoundScheme* click = sound::SoundManager::Instance().FindScheme(L"Button_Click1");
    ASSERT_NE(click, nullptr);
    click->LastPlayed = 0;
    Click(mode);
    Frames(1);
    EXPECT_NE(click->LastPlayed, 0u);
    ASSERT_EQ(View().GetWholeMap(), 1);
    EXPECT_EQ(View().GetProjection()->Mode, MapViewProjection::ModeWholeMap);
    EXPECT_EQ(View().GetGridColour(), 0xFFFF7F00u);
    EXPECT_EQ(View().GetGridPattern(), 2);

    // The demo's 1024 units: two cells a side, one line each way.
    ASSERT_EQ(View().GetGrid().Side(), 2);
    Drawn drawn = DrawView();
    EXPECT_EQ(drawn.lines, 4);
    EXPECT_EQ(drawn.cells, 16);
    const MapCellGrid& grid = View().GetGrid();
    const gui::Point tankView = View().GetProjection()->WorldToView(Position(kTank));
    const int col = grid.CellOf(tankView.X);
    const int row = grid.CellOf(tankView.Y);

    // A hidden enemy beside the tank shows no dot and leaves the cell green; seen, it adds its
    // dot and turns the cell yellow.
    objects::GameObject& enemy = Game(kEnemy);
    const std::uint32_t seen = enemy.Flags & kSeenFlags;
    const map::ObjectTransform home = enemy.CurrentState().Transformation;
    enemy.Flags &= ~kSeenFlags;
    enemy.SetCurrentPosition(Position(kTank) + vec3(3.0f, 0.0f, 3.0f));
    const int red = PixelsOf(TacticalMapWindow::EnemyColour);
    EXPECT_EQ(grid.CellColour(col, row), 0x0050FF64u);
    enemy.Flags |= objects::GameObject::Visible;
    EXPECT_GT(PixelsOf(TacticalMapWindow::EnemyColour), red);
    EXPECT_EQ(grid.CellColour(col, row), 0x00FFF046u);
    enemy.SetCurrentTransformation(home);
    enemy.Flags = (enemy.Flags & ~kSeenFlags) | seen;

    // A map of 1536 units: three cells a side, two lines each way.
    const float size = map::MapInfo::Instance().MapSize;
    map::MapInfo::Instance().MapSize = 1536.0f;
    View().Initialize(Window());
    View().SetWholeMap(1);
    drawn = DrawView();
    EXPECT_EQ(drawn.lines, 8);
    EXPECT_EQ(drawn.cells, 36);
    map::MapInfo::Instance().MapSize = size;
    View().Initialize(Window());

    // The switch key goes back and forth, the button along.
    std::list<input::GameAction> actions(1);
    actions.front().ID = 209;
    Window()->ProcessInput(actions);
    EXPECT_EQ(View().GetWholeMap(), 1);
    EXPECT_EQ(mode.GetCurrentIndex(), 1);
    actions.assign(1, input::GameAction());
    actions.front().ID = 209;
    Window()->ProcessInput(actions);
    EXPECT_EQ(View().GetWholeMap(), 0);
    EXPECT_EQ(mode.GetCurrentIndex(), 0);
}

TEST_F(Minimap, TheLocalViewShowsTheTankGreenAndTheCameraWhiteAsItsReference) {
    const std::vector<std::uint32_t> frame = Draw();
    const gui::Point tank = PixelOf(Position(kTank));
    EXPECT_EQ(At(frame, tank), TacticalMapWindow::OwnColour);
    EXPECT_GT(PixelsOf(TacticalMapWindow::OutlineColour), 40);
    int width = 0;
    int height = 0;
    const std::vector<std::uint32_t> panel = PanelPixels(frame, width, height);
    testsupport::ExpectLooksAsReference(kLocalReference, panel, width, height);
}

TEST_F(Minimap, TheWholeMapLooksAsItsReference) {
    Click(*minimap->FindChild(MinimapDialog::kModeButton));
    const std::vector<std::uint32_t> frame = Draw();
    EXPECT_EQ(At(frame, PixelOf(Position(kTank))), TacticalMapWindow::OwnColour);
    int width = 0;
    int height = 0;
    const std::vector<std::uint32_t> panel = PanelPixels(frame, width, height);
    testsupport::ExpectLooksAsReference(kWholeReference, panel, width, height);
    // Drawn without the black back and the image, which the demo's opaque image hides.
    EXPECT_TRUE(View().GetProjection()->IsMapImageOpaque());
}

// The black back and the image stay under the whole map's cells unless no texel of the image
// lets them show through.
TEST_F(Minimap, OnlyAnImageWithoutTranslucentTexelsHidesWhatLiesUnderTheCells) {
    const auto image = [](render::FormatId format, std::uint8_t alpha) {
        render::TexturePtr texture(new render::Texture(
            render::TextureDesc{render::TexturePlain, render::UsageDynamic, 4, 4, 1, 1, format}));
        render::LockedLevel locked;
        texture->GetImpl()->Lock(locked, render::LockWrite, render::TextureLayer{});
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 4; ++x) {
                static_cast<std::uint32_t*>(locked.Data)[y * locked.Pitch / 4 + x] =
                    x == 3 && y == 2 ? std::uint32_t(alpha) << 24 | 0x336699 : 0xFF336699;
            }
        }
        locked.Modified = true;
        texture->GetImpl()->Unlock(locked);
        return texture;
    };
    const struct {
        render::FormatId format;
        std::uint8_t alpha;  // of one texel
        bool opaque;
    } cases[] = {
        {render::FormatA8R8G8B8, 0xFF, true},
        {render::FormatA8R8G8B8, 0xFE, false},
        {render::FormatA8R8G8B8, 0x00, false},
        {render::FormatX8R8G8B8, 0x00, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(mapview::IsOpaque(image(c.format, c.alpha)), c.opaque) << c.format << " " << int(c.alpha);
    }
    // A picture without pixels is not taken for opaque.
    EXPECT_FALSE(mapview::IsOpaque(render::TexturePtr(new render::Texture())));
    EXPECT_FALSE(mapview::IsOpaque(render::TexturePtr()));
}

}  // namespace
