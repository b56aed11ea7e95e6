// The sapper's and the observer's orders: laying a mine, scanning the ground for mines, clearing
// the mines the player knows, and looking far into one direction through binoculars.

#include <algorithm>

#include "BaseComponents/math/Constants.h"
#include "GameComponents/GameObjects/core/ObjectManager.h"
#include "GameComponents/GameObjects/core/Player.h"
#include "GameComponents/GameObjects/infantry/Soldier.h"
#include "GameComponents/GameObjects/world/Mine.h"
#include "GameComponents/map/GameMap.h"

namespace objects {
namespace {

using Command = GameObjectCommand;

constexpr float kBinocularNearDistance = 16.0f;
constexpr std::uint32_t kBinocularViewLevel = 4;


math::vec3 PositionOf(const GameObject& object) { return object.CurrentState().Transformation.GetPosition(); }

// Nearer than the distance, with the one tolerance of the object code.
bool IsNearer(const math::vec3& a, const math::vec3& b, float distance) {
    // The tolerance is added to the distance, so a point lying exactly at the limit does not count
    // as near.
    return math::Distance(a, b) + math::Epsilon < distance;
}

}  // namespace

// Without a player there is no list of found mines, so the answer is false. Empty entries in the
// list are skipped.
bool Soldier::IsNearKnownMine() const {
    if (!Player) {
        return false;
    }
    const float radius = GetDesc().SapperDesc.MineScanRadius;
    const math::vec3 here = PositionOf(*this);
    for (const GameObjectPtr& mine : Player->FoundMines) {
        if (mine && IsNearer(PositionOf(*mine), here, radius)) {
            return true;
        }
    }
    return false;
}

bool Soldier::HasBinocular() const { return GetDesc().BinocularDistance > 0.0f && GetDesc().BinocularSector > 0.0f; }

// Runs over repeated calls: the first checks and sends the soldier off, a later one starts the
// laying once it has arrived and stopped, and the last creates the mine. MinePlacing tells walking
// from laying.
void Soldier::Mine(GameObjectCommand& command, const math::vec3& position) {
    const SoldierDesc::SapperDescription& sapper = GetDesc().SapperDesc;
    const auto& sounds = GetUnitDesc().AcknowledgeSound;
    const float reach = GetUnitDesc().DistanceToDestination;
    // Any index other than 0 means the second ammunition slot.
    const std::int32_t slot = sapper.MineAmmoIndex == 0 ? 0 : 1;
    if (command.Status == Command::StatusNew) {
        command.Status = Command::StatusStarted;
        // A negative time marks a soldier that cannot lay mines; 0 is accepted.
        if (sapper.SetMineTime < 0) {
            RejectCommand(command, sounds.CommandFailed);
            return;
        }
        // Clears what an earlier order may have left, or the countdown would run before the
        // soldier arrives.
        MinePlacing = false;
        SetUnitFlags(AcknowledgeBit, command.Origin == Command::OriginPlayer);
        // The stock is checked here but spent only when the mine is placed, so an order that ends
        // on the way costs nothing.
        if (Armament.AmmunitionOf(slot) < sapper.MineAmmoAmount) {
            RejectCommand(command, sounds.OutOfAmmo);
            return;
        }
        SetMoveGoal(position, reach, nullptr);
        return;
    }
    if (IsNearer(position, PositionOf(*this), reach) && CurrentUnitState().MovingState == UMS_Stopped &&
        !MinePlacing) {
        SetState(SA_Mine);
        MinePlacing = true;
        MineTimer = sapper.SetMineTime;
        return;
    }
    // With SetMineTime 3 the mine is laid on the third call after laying began (2, 1, 0). The
    // timer also drops while walking, which does not matter, since laying sets it afresh.
    if (--MineTimer > 0 || !MinePlacing) {
        return;
    }
    const GameObjectPtr mine = managers::ObjectManager::Instance().CreateObject(
        sapper.MineDescName, managers::GetNullPlayer(), Transformation(position, math::AxisY, 0.0f));
    // The mine is created with the null player and gets its owner before it enters the map.
    mine->SetPlayer(GetPlayer());
    map::GameMap::Instance().AddObject(map::MapObjectPtr(mine.get()));
    Armament.AmmunitionOf(slot) -= sapper.MineAmmoAmount;
    MinePlacing = false;
    SetState(SA_Idle);
    CompleteCommand(command);
}

void Soldier::MineSearch(GameObjectCommand& command) {
    const SoldierDesc::SapperDescription& sapper = GetDesc().SapperDesc;
    if (command.Status == Command::StatusNew) {
        if (sapper.MineScanTime < 0) {
            RejectCommand(command, GetUnitDesc().AcknowledgeSound.CommandFailed);
            return;
        }
        command.Status = Command::StatusStarted;
        SetUnitFlags(AcknowledgeBit, command.Origin == Command::OriginPlayer);
        // The same timer serves Demine. A MineScanTime of 5 makes the scan happen on the fifth
        // call after this one.
        DemineTimer = sapper.MineScanTime;
        MineScanDone = false;
        return;
    }
    if (--DemineTimer > 0 || MineScanDone) {
        return;
    }
    const math::vec3 here = PositionOf(*this);
    map::ObjectSet found;
    map::GameMap::Instance().CollectObjectsInRadius(math::vec4(here.x, here.y, here.z, sapper.MineScanRadius), found,
                                                    KindSpecial, KindSpecial);
    for (const map::MapObjectPtr& object : found) {
        // The kind filter admits other special objects too; the cast drops them.
        auto* mine = dynamic_cast<objects::Mine*>(object.get());
        if (mine == nullptr) {
            continue;
        }
        // A mine found takes over the finder's player, whoever it belonged to before.
        mine->SetPlayer(GetPlayer());
        // A mine found again is known once.
        if (Player && std::find(Player->FoundMines.begin(), Player->FoundMines.end(), GameObjectPtr(mine)) ==
                          Player->FoundMines.end()) {
            Player->AddFoundMine(GameObjectPtr(mine));
        }
    }
    MineScanDone = true;
    CompleteCommand(command);
}

// Clears known mines one after another. With a live target it walks there, works and removes it;
// without one it picks the next known mine in range, and the order completes when none is left.
void Soldier::Demine(GameObjectCommand& command) {
    const SoldierDesc::SapperDescription& sapper = GetDesc().SapperDesc;
    const float reach = GetUnitDesc().DistanceToDestination;
    if (command.Status == Command::StatusNew) {
        command.Status = Command::StatusStarted;
        return;
    }
    if (DemineTarget && DemineTarget->Id != 0 && !DemineTarget->IsDeadOrDying()) {
        if (IsNearer(PositionOf(*DemineTarget), PositionOf(*this), reach) &&
            CurrentUnitState().MovingState == UMS_Stopped && !Demining) {
            SetState(SA_MoveToIdle);
            SetState(SA_Mine);
            DemineTimer = sapper.MineScanTime;
            Demining = true;
            return;
        }
        // The value is tested before it is lowered: with MineScanTime 3 the calls see 3 and 2 and
        // wait, then see 1 and go on. While the soldier still walks, Demining is false and the
        // call ends here.
        if (DemineTimer-- >= 2 || !Demining) {
            return;
        }
        SetState(SA_Idle);
        Demining = false;
        // This copy holds on to the mine through Die or Explode, as its pointer is still needed to
        // take it off the player's list.
        const GameObjectPtr target = DemineTarget;
        if (auto* mine = dynamic_cast<objects::Mine*>(target.get())) {
            const float chance = mine->IsAntiPersonnel() ? sapper.MineDisarmChance.PersonalDisarmChance
                                                         : sapper.MineDisarmChance.TankDisarmChance;
            const float draw = RandomHalf(1.0f);
            // The chance must beat the draw by more than the tolerance; a tie sets the mine off.
            if (chance > draw + math::Epsilon) {
                mine->Die(true);
            } else {
                mine->Explode();
            }
        }
        if (Player) {
            Player->RemoveFoundMine(target.get());
        }
        const std::int32_t slot = sapper.MineAmmoIndex == 0 ? 0 : 1;
        const std::int32_t most = slot == 0 ? GetMaxAmmo1() : GetMaxAmmo2();
        // The amount is returned whole or not at all: with a maximum of 5 and an amount of 2, a
        // stock of 3 becomes 5, but a stock of 4 stays 4.
        if (Armament.AmmunitionOf(slot) + sapper.MineAmmoAmount <= most) {
            Armament.AmmunitionOf(slot) += sapper.MineAmmoAmount;
        }
        DemineTarget.reset();
        // The order stays open, and the next call looks for another mine.
        return;
    }
    const float radius = sapper.MineScanRadius + math::Epsilon;
    const math::vec3 here = PositionOf(*this);
    if (Player) {
        for (const GameObjectPtr& mine : Player->FoundMines) {
            // Takes the first match in the order of the list, not the nearest. Entries that are
            // dead or have Id 0 are passed over, otherwise the order would walk to mines already
            // gone.
            if (mine && mine->Id != 0 && !mine->IsDeadOrDying() && math::Distance(PositionOf(*mine), here) <= radius) {
                DemineTarget = mine;
                SetMoveGoal(PositionOf(*mine), reach, nullptr);
                return;
            }
        }
    }
    DemineTarget.reset();
    CompleteCommand(command);
}

void Soldier::BinocularView(GameObjectCommand& command, const math::vec3& position) {
    if (command.Status == Command::StatusNew) {
        if (!HasBinocular()) {
            RejectCommand(command, GetUnitDesc().AcknowledgeSound.CommandFailed);
            return;
        }
        if (command.Origin == Command::OriginPlayer) {
            PlayCountrySound(GetUnitDesc().AcknowledgeSound.CommandAccepted);
        }
        command.Status = Command::StatusStarted;
        // Old turn results must go before the new turn starts, or the wait below would end at once
        // on a stale flag.
        OrderProgress &= ~(OP_TurnDone | OP_TurnFailed);
        TurnTo(position, &Unit::OnTurnResult);
        return;
    }
    if (command.Status == Command::StatusCancelRequested) {
        Halt();
        OrderProgress &= ~(OP_TurnDone | OP_TurnFailed);
        CompleteCommand(command);
        return;
    }
    // Either result ends the wait. After a failed turn the soldier still looks, in whatever
    // direction it faces.
    if ((OrderProgress & (OP_TurnDone | OP_TurnFailed)) == 0) {
        return;
    }
    OrderProgress &= ~(OP_TurnDone | OP_TurnFailed);
    SetState(SA_Binocular);
    const SoldierDesc& desc = GetDesc();
    map::VisibilityTracker& tracker = map::GameMap::Instance().Visibility;
    tracker.SetObjectViewLevel(*this, kBinocularViewLevel);
    // The sector follows the soldier's actual angle, not the ordered position, and is given as a
    // half width: a BinocularSector of 0.8 passes 0.4.
    tracker.SetObjectViewSector(*this, -CurrentState().Transformation.Angle, desc.BinocularSector / 2.0f);
    tracker.SetObjectViewRange(*this, desc.BinocularDistance, kBinocularNearDistance, true);
    CompleteCommand(command);
}

}  // namespace objects
