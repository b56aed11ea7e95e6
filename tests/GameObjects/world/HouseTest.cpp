// The house: its garrison (boarding, soldiers out one by one, the evacuation), its fire control
// and orders, and its destruction zone by zone, on the built stone house.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BaseComponents/math/RandomNG.h"
#include "GameComponents/GameObjects/core/CommandDescs.h"
#include "GameComponents/GameObjects/core/GameObjectCommands.h"
#include "GameComponents/models/ModelCache.h"
#include "GameObjects/HouseFixture.h"
#include "support/LogCapture.h"

namespace {

using housetest::GameObject;
using housetest::GameObjectPtr;
using housetest::House;
using housetest::HouseWorld;
using housetest::kHouse;
using housetest::Soldier;
using housetest::vec3;
using objects::GameObjectCommand;

constexpr float kDistance = 10.0f;  // a direct hit's amount is half its damage from here

// What the model's effect instances draw of each frame: shown where the state shows it, its
// damage the state's.
void ExpectDrawnFramesAsTheState(const models::ModelInstance& model) {
    // Counts the compared frames, so that a model without effect instances fails instead of
    // passing unchecked.
    std::size_t checked = 0;
    for (const auto& instance : model.State.Effects) {
        // The x parameter is the index of the instance's first frame in the model's state, and its
        // frames follow on from there: with x = 8 and three frames it draws 8, 9 and 10.
        const auto first = static_cast<std::size_t>(instance->GetParams().x);
        for (std::int32_t i = 0; i < instance->GetFrameCount(); ++i, ++checked) {
            const models::ModelFrameState& frame = model.State.Frames[first + static_cast<std::size_t>(i)];
            // For each frame the instance holds the visibility in z, as 1 or 0, and the damage in
            // y.
            EXPECT_EQ(instance->GetFrameParams()[i].z, frame.Visible ? 1.0f : 0.0f) << first + i;
            EXPECT_EQ(instance->GetFrameParams()[i].y, frame.Damage) << first + i;
        }
    }
    EXPECT_GT(checked, 0u);
}

// ---- Zones ------------------------------------------------------------------------------------

TEST_F(HouseWorld, ZonesShareTheHealthAndTheHouseCollapsesOnTheCornerAfterBothWalls) {
    const auto house = AddHouse();
    struct Row {
        const wchar_t* name;
        float strength;
    };
    // The rows follow the order of the records. The bare indexes further down rely on it: 0 is the
    // basement, 1 the interior, 2 wall_1 and 5 the roof.
    const Row rows[] = {{L"basement", 1000.0f}, {L"interior", 333.0f}, {L"wall_1", 350.0f},
                        {L"wall_2", 350.0f},    {L"corner_1a", 300.0f}, {L"roof", 10.0f}};
    ASSERT_EQ(house->GetDamageZones().size(), 6u);
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(house->GetDamageZones()[i].Name, rows[i].name);
        EXPECT_NEAR(house->GetDamageZones()[i].Strength, rows[i].strength, 0.01f) << i;
        EXPECT_EQ(house->GetDamageZones()[i].Index, static_cast<std::int32_t>(i));
    }
    EXPECT_EQ(house->GetIntactZones(), 6);
    EXPECT_EQ(house->GetFreeFirePositions().size(), 2u);

