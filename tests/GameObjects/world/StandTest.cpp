// The stand: its supply display, its death with explosion, debris and ruin, its three damage
// entry points, its box binding and its placement on the grid.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "BaseComponents/scripts/LuaState.h"
#include "GameComponents/GameObjects/world/Stand.h"
#include "GameComponents/descs/DescEnumerations.h"
#include "GameObjects/RecordArchive.h"
#include "GameObjects/world/SceneryFixture.h"
#include "support/LogCapture.h"

namespace {

using math::vec3;
using objects::GameObject;
using objects::Stand;

// WriteStand and MakeStand meet at this name: writing the file again changes what a later
// MakeStand builds, provided the cached desc is dropped in between.
const std::wstring kDump = L"dump.dsc";

// The tests write a desc first, build a stand from it, then drive the stand directly and read its
// flags, its model frames and the objects it queued into the map.
class Stands : public scenerytest::SceneryWorld {
protected:
    // A stand on the shipped dump model, of the supply type and stock given.
    void WriteStand(std::int32_t supplyType, std::int32_t stock, const std::wstring& explosion = blasttest::kBlastDesc,
                    const std::wstring& name = kDump) const {
        WriteDesc<objects::StandDesc>(name, [&](objects::StandDesc& desc) {
            desc.Name = L"dump";
            desc.ModelFile = L"objects/ammo_dump.mdl";
            desc.Health = 200.0f;
            desc.SupplyType = supplyType;
            // The stock goes to the field that matches the supply type and the other stays zero.
            // With Unknown both are zero, whatever stock was passed.
            desc.Ammo = supplyType == objects::SupplyType::Supplier ? stock : 0;
            desc.Fuel = supplyType == objects::SupplyType::Refueller ? stock : 0;
            desc.DieExplosionDesc = explosion;
            desc.RuinDescs = {objtest::kRuinDesc};
        });
    }

    // Needs WriteStand to have run, since the stand is built from kDump. The default normal is the
    // y axis, so the stand is upright unless a test tilts it.
    common::counted_ptr<Stand> MakeStand(const vec3& at = vec3(10.0f, 1.0f, 10.0f),
                                         const vec3& normal = math::AxisY) {
        return Make<Stand>(kDump, 1, managers::GetNullPlayer(), objects::Transformation(at, normal, 0.0f));
    }

    // A group counts as shown by its first sub-frame alone. Visibility is read from the stand's
    // own model state, while the shared model supplies the frame numbers that index it.
    static bool Shown(const Stand& stand, const wchar_t* group) {
        const std::int32_t index = stand.Model.FindFrameGroup(group);
        EXPECT_GE(index, 0) << group;
        const auto& frames = stand.Model.Model->GetFrameGroup(index).SubFrames;
        return stand.Model.State.Frames[static_cast<std::size_t>(frames.front())].Visible;
    }

