// What a soldier offers the interface: the context command for what lies under the cursor, and
// its order buttons by what it can do.

#include <gtest/gtest.h>

#include <vector>

#include "GameComponents/GameObjects/ObjectClasses.h"
#include "GameComponents/GameObjects/core/CommandDescs.h"
#include "GameComponents/GameObjects/core/GameObjectCommands.h"
#include "GameComponents/GameObjects/core/Player.h"
#include "GameComponents/GameObjects/infantry/Soldier.h"
#include "GameComponents/GameObjects/vehicles/Vehicle.h"
#include "GameComponents/descs/DescEnumerations.h"
#include "GameComponents/descs/MineDesc.h"
#include "GameComponents/managers/TimeManager.h"
#include "GameComponents/map/GameMap.h"
#include "GameObjects/UnitFixture.h"
#include "GameObjects/infantry/TrenchFixture.h"
#include "support/TestGameMap.h"

namespace {

using math::vec3;
using objects::GameObjectPtr;
using objects::Soldier;
using unittest::kRifleman;

// Writes variants of one rifleman description, each with one more ability, and asks soldiers made
// from them what they offer. GetContextCommandDesc answers for a single target under the cursor,
// and GetOrderCommandDescs fills the list of buttons. The descriptions are written in the
// fixture's constructor, before a test makes its first soldier from them. An offer can then be
// turned into a command or a network record, and both must carry the place chosen in a trench.
const std::wstring kMedic = L"Units/Infantry/test_medic.dsc";
const std::wstring kEngineer = L"Units/Infantry/test_engineer.dsc";
const std::wstring kSapper = L"Units/Infantry/test_sapper.dsc";
const std::wstring kObserver = L"Units/Infantry/test_observer.dsc";

class SoldierMenus : public unittest::UnitWorld {
protected:
    // Classes are registered and the map is built before a test makes an object. The map and the
    // time manager are single instances shared by the whole process, so the state they need is set
    // here rather than taken over from an earlier test.
    SoldierMenus() {
        managers::RegisterObjectClasses();
        testsupport::BuildTestMap(map::GameMap::Instance());
        for (std::vector<map::Cell>& patch : map::GameMap::Instance().Paths.Grid.Cells) {
            patch.front().TerrainTypeDecalCount = 7;  // grass everywhere
        }
        managers::TimeManager::Instance().ProcessedEpoch = 0;
        WriteVariant<objects::SoldierDesc>(kRifleman, kMedic, [](objects::SoldierDesc& desc) {
            desc.SupplyType = objects::SupplyType::Doctor;
            // A medic needs supplies as well as the supply type: with the second ammunition at 0
            // it no longer offers to heal.
            desc.ArmamentDesc.Ammo2 = 20;
        });
        WriteVariant<objects::SoldierDesc>(kRifleman, kEngineer, [](objects::SoldierDesc& desc) {
            desc.SupplyType = objects::SupplyType::Repairer;
            desc.ArmamentDesc.Ammo2 = 20;
        });
        // The directory has to exist before the mine description is written into it.
        std::filesystem::create_directories(dir.Path() / "Descs" / "Objects" / "Mines");
        WriteDesc<objects::MineDesc>(L"Objects/Mines/test_ap.dsc", [](objects::MineDesc& desc) {
            desc.Type = 1;
            desc.DetonationDescName = objtest::kEffectDesc;
        });
        WriteVariant<objects::SoldierDesc>(kRifleman, kSapper, [](objects::SoldierDesc& desc) {
            desc.SapperDesc.SetMineTime = 3;
            desc.SapperDesc.MineScanTime = 30;
            // Names the mine description written just above.
            desc.SapperDesc.MineDescName = L"Objects/Mines/test_ap.dsc";
        });
        WriteVariant<objects::SoldierDesc>(kRifleman, kObserver, [](objects::SoldierDesc& desc) {
            desc.BinocularDistance = 200.0f;
            desc.BinocularSector = 1.0f;
        });
        red = AddPlayer(1, 1);
        redToo = AddPlayer(2, 1);
    }
    // The map outlives the fixture, so it is emptied here and the next test does not find this
    // one's objects in it.
    ~SoldierMenus() override { map::GameMap::Instance().Clear(); }