    // 6 records: the house stands while 3 are whole.
    const auto hit = [&](const wchar_t* zone) {
        const std::int32_t index = Zone(*house, zone);
        // From kDistance the 2000 counts as 1000, as much as the strongest zone has, so one hit is
        // enough to bring any zone to 0.
        house->ReceiveDirectDamage(2000.0f, 0.0f, index, house->GetDamageZones()[index].HitPoint, kDistance);
    };
    // Basement and interior never break, but at strength 0 they bring the roof down.
    hit(L"basement");
    EXPECT_EQ(house->GetDamageZones()[0].Strength, 0.0f);
    EXPECT_FALSE(house->GetDamageZones()[0].Broken);
    EXPECT_TRUE(house->GetDamageZones()[5].Broken);
    // The one zone lost is the roof. The basement is at strength 0 but not broken, and still
    // counts as whole.
    EXPECT_EQ(house->GetIntactZones(), 5);
    hit(L"interior");
    // The interior drops to 0 without breaking and the roof is already gone, so the count stays at
    // 5.
    EXPECT_EQ(house->GetIntactZones(), 5);
    hit(L"wall_1");
    EXPECT_TRUE(house->GetDamageZones()[2].Broken);
    EXPECT_EQ(house->GetIntactZones(), 4);
    // Each of the two walls carries one fire position, which goes with its wall.
    EXPECT_EQ(house->GetFreeFirePositions().size(), 1u);
    EXPECT_FALSE(house->Model.IsFrameGroupVisible(house->GetDamageZones()[2].FrameGroup));
    EXPECT_TRUE(house->Model.IsFrameGroupVisible(house->GetDamageZones()[2].DebrisGroup));
    // The next frame draws the wall gone and its debris.
    house->DoUpdateAnimation(1.0f);
    ExpectDrawnFramesAsTheState(house->Model);
    hit(L"wall_2");
    EXPECT_EQ(house->GetIntactZones(), 3);
    EXPECT_TRUE(house->GetFreeFirePositions().empty());
    // Three whole zones are the least the house can stand on: basement, interior and the corner.
    EXPECT_FALSE(IsDeadOrDying(*house));
    hit(L"corner_1a");
    // The corner's loss leaves two, below the limit, and the house collapses. The two are the
    // basement and the interior, which stay unbroken to the end.
    EXPECT_EQ(house->GetIntactZones(), 2);
    EXPECT_TRUE(IsDeadOrDying(*house));
    EXPECT_FALSE(house->GetDamageZones()[0].Broken);
    EXPECT_FALSE(house->GetDamageZones()[1].Broken);
}

TEST_F(HouseWorld, AHitOnAZoneThatIsNoRecordStillHurtsTheGarrisonAndRaisesTheLevels) {
    const auto house = AddHouse();
    const objects::PlayerPtr mine = AddPlayer(1, 1);
    const auto soldiers = Garrison(*house, mine, 1, 2);
    std::vector<float> strengths;
    // The strengths are kept to show later that a hit without a valid zone takes nothing from any
    // of them.
    for (const auto& zone : house->GetDamageZones()) {
        strengths.push_back(zone.Strength);
    }
    float level = 0.0f;
    // The records run from 0 to 5, so these are an index below them, the first one past the end
    // and one far beyond.
    for (const std::int32_t index : {-1, 6, 99}) {
        SCOPED_TRACE(index);
        const float before = soldiers[0]->Health + soldiers[1]->Health;
        // Amount 100: 10 for the garrison, 0.1 on every zone's level.
        house->ReceiveDirectDamage(200.0f, 0.0f, index, vec3(0, 1, 0), kDistance);
        level += 0.1f;
        // The soldiers' share is drawn at random, so the test asks for a loss and not for an exact
        // amount.
        EXPECT_LT(soldiers[0]->Health + soldiers[1]->Health, before);
        for (std::size_t i = 0; i < strengths.size(); ++i) {
            EXPECT_EQ(house->GetDamageZones()[i].Strength, strengths[i]);
            EXPECT_NEAR(house->GetDamageZones()[i].DamageLevel, level, 1e-5f);
        }
        // A blast entry past the records takes nothing either.
        house->ReceiveSplashDamage(200.0f, 0.0f, {{index, vec3(0, 1, 0)}}, math::vec4(0, 1, 0, 10));
        for (std::size_t i = 0; i < strengths.size(); ++i) {
            EXPECT_EQ(house->GetDamageZones()[i].Strength, strengths[i]);
        }
        // The blast may have changed the level by an amount not checked here, so the next round
        // starts from the level actually reached.
        level = house->GetDamageZones()[0].DamageLevel;
    }
    EXPECT_EQ(house->GetIntactZones(), 6);
}

