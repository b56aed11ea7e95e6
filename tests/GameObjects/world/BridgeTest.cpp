// The bridge: its placement on the highest of the ground, the spline meshes and the sea level,
// upright, and the units that drive over it without touching it.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "BaseComponents/poly/PolyContext_Impl_CRT.h"
#include "GameComponents/GameObjects/world/Bridge.h"
#include "GameComponents/GameObjects/world/Mine.h"
#include "GameComponents/map/MapInfo.h"
#include "GameObjects/RecordArchive.h"
#include "GameObjects/world/SceneryFixture.h"
#include "support/TestUnits.h"

namespace {

using math::vec3;
using objects::Bridge;
using objects::GameObject;

const std::wstring kBridge = L"bridge.dsc";
// Compared as a whole with ==, so that both flags have to be set, not just one of them.
constexpr std::uint32_t kChanged = GameObject::PlacementChanged | GameObject::NextStateChanged;

class Bridges : public scenerytest::SceneryWorld {
protected:
    // Writes the desc before any test makes a bridge from it. The health of 1000 is what the
    // damage checks of the last test count on.
    Bridges() {
        WriteDesc<objects::BridgeDesc>(kBridge, [](objects::BridgeDesc& desc) {
            desc.Name = L"bridge";
            desc.Health = 1000.0f;
        });
    }

    // Makes a bridge that waits for its placement. The next state starts as a copy of the current
    // one, because FixPlacement() results are read from there, and the change flags are cleared so
    // that any found set later were raised by FixPlacement().
    common::counted_ptr<Bridge> Pending(const vec3& at, const vec3& normal = math::AxisY) {
        const auto bridge = Make<Bridge>(kBridge, 1, managers::GetNullPlayer(), objects::Transformation(at, normal, 0.4f));
        bridge->NextState() = bridge->CurrentState();
        bridge->Flags = (bridge->Flags | GameObject::PlacementPending) & ~(GameObject::Placed | kChanged);
        return bridge;
    }