    common::counted_ptr<Soldier> Man(const std::wstring& desc, std::int32_t id, const objects::PlayerPtr& player,
                                     float health = 100.0f) {
        // The id also shifts the place, so soldiers do not stand on one spot: id 1 stands at (40,
        // 41), id 5 at (40, 45).
        const auto soldier = Make<Soldier>(desc, id, player, GroundAt(40.0f, 40.0f + static_cast<float>(id)));
        soldier->Health = health;
        return soldier;
    }

    // Keeps the order of the list, so comparing the result checks the sequence of the buttons as
    // well as which ones are there.
    static std::vector<std::int32_t> Ids(Soldier& soldier) {
        objects::OrderCommandDescList list;
        soldier.GetOrderCommandDescs(list);
        std::vector<std::int32_t> ids;
        for (const auto& desc : list) {
            ids.push_back(desc->CommandId);
        }
        return ids;
    }

    objects::PlayerPtr red;
    objects::PlayerPtr redToo;
    trenchtest::TrenchSet trenches;
    const vec3 ground{44.0f, 0.0f, 44.0f};
    // The ray meets the ground at the point above: one full length of its direction leads from
    // (44, 30, 30) to (44, 0, 44).
    const math::ray cursor{vec3(44.0f, 30.0f, 30.0f), vec3(0.0f, -30.0f, 14.0f)};
};

TEST_F(SoldierMenus, TheContextChoiceByTarget) {
    const auto rifleman = Man(kRifleman, 1, red);
    const auto medic = Man(kMedic, 2, red);
    const auto emptyMedic = Man(kMedic, 3, red);
    // Only the soldier's own count is emptied; the description, shared with the other medic, still
    // says 20.
    emptyMedic->Armament.Ammunition2 = 0;
    const auto engineer = Man(kEngineer, 4, red);
    const auto wounded = Man(kRifleman, 5, red, 40.0f);
    // Owned by the second player, who was added with the same second argument as the first and so
    // counts as an ally.
    const auto truck = Make<objects::Vehicle>(unittest::kTruck, 6, redToo, GroundAt(50.0f, 50.0f));
    truck->Health = 10.0f;
    const objects::TrenchPtr trench = trenches.Straight(7, vec3(40.0f, 0.0f, 44.0f), 8.0f, {1.0f, 3.0f, 5.0f});
    const GameObjectPtr nothing = managers::GetNullGameObject();
    // Where a special offer does not apply, the expected result is the plain move, command 12 with
    // priority 22, and not an empty offer. Only the soldier pointing at himself gets none.
    struct Case {
        const char* name;
        Soldier& soldier;
        GameObjectPtr target;
        std::int32_t command;  // 0: none
        std::int32_t priority;
    } const cases[] = {
        {"itself", *rifleman, rifleman, 0, 0},
        {"the ground", *rifleman, nothing, 12, 22},
        {"a neutral trench", *rifleman, GameObjectPtr(trench.get()), 34, 15},
        {"a wounded comrade, to a medic", *medic, wounded, 30, 17},
        {"a wounded comrade, to a medic without supplies", *emptyMedic, wounded, 12, 22},
        {"a comrade at full health", *medic, rifleman, 12, 22},
        {"an allied truck of another player, to an engineer", *engineer, truck, 31, 19},
        {"an allied truck of another player, to a rifleman", *rifleman, truck, 12, 22},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const objects::GameObjectContextCommandDescPtr offer = c.soldier.GetContextCommandDesc(c.target, cursor, ground);
        if (c.command == 0) {
            EXPECT_EQ(offer, nullptr);
            // Leaves before the checks below, which read through the pointer.
            continue;
        }
        ASSERT_NE(offer, nullptr);
        EXPECT_EQ(offer->CommandId, c.command);
        EXPECT_EQ(offer->Priority, c.priority);
    }
}

TEST_F(SoldierMenus, ATrenchIsBoardedAtThePlaceNearestTheClickAndNeverByTheBoardCommand) {
    const auto rifleman = Man(kRifleman, 1, red);
    const objects::TrenchPtr trench = trenches.Straight(7, vec3(40.0f, 0.0f, 44.0f), 8.0f, {1.0f, 3.0f, 5.0f});
    // Takes the place at 5. The click at 4 is equally far from 3 and 5, so with both free the
    // nearest place would be a tie.
    trench->Positions[2].Object = 9;
    const auto offer = rifleman->GetContextCommandDesc(GameObjectPtr(trench.get()), cursor, ground);
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(offer->DescKind, objects::GameObjectCommandDesc::KindObject);
    const objects::GameObjectCommandPtr command = offer->CreateCommand();
    // The cast gives null for a command of another type, so this also proves that a trench gets
    // its own command.
    auto* board = dynamic_cast<objects::BoardToTrenchCommand*>(command.get());
    ASSERT_NE(board, nullptr);
    // The click lies 4 along the trench: position 1 (at 3) is the nearest free one.
    EXPECT_EQ(board->PositionIndex, 1);
    EXPECT_EQ(board->Target, trench);
    const network::NetCommand record = offer->MakeNetCommand(1, 0);
    // The record carries the command id as its type, the trench's id 7 as its argument and the
    // index of the place in X.
    EXPECT_EQ(record.Type, 34);
    EXPECT_EQ(record.Argument, 7);
    EXPECT_EQ(record.X, 1.0f);
    // A full trench is still offered: the order then finds no space.
    objects::Trench::TrenchPosition& first = trench->Positions[0];
    first.Object = 8;
    trench->Positions[1].Object = 8;
    const auto full = rifleman->GetContextCommandDesc(GameObjectPtr(trench.get()), cursor, ground);
    ASSERT_NE(full, nullptr);
    // Places 0, 1 and 2 are now all taken, and -1 stands for no place found.
    EXPECT_EQ(dynamic_cast<objects::BoardToTrenchCommand&>(*full->CreateCommand()).PositionIndex, -1);
}

TEST_F(SoldierMenus, TheOrderButtonsByWhatTheSoldierCan) {
    // The shared buttons come first and 7 closes each list; what a soldier can do beyond a
    // rifleman stands just before that 7. The sapper adds two buttons, the others one each.
    EXPECT_EQ(Ids(*Man(kRifleman, 1, red)), (std::vector<std::int32_t>{12, 14, 13, 15, 16, 7}));
    EXPECT_EQ(Ids(*Man(kSapper, 2, red)), (std::vector<std::int32_t>{12, 14, 13, 15, 16, 25, 26, 7}));
    EXPECT_EQ(Ids(*Man(kMedic, 3, red)), (std::vector<std::int32_t>{12, 14, 13, 15, 16, 30, 7}));
    EXPECT_EQ(Ids(*Man(kEngineer, 4, red)), (std::vector<std::int32_t>{12, 14, 13, 15, 16, 31, 7}));
    EXPECT_EQ(Ids(*Man(kObserver, 5, red)), (std::vector<std::int32_t>{12, 14, 13, 15, 16, 36, 7}));
    const auto medic = Man(kMedic, 6, red);
    objects::OrderCommandDescList list;
    medic->Ammo = 0;
    medic->GetOrderCommandDescs(list);
    // Index 5 is command 30, the medic's extra button after the five shared ones. With Ammo at 0
    // it stays in the list but is disabled, so the layout does not shift.
    EXPECT_EQ(list[5]->Priority, 9);
    EXPECT_EQ(list[5]->Enabled, 0);
}

}  // namespace