TEST_F(HouseWorld, AZoneWithoutItsFrameGroupIsLoggedAndTakesNoHits) {
    // The stone house's model loaded afresh, its wall_2 group renamed, under a name of its own.
    models::ModelCache& cache = models::ModelCache::Instance();
    // The object of this first load is kept and altered; the second load enters the model again
    // under its usual name, so that houses built from that name do not get the renamed group.
    const models::ModelPtr odd = cache.LoadAndCache(L"buildings/house_stone.mdl");
    cache.LoadAndCache(L"buildings/house_stone.mdl");
    for (models::FrameGroup& group : odd->Groups) {
        if (group.Name == L"wall_2") {
            // The damage zone is still called wall_2, so it no longer finds a group of its name.
            group.Name = L"wall_2_gone";
        }
    }
    // The altered model gets a cache key of its own, by which the desc below asks for it.
    cache.Entries[L"buildings/house_odd.mdl"] = odd;
    const std::wstring desc = L"Objects/Buildings/odd_house.dsc";
    WriteHouse(desc, [](objects::HouseDesc& house) { house.ModelFile = L"buildings/house_odd.mdl"; });
    // Declared outside the block because the log capture ends with the block while the house is
    // still needed.
    common::counted_ptr<House> house;
    {
        // The message is written while the house is being set up, so the capture has to be in
        // place before AddHouse().
        const testsupport::LogCapture log(dir.Path() / "log.txt");
        house = AddHouse(managers::GetNullPlayer(), desc);
        EXPECT_EQ(testsupport::CountOf(log.Contents(), "has no frame group"), 1u);
        // The log names the file the model was loaded from, house_stone.mdl, and not the key it is
        // cached under.
        EXPECT_NE(log.Contents().find("Damagezone (wall_2) at model (house_stone.mdl) has no frame group"),
                  std::string::npos)
            << log.Contents();
    }
    const std::int32_t wall = Zone(*house, L"wall_2");
    ASSERT_GE(wall, 0);
    // -1 marks a zone without a frame group.
    EXPECT_EQ(house->GetDamageZones()[wall].FrameGroup, -1);
    const float strength = house->GetDamageZones()[wall].Strength;
    for (int hit = 0; hit < 3; ++hit) {
        // One such hit would break a wall of strength 350. Three of them, with a blast after each,
        // must leave this one as it was.
        house->ReceiveDirectDamage(2000.0f, 0.0f, wall, house->GetDamageZones()[wall].HitPoint, kDistance);
        house->ReceiveSplashDamage(4000.0f, 0.0f, {{wall, house->Model.GetDamageZoneBox(wall).Origin}},
                                   math::vec4(house->GetDamageZones()[wall].HitPoint, 10.0f));
    }
    EXPECT_EQ(house->GetDamageZones()[wall].Strength, strength);
    EXPECT_FALSE(house->GetDamageZones()[wall].Broken);
    EXPECT_EQ(house->GetIntactZones(), 6);
    EXPECT_EQ(house->GetFreeFirePositions().size(), 2u);
    EXPECT_FALSE(IsDeadOrDying(*house));
    // The zones that have their groups still break.
    const std::int32_t other = Zone(*house, L"wall_1");
    house->ReceiveDirectDamage(2000.0f, 0.0f, other, house->GetDamageZones()[other].HitPoint, kDistance);
    EXPECT_TRUE(house->GetDamageZones()[other].Broken);
    // The cache is shared and outlives the test, so the altered entry is taken out again.
    cache.Entries.erase(L"buildings/house_odd.mdl");
}

TEST_F(HouseWorld, TheGarrisonsShareOfAHitIsDrawnOncePerSoldierAndABlastSparesIt) {
    const auto house = AddHouse();
    const objects::PlayerPtr mine = AddPlayer(1, 1);
    const auto soldiers = Garrison(*house, mine, 1, 3);
    // Drops the draws made while the house was being filled, so the history below holds those of
    // the hit.
    math::RandomNG::ClearHistory();
    // Amount 300: 30 inside, 10 at most for each of the three.
    house->ReceiveDirectDamage(600.0f, 0.0f, -1, vec3(0, 1, 0), kDistance);
    std::vector<std::wstring> shares;
    for (const std::wstring& line : math::RandomNG::History()) {
        // The history may hold other kinds of draws too, so just the lines of the garrison's
        // shares are kept.
        if (line.find(L"RandomHalf") != std::wstring::npos) {
            shares.push_back(line);
        }
    }
    // A tenth of the 300 goes inside and is split evenly: 30 / 3 = 10 as the limit of each draw.
    // The house makes the draws, not the soldiers, hence its id in all three lines.
    EXPECT_EQ(shares, std::vector<std::wstring>(3, L"Object: Id 100 (Stone house) RandomHalf 10.000000"));
    for (const auto& soldier : soldiers) {
        EXPECT_GE(soldier->Health, soldier->GetMaxHealth() - 10.0f);
    }
    const float before = soldiers[0]->Health + soldiers[1]->Health + soldiers[2]->Health;
    const std::int32_t wall = Zone(*house, L"wall_1");
    house->ReceiveSplashDamage(600.0f, 0.0f, {{wall, house->Model.GetDamageZoneBox(wall).Origin}},
                               math::vec4(house->GetDamageZones()[wall].HitPoint, 10.0f));
    EXPECT_EQ(soldiers[0]->Health + soldiers[1]->Health + soldiers[2]->Health, before);
    // Shows that the blast did strike the wall, so the soldiers' unchanged health is not due to a
    // miss.
    EXPECT_LT(house->GetDamageZones()[wall].Strength, 350.0f);
}