    // Counts the stacks from the frames themselves, so a test can hold the result against the
    // number the stand reports.
    static std::int32_t BoxesShown(const Stand& stand) {
        std::int32_t shown = 0;
        for (const wchar_t* group : {L"boxes_01", L"boxes_02", L"boxes_03", L"boxes_04"}) {
            shown += Shown(stand, group) ? 1 : 0;
        }
        return shown;
    }
};

// The expected boxes are the stock times four over the full stock, rounded up: 76 of 100 gives
// 3.04 and so 4 boxes, 75 gives exactly 3, and 1 still gives 1.
TEST_F(Stands, TheBoxesFollowTheStockByQuartersOfTheFullStock) {
    for (const std::int32_t type : {objects::SupplyType::Supplier, objects::SupplyType::Refueller}) {
        SCOPED_TRACE(type);
        WriteStand(type, 100);
        // The second pass writes another supply type under the same name, so the desc loaded by
        // the first pass has to go.
        descs::DescRegistry::Instance().ClearCaches();
        const auto stand = MakeStand();
        ASSERT_EQ(stand->GetDesc().BoxCount, 4);
        EXPECT_EQ(stand->GetVisibleBoxes(), 4);
        // The rows run on one stand in order. The last, 60 after 1, checks that stacks come back
        // when the stock rises again.
        const struct {
            std::int32_t stock;
            std::int32_t boxes;
        } cases[] = {{100, 4}, {76, 4}, {75, 3}, {51, 3}, {50, 2}, {26, 2}, {25, 1}, {1, 1}, {60, 3}};
        std::int32_t epoch = 0;
        for (const auto& c : cases) {
            // Both stocks get the same number so that one table serves the ammo and the fuel pass.
            stand->Ammo = c.stock;
            stand->Fuel = static_cast<float>(c.stock);
            stand->Live(++epoch);
            EXPECT_EQ(stand->GetVisibleBoxes(), c.boxes) << c.stock;
            EXPECT_EQ(BoxesShown(*stand), c.boxes) << c.stock;
            EXPECT_TRUE(Shown(*stand, L"boxes_01"));
        }
        // Checked once after the loop: the frame change has been flagged by then, and no stock
        // down to 1 has killed the stand.
        EXPECT_NE(stand->GetFlags() & GameObject::ModelFramesChanged, 0u);
        EXPECT_EQ(stand->GetFlags() & GameObject::Dead, 0u);
    }
}

TEST_F(Stands, AnEmptyDumpDiesWithoutExplosionAndLeavesItsDebrisAndRuin) {
    WriteStand(objects::SupplyType::Supplier, 100);
    const auto stand = MakeStand();
    stand->Ammo = 0;
    // No damage is dealt here. Live itself finds the stock at zero and kills the stand.
    stand->Live(1);
    EXPECT_NE(stand->GetFlags() & GameObject::Dead, 0u);
    EXPECT_TRUE(Added<objects::Detonation>().empty());
    EXPECT_EQ(Added<objects::Ruin>().size(), 1u);
    EXPECT_FALSE(Shown(*stand, L"part_a"));
    EXPECT_TRUE(Shown(*stand, L"debris_part_a"));
    // The ruin shows the debris too.
    objects::Ruin& ruin = *Added<objects::Ruin>().front();
    // The ruin carries its own model and state, so the group is looked up again there instead of
    // reusing anything from the stand.
    const std::int32_t debris = ruin.Model.FindFrameGroup(L"debris_part_a");
    ASSERT_GE(debris, 0);
    EXPECT_TRUE(ruin.Model.State.Frames[static_cast<std::size_t>(ruin.Model.Model->GetFrameGroup(debris).SubFrames[0])]
                    .Visible);
}

// The limit is a stock of 5 with a full stock of 100: 4.9 fuel or 4 ammo stays silent, 5 explodes.
// An Unknown stand has no such limit and explodes with both stocks at zero.
TEST_F(Stands, TooLittleStockLeftMakesNoExplosion) {
    const struct {
        std::int32_t type;
        float fuel;
        std::int32_t ammo;
        bool explodes;
    } cases[] = {
        {objects::SupplyType::Refueller, 4.9f, 0, false}, {objects::SupplyType::Refueller, 5.0f, 0, true},
        {objects::SupplyType::Supplier, 0.0f, 4, false},  {objects::SupplyType::Supplier, 0.0f, 5, true},
        {objects::SupplyType::Unknown, 0.0f, 0, true},
    };
    std::int32_t id = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(id);
        // The ruin and blast of the row before are still queued, and the count below must see this
        // row's alone.
        gameMap.PendingAdds.clear();
        WriteStand(c.type, 100);
        descs::DescRegistry::Instance().ClearCaches();
        // The id doubles as the row number and the z position, so the stands are placed at z 4, 8,
        // 12, 16 and 20, clear of each other.
        const auto stand = MakeStand(vec3(20.0f, 1.0f, 4.0f * static_cast<float>(id++)));
        stand->Fuel = c.fuel;
        stand->Ammo = c.ammo;
        // More than the 200 health of the desc, so a single hit kills. Live is not called, so an
        // empty stock cannot have killed the stand beforehand.
        stand->ReceiveDamage(500.0f);
        EXPECT_NE(stand->GetFlags() & GameObject::Dead, 0u);
        const auto blasts = Added<objects::Detonation>();
        // An assertion that ends the test, because the lines below index the first blast.
        ASSERT_EQ(blasts.size(), c.explodes ? 1u : 0u);
        if (c.explodes) {
            // At the stand, upright, started with no gun's calibre and activated.
            const objects::Transformation& placement = blasts[0]->CurrentState().Transformation;
            EXPECT_TRUE(placement.GetPosition() == stand->CurrentState().Transformation.GetPosition());
            EXPECT_TRUE(placement.Normal == math::AxisY);
            EXPECT_FALSE(blasts[0]->Effects.empty());
            EXPECT_EQ(blasts[0]->GetPlayerId(), 0);
        }
    }
}