    // The demo map, whose river and ground the bridge is placed over.
    void LoadDemoMap() {
        namespace fs = std::filesystem;
        const auto folder = [](const fs::path& path) {
            return poly::PolyContext(new poly::PolyContext_Impl_CRT(path.wstring()));
        };
        testsupport::MountShippedFolders({L"MapTextures/", L"Decals/"});
        // Empties the test map first, so the demo map is not loaded on top of it.
        gameMap.Clear();
        gameMap.Load(folder(fs::path(VHT_SOURCE_DIR) / "Media/Missions/Campaign/Demo"), folder(dir.Path()));
    }
};

TEST_F(Bridges, AFailedHeightQueryKeepsTheHeightAndThePendingPlacementButCountsAsChanged) {
    // The test map has no stored ground: the surface query fails everywhere.
    const auto bridge = Pending(vec3(10.0f, 7.0f, 10.0f), math::Normalize(vec3(0.2f, 1.0f, 0.0f)));
    // The bridge starts tilted, at height 7 and angle 0.4. Since no height is found, just the tilt
    // goes: the normal becomes the y axis while height and angle stay.
    bridge->FixPlacement();
    const objects::Transformation& next = bridge->NextState().Transformation;
    EXPECT_FLOAT_EQ(next.GetPosition().y, 7.0f);
    EXPECT_TRUE(next.Normal == math::AxisY);
    EXPECT_NEAR(next.Angle, 0.4f, 1e-6f);
    // The pending flag survives the failure, so a later call can try again, and both change flags
    // are set.
    EXPECT_NE(bridge->GetFlags() & GameObject::PlacementPending, 0u);
    EXPECT_EQ(bridge->GetFlags() & kChanged, kChanged);
    // Nothing pending, or placed: the base's work only.
    const auto placed = Pending(vec3(10.0f, 7.0f, 10.0f));
    // With Placed set, the first call clears the pending flag without looking for a surface. The
    // change flags are then wiped by hand, so the second call, with nothing pending, can show that
    // it raises none.
    placed->Flags |= GameObject::Placed;
    placed->FixPlacement();
    EXPECT_EQ(placed->GetFlags() & GameObject::PlacementPending, 0u);
    placed->Flags &= ~kChanged;
    placed->FixPlacement();
    EXPECT_EQ(placed->GetFlags() & kChanged, 0u);
}

TEST_F(Bridges, ABridgeStandsOnTheHighestOfGroundSplinesAndSeaWithinTolerance) {
    LoadDemoMap();
    const float sea = map::MapInfo::Instance().SeaLevel;
    int onLand = 0;
    // A grid of 42 by 42 points, from 8 to 992 in steps of 24.
    for (float x = 8.0f; x < 1000.0f; x += 24.0f) {
        for (float z = 8.0f; z < 1000.0f; z += 24.0f) {
            float ground = 0.0f;
            float surface = 0.0f;
            // The last argument selects the surfaces: 1 asks for the ground, 2 for the splines and
            // 7 for the combined surface the bridge is to stand on. Points where either query
            // fails are skipped.
            if (!gameMap.GetHeight(vec3(x, 0.0f, z), ground, 1) || !gameMap.GetHeight(vec3(x, 0.0f, z), surface, 7)) {
                continue;
            }
            // Starting at -50 keeps the bridge well out of the 0.03 tolerance, so it has to move
            // to pass.
            const auto bridge = Pending(vec3(x, -50.0f, z));
            bridge->FixPlacement();
            const float y = bridge->NextState().Transformation.GetPosition().y;
            ASSERT_FLOAT_EQ(y, surface) << x << " " << z;
            ASSERT_GE(y, ground);
            ASSERT_GE(y, sea);
            ASSERT_EQ(bridge->GetFlags() & GameObject::PlacementPending, 0u);
            // Over flooded ground the bridge lies at sea level, unless a spline there rises to the
            // sea or above it.
            if (ground < sea) {
                float spline = 0.0f;
                if (!gameMap.GetHeight(vec3(x, 0.0f, z), spline, 2) || spline < sea) {
                    ASSERT_FLOAT_EQ(y, sea);
                }
            } else {
                ++onLand;
            }
            float spline = 0.0f;
            // Where the spline is clearly above the ground and also above the sea, it alone
            // decides the height.
            if (gameMap.GetHeight(vec3(x, 0.0f, z), spline, 2) && spline > ground + 0.1f && spline > sea) {
                ASSERT_FLOAT_EQ(y, spline);
            }
        }
    }
    // Makes sure that the grid met dry ground, or the checks for land would have passed without
    // running.
    EXPECT_GT(onLand, 0);
    // A bridge within 0.03 of its surface stays where it is.
    vec3 at(500.0f, 0.0f, 500.0f);
    ASSERT_TRUE(gameMap.GetHeight(at, at.y, 7));
    // 0.029 is just inside the tolerance, so the height is kept, yet the placement still counts as
    // a change.
    const auto near = Pending(at + vec3(0.0f, 0.029f, 0.0f));
    near->FixPlacement();
    EXPECT_FLOAT_EQ(near->NextState().Transformation.GetPosition().y, at.y + 0.029f);
    EXPECT_EQ(near->GetFlags() & kChanged, kChanged);
    // A sea level above the ground wins.
    map::MapInfo::Instance().SeaLevel = at.y + 3.0f;
    const auto flooded = Pending(at);
    flooded->FixPlacement();
    EXPECT_FLOAT_EQ(flooded->NextState().Transformation.GetPosition().y, at.y + 3.0f);
    map::MapInfo::Instance().SeaLevel = sea;
}

TEST_F(Bridges, AUnitDrivingAcrossTouchesTheMineOnItButNeverTheBridge) {
    testunits::RegisterTestUnits();
    WriteDesc<objects::TankDesc>(L"tank.dsc", [](objects::TankDesc& desc) {
        desc.Name = L"tank";
        desc.Health = 100.0f;
        desc.MaxPassability = 100;
    });
    WriteDesc<objects::MineDesc>(L"mine.dsc", [](objects::MineDesc& desc) {
        desc.Health = 10.0f;
        desc.DetonationDescName = blasttest::kBlastDesc;
    });
    // A bridge that any unit would crush, were it touched.
    WriteDesc<objects::BridgeDesc>(kBridge, [](objects::BridgeDesc& desc) {
        desc.Health = 1000.0f;
        desc.VehiclePassability = 0;
    });
    // Bridge, mine and tank share one position, so the tank overlaps both of the others.
    const objects::Transformation at(vec3(60.0f, 1.0f, 60.0f), math::AxisY, 0.0f);
    const auto bridge = Make<Bridge>(kBridge, 1, managers::GetNullPlayer(), at);
    const auto mine = Make<objects::Mine>(L"mine.dsc", 2, managers::GetNullPlayer(), at);
    const auto tank = Make<testunits::Tank>(L"tank.dsc", 3, managers::GetNullPlayer(), at);
    Enter(bridge);
    Enter(mine);
    Enter(tank);
    // Where the unit's motion would have left it.
    tank->CachedPosition = at.GetPosition();
    tank->Radius = 2.0f;
    tank->CheckCollisions();
    // The dead mine proves that the collision check did reach this spot; without it an unharmed
    // bridge would show nothing.
    EXPECT_NE(mine->GetFlags() & GameObject::Dead, 0u);
    EXPECT_EQ(bridge->GetFlags() & (GameObject::Dead | GameObject::Dying), 0u);
}

TEST_F(Bridges, TheFactoryAndTheArchivesMakeTheGamesBridge) {
    const objects::GameObjectPtr made = managers::ObjectManager::Instance().CreateObject(kBridge, managers::GetNullPlayer());
    ASSERT_NE(dynamic_cast<Bridge*>(made.get()), nullptr);
    EXPECT_EQ(made->GetKind(), GameObject::KindBridge);
    EXPECT_NE(made->GetFlags() & GameObject::Scenery, 0u);
    // No hook: no damage.
    made->ReceiveDirectDamage(500.0f, 7.62f, -1, vec3(), 1.0f);
    made->ReceiveSplashDamage(500.0f, -1.0f, {}, math::vec4(0.0f, 0.0f, 0.0f, 10.0f));
    made->ReceiveDamage(500.0f);
    EXPECT_FLOAT_EQ(made->Health, 1000.0f);
    // The state to be saved is stored before the record is written from the object.
    made->StoreSaveState();
    GameObject* object = made.get();
    const std::string xml = objtest::WriteXmlRecord("Object", object);
    EXPECT_NE(xml.find("class_name=\"BridgeSave\""), std::string::npos);
    EXPECT_NE(xml.find("<StandingSave "), std::string::npos);
    GameObject* read = nullptr;
    objtest::ReadXmlRecord(xml, "Object", read);
    // The archive hands back a raw pointer; the counted pointer takes hold of it so that the
    // object is released at the end of the test.
    const common::counted_ptr<GameObject> back(read);
    EXPECT_NE(dynamic_cast<Bridge*>(back.get()), nullptr);
}

}  // namespace