TEST_F(HouseWorld, TheCollapseKillsTheGarrisonAndLeavesTheDecalAndTheRuin) {
    const auto house = AddHouse();
    const objects::PlayerPtr mine = AddPlayer(1, 1);
    const auto soldiers = Garrison(*house, mine, 1, 2);
    // Taken before the blasts, since the collapse is recognised by the growth of this number.
    const std::int32_t decals = gameMap.Paths.GetCell(vec3(0, 0, 0))->GetDecalCount();
    for (const wchar_t* zone : {L"wall_1", L"wall_2", L"corner_1a"}) {
        const std::int32_t index = Zone(*house, zone);
        // Blasts do not reach the garrison, as the test above shows, so the deaths checked below
        // come from the collapse itself.
        house->ReceiveSplashDamage(4000.0f, 0.0f, {{index, house->Model.GetDamageZoneBox(index).Origin}},
                                   math::vec4(house->GetDamageZones()[index].HitPoint, 10.0f));
    }
    EXPECT_TRUE(IsDeadOrDying(*house));
    for (const auto& soldier : soldiers) {
        EXPECT_TRUE(IsDeadOrDying(*soldier)) << soldier->Id;
    }
    EXPECT_GT(gameMap.Paths.GetCell(vec3(0, 0, 0))->GetDecalCount(), decals);
    // The ruin waits among the added objects until this flush and is not in the index before it.
    gameMap.FlushAddedObjects();
    bool ruin = false;
    for (const map::MapObjectPtr& object : gameMap.ObjectIndex.ById) {
        ruin = ruin || object->GetLeafId() == objects::TypeRuin;
    }
    EXPECT_TRUE(ruin);
    // A collapsed house takes no more hits.
    house->ReceiveDirectDamage(2000.0f, 0.0f, 0, vec3(), kDistance);
    // The blasts struck the walls and the corner, so the basement still had its full 1000. On a
    // standing house this hit would have taken it to 0.
    EXPECT_EQ(house->GetDamageZones()[0].Strength, 1000.0f);
}

// ---- Garrison ---------------------------------------------------------------------------------

TEST_F(HouseWorld, BoardingGivesAnUnownedHouseTheSoldiersPlayerAndAFullHouseRefuses) {
    const auto house = AddHouse();
    const objects::PlayerPtr mine = AddPlayer(1, 1);
    // Both bits are set for a house with garrison places and both are clear for the shed further
    // down.
    EXPECT_EQ(house->Flags2 & 0x3u, 0x3u);
    const vec3 door = house->GetEntrancePoint();
    EXPECT_NEAR(door.x, 4.5f, 1e-4f);
    // The soldier starts right at the entrance, so boarding does not have to wait for a walk.
    const auto soldier = AddSoldier(1, mine, door.x, door.z);
    objects::BoardCommand board(GameObjectPtr(house.get()), GameObjectCommand::OriginGroup);
    // Boarding takes two calls: the first starts the command and the second seats the soldier.
    soldier->Board(board, GameObjectPtr(house.get()));
    EXPECT_EQ(board.Status, GameObjectCommand::StatusStarted);
    soldier->Board(board, GameObjectPtr(house.get()));
    EXPECT_EQ(board.Status, GameObjectCommand::StatusDone);
    EXPECT_EQ(house->PlayerId, 1);
    ASSERT_EQ(house->GetGarrison().GetCount(), 1);
    EXPECT_EQ(soldier->Carrier.get(), house.get());
    EXPECT_NE(soldier->Flags & GameObject::Cargo, 0u);
    EXPECT_EQ(house->GetCargoMember(1).get(), soldier.get());
    // An id that is not aboard yields an object with id 0 and not a null pointer, so the result
    // can be dereferenced.
    EXPECT_EQ(house->GetCargoMember(2)->GetId(), 0);

    // A house without garrison places takes nobody and offers no UnloadAll.
    WriteHouse(L"Objects/Buildings/no_garrison.dsc", [](objects::HouseDesc& desc) { desc.Garrison = 0; });
    const auto shed = Make<House>(L"Objects/Buildings/no_garrison.dsc", 101, managers::GetNullPlayer(),
                                  GroundAt(30.0f, 0.0f));
    houses.push_back(shed);
    EXPECT_EQ(shed->Flags2 & 0x3u, 0u);
    EXPECT_FALSE(shed->HasGarrisonPlace());
    // The shed stands at x = 30 and its door is 4.5 further, as for the first house. The soldier
    // is at the door, so the refusal is not a matter of distance.
    const auto other = AddSoldier(2, mine, 34.5f, 0.0f);
    objects::BoardCommand refused(GameObjectPtr(shed.get()), GameObjectCommand::OriginGroup);
    other->Board(refused, GameObjectPtr(shed.get()));
    EXPECT_EQ(refused.Status, GameObjectCommand::StatusFailed);
    objects::OrderCommandDescList menu;
    shed->GetOrderCommandDescs(menu);
    // StopAll is the one entry left; a house with garrison places lists UnloadAll as well.
    ASSERT_EQ(menu.size(), 1u);
    EXPECT_EQ(menu[0]->CommandId, objects::StopAllCommand::Id);
}

