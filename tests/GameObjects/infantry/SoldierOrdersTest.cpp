// The sapper's and the observer's orders: mines laid until the counter is empty, the scan after
// its time, clearing known mines by the disarm chance, and the binocular view after the turn.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "BaseComponents/math/RandomNG.h"
#include "GameComponents/GameObjects/ObjectClasses.h"
#include "GameComponents/GameObjects/core/GameObjectCommands.h"
#include "GameComponents/GameObjects/core/Player.h"
#include "GameComponents/GameObjects/infantry/Soldier.h"
#include "GameComponents/GameObjects/world/Mine.h"
#include "GameComponents/managers/TimeManager.h"
#include "GameComponents/map/GameMap.h"
#include "GameObjects/UnitFixture.h"
#include "support/TestGameMap.h"

namespace {

using math::vec3;
using objects::GameObjectCommand;
using objects::Soldier;
using unittest::kRifleman;

// Runs each order by calling the soldier's method again and again with the same command object,
// whose status tells when it is over. Run returns the number of calls, which lets the tests check
// how long an order takes. Mines reach the map in two steps, queued first and filed by a flush:
// laid mines are read from the queue, while mines to be scanned or cleared are filed beforehand.
// The player's FoundMines list links the scan, which fills it, to the clearing, which empties it.
const std::wstring kSapper = L"Units/Infantry/test_sapper.dsc";
const std::wstring kObserver = L"Units/Infantry/test_observer.dsc";
const std::wstring kMineAp = L"Objects/Mines/test_ap.dsc";
const std::wstring kMineAt = L"Objects/Mines/test_at.dsc";

class SoldierOrders : public unittest::UnitWorld {
protected:
    SoldierOrders() : gameMap(map::GameMap::Instance()) {
        managers::RegisterObjectClasses();
        testsupport::BuildTestMap(gameMap);
        // The queue belongs to the shared map, and the mines laid are counted from it, so
        // leftovers would spoil the count.
        gameMap.PendingAdds.clear();
        managers::TimeManager::Instance().ProcessedEpoch = 0;
        // Starts the counter above the ids given by hand in these tests, the highest of which is
        // 501.
        managers::ObjectManager::Instance().OIDs = 1000;
        std::filesystem::create_directories(dir.Path() / "Descs" / "Objects" / "Mines");
        for (const auto& [name, type] : {std::pair{kMineAp, 1}, std::pair{kMineAt, 0}}) {
            // A plain copy for the lambda below, since a structured binding cannot be captured
            // before C++20.
            const std::int32_t mineType = type;
            WriteDesc<objects::MineDesc>(name, [&](objects::MineDesc& desc) {
                desc.Name = L"mine";
                // 1 makes the mine anti-personnel, 0 anti-tank; the disarm chance used depends on
                // this.
                desc.Type = mineType;
                desc.DetonationDescName = objtest::kEffectDesc;
            });
        }
        WriteVariant<objects::SoldierDesc>(kRifleman, kSapper, [](objects::SoldierDesc& desc) {
            desc.SapperDesc.SetMineTime = 3;
            desc.SapperDesc.MineScanTime = 30;
            desc.SapperDesc.MineScanRadius = 15.0f;
            // Index 1 is the second ammunition, the one GetAmmo2 reports, and each mine laid takes
            // one from it.
            desc.SapperDesc.MineAmmoIndex = 1;
            desc.SapperDesc.MineAmmoAmount = 1;
            desc.SapperDesc.MineDescName = kMineAp;
            // Chances of 1 and 0 make the outcome certain whatever number is drawn.
            desc.SapperDesc.MineDisarmChance.PersonalDisarmChance = 1.0f;
            desc.SapperDesc.MineDisarmChance.TankDisarmChance = 0.0f;
            // Also the most the soldier can hold, which limits how many cleared mines he can take
            // back.
            desc.ArmamentDesc.Ammo2 = 2;
            desc.AcknowledgeSound.OutOfAmmo = L"OutOfAmmo";
        });
        WriteVariant<objects::SoldierDesc>(kRifleman, kObserver, [](objects::SoldierDesc& desc) {
            desc.BinocularDistance = 200.0f;
            desc.BinocularSector = 1.0471976f;
        });
        player = AddPlayer(1, 1);
    }
    ~SoldierOrders() override {
        gameMap.PendingAdds.clear();
        gameMap.Clear();
    }

