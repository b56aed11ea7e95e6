// A unit's guns bound to its model: the desc's checks with their failures, the bones bound, the
// capability bits, and the armament's angles written into the model and interpolated.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "BaseComponents/CodePage.h"
#include "BaseComponents/math/Constants.h"
#include "BaseComponents/math/Matrix.h"
#include "GameObjects/UnitFixture.h"

namespace {

using objects::Armament;
using objects::ArmamentDesc;
using objects::TankDesc;
using objects::Unit;
using testunits::Tank;
using testunits::Vehicle;
using unittest::kTank;
using unittest::kTruck;

// tank_small: bone 1 the turret (locator 0), bone 2 the gun (locator 1, the muzzle).
constexpr std::int32_t kTurretBone = 1;
constexpr std::int32_t kGunBone = 2;

// Two ways to a tank with a changed desc: FailureOf expects making it to fail and hands back the
// message, while MakeTank lets a failure end the test. Both start from a copy of the shipped
// tank's desc, so a test names only the fields it changes. BoneLocal and ExpectRotation then read
// what the guns wrote into the model's state.
class GunSetUp : public unittest::UnitWorld {
protected:
    // The failure's message when making a tank of the changed desc fails, else empty.
    std::wstring FailureOf(const std::function<void(TankDesc&)>& change) {
        WriteVariant<TankDesc>(kTank, L"bad.dsc", change);
        // The file name is the same on each call, so the registry has to forget the desc it read
        // under that name; otherwise a second case could get the first one's desc.
        descs::DescRegistry::Instance().ClearCaches();
        try {
            Make<Tank>(L"bad.dsc", 1);
        } catch (const common::failure& e) {
            return e.GetMessage();
        }
        return {};
    }
    common::counted_ptr<Tank> MakeTank(const std::function<void(TankDesc&)>& change) {
        WriteVariant<TankDesc>(kTank, L"variant.dsc", change);
        descs::DescRegistry::Instance().ClearCaches();
        return Make<Tank>(L"variant.dsc", 1);
    }
    static math::mat4x4 BoneLocal(const Unit& unit, std::int32_t bone) {
        // at() throws on a bone the model lacks, and a bone of -1 turns into a huge index that
        // throws too. The matrix is returned by value, so a copy taken before a motion stays as it
        // was.
        return unit.Model.State.Bones.at(static_cast<std::size_t>(bone)).Local;
    }
    // The bone's rotation part equals a rotation by the angle about the axis.
    static void ExpectRotation(const Unit& unit, std::int32_t bone, const math::vec3& axis, float angle) {
        math::mat4x4 expected;
        expected.SetRotationAxis(axis, angle);
        const math::mat4x4 local = BoneLocal(unit, bone);
        // Row 3, the translation, is left out, so a recoiled or offset bone can still match the
        // bare rotation.
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c) {
                EXPECT_NEAR(local.m[r][c], expected.m[r][c], 1e-5f) << r << "," << c << " angle " << angle;
            }
        }
    }
};

TEST_F(GunSetUp, TheShippedTankBindsItsTurretAndGetsItsGunsCapabilities) {
    const auto tank = Make<Tank>(kTank, 1);
    EXPECT_EQ(tank->TurretFrames, std::vector<std::int32_t>{kTurretBone});
    EXPECT_EQ(tank->StockFrames, (std::vector<std::int32_t>{-1, -1}));
    EXPECT_EQ(tank->BarrelFrames, (std::vector<std::int32_t>{-1, -1}));
    const std::uint32_t guns = Unit::HasGunsBit | Unit::CanFireDirectBit | Unit::CanFireBallisticBit;
    // The mask holds the zenith bit as well, so equality proves the three gun bits set and the
    // zenith bit clear in one go.
    EXPECT_EQ(tank->Capabilities & (guns | Unit::CanFireZenithBit), guns);
    EXPECT_EQ(tank->FireFlags & Unit::SharedBurstSound, 0u);
    EXPECT_TRUE(tank->HasGunOption());
    EXPECT_TRUE(tank->HasBallisticGun());
    EXPECT_FALSE(tank->HasZenithGun());
    ASSERT_EQ(tank->Armament.Guns.size(), 2u);
    ASSERT_EQ(tank->Armament.Turrets.size(), 1u);
    EXPECT_EQ(tank->Armament.Guns[1].Index, 1);
    EXPECT_EQ(tank->Armament.Guns[1].Flags, Armament::GF_NeedsReturn);
    EXPECT_EQ(tank->GetAmmo1(), tank->GetMaxAmmo1());
    // The turret hangs on a locator: its pivot stays at the unit's origin.
    EXPECT_EQ(tank->Armament.Turrets[0].Position, math::vec3());
}