// The Unknown supply type keeps the stock limit out of the way, so the kind of desc named as the
// explosion alone decides what is queued.
TEST_F(Stands, AnExplosionThatIsNoDetonationIsAddedButNotStarted) {
    WriteStand(objects::SupplyType::Unknown, 0, objtest::kEffectDesc);
    const auto stand = MakeStand();
    // Called directly, without damage. With false the stand leaves no ruin, although its desc
    // names one.
    stand->Die(false);
    const auto effects = Added<objects::Effect>();
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_TRUE(Added<objects::Ruin>().empty());
    // Die(false) keeps the intact part.
    EXPECT_TRUE(Shown(*stand, L"part_a"));
    // An empty explosion name makes nothing.
    gameMap.PendingAdds.clear();
    // A second file name gives a fresh desc without clearing the caches, and the first stand is
    // still alive under id 1.
    WriteStand(objects::SupplyType::Unknown, 0, L"", L"plain.dsc");
    const auto plain = Make<Stand>(L"plain.dsc", 2);
    plain->Die(false);
    EXPECT_TRUE(gameMap.PendingAdds.empty());
}

TEST_F(Stands, BoxGroupsBindOnlyInRunsOfOneOrFour) {
    // One capture spans all the rows and its text accumulates, so each row needs a message of its
    // own to search for.
    const testsupport::LogCapture log(dir / "log.txt");
    const struct {
        std::vector<std::wstring> groups;
        std::int32_t count;
        bool logged;
    } cases[] = {
        {{L"boxes_01", L"boxes_02"}, 0, true},
        {{L"boxes_01"}, 1, false},
        {{L"boxes_01", L"boxes_02", L"boxes_03", L"boxes_04"}, 4, false},
        {{}, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.groups.size());
        // The binding looks at group names, so a model built in memory with named, empty groups is
        // enough and no stand is needed.
        const models::ModelPtr model(new models::Model(L"boxes.mdl"));
        for (const std::wstring& name : c.groups) {
            models::FrameGroup group;
            group.Name = name;
            model->Groups.push_back(group);
        }
        objects::StandDesc desc;
        desc.SupplyType = objects::SupplyType::Supplier;
        // The number of groups in the file name makes the logged line unique to the row. Without
        // it, the first row's message would be found again in the rows that must log nothing.
        desc.ModelFile = L"objects/boxes_" + std::to_wstring(c.groups.size()) + L".mdl";
        desc.BindModel(*model);
        EXPECT_EQ(desc.BoxCount, c.count);
        const std::string line = "Incorrect boxes for model(objects/boxes_" + std::to_string(c.groups.size()) + ".mdl)";
        EXPECT_EQ(log.Contents().find(line) != std::string::npos, c.logged) << log.Contents();
    }
}