    // Sets what the soldier carries now; the limit of 2 from the description stays, so Sapper(1)
    // has room for one more.
    common::counted_ptr<Soldier> Sapper(std::int32_t mines) {
        const auto sapper = Make<Soldier>(kSapper, 1, player, GroundAt(40.0f, 40.0f));
        sapper->Armament.Ammunition2 = mines;
        return sapper;
    }
    // A mine of the null player filed in the map at (x, 40).
    common::counted_ptr<objects::Mine> FiledMine(const std::wstring& desc, std::int32_t id, float x) {
        const auto mine = Make<objects::Mine>(desc, id, managers::GetNullPlayer(), GroundAt(x, 40.0f));
        gameMap.AddObject(map::MapObjectPtr(mine.get()));
        // Adding only queues the mine. Without the flush it would not yet be filed in the map when
        // a scan looks for it.
        gameMap.FlushAddedObjects();
        return mine;
    }
    // The limit bounds the number of calls, so an order that never ends fails the test instead of
    // hanging it.
    template <class Step>
    static std::int32_t Run(GameObjectCommand& command, std::int32_t limit, Step step) {
        return RunToEnd(command, limit, step);
    }

    map::GameMap& gameMap;
    objects::PlayerPtr player;
};

TEST_F(SoldierOrders, ASapperLaysTwoMinesAndIsOutOfAmmoForTheThird) {
    const auto sapper = Sapper(2);
    const vec3 here(40.0f, 0.0f, 40.0f);
    for (int mine = 0; mine < 2; ++mine) {
        // A new command for each mine, because a finished one keeps its status.
        objects::MineCommand order(here, GameObjectCommand::OriginPlayer);
        // The start, the kneeling, then the three epochs of the desc's time.
        EXPECT_EQ(Run(order, 10, [&] { sapper->Mine(order, here); }), 5);
        EXPECT_EQ(order.Status, GameObjectCommand::StatusDone);
        // The soldier has to be idle again, or the second mine would not take the same five calls
        // as the first.
        EXPECT_EQ(sapper->ActionState, Soldier::SA_Idle);
    }
    EXPECT_EQ(sapper->GetAmmo2(), 0);
    // Nothing flushes the map in this test, so both mines are still in the queue.
    const std::vector<objects::Mine*> laid = testsupport::QueuedAdditions<objects::Mine>(gameMap);
    ASSERT_EQ(laid.size(), 2u);
    for (objects::Mine* mine : laid) {
        EXPECT_EQ(mine->GetPlayer(), player);
        EXPECT_TRUE(mine->IsAntiPersonnel());
        EXPECT_TRUE(mine->CurrentState().Transformation.GetPosition() == here);
    }
    objects::MineCommand third(here, GameObjectCommand::OriginPlayer);
    // One call is enough: with the counter at 0 the order fails at its start, without kneeling or
    // waiting.
    sapper->Mine(third, here);
    EXPECT_EQ(third.Status, GameObjectCommand::StatusFailed);
    // A rifleman lays no mines.
    const auto rifleman = Make<Soldier>(kRifleman, 2, player, GroundAt(40.0f, 40.0f));
    objects::MineCommand refused(here, GameObjectCommand::OriginPlayer);
    rifleman->Mine(refused, here);
    EXPECT_EQ(refused.Status, GameObjectCommand::StatusFailed);
}

TEST_F(SoldierOrders, AScanEndsAfterItsTimeAndListsTheMinesWithinItsRadius) {
    // With the sapper at x = 40 and a scan radius of 15, this mine is 10 away and found, the next
    // is 20 away and missed.
    const auto near = FiledMine(kMineAt, 500, 50.0f);
    const auto far = FiledMine(kMineAt, 501, 60.0f);
    const auto sapper = Sapper(2);
    objects::MineSearchCommand scan(GameObjectCommand::OriginPlayer);
    // One call to start and then the 30 epochs of the scan time make 31.
    EXPECT_EQ(Run(scan, 40, [&] { sapper->MineSearch(scan); }), 31);
    EXPECT_EQ(scan.Status, GameObjectCommand::StatusDone);
    ASSERT_EQ(player->FoundMines.size(), 1u);
    EXPECT_EQ(player->FoundMines[0], near);
    // Finding a mine hands it from the null player to the finder's player; the one out of reach
    // keeps its owner.
    EXPECT_EQ(near->GetPlayer(), player);
    EXPECT_NE(far->GetPlayer(), player);
    EXPECT_TRUE(sapper->IsNearKnownMine());
    // Scanned again, the mine is known once.
    objects::MineSearchCommand again(GameObjectCommand::OriginPlayer);
    Run(again, 40, [&] { sapper->MineSearch(again); });
    EXPECT_EQ(player->FoundMines.size(), 1u);
}

TEST_F(SoldierOrders, DemineClearsTheKnownMinesByTheirChanceOneDrawEach) {
    const auto sapper = Sapper(1);
    objects::DemineCommand none(GameObjectCommand::OriginPlayer);
    // With no known mine the order ends as done, not failed, on its second call.
    EXPECT_EQ(Run(none, 5, [&] { sapper->Demine(none); }), 2);
    EXPECT_EQ(none.Status, GameObjectCommand::StatusDone);

    // Both at the sapper: the anti-personnel one is taken up (chance 1), the anti-tank one
    // explodes (chance 0).
    const auto personal = FiledMine(kMineAp, 500, 40.0f);
    const auto tank = FiledMine(kMineAt, 501, 40.0f);
    // Entered by hand in place of a scan, since clearing goes by the player's list.
    player->AddFoundMine(personal);
    player->AddFoundMine(tank);
    // Emptied after the setup, so that the lines counted at the end come from this order alone.
    math::RandomNG::ClearHistory();
    objects::DemineCommand order(GameObjectCommand::OriginPlayer);
    Run(order, 200, [&] { sapper->Demine(order); });
    EXPECT_EQ(order.Status, GameObjectCommand::StatusDone);
    EXPECT_TRUE(player->FoundMines.empty());
    // Both mines end up dead, whether taken up or exploded, so the flag does not tell the two
    // outcomes apart; the ammunition count does.
    EXPECT_NE(personal->GetFlags() & objects::GameObject::Dead, 0u);
    EXPECT_NE(tank->GetFlags() & objects::GameObject::Dead, 0u);
    // The mine taken up went back into the counter, which had room for it; the second did not
    // fit.
    EXPECT_EQ(sapper->GetAmmo2(), 2);
    std::int32_t draws = 0;
    for (const std::wstring& line : math::RandomNG::History()) {
        // Only lines with both the kind of draw and the sapper's name count, so draws made by
        // others, such as those of an explosion, do not disturb the result. Two mines must give
        // two draws, even though chances of 1 and 0 would not need them.
        draws += line.find(L"RandomHalf") != std::wstring::npos && line.find(sapper->Name) != std::wstring::npos ? 1 : 0;
    }
    EXPECT_EQ(draws, 2);
}

TEST_F(SoldierOrders, TheBinocularViewWaitsForTheTurnEvenWhenFacing) {
    const auto observer = Make<Soldier>(kObserver, 3, player, GroundAt(40.0f, 40.0f));
    // Straight along x from the observer, who already faces that way, so no real turn is needed.
    const vec3 ahead(80.0f, 0.0f, 40.0f);
    objects::BinocularViewCommand look(ahead, GameObjectCommand::OriginPlayer);
    observer->BinocularView(look, ahead);
    EXPECT_EQ(look.Status, GameObjectCommand::StatusStarted);
    // A second call changes nothing: the order waits for the flag and does not check the heading
    // itself.
    observer->BinocularView(look, ahead);
    EXPECT_EQ(look.Status, GameObjectCommand::StatusStarted);
    // Set by hand, as no unit update runs here to finish the turn.
    observer->OrderProgress |= objects::Unit::OP_TurnDone;
    observer->BinocularView(look, ahead);
    EXPECT_EQ(look.Status, GameObjectCommand::StatusDone);
    EXPECT_EQ(observer->ActionState, Soldier::SA_Binocular);
    // The order uses up the turn flags; one left set would let the next view pass without waiting
    // for its own turn.
    EXPECT_EQ(observer->OrderProgress & (objects::Unit::OP_TurnDone | objects::Unit::OP_TurnFailed), 0u);
    observer->SetState(Soldier::SA_Idle);
    EXPECT_EQ(observer->ActionState, Soldier::SA_Idle);
    // A rifleman has no binoculars; a cancelled view halts and ends.
    const auto rifleman = Make<Soldier>(kRifleman, 4, player, GroundAt(40.0f, 40.0f));
    objects::BinocularViewCommand refused(ahead, GameObjectCommand::OriginPlayer);
    rifleman->BinocularView(refused, ahead);
    EXPECT_EQ(refused.Status, GameObjectCommand::StatusFailed);
    objects::BinocularViewCommand cancelled(ahead, GameObjectCommand::OriginPlayer);
    observer->BinocularView(cancelled, ahead);
    cancelled.Cancel();
    // Cancel alone does not finish the order; the next call sees it and ends as done, not failed.
    observer->BinocularView(cancelled, ahead);
    EXPECT_EQ(cancelled.Status, GameObjectCommand::StatusDone);
}

}  // namespace