TEST_F(HouseWorld, UnloadAllPutsOutTheLastInFirstADelayApartAndFreesTheHouse) {
    const auto house = AddHouse();
    const objects::PlayerPtr mine = AddPlayer(1, 1);
    const auto soldiers = Garrison(*house, mine, 1, 3);  // A, B, C
    EXPECT_EQ(house->PlayerId, 1);
    objects::UnloadAllCommand order(GameObjectCommand::OriginPlayer);
    std::vector<std::pair<std::int32_t, int>> left;  // (id, epoch)
    // Each turn stands for one epoch. The limit of 30 keeps an order that does not finish from
    // looping for ever.
    for (int epoch = 1; epoch <= 30 && order.Status < GameObjectCommand::StatusDone; ++epoch) {
        const std::int32_t before = house->GetGarrison().GetCount();
        house->UnloadAll(order);
        if (house->GetGarrison().GetCount() < before) {
            for (const auto& soldier : soldiers) {
                // Picks the soldier who is outside and not yet noted, so each one is recorded with
                // the epoch in which he left.
                if (!house->GetGarrison().Contains(soldier.get()) &&
                    std::none_of(left.begin(), left.end(), [&](const auto& l) { return l.first == soldier->Id; })) {
                    left.emplace_back(soldier->Id, epoch);
                    // The house stays with player 1 while anyone is inside and goes back to 0 when
                    // soldier 1, the last to leave, is out.
                    EXPECT_EQ(house->PlayerId, soldier->Id == 1 ? 0 : 1) << soldier->Id;
                }
            }
        }
    }
    EXPECT_EQ(order.Status, GameObjectCommand::StatusDone);
    // The last to board leaves first, at epoch 6, and the others follow 5 epochs apart: 6, 11, 16.
    const std::vector<std::pair<std::int32_t, int>> expected = {{3, 6}, {2, 11}, {1, 16}};
    EXPECT_EQ(left, expected);
    for (const auto& soldier : soldiers) {
        EXPECT_EQ(soldier->Flags & GameObject::Cargo, 0u);
        // While inside, a soldier's sight depends on the house; outside it must be the desc's
        // again.
        EXPECT_EQ(soldier->VisibleRange, soldier->GetDesc().VisibleRange);
    }
    EXPECT_FALSE(house->HasAttachedUnit());
}

TEST_F(HouseWorld, UnloadAndUnloadAllShareTheSlotAndACancelledUnloadAllStillPutsOutItsSoldier) {
    const auto house = AddHouse();
    const objects::PlayerPtr mine = AddPlayer(1, 1);
    const auto soldiers = Garrison(*house, mine, 1, 3);  // A, B, C
    objects::UnloadCommand one(GameObjectPtr(soldiers[0].get()), GameObjectCommand::OriginPlayer);
    objects::UnloadAllCommand all(GameObjectCommand::OriginPlayer);
    std::vector<std::int32_t> order;
    for (int epoch = 1; epoch <= 40; ++epoch) {
        // A copy of the list, not a reference, so that members who leave during this epoch can
        // still be found by comparison.
        const std::vector<GameObjectPtr> before = house->GetGarrison().Members;
        // The single unload runs first in each epoch and so gets the slot before UnloadAll does.
        if (one.Status < GameObjectCommand::StatusDone) {
            house->Unload(one, one.Target);
        }
        if (all.Status < GameObjectCommand::StatusDone) {
            house->UnloadAll(all);
        }
        for (const GameObjectPtr& member : before) {
            if (!house->GetGarrison().Contains(member.get())) {
                order.push_back(member->Id);
            }
        }
        // C is on its way out when the player cancels the rest.
        if (order.size() == 1 && all.Status == GameObjectCommand::StatusStarted && house->HasAttachedUnit()) {
            all.Cancel();
        }
    }
    EXPECT_EQ(one.Status, GameObjectCommand::StatusDone);
    // The cancelled order still ends as done, not as failed, because the soldier already on his
    // way is put out first.
    EXPECT_EQ(all.Status, GameObjectCommand::StatusDone);
    // A first (its order came first), then C; B was next when the order was cancelled.
    EXPECT_EQ(order, (std::vector<std::int32_t>{1, 3}));
    // B is left inside, and one soldier is enough for the house to stay with player 1.
    EXPECT_EQ(house->GetGarrison().GetCount(), 1);
    EXPECT_EQ(house->PlayerId, 1);
}