// The stand keeps the shipped model with its four stacks, while its desc is bound to a model that
// names one. A change to the frames would therefore be visible.
TEST_F(Stands, ADumpWithOneBoxGroupNeverChangesItButDiesWhenEmpty) {
    // Stands out of the shipped model's groups: only the first box stack is named.
    const models::ModelPtr model(new models::Model(L"one.mdl"));
    models::FrameGroup group;
    group.Name = L"boxes_01";
    model->Groups.push_back(group);
    WriteStand(objects::SupplyType::Supplier, 100);
    const auto stand = MakeStand();
    // The desc is handed out as const. The cast lets the test rebind it in place, so the stand
    // sees the new box count without another file.
    auto& desc = const_cast<objects::StandDesc&>(stand->GetDesc());
    desc.BindModel(*model);
    ASSERT_EQ(desc.BoxCount, 1);
    // The stand takes its number of visible boxes from the desc here, so this must follow the
    // binding.
    stand->ReinitializeFromDesc();
    EXPECT_EQ(stand->GetVisibleBoxes(), 1);
    stand->Ammo = 10;
    stand->Live(1);
    // By quarters, 10 of 100 would leave one stack. All four still showing proves that the frames
    // were left alone.
    EXPECT_EQ(BoxesShown(*stand), 4);
    stand->Ammo = 0;
    stand->Live(2);
    EXPECT_NE(stand->GetFlags() & GameObject::Dead, 0u);
}

// Each zone point adds the damage scaled by one minus distance over radius. With radius 4 the
// three points give 20 * (1 + 0.5 + 0) = 30, which takes the health from 200 to 170.
TEST_F(Stands, ABlastCountsEachZoneItReachesAndTheFrameDamageFollowsTheHealth) {
    WriteStand(objects::SupplyType::Unknown, 0);
    const auto stand = MakeStand(vec3(10.0f, 1.0f, 10.0f));
    const math::vec4 sphere(10.0f, 1.0f, 10.0f, 4.0f);
    // Three zone points: at the centre (1), 2 m away (0.5) and out of reach (0).
    const std::vector<models::ZoneHit> hits = {
        {0, vec3(0.0f, 0.0f, 0.0f)}, {0, vec3(2.0f, 0.0f, 0.0f)}, {0, vec3(0.0f, 0.0f, 5.0f)}};
    stand->ReceiveSplashDamage(20.0f, -1.0f, hits, sphere);
    EXPECT_FLOAT_EQ(stand->Health, 170.0f);
    // The same point three times is not merged: it counts as three full hits, 60 in all, and
    // leaves 110.
    const std::vector<models::ZoneHit> three(3, models::ZoneHit{0, vec3()});
    stand->ReceiveSplashDamage(20.0f, -1.0f, three, sphere);
    EXPECT_FLOAT_EQ(stand->Health, 110.0f);
    // Without zones, by the distance of the model's centre.
    const vec3 centre = math::TransformCoord(stand->GetLocalBoundsOrigin(), stand->CurrentState().Transformation.Matrix);
    // The sphere is centred on the model's centre in world space, so the distance is zero and the
    // whole 10 is taken.
    stand->ReceiveSplashDamage(10.0f, -1.0f, {}, math::vec4(centre.x, centre.y, centre.z, 4.0f));
    EXPECT_FLOAT_EQ(stand->Health, 100.0f);
    // The frames of "all" show 1 - 100 / 200.
    const std::int32_t all = stand->GetDamageFrameGroup();
    ASSERT_EQ(all, stand->Model.FindFrameGroup(L"all"));
    for (const std::int32_t frame : stand->Model.Model->GetFrameGroup(all).SubFrames) {
        EXPECT_FLOAT_EQ(stand->Model.State.Frames[static_cast<std::size_t>(frame)].Damage, 0.5f);
    }
    // A direct hit takes its whole damage.
    stand->ReceiveDirectDamage(40.0f, 7.62f, 0, vec3(), 10.0f);
    EXPECT_FLOAT_EQ(stand->Health, 60.0f);
    // This leaves 0.5 health, not zero, and the stand already counts as dead.
    stand->ReceiveDamage(59.5f);
    EXPECT_NE(stand->GetFlags() & GameObject::Dead, 0u);
    EXPECT_EQ(Added<objects::Detonation>().size(), 1u);
}

