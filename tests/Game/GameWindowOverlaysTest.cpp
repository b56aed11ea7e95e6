// The game window's overlays on the shipped demo mission, drawn by the Direct3D renderer on Mesa
// with the shipped interface: the soldier icons while Alt is held with the bars of a visible
// enemy, the damage diagram of the object under the pointer coloured by its zones, the bounds of
// its tables, the compass turning with the camera, and the picture of them together.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "BaseComponents/Log.h"
#include "BaseComponents/math/Constants.h"
#include "GUI/DamageMaskSkin.h"
#include "Game/GameApplication/GameApplication.h"
#include "Game/Interface/MapEffects.h"
#include "GameComponents/GameObjects/core/GameObject.h"
#include "GameComponents/GameObjects/units/Unit.h"
#include "GameComponents/GameObjects/world/House.h"
#include "PanelWindowTestSupport.h"
#include "Platform/win32/VirtualKeys.h"
#include "Platform/win32/WindowInput.h"
#include "support/ReferencePicture.h"
#include "support/TestGameObjects.h"

namespace {

namespace fs = std::filesystem;
using math::vec3;
using math::vec4;
using objects::GameObject;

const fs::path kReference = fs::path(VHT_TEST_DATA_DIR) / "Interface/overlays_1024x768.png";

// Shipped ids: the player's first light tank, one of its trucks, its stone house, the squad.
constexpr std::int32_t kTank = 1;
constexpr std::int32_t kTruck = 10;
constexpr std::int32_t kHouse = 120;
constexpr std::int32_t kSquadLeader = 80;

GameObject& Game(const map::MapObjectPtr& object) { return dynamic_cast<GameObject&>(*object); }
vec3 PositionOf(const map::MapObjectPtr& object) { return object->CurrentState().Transformation.GetPosition(); }

void ExpectColour(const vec4& actual, const vec4& expected) {
    EXPECT_FLOAT_EQ(actual.x, expected.x);
    EXPECT_FLOAT_EQ(actual.y, expected.y);
    EXPECT_FLOAT_EQ(actual.z, expected.z);
    EXPECT_FLOAT_EQ(actual.w, expected.w);
}

const vec4 kGreen(0.0f, 1.0f, 0.0f, 1.0f);
constexpr win32::UINT kF7 = win32::VK_F1 + 6;

// An object of made-up zones on a shipped desc: for the bounds of the colour table.
class ZonedObject : public testsupport::Effect {
public:
    std::int32_t GetDamageZoneCount() const override { return static_cast<std::int32_t>(Zones.size()); }
    DamageZoneState GetDamageZoneState(std::int32_t zone) const override {
        return Zones.at(static_cast<std::size_t>(zone));
    }
    std::vector<DamageZoneState> Zones;
};

class Overlays : public paneltest::PanelWindow {
protected:
    Overlays() = default;
    ~Overlays() override {
        win32::NoteKeyState(win32::VK_MENU, false);
        win32::NoteKeyState(kF7, false);
        GameApplication::Instance().SetDebugDrawing(false);
    }