TEST_F(GunSetUp, BadArmamentsAreRefusedWithTheirLocatorOrDescNamed) {
    const struct {
        const char* what;
        std::function<void(TankDesc&)> change;
        std::wstring text;
    } cases[] = {
        {"base", [](TankDesc& d) { d.ArmamentDesc.TurretDescs[0].BaseLocator = 99; }, L"(46): Incorrect BaseLocator(99) in bad.dsc"},
        {"barrel", [](TankDesc& d) { d.ArmamentDesc.GunDescs[1].BarrelLocator = 7; }, L"(67): Incorrect BarrelLocator(7) in bad.dsc"},
        {"stock", [](TankDesc& d) { d.ArmamentDesc.GunDescs[0].StockLocator = 25; }, L"(78): Incorrect StockLocator(25) in bad.dsc"},
        {"fire", [](TankDesc& d) { d.ArmamentDesc.GunDescs[1].FireLocators = {1, 12}; }, L"(90): Incorrect PartSysLocator(12) in bad.dsc"},
        {"no shell", [](TankDesc& d) { d.ArmamentDesc.GunDescs[0].ShellDesc.clear(); }, L"(98): Empty ShellDesc for Gun(0)"},
        {"not a shell",
         [](TankDesc& d) {
             d.ArmamentDesc.GunDescs[1].CanFireBallistic = true;
             d.ArmamentDesc.GunDescs[1].ShellDesc = unittest::kTruck;
         },
         L"(101): Incorrect ShellDesc " + unittest::kTruck},
    };
    // Each case spoils one gun or turret of an otherwise good desc. The fire case lists locators 1
    // and 12: the first one passes, and the message names 12.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::wstring message = FailureOf(c.change);
        EXPECT_NE(message.find(c.text), std::wstring::npos) << common::ToAnsi(message);
        EXPECT_EQ(message.rfind(L"Common/GameComponents/GameObjects/UnitFire(", 0), 0u) << common::ToAnsi(message);
    }
}

TEST_F(GunSetUp, APriorityTableOfAnotherSizeThanSixteenRowsIsRefusedOnlyWithGuns) {
    const auto tank = Make<Tank>(kTank, 1);
    // The desc's model binding mends short tables; the check guards tables changed since.
    auto& desc = const_cast<ArmamentDesc&>(tank->GetUnitDesc().ArmamentDesc);
    // 15 and 17 lie just either side of the sixteen rows wanted. The table is changed in place
    // through the cast, so the second SetUpGuns call reads it from the tank's own desc.
    for (const std::size_t rows : {15u, 17u}) {
        desc.PriorityTable.resize(rows, std::vector<float>(2, 1.0f));
        try {
            tank->SetUpGuns();
            ADD_FAILURE() << rows << " rows passed";
        } catch (const common::failure& e) {
            EXPECT_NE(e.GetMessage().find(L"(35): Incorrect PriorityTable size in " + kTank), std::wstring::npos);
        }
    }
    const auto truck = Make<Vehicle>(kTruck, 2);
    auto& bare = const_cast<ArmamentDesc&>(truck->GetUnitDesc().ArmamentDesc);
    ASSERT_TRUE(bare.GunDescs.empty());
    // Three rows would be refused on a tank. With no guns in the desc the size does not matter,
    // and an exception here would fail the test.
    bare.PriorityTable.resize(3);
    truck->SetUpGuns();
    EXPECT_EQ(truck->Capabilities & (Unit::HasGunsBit | Unit::CanFireDirectBit), 0u);
    EXPECT_FALSE(truck->HasGunOption());
}