TEST_F(HouseWorld, ASoldierActivatedInsideTheHouseSeesAsFarAsTheHouseLetsIt) {
    WriteHouse(L"Objects/Buildings/tower.dsc", [](objects::HouseDesc& desc) { desc.AdjustVisibilityRange = 1.5f; });
    gameMap.Visibility.InitPlayers({1}, 1);
    const objects::PlayerPtr mine = AddPlayer(1, 1);
    const auto house = AddHouse(managers::GetNullPlayer(), L"Objects/Buildings/tower.dsc");
    const auto soldiers = Garrison(*house, mine, 1, 1);
    const float seen = soldiers[0]->GetDesc().VisibleRange;
    // Sets a sight that is neither the desc's nor the house's, so the value found after Activate()
    // must have been set by it.
    soldiers[0]->SetVisibleRange(1.0f, false);
    house->Activate();
    EXPECT_FLOAT_EQ(soldiers[0]->VisibleRange, seen * 1.5f);
    // Changes to the viewers are collected first, so the soldier cannot be looked up until they
    // are applied.
    gameMap.Visibility.ApplyAllChanges();
    EXPECT_NE(gameMap.Visibility.FindViewer(soldiers[0]->Id), nullptr);
    // Out again, its own sight.
    objects::UnloadAllCommand out(GameObjectCommand::OriginPlayer);
    // Repeats the order until it ends, for at most 20 calls.
    UnitWorld::RunToEnd(out, 20, [&] { house->UnloadAll(out); });
    EXPECT_FLOAT_EQ(soldiers[0]->VisibleRange, seen);
}

TEST_F(HouseWorld, TheGarrisonEvacuatesOnlyStrictlyBelowATenthOfTheHealth) {
    const objects::PlayerPtr mine = AddPlayer(1, 1);
    // With a full health of 1000 the limit is 100: at exactly 100 the garrison stays, at 99 it
    // leaves.
    for (const float health : {100.0f, 99.0f}) {
        SCOPED_TRACE(health);
        const auto house = AddHouse();
        // The soldiers of the second case get ids from 11 on, so they do not clash with those of
        // the first.
        Garrison(*house, mine, health == 100.0f ? 1 : 11, 2);
        house->Health = health;
        for (std::int32_t epoch = 1; epoch <= 20; ++epoch) {
            house->Live(epoch);
            house->ApplyChanges();
        }
        EXPECT_EQ(house->GetGarrison().GetCount(), health == 100.0f ? 2 : 0);
        EXPECT_EQ(house->PlayerId, health == 100.0f ? 1 : 0);
        // False in both cases for different reasons: with 100 no evacuation began, with 99 it is
        // over.
        EXPECT_EQ(house->IsEvacuating(), false);
        // Each case puts a house in the same place, so the old one is removed. The removal takes
        // effect with the flush.
        gameMap.RemoveObject(map::MapObjectPtr(house.get()));
        gameMap.FlushRemovedObjects();
    }
}

// ---- Fire control -----------------------------------------------------------------------------