// Any one of the three flags is enough to block all the damage entry points. The health is never
// reset between passes, so a single hit getting through would show in the later ones too.
TEST_F(Stands, AnIndestructibleOrDeadStandIgnoresEveryHit) {
    WriteStand(objects::SupplyType::Unknown, 0);
    const auto stand = MakeStand();
    const math::vec4 sphere(10.0f, 1.0f, 10.0f, 4.0f);
    for (const std::uint32_t flag : {GameObject::Indestructible, GameObject::Dying, GameObject::Dead}) {
        SCOPED_TRACE(flag);
        stand->Flags |= flag;
        stand->ReceiveDamage(50.0f);
        stand->ReceiveDirectDamage(50.0f, 7.62f, 0, vec3(), 1.0f);
        stand->ReceiveSplashDamage(50.0f, -1.0f, {}, sphere);
        // Splash damage takes a different path with zones than without, so both are tried.
        stand->ReceiveSplashDamage(50.0f, -1.0f, {models::ZoneHit{0, vec3()}}, sphere);
        EXPECT_FLOAT_EQ(stand->Health, 200.0f);
        // Cleared again so that the next flag is tested alone.
        stand->Flags &= ~flag;
    }
    // Even the passes marked Dying or Dead must not have queued a blast or a ruin.
    EXPECT_TRUE(gameMap.PendingAdds.empty());
}

TEST_F(Stands, AStandOnASlopeKeepsItsTiltAndTakesTheCellsHeight) {
    WriteStand(objects::SupplyType::Unknown, 0);
    const vec3 tilted = math::Normalize(vec3(0.3f, 1.0f, 0.0f));
    const auto stand = MakeStand(vec3(10.0f, 5.0f, 10.0f), tilted);
    float cell = 0.0f;
    ASSERT_TRUE(gameMap.GetCellHeight(vec3(10.0f, 0.0f, 10.0f), cell));
    // Puts the stand back to waiting for placement, since FixPlacement is to do its work here.
    stand->Flags = (stand->Flags | GameObject::PlacementPending) & ~GameObject::Placed;
    stand->FixPlacement();
    // The correction is written to the next state, announced by NextStateChanged, so that is where
    // the height and normal are read.
    const objects::Transformation& next = stand->NextState().Transformation;
    EXPECT_FLOAT_EQ(next.GetPosition().y, cell);
    // Both normals have unit length, so a dot product of 1 means the direction is unchanged.
    EXPECT_NEAR(math::Dot(next.Normal, tilted), 1.0f, 1e-6f);
    EXPECT_EQ(stand->GetFlags() & (GameObject::PlacementPending | GameObject::PlacementChanged |
                                   GameObject::NextStateChanged),
              GameObject::PlacementChanged | GameObject::NextStateChanged);
    // Within 0.03 of the cell nothing changes.
    stand->Flags = (stand->Flags | GameObject::PlacementPending) & ~(GameObject::PlacementChanged | GameObject::NextStateChanged);
    stand->NextState().Transformation.SetPosition(vec3(10.0f, cell + 0.03f, 10.0f));
    stand->FixPlacement();
    // The request is settled even when nothing had to move: the pending flag goes and no new state
    // is announced.
    EXPECT_EQ(stand->GetFlags() & (GameObject::PlacementPending | GameObject::NextStateChanged), 0u);
    // The scenery flag sets it upright, as a house stands.
    stand->Flags |= GameObject::PlacementPending | GameObject::Scenery;
    // The height is still within the tolerance left by the step before, yet the tilted normal is
    // replaced.
    stand->FixPlacement();
    EXPECT_TRUE(stand->NextState().Transformation.Normal == math::AxisY);
}