TEST_F(GunSetUp, MultiShotGunsSharingTheFirstNamedSoundShareTheBurstSound) {
    const struct {
        const wchar_t* first;
        const wchar_t* second;
        std::uint32_t shared;
    } cases[] = {{L"MG", L"MG", Unit::SharedBurstSound}, {L"MG", L"Other", 0u}, {L"", L"MG", 0u}};
    for (const auto& c : cases) {
        const auto tank = MakeTank([&c](TankDesc& d) {
            // Bursts of 3 and 5 make both guns multi-shot without being equal, so the counts need
            // not match and the sound names alone decide the bit.
            d.ArmamentDesc.GunDescs[0].BurstShots = 3;
            d.ArmamentDesc.GunDescs[0].Sound = c.first;
            d.ArmamentDesc.GunDescs[1].BurstShots = 5;
            d.ArmamentDesc.GunDescs[1].Sound = c.second;
        });
        EXPECT_EQ(tank->FireFlags & Unit::SharedBurstSound, c.shared) << common::ToAnsi(c.first);
    }
}

TEST_F(GunSetUp, GunsOnLocatorsGetTheirBonesTheirBaseAngleAndRestElevation) {
    const auto tank = MakeTank([](TankDesc& d) {
        d.ArmamentDesc.TurretDescs[0].BaseLocator = -1;
        d.ArmamentDesc.GunDescs[0].StockLocator = 1;
        d.ArmamentDesc.GunDescs[0].BarrelLocator = 1;
        d.ArmamentDesc.GunDescs[1].StockLocator = 0;  // no stock for the armament, bound all the same
    });
    EXPECT_EQ(tank->TurretFrames, std::vector<std::int32_t>{-1});
    // Locator 1 leads to bone 2 and locator 0 to bone 1, hence {2, 1}. Gun 1 was given no barrel
    // locator here, so its barrel stays at -1.
    EXPECT_EQ(tank->StockFrames, (std::vector<std::int32_t>{kGunBone, kTurretBone}));
    EXPECT_EQ(tank->BarrelFrames, (std::vector<std::int32_t>{kGunBone, -1}));
    EXPECT_EQ(tank->Armament.Turrets[0].Position, tank->GetLocalBoundsOrigin());
    EXPECT_NEAR(tank->Armament.Guns[0].BaseAngle, 0.0f, 1e-5f);  // the muzzle looks along +x
    EXPECT_NEAR(tank->Armament.Guns[0].RestElevation, 0.0f, 1e-5f);
    EXPECT_FLOAT_EQ(tank->Armament.Guns[1].Current.Elevation, 0.0f);

    // A turret without a locator is never moved in the model.
    const math::mat4x4 turretBefore = BoneLocal(*tank, kTurretBone);
    tank->Armament.Turrets[0].NextAngle = 0.5f;
    tank->Armament.Changes |= Armament::TurretChanged;
    tank->ApplyGunMotion();
    EXPECT_TRUE(BoneLocal(*tank, kTurretBone).Equals(turretBefore));
}

TEST_F(GunSetUp, TheModelTakesOnlyTheAnglesTheChangeBitsName) {
    const auto tank = MakeTank([](TankDesc& d) {
        // Stock and barrel share locator 1, so elevation and recoil both act on bone 2 and the
        // test can see whether one disturbs the other.
        d.ArmamentDesc.GunDescs[0].StockLocator = 1;
        d.ArmamentDesc.GunDescs[0].BarrelLocator = 1;
    });
    Armament& armament = tank->Armament;
    const math::mat4x4 gunBefore = BoneLocal(*tank, kGunBone);
    armament.Turrets[0].NextAngle = 0.3f;
    armament.Guns[0].Next.Elevation = 0.2f;
    armament.Guns[0].Next.RecoilOffset = -0.4f;
    // Turret, elevation and recoil all have new values by now, but one bit is set, so the gun bone
    // must stay as it was. ApplyGunMotion clears the bits, which is why the later steps set their
    // own again.
    armament.Changes = Armament::TurretChanged;
    tank->ApplyGunMotion();
    EXPECT_EQ(armament.Changes, 0u);
    ExpectRotation(*tank, kTurretBone, math::AxisY, 0.3f);
    EXPECT_TRUE(BoneLocal(*tank, kGunBone).Equals(gunBefore));

    armament.Changes = Armament::ElevationChanged;
    tank->ApplyGunMotion();
    ExpectRotation(*tank, kGunBone, math::AxisZ, 0.2f);
    EXPECT_FLOAT_EQ(BoneLocal(*tank, kGunBone).m[3][0], gunBefore.m[3][0]);

    armament.Changes = Armament::RecoilChanged;
    tank->ApplyGunMotion();
    // m[3][0] is the bone's local x translation. Elevation left it alone above; the recoil bit now
    // puts -0.4 there, and the rotation of 0.2 from the earlier call has to survive.
    EXPECT_FLOAT_EQ(BoneLocal(*tank, kGunBone).m[3][0], -0.4f);
    ExpectRotation(*tank, kGunBone, math::AxisZ, 0.2f);
}