class HouseFire : public HouseWorld {
protected:
    // The members below are initialised before this body runs, so both players exist and kBurster
    // is set when they are used here.
    HouseFire() {
        gameMap.Visibility.InitPlayers({1, 2}, 1);
        // Three shots and up to two more, so the soldier's draw shows.
        WriteVariant<objects::SoldierDesc>(unittest::kRifleman, kBurster, [](objects::SoldierDesc& desc) {
            desc.ArmamentDesc.GunDescs[0].BurstShots = 3;
            desc.ArmamentDesc.GunDescs[0].BurstDispersion = 2;
        });
    }
    // An enemy rifleman at (x, z), seen by the house's side.
    common::counted_ptr<Soldier> Enemy(float x, float z) {
        // The enemy has a fixed id of 50, so a test can have just one.
        const auto enemy = AddSoldier(50, theirs, x, z);
        // The list is filled by hand and replaces what was in it, so the house has this one target
        // without a visibility pass.
        mine->VisibleEnemies = {GameObjectPtr(enemy.get())};
        return enemy;
    }
    // Collects the fire orders in a soldier's queue, oldest first. The pointers belong to the
    // queue and are valid only as long as the commands stay in it.
    static std::vector<objects::AttackFromHouseCommand*> FireOrders(const Soldier& soldier) {
        std::vector<objects::AttackFromHouseCommand*> orders;
        for (const auto& command : soldier.OrderQueue) {
            if (auto* order = dynamic_cast<objects::AttackFromHouseCommand*>(command.get())) {
                orders.push_back(order);
            }
        }
        return orders;
    }
    // The draws since the last look, as "<who> <draw>" with the house as "house".
    static std::vector<std::wstring> Draws() {
        std::vector<std::wstring> draws;
        for (const std::wstring& line : math::RandomNG::History()) {
            draws.push_back(line);
        }
        math::RandomNG::ClearHistory();
        return draws;
    }

    const std::wstring kBurster = L"Units/Infantry/test_burster.dsc";
    objects::PlayerPtr mine = AddPlayer(1, 1);
    objects::PlayerPtr theirs = AddPlayer(2, 2);
};

TEST_F(HouseFire, EveryTimeoutEachSoldierWithATargetGetsAFireOrderFromAFacingPosition) {
    const auto house = AddHouse(mine);
    const auto soldiers = Garrison(*house, mine, 1, 1, kBurster);
    const auto enemy = Enemy(0.0f, 30.0f);
    std::vector<int> passes;
    math::RandomNG::ClearHistory();
    std::vector<std::wstring> draws;
    for (int epoch = 1; epoch <= 16; ++epoch) {
        const std::size_t before = FireOrders(*soldiers[0]).size();
        house->ProcessOrderQueue();
        // A longer queue marks an epoch in which the pass ran. The draws of the first such epoch
        // are kept for the check of their order.
        if (FireOrders(*soldiers[0]).size() > before) {
            passes.push_back(epoch);
            if (draws.empty()) {
                draws = Draws();
            }
        }
        // Cleared after each epoch, so the kept draws are those of the epoch of the pass alone.
        math::RandomNG::ClearHistory();
    }
    // The first pass comes by epoch 5 at the latest and the others 5 apart, so even 5, 10, 15
    // gives three within 16 epochs.
    ASSERT_GE(passes.size(), 3u);
    EXPECT_LE(passes[0], 5);
    for (std::size_t i = 1; i < passes.size(); ++i) {
        EXPECT_EQ(passes[i] - passes[i - 1], 5);
    }
    // The delay (house), the pick (house), the extra shots (soldier).
    ASSERT_EQ(draws.size(), 3u);
    EXPECT_EQ(draws[0], L"Object: Id 100 (Stone house) RandomInt 5");
    // Just one position faces the enemy, so the pick is among 1, yet it is still drawn.
    EXPECT_EQ(draws[1], L"Object: Id 100 (Stone house) RandomInt 1");
    EXPECT_EQ(draws[2].find(L"Object: Id 1 ("), 0u);
    EXPECT_NE(draws[2].find(L"RandomInt 2"), std::wstring::npos);
    const objects::AttackFromHouseCommand& order = *FireOrders(*soldiers[0]).back();
    // From wall_1's position, which faces the enemy at +z.
    EXPECT_NEAR(order.FireTransform.m[3][2], 3.1f, 1e-4f);
    EXPECT_EQ(order.Position, enemy->CurrentState().Transformation.GetPosition());
    EXPECT_GE(order.Shots, 3);
    // RandomInt 2 gives 0 or 1, so the burst of 3 becomes 3 or 4 shots.
    EXPECT_LE(order.Shots, 4);
    EXPECT_EQ(order.Origin, GameObjectCommand::OriginUnused);
}