TEST_F(Stands, TheFactoryAndTheArchivesMakeTheGamesStand) {
    WriteStand(objects::SupplyType::Supplier, 100);
    const objects::GameObjectPtr made = managers::ObjectManager::Instance().CreateObject(kDump, managers::GetNullPlayer());
    ASSERT_NE(dynamic_cast<Stand*>(made.get()), nullptr);
    EXPECT_EQ(made->GetKind(), GameObject::KindStand);
    // Placed is masked out, so the comparison holds whether or not the factory has already placed
    // the stand.
    EXPECT_EQ(made->GetFlags() & ~GameObject::Placed, 0x200000u);
    made->Flags |= GameObject::Placed;
    // Has to come before the record is written, since the StandSave expected in the XML is what
    // this stores.
    made->StoreSaveState();
    GameObject* object = made.get();
    // Written and read through the base pointer. The class name in the record is what lets the
    // reader make a Stand again.
    const std::string xml = objtest::WriteXmlRecord("Object", object);
    EXPECT_NE(xml.find("class_name=\"Stand\""), std::string::npos);
    EXPECT_NE(xml.find("class_name=\"StandSave\""), std::string::npos);
    EXPECT_NE(xml.find("<StandingSave "), std::string::npos);
    GameObject* read = nullptr;
    objtest::ReadXmlRecord(xml, "Object", read);
    // Takes over the raw pointer the reader produced, so the object is released at the end of the
    // test.
    const common::counted_ptr<GameObject> back(read);
    back->RestoreFromSaveState();
    // The cast to a reference throws if the record came back as another class, which fails the
    // test.
    auto& stand = dynamic_cast<Stand&>(*back);
    EXPECT_EQ(stand.GetVisibleBoxes(), 4);
    EXPECT_EQ(stand.GetDamageFrameGroup(), stand.Model.FindFrameGroup(L"all"));
}

// A stand's script reaches the engine's damage through the built-in "CheckDamage", bound each
// time the desc is applied, unless the stand is invulnerable or its script brings its own.
TEST_F(Stands, ApplyingTheDescBindsTheBuiltInCheckDamageUnlessInvulnerableOrScripted) {
    struct Row {
        float descHealth;  // below 1: invulnerable
        std::uint32_t scriptFlags;
        float health;
    };
    // The script deals 10 damage. The first row has the built-in function and drops from 200 to
    // 190, the second is invulnerable and keeps 0.5, and the third has its own function and keeps
    // 200.
    const Row rows[] = {
        {200.0f, 0, 190.0f},
        {0.5f, 0, 0.5f},
        {200.0f, GameObject::ScriptChecksDamage, 200.0f},
    };
    for (const Row& row : rows) {
        // Written out here because WriteStand fixes the health at 200, and the health is what this
        // test varies.
        WriteDesc<objects::StandDesc>(kDump, [&](objects::StandDesc& desc) {
            desc.Name = L"dump";
            desc.ModelFile = L"objects/ammo_dump.mdl";
            desc.Health = row.descHealth;
            desc.RuinDescs = {objtest::kRuinDesc};
        });
        descs::DescRegistry::Instance().ClearCaches();
        const auto stand = MakeStand();
        // A script of its own: the state opens when the desc is applied.
        stand->AdditionalScript = L"-- the stand's own";
        // Set before the desc is applied again, because that is when the binding is decided.
        stand->ScriptFlags = row.scriptFlags;
        stand->ReinitializeFromDesc();
        ASSERT_TRUE(stand->Lua);
        // Keeps the built-in function where one was bound and otherwise defines one that does
        // nothing, so the call below does not fail on a nil value in the last two rows.
        stand->RunScript(L"CheckDamage = CheckDamage or function(d) end", L"own");
        stand->RunScript(L"CheckDamage(10)", L"call");
        EXPECT_FLOAT_EQ(stand->Health, row.health) << row.descHealth << " " << row.scriptFlags;
    }
}

}  // namespace