TEST_F(GunSetUp, DrawingInterpolatesTurretAndStockBetweenTheirTwoAngles) {
    const auto tank = MakeTank([](TankDesc& d) { d.ArmamentDesc.GunDescs[0].StockLocator = 1; });
    Armament& armament = tank->Armament;
    armament.Turrets[0].CurrentAngle = 0.2f;
    armament.Turrets[0].NextAngle = 0.6f;
    armament.Guns[0].Current.Elevation = 0.1f;
    armament.Guns[0].Next.Elevation = 0.3f;
    // Drawing sets none of the simulation's flags: a peer that draws would re-file the unit
    // and copy its state in the next epoch, and one that does not would not.
    constexpr std::uint32_t kSimulated = objects::GameObject::NextStateChanged | objects::GameObject::PlacementChanged;
    // Cleared first because making the tank may have set them; a flag found after drawing then
    // comes from the drawing.
    tank->Flags &= ~kSimulated;
    for (const float f : {0.0f, 0.5f, 1.0f}) {
        SCOPED_TRACE(f);
        tank->InterpolateGunMotion(f);
        // At f = 0.5 the turret stands at 0.2 + 0.4 * 0.5 = 0.4 and the gun at 0.1 + 0.2 * 0.5 =
        // 0.2. An f of 0 gives the current angles, an f of 1 the next ones.
        ExpectRotation(*tank, kTurretBone, math::AxisY, 0.2f + 0.4f * f);
        ExpectRotation(*tank, kGunBone, math::AxisZ, 0.1f + 0.2f * f);
        EXPECT_EQ(tank->Flags & kSimulated, 0u);
    }
    // Angles at rest leave the model alone.
    armament.CommitMotion();
    tank->InterpolateGunMotion(0.5f);
    EXPECT_EQ(tank->Flags & kSimulated, 0u);
    // The loop's last pass, f = 1, left the turret at 0.6. Blending 0.2 and 0.6 again at one half
    // would give 0.4, so 0.6 shows that nothing moved.
    ExpectRotation(*tank, kTurretBone, math::AxisY, 0.6f);
}

TEST_F(GunSetUp, TheDeadZoneIsMeasuredInTheUnitsOwnSpace) {
    const auto tank = Make<Tank>(kTank, 1, managers::GetNullPlayer(),
                                 objects::Transformation(math::vec3(500.0f, 0.0f, 300.0f), math::AxisY, 0.0f));
    const float zone = tank->GetUnitDesc().ArmamentDesc.GunDescs[1].DirectDeadZone;
    // The tank stands at x 500, so this point is half a zone from it but more than 500 from the
    // world's origin.
    EXPECT_FALSE(tank->IsOutsideGunDeadZone(math::vec3(500.0f + zone * 0.5f, 0.0f, 300.0f), 1));
    EXPECT_TRUE(tank->IsOutsideGunDeadZone(math::vec3(500.0f + zone * 2.0f, 0.0f, 300.0f), 1));
    // The tank has two guns, 0 and 1, so index 2 names none: the answer is false although the
    // point is 4500 away.
    EXPECT_FALSE(tank->IsOutsideGunDeadZone(math::vec3(5000.0f, 0.0f, 300.0f), 2));
}

}  // namespace