TEST_F(HouseFire, WithoutAFacingPositionTheDelayIsDrawnButNoOrderGiven) {
    const auto house = AddHouse(mine);
    // wall_2 and the roof break; the enemy stands behind wall_2 (at -z).
    const std::int32_t wall = Zone(*house, L"wall_2");
    house->ReceiveDirectDamage(2000.0f, 0.0f, wall, house->GetDamageZones()[wall].HitPoint, kDistance);
    ASSERT_EQ(house->GetFreeFirePositions().size(), 1u);
    // The garrison moves in after the hit, which would otherwise have hurt it.
    const auto soldiers = Garrison(*house, mine, 1, 1);
    Enemy(0.0f, -30.0f);
    // -7 is a value no draw gives, so any other value afterwards shows that the delay was drawn.
    soldiers[0]->SetHouseFireCount(-7);
    // The first pass comes within 5 epochs, so 6 are sure to include one.
    for (int epoch = 1; epoch <= 6; ++epoch) {
        house->ProcessOrderQueue();
    }
    EXPECT_TRUE(FireOrders(*soldiers[0]).empty());
    EXPECT_NE(soldiers[0]->HouseFireCount, -7);
}

TEST_F(HouseFire, ATimeoutOfZeroRunsThePassEveryEpoch) {
    WriteHouse(L"Objects/Buildings/eager.dsc", [](objects::HouseDesc& desc) { desc.MicroAITimeout = 0; });
    const auto house = AddHouse(mine, L"Objects/Buildings/eager.dsc");
    const auto soldiers = Garrison(*house, mine, 1, 1);
    Enemy(0.0f, 30.0f);
    for (int epoch = 1; epoch <= 4; ++epoch) {
        house->ProcessOrderQueue();
        // No timer holds the pass back, so one more order is queued in each epoch.
        EXPECT_EQ(FireOrders(*soldiers[0]).size(), static_cast<std::size_t>(epoch));
        EXPECT_EQ(house->GetMicroAITimer(), 0);
    }
}

TEST_F(HouseFire, AttackPlaceFailsWithoutGarrisonAndAttackObjectFiresAtTheTarget) {
    const auto house = AddHouse(mine);
    objects::AttackPlaceCommand empty(vec3(0, 0, 30), GameObjectCommand::OriginPlayer);
    house->AttackPlace(empty, vec3(0, 0, 30));
    // With nobody inside to fire, the order fails at the first call.
    EXPECT_EQ(empty.Status, GameObjectCommand::StatusFailed);
    objects::OrderCommandDescList menu;
    house->GetOrderCommandDescs(menu);
    // An owned house with garrison places lists UnloadAll even while it is empty; the attack
    // entries come with the first soldiers.
    ASSERT_EQ(menu.size(), 2u);
    EXPECT_EQ(menu[0]->CommandId, objects::UnloadAllCommand::Id);

    const auto soldiers = Garrison(*house, mine, 1, 2);
    const auto enemy = Enemy(2.0f, -40.0f);
    const vec3 aim(0, 1, 0);
    objects::AttackObjectCommand attack(GameObjectPtr(enemy.get()), aim, GameObjectCommand::OriginUnitScript);
    house->AttackObject(attack, GameObjectPtr(enemy.get()), aim);
    EXPECT_EQ(attack.Status, GameObjectCommand::StatusDone);
    std::size_t orders = 0;
    for (const auto& soldier : soldiers) {
        for (objects::AttackFromHouseCommand* order : FireOrders(*soldier)) {
            ++orders;
            // The aim is an offset from the target's position, here one unit above it.
            EXPECT_EQ(order->Position, enemy->CurrentState().Transformation.GetPosition() + aim);
            EXPECT_NEAR(order->FireTransform.m[3][2], -3.1f, 1e-4f) << "from wall_2, facing the target";
            // The fire order carries the player's origin although the attack came from a unit
            // script.
            EXPECT_EQ(order->Origin, GameObjectCommand::OriginPlayer);
        }
    }
    // Two soldiers are inside but one position faces the target, and a single order comes out.
    EXPECT_EQ(orders, 1u);
    menu.clear();
    house->GetOrderCommandDescs(menu);
    std::vector<std::int32_t> ids;
    for (const auto& entry : menu) {
        ids.push_back(entry->CommandId);
    }
    // With a garrison the menu grows from two entries to four, and their order is checked along
    // with their ids.
    EXPECT_EQ(ids, (std::vector<std::int32_t>{24, 15, 16, 7}));
}

}  // namespace