    // The window drawn again as it stands, the mission not advanced.
    std::vector<std::uint32_t> Draw() {
        renderer->Clear(render::Renderer::ClearColor | render::Renderer::ClearDepth, render::ColorValue{0, 0, 0, 1},
                        1.0f, 0);
        gui::WindowManager::Instance().Render();
        renderer->RenderFrame();
        return BackBufferPixels();
    }
    std::uint32_t At(const std::vector<std::uint32_t>& pixels, int x, int y) const {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
    }
    // Pixels of the rectangle within 24 of the colour (0xRRGGBB).
    int Count(const std::vector<std::uint32_t>& pixels, const gui::Rect& r, std::uint32_t colour) const {
        int count = 0;
        for (int y = std::max(0, int(r.Top)); y < std::min(height, int(r.Bottom)); ++y) {
            for (int x = std::max(0, int(r.Left)); x < std::min(width, int(r.Right)); ++x) {
                count += testsupport::Within(At(pixels, x, y), colour, 24) ? 1 : 0;
            }
        }
        return count;
    }
    // Pixels of the rectangle that differ between two pictures by more than 24.
    int Changed(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b, const gui::Rect& r) const {
        int count = 0;
        for (int y = std::max(0, int(r.Top)); y < std::min(height, int(r.Bottom)); ++y) {
            for (int x = std::max(0, int(r.Left)); x < std::min(width, int(r.Right)); ++x) {
                count += testsupport::Within(At(a, x, y), At(b, x, y), 24) ? 0 : 1;
            }
        }
        return count;
    }
    // The cell of a soldier's icon: bottom centre at its projected top.
    gui::Rect IconCell(const GameObject& soldier) const {
        const auto [x, y] = ScreenOf(soldier.GetTopPosition());
        return gui::Rect(x - 10.5f, y - 21.0f, x + 10.5f, y);
    }
    // The own soldiers on the screen, standing free.
    std::vector<GameObject*> ShownSoldiers() const {
        std::vector<GameObject*> soldiers;
        map::GameMap::Instance().ObjectIndex.ForKinds(GameObject::KindUnit, GameObject::KindUnit, [&](map::MapObject* o) {
            auto* unit = static_cast<GameObject*>(o);
            const auto [x, y] = ScreenOf(unit->GetTopPosition());
            if ((unit->Flags & GameObject::Soldier) != 0 && GameWindow::IsOwn(*unit) && unit->IsDrawable() &&
                (unit->Flags & (GameObject::Dead | GameObject::Cargo)) == 0 && x > 20 && x < width - 20 && y > 30 &&
                y < height - 200) {
                soldiers.push_back(unit);
            }
        });
        return soldiers;
    }
    // The picture of the desc's diagram at the information anchor.
    gui::Rect DiagramRect(const GameObject& object) const {
        const gui::skin::DamagePicture& p =
            gui::skin::kDamagePictures[static_cast<std::size_t>(object.GetDamageDiagramIndex())];
        const gui::Point& anchor = window->GetInformationAnchor();
        return gui::Rect(anchor.X - float(p.Width), anchor.Y - float(p.Height), anchor.X, anchor.Y);
    }
    vec4 Colour(int slot) const { return window->GetDamageDiagramEffect()->GetColor(slot); }
    // The pointer over the object, hovering it.
    void Hover(std::int32_t id) {
        const vec3 at = PositionOf(Object(id)) + vec3(0.0f, 1.0f, 0.0f);
        LookAt(PositionOf(Object(id)));
        PointAt(at);
        ASSERT_EQ(window->GetHoverObject()->GetId(), id);
    }
    // The first enemy tank, seen and visible to the player.
    GameObject* VisibleEnemyTank() const {
        GameObject* found = nullptr;
        map::GameMap::Instance().ObjectIndex.ForKinds(GameObject::KindUnit, GameObject::KindUnit, [&](map::MapObject* o) {
            auto* unit = static_cast<GameObject*>(o);
            if (found == nullptr && GameWindow::IsHostile(*unit) && unit->DescName.find(L"Units/Tanks/") == 0) {
                found = unit;
            }
        });
        if (found != nullptr) {
            found->SetFlags(GameObject::Seen | GameObject::Visible, true);
        }
        return found;
    }
};

// ---- Soldier icons --------------------------------------------------------------------------------

TEST_F(Overlays, AltShowsAnIconOverEachOwnSoldierNoneOverTanksAndTheBarsOfAVisibleEnemyUntilReleased) {
    LookAt(PositionOf(Object(kSquadLeader)));
    const std::vector<GameObject*> soldiers = ShownSoldiers();
    ASSERT_GE(soldiers.size(), 3u);
    const std::vector<std::uint32_t> plain = Draw();
    win32::NoteKeyState(win32::VK_MENU, true);
    const std::vector<std::uint32_t> held = Draw();
    for (const GameObject* soldier : soldiers) {
        SCOPED_TRACE(soldier->Id);
        // The cell is 21 x 21: the icon's light figure on its dark ground changes a good part of it.
        EXPECT_GT(Changed(plain, held, IconCell(*soldier)), 80);
    }
    // A tank of the player carries no icon.
    const GameObject& tank = Game(Object(kTank));
    LookAt(PositionOf(Object(kTank)));
    win32::NoteKeyState(win32::VK_MENU, false);
    const std::vector<std::uint32_t> tankPlain = Draw();
    win32::NoteKeyState(win32::VK_MENU, true);
    EXPECT_LT(Changed(tankPlain, Draw(), IconCell(tank)), 10);

    // An enemy in view shows its red health bar over its top.
    GameObject* enemy = VisibleEnemyTank();
    ASSERT_NE(enemy, nullptr);
    LookAt(PositionOf(map::MapObjectPtr(enemy)));
    enemy->SetFlags(GameObject::Seen | GameObject::Visible, true);
    const auto [x, y] = ScreenOf(enemy->GetTopPosition());
    const gui::Rect bars(x - 40, y - 4, x + 40, y + 8);
    win32::NoteKeyState(win32::VK_MENU, false);
    const int without = Count(Draw(), bars, GameWindow::HealthRed & 0xffffff);
    win32::NoteKeyState(win32::VK_MENU, true);
    const int with = Count(Draw(), bars, GameWindow::HealthRed & 0xffffff);
    EXPECT_GT(with, without + 10) << with << " " << without;

    // Released: the next frame is the plain one again.
    LookAt(PositionOf(Object(kSquadLeader)));
    win32::NoteKeyState(win32::VK_MENU, false);
    const std::vector<std::uint32_t> released = Draw();
    for (const GameObject* soldier : soldiers) {
        EXPECT_LT(Changed(plain, released, IconCell(*soldier)), 10) << soldier->Id;
    }
}

// ---- Damage diagram -------------------------------------------------------------------------------

TEST(DamageColor, RunsFromGreenThroughYellowToRedAndStaysRedPastOne) {
    const struct {
        float fraction;
        vec4 colour;
    } cases[] = {{0.0f, {0, 1, 0, 1}},     {0.25f, {0.5f, 1, 0, 1}}, {0.5f, {1, 1, 0, 1}},
                 {0.75f, {1, 0.5f, 0, 1}}, {1.0f, {1, 0, 0, 1}},     {1.5f, {1, 0, 0, 1}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fraction);
        ExpectColour(GameWindow::DamageColor(c.fraction), c.colour);
    }
}

TEST_F(Overlays, TheObjectUnderThePointerShowsItsDiagramColouredByTheDamageOfEachPart) {
    // A tank, intact: its silhouette at the information anchor, all green; region 0 is clear.
    Hover(kTank);
    GameObject& tank = Game(Object(kTank));
    ASSERT_EQ(tank.GetDamageDiagramIndex(), 0);
    const std::vector<std::uint32_t> intact = Draw();
    EXPECT_GT(Count(intact, DiagramRect(tank), 0x00ff00), 1000);
    ExpectColour(Colour(0), vec4(0, 0, 0, 0));
    for (std::int32_t i = 0; i < tank.GetDamageZoneCount(); ++i) {
        ExpectColour(Colour(tank.GetDamageZoneState(i).Region), kGreen);
    }

    // A truck, its two parts hit.
    Hover(kTruck);
    auto& truck = dynamic_cast<objects::Unit&>(Game(Object(kTruck)));
    ASSERT_EQ(truck.GetDamageZoneCount(), 2);
    // A shot into the front: its part's share of the hit shows at the next frame.
    truck.ReceiveDirectDamage(20.0f, 10.0f, truck.GetUnitDesc().DamageParts.FrontZone, PositionOf(Object(kTruck)), 10.0f);
    const float shot = truck.GetDamageZoneState(0).Fraction;
    EXPECT_GT(shot, 0.0f);
    Draw();
    ExpectColour(Colour(1), GameWindow::DamageColor(shot));
    ExpectColour(Colour(2), kGreen);
    // The front a quarter of the way to its threshold, the back three quarters.
    truck.DamageParts[0].Damage = truck.DamageParts[0].Threshold * 0.25f;
    truck.DamageParts[1].Damage = truck.DamageParts[1].Threshold * 0.75f;
    const std::vector<std::uint32_t> hit = Draw();
    EXPECT_EQ(truck.GetDamageZoneState(0).Region, 1);
    EXPECT_EQ(truck.GetDamageZoneState(1).Region, 2);
    // No zone outside the parts.
    for (const std::int32_t outside : {-1, 2}) {
        EXPECT_EQ(truck.GetDamageZoneState(outside).Region, 0);
        EXPECT_EQ(truck.GetDamageZoneState(outside).Fraction, 0.0f);
    }
    ExpectColour(Colour(1), vec4(0.5f, 1, 0, 1));
    ExpectColour(Colour(2), vec4(1, 0.5f, 0, 1));
    const gui::Rect truckRect = DiagramRect(truck);
    EXPECT_GT(Count(hit, truckRect, 0x80ff00), 300);
    EXPECT_GT(Count(hit, truckRect, 0xff8000), 300);
    // Past its threshold a part is red.
    truck.DamageParts[1].Damage = truck.DamageParts[1].Threshold * 1.5f;
    Draw();
    ExpectColour(Colour(2), vec4(1, 0, 0, 1));

    // Over the ground: no diagram.
    const vec3 ground = PositionOf(Object(kTruck)) + vec3(12.0f, 0.0f, 12.0f);
    PointAt(ground);
    ASSERT_EQ(window->GetHoverObject()->GetId(), 0);
    EXPECT_FALSE(window->DrawDamageDiagram(*window->GetHoverObject(), 0.5f));
    const std::vector<std::uint32_t> bare = Draw();
    EXPECT_EQ(Count(bare, truckRect, 0xff8000) + Count(bare, truckRect, 0xff0000), 0);

    // Another object: the colours start green again.
    Hover(kTank);
    Draw();
    ExpectColour(Colour(2), kGreen);
}

TEST_F(Overlays, AHouseWithABrokenWallShowsThatRegionRed) {
    Hover(kHouse);
    auto& house = dynamic_cast<objects::House&>(Game(Object(kHouse)));
    ASSERT_EQ(house.GetDamageDiagramIndex(), 5);
    const std::vector<objects::HouseDamageZone>& zones = house.GetDamageZones();
    const auto wall = std::find_if(zones.begin(), zones.end(), [](const objects::HouseDamageZone& z) {
        return z.Name.find(L"1") != std::wstring::npos && z.BreaksAway() && z.FrameGroup >= 0;
    });
    ASSERT_NE(wall, zones.end());
    const auto index = static_cast<std::int32_t>(wall - zones.begin());
    // Hits on the wall alone until it breaks.
    const vec3 point = wall->HitPoint;
    for (int i = 0; i < 200 && !wall->Broken; ++i) {
        house.ReceiveDirectDamage(wall->Strength * 0.5f + 1.0f, 10.0f, wall->Index, point, 10.0f);
    }
    ASSERT_TRUE(wall->Broken);
    Draw();
    EXPECT_EQ(house.GetDamageZoneState(index).Region, index + 1);
    EXPECT_EQ(house.GetDamageZoneState(house.GetDamageZoneCount()).Region, 0);
    ExpectColour(Colour(index + 1), vec4(1, 0, 0, 1));
}

TEST_F(Overlays, DescIndexesAndZoneRegionsOutsideTheTablesDrawNoPictureAndColourNoSlot) {
    Hover(kTank);
    GameObject& tank = Game(Object(kTank));
    const std::int32_t shipped = tank.Desc->DamageDiagramIndex;
    for (const std::int32_t index : {7, -2, 1000}) {
        SCOPED_TRACE(index);
        tank.Desc->DamageDiagramIndex = index;
        EXPECT_FALSE(window->DrawDamageDiagram(tank, 0.5f));
    }
    tank.Desc->DamageDiagramIndex = -1;
    EXPECT_FALSE(window->DrawDamageDiagram(tank, 0.5f));
    tank.Desc->DamageDiagramIndex = shipped;

    // Regions past the shader's sixteen are skipped, the others coloured.
    const common::counted_ptr<ZonedObject> zoned(new ZonedObject);
    zoned->Id = 9999;
    zoned->Desc = tank.Desc;
    zoned->Zones = {{40, 1.0f}, {-3, 1.0f}, {16, 1.0f}, {15, 0.75f}};
    EXPECT_TRUE(window->DrawDamageDiagram(*zoned, 0.5f));
    for (int slot = 16; slot < RegionMaskColoringEffectInstance::ColorSlots; ++slot) {
        ExpectColour(Colour(slot), kGreen);
    }
    ExpectColour(Colour(0), vec4(0, 0, 0, 0));
    ExpectColour(Colour(15), vec4(1, 0.5f, 0, 1));
    Draw();
}

TEST_F(Overlays, F7RaisesTheTestRegionsLevelInDebugModeOnly) {
    Hover(kTank);
    GameObject& tank = Game(Object(kTank));
    const auto press = [this, &tank] {
        win32::NoteKeyState(kF7, true);
        window->DrawDamageDiagram(tank, 0.5f);
        // Held, it counts once.
        window->DrawDamageDiagram(tank, 0.5f);
        win32::NoteKeyState(kF7, false);
        window->DrawDamageDiagram(tank, 0.5f);
    };
    press();
    ExpectColour(Colour(1), kGreen);
    GameApplication::Instance().SetDebugDrawing(true);
    for (int i = 0; i < 5; ++i) {
        press();
    }
    // Five presses: level 0.5 on region 1.
    ExpectColour(Colour(1), GameWindow::DamageColor(0.5f));
    Draw();
}

// ---- Compass --------------------------------------------------------------------------------------

TEST_F(Overlays, TheCompassSitsInTheTopRightCornerAndTurnsWithTheCamera) {
    const GameWindow::Compass& compass = window->GetCompass();
    // The shipped rose is 64 texels wide.
    EXPECT_FLOAT_EQ(compass.HalfSize, 32.0f);
    EXPECT_FLOAT_EQ(compass.Margin, 44.8f);
    EXPECT_FLOAT_EQ(compass.X, 1024.0f - 44.8f);
    EXPECT_FLOAT_EQ(compass.Y, 44.8f);

    // The middle of the picture's top edge, where its north mark is.
    const auto north = [&compass] {
        const std::array<gui::TexturedVertex, 4> v = compass.Corners(0.5f);
        return gui::Point((v[0].X + v[1].X) / 2 - compass.X, (v[0].Y + v[1].Y) / 2 - compass.Y);
    };
    const vec3 target = PositionOf(Object(kTank));
    const struct {
        const char* view;
        vec3 dir;
        vec3 up;
        gui::Point mark;  // relative to the centre
    } views[] = {
        // Looking north the mark is up; looking east it is on the left, looking south down.
        {"north", math::Normalize(vec3(0, -1, 1)), math::Normalize(vec3(0, 1, 1)), {0, -32}},
        {"east", math::Normalize(vec3(1, -1, 0)), math::Normalize(vec3(1, 1, 0)), {-32, 0}},
        {"south", math::Normalize(vec3(0, -1, -1)), math::Normalize(vec3(0, 1, -1)), {0, 32}},
        // Straight down the forward direction has no ground part: the up vector's decides.
        {"down", vec3(0, -1, 0), vec3(1, 0, 0), {-32, 0}},
    };
    std::map<std::string, std::vector<std::uint32_t>> pictures;
    for (const auto& v : views) {
        SCOPED_TRACE(v.view);
        mission.SetCameraView(target - v.dir * 50.0f, v.dir, v.up);
        Step();
        const gui::Point mark = north();
        EXPECT_NEAR(mark.X, v.mark.X, 0.01f);
        EXPECT_NEAR(mark.Y, v.mark.Y, 0.01f);
        pictures[v.view] = BackBufferPixels();
    }
    // Drawn: the rose's red north point above the centre looking north, left of it looking east.
    const gui::Rect above(compass.X - 6, compass.Y - 30, compass.X + 6, compass.Y - 8);
    const gui::Rect left(compass.X - 30, compass.Y - 6, compass.X - 8, compass.Y + 6);
    EXPECT_GT(Count(pictures["north"], above, 0xdc1e1e), 20);
    EXPECT_LT(Count(pictures["north"], left, 0xdc1e1e), 5);
    EXPECT_GT(Count(pictures["east"], left, 0xdc1e1e), 20);
    EXPECT_LT(Count(pictures["east"], above, 0xdc1e1e), 5);

    // A smaller viewport: the centre follows its right edge.
    render::Viewport viewport = renderer->GetViewport();
    viewport.Width = 800;
    viewport.Height = 600;
    renderer->SetViewport(viewport);
    window->BuildHitMask();
    EXPECT_FLOAT_EQ(compass.X, 800.0f - 44.8f);
    EXPECT_FLOAT_EQ(compass.Y, 44.8f);
}

// ---- Picture --------------------------------------------------------------------------------------

TEST_F(Overlays, AltOverTheRiflemenAndTheDiagramOfADamagedTankLookAsTheirReference) {
    auto& tank = dynamic_cast<objects::Unit&>(Game(Object(kTank)));
    ASSERT_GT(tank.GetDamageZoneCount(), 0);
    tank.DamageParts[0].Damage = tank.DamageParts[0].Threshold * 0.75f;
    LookAt(PositionOf(Object(kSquadLeader)));
    // The pointer over the tank where the squad is seen.
    PointAt(PositionOf(Object(kTank)) + vec3(0.0f, 1.0f, 0.0f));
    ASSERT_EQ(window->GetHoverObject()->GetId(), kTank);
    win32::NoteKeyState(win32::VK_MENU, true);
    testsupport::ExpectLooksAsReference(kReference, Draw(), width, height);
}

}  // namespace
