// The group table's orders: to one unit (which need not belong to the group), and the group's
// moves to a point or into a zone. Draws are the group's, each with its history line, in the
// order index, distance, angle.

#include <lua5.1/lua.hpp>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

#include "BaseComponents/scripts/LuaPosition.h"
#include "BaseComponents/scripts/LuaState.h"
#include "GameComponents/GameObjects/core/GameObjectCommands.h"
#include "GameComponents/GameObjects/infantry/Trench.h"
#include "GameComponents/GameObjects/units/Unit.h"
#include "GameComponents/scripts/GroupFunctions.h"
#include "GameComponents/scripts/GroupTable.h"
#include "GameComponents/scripts/ObjectReaders.h"

namespace scripts {
namespace {

using objects::GameObject;
using objects::GameObjectCommand;
using objects::GameObjectPtr;
using objects::Unit;

constexpr std::int32_t Origin = GameObjectCommand::OriginGroup;
// Bounds the retry loops, so that a zone or circle without usable ground cannot hold up the
// script.
constexpr int Attempts = 5;

// Takes over a freshly allocated command: the smart pointer owns it from the first statement, so
// callers pass the result of `new` directly and keep no pointer to it.
void Give(GameObject& unit, GameObjectCommand* command, std::int32_t mode) {
    objects::GameObjectCommandPtr(command)->Add(unit, mode);
}

// The one place where `assault` picks the command class. The default mode replaces the unit's
// orders; of the callers here only MoveTo passes another mode.
void GiveMove(Unit& unit, bool assault, const math::vec3& goal, float radius,
              std::int32_t mode = GameObjectCommand::ModeReplace) {
    if (assault) {
        Give(unit, new objects::AssaultCommand(goal, radius, Origin), mode);
    } else {
        Give(unit, new objects::ChangeDislocationCommand(goal, radius, Origin), mode);
    }
}

// Truthy: anything but nil, false and an absent argument.
std::int32_t TruthyQueue(LuaState& state, int index) {
    return state.ToBoolean(index) ? GameObjectCommand::ModeAppend : GameObjectCommand::ModeReplace;
}

// Only the boolean true queues.
std::int32_t BooleanQueue(LuaState& state, int index) {
    // Stricter than TruthyQueue: a script passing the number 1 appends in MoveTo, but replaces in
    // Connect, UnloadPassengers and Disconnect.
    return state.IsBoolean(index) && state.ToBoolean(index) ? GameObjectCommand::ModeAppend : GameObjectCommand::ModeReplace;
}

// The position at `index` and the slots it took; none raises "Incorrect argument".
int PositionArgument(LuaState& state, int index, math::vec3& position) {
    // Callers add the returned count to `index` to find the argument after the position.
    const int slots = ReadPosition(state, index, position);
    if (slots == 0) {
        state.ArgumentError(1);
    }
    return slots;
}

// The unit at `index`, null when the argument names none.
Unit* UnitArgument(LuaState& state, int index) {
    const GameObjectPtr object = ReadUnit(state, index);
    return object->Id != 0 ? dynamic_cast<Unit*>(object.get()) : nullptr;
}

// A unit that is given, outside any carrier.
Unit* FreeUnitArgument(LuaState& state, int index) {
    Unit* unit = UnitArgument(state, index);
    return unit != nullptr && !IsCarried(*unit) ? unit : nullptr;
}

// The point is given the ground height of its path-grid cell; false where there is none.
bool OnGround(math::vec3& point) {
    // Only y changes, and only on success; on false the point is as it was and callers must not
    // send a unit there.
    float height = 0.0f;
    if (!map::GameMap::Instance().GetCellHeight(point, height)) {
        return false;
    }
    point.y = height;
    return true;
}

// A point at a random distance below `spread` and a random angle around the centre: the
// distance drawn before the angle.
math::vec3 ScatterAround(Group& group, const math::vec3& centre, float spread) {
    // The two draws are separate statements because C++ does not fix the order in which the
    // operands of one expression are evaluated, and the order of draws must stay the same. The
    // result keeps the centre's y, so callers still have to put it on the ground.
    const float distance = group.RandomHalf(spread);
    const float angle = group.Random(HalfTurn);
    return math::vec3(centre.x + std::cos(angle) * distance, centre.y, centre.z + std::sin(angle) * distance);
}

// The centre of a sector the group draws among the zone's.
bool DrawSectorCentre(Group& group, const map::Zone& zone, math::vec3& centre) {
    // Needs a zone with at least one sector, which ReadZone ensures by returning null for an empty
    // one. False means the drawn sector is not on the map; the draw is spent all the same.
    const std::int32_t i = group.RandomInt(static_cast<std::int32_t>(zone.Leaves.size()));
    return GetSectorCentre(zone.Leaves[static_cast<std::size_t>(i)], centre);
}

// One unit sent into the zone: a drawn sector's centre, scattered; false after five misses.
bool SendIntoZone(Group& group, Unit& unit, const map::Zone& zone, bool assault, bool mustStand, float radius) {
    for (int attempt = 0; attempt < Attempts; ++attempt) {
        math::vec3 centre;
        const bool known = DrawSectorCentre(group, zone, centre);
        // The scatter is drawn even when the sector is unknown, so each attempt costs three draws,
        // at most fifteen for a unit. Moving it behind the `known` test would change the sequence
        // of the group's draws.
        math::vec3 point = ScatterAround(group, centre, ZoneSpread);
        // `known` is tested first because the centre means nothing without it. The passability
        // test runs last, on the point with its ground height, and only for callers that ask for
        // it.
        if (known && OnGround(point) && (!mustStand || unit.IsPositionPassable(point))) {
            GiveMove(unit, assault, point, radius);
            return true;
        }
    }
    return false;
}

float DistanceToDest(const Unit& unit) { return unit.GetUnitDesc().DistanceToDestination; }

// Membership goes by the sector under the unit's x and z; its height plays no part.
bool IsInZone(const GameObject& unit, const map::Zone& zone) {
    const math::vec3 position = unit.CurrentState().Transformation.GetPosition();
    const std::int32_t sector = map::GameMap::Instance().GetSectorIndex(position.x, position.z);
    return std::find(zone.Leaves.begin(), zone.Leaves.end(), sector) != zone.Leaves.end();
}

// Each mover keeps its place around the movers' centroid, the centroid going to `goal`;
// true when any was sent.
bool MoveInFormation(const std::vector<Unit*>& movers, const math::vec3& goal, bool assault) {
    math::vec3 sum;
    for (const Unit* unit : movers) {
        sum = sum + unit->CurrentState().Transformation.GetPosition();
    }
    // The movers must not be empty, since their number is the divisor; both callers check this
    // first. With movers at x 10 and 30 and a goal at x 100, the centroid is 20 and the shift 80,
    // so the targets are 90 and 110.
    const math::vec3 shift = goal - sum * (1.0f / static_cast<float>(movers.size()));
    bool sent = false;
    for (Unit* unit : movers) {
        math::vec3 target = unit->CurrentState().Transformation.GetPosition() + shift;
        // A unit whose place has no ground gets no order and keeps what it was doing, while the
        // others still go. The result is therefore true even if only part of the formation was
        // sent.
        if (OnGround(target)) {
            GiveMove(*unit, assault, target, 0.0f);
            sent = true;
        }
    }
    return sent;
}

// The result borrows plain pointers and keeps the order of `units`. The caller must hold its
// vector of references for as long as it uses them.
std::vector<Unit*> EligibleMovers(const std::vector<GameObjectPtr>& units) {
    std::vector<Unit*> movers;
    for (const GameObjectPtr& object : units) {
        if (Unit* unit = AsEligibleMover(*object)) {
            movers.push_back(unit);
        }
    }
    return movers;
}

int PushResult(LuaState& state, Group::MoveResult result) {
    // Three outcomes reach the script: Nothing returns no value, which reads as nil, while True
    // and False return a boolean.
    return result == Group::MoveResult::Nothing ? 0 : state.PushBoolean(result == Group::MoveResult::True);
}

Group::MoveResult ResultOf(bool sent) { return sent ? Group::MoveResult::True : Group::MoveResult::False; }

// "Assault" and "ChangeDislocation": the position, a slot that is not read, the radius.
int MoveGroup(LuaState& state, bool assault) {
    const GroupPtr group = ToGroup(state, 1);
    // An empty group returns before its arguments are checked, so even wrong ones raise nothing.
    if (group->GetUnits().empty()) {
        return 0;
    }
    if (state.GetTop() < 2) {
        state.ArgumentError(1);
    }
    math::vec3 position;
    const int slots = PositionArgument(state, 2, position);
    // The radius is argument 3 + slots: argument 4 after a position of one slot, argument 6 after
    // one of three. A group of one unit goes on without it, so even a bad radius raises nothing
    // there.
    if (group->GetUnits().size() == 1 || state.GetTop() < 3 + slots) {
        return PushResult(state, group->MoveUnits(position, nullptr, assault));
    }
    // A radius that is not finite would scatter the units to NaN.
    const double radius = state.IsNumber(3 + slots) ? state.ToNumber(3 + slots) : 0.0;
    // Written as a negated range so that NaN, which fails every comparison, is refused too. Zero
    // is refused as well, and with it a radius that is not a number. The upper bound keeps the
    // cast to float finite.
    if (!(radius > 0.0 && radius <= FLT_MAX)) {
        state.ArgumentError(1);
    }
    const float r = static_cast<float>(radius);
    return PushResult(state, group->MoveUnits(position, &r, assault));
}

}  // namespace

Group::MoveResult Group::MoveUnits(const math::vec3& position, const float* radius, bool assault) {
    // Works on a copy, since giving orders can change the group's own list; the copy also holds
    // the references that the movers' plain pointers rely on.
    const std::vector<GameObjectPtr> units = m_units;
    if (units.empty()) {
        return MoveResult::Nothing;
    }
    if (units.size() == 1) {
        Unit* unit = AsEligibleMover(*units.front());
        if (unit == nullptr) {
            return MoveResult::Nothing;
        }
        // The distance is measured from the unit's HomePosition, not from where it stands. A unit
        // whose home is nearer to the goal than its DistanceToDestination gets no order, yet the
        // result is still True.
        if (math::Distance(unit->HomePosition, position) >= DistanceToDest(*unit)) {
            GiveMove(*unit, assault, position, 0.0f);
        }
        return MoveResult::True;
    }
    // A null radius means the units keep their formation; otherwise each one gets its own random
    // point within the radius.
    if (radius == nullptr) {
        const std::vector<Unit*> movers = EligibleMovers(units);
        return movers.empty() ? MoveResult::Nothing : ResultOf(MoveInFormation(movers, position, assault));
    }
    const float r = *radius;
    bool sent = false;
    for (const GameObjectPtr& object : units) {
        Unit* unit = AsEligibleMover(*object);
        // A unit whose home lies within the radius, or exactly on it, stays. If this holds for the
        // whole group, or no unit can move, the result is False, where the formation branch gives
        // Nothing for a group without movers.
        if (unit == nullptr || !(math::Distance(unit->HomePosition, position) > r)) {
            continue;
        }
        for (int attempt = 0; attempt < Attempts; ++attempt) {
            // Each attempt takes two draws from the group. After five points without ground the
            // unit is passed over and the loop goes on with the next one.
            math::vec3 point = ScatterAround(*this, position, r);
            if (OnGround(point)) {
                // The command gets half the scatter radius, but no less than the unit's own
                // distance: with a distance of 5, a radius of 40 gives 20 and a radius of 6 gives
                // 5.
                GiveMove(*unit, assault, point, std::max(r * 0.5f, DistanceToDest(*unit)));
                sent = true;
                break;
            }
        }
    }
    return ResultOf(sent);
}

namespace groupfunctions {

int Assault(LuaState& state) { return MoveGroup(state, true); }
int ChangeDislocation(LuaState& state) { return MoveGroup(state, false); }

int MoveTo(LuaState& state) {
    if (state.GetTop() < 3) {
        state.ArgumentError(1);
    }
    Unit* unit = UnitArgument(state, 2);
    // A carried or immobile unit returns nothing before the position is read, so a bad position
    // raises only for a unit that could go.
    if (unit == nullptr || AsEligibleMover(*unit) == nullptr) {
        return 0;
    }
    math::vec3 position;
    const int slots = PositionArgument(state, 3, position);
    // The arguments after the position are the queue switch, then the assault switch: 4 and 5 when
    // the position took one slot. If both are left out, the unit gets a ChangeDislocationCommand
    // that replaces its orders.
    GiveMove(*unit, state.ToBoolean(4 + slots), position, 0.0f, TruthyQueue(state, 3 + slots));
    return state.PushBoolean(true);
}

int MoveUnitToZone(LuaState& state) {
    if (state.GetTop() < 3) {
        state.ArgumentError(1);
    }
    Unit* unit = UnitArgument(state, 2);
    if (unit == nullptr || AsEligibleMover(*unit) == nullptr) {
        return 0;
    }
    const map::Zone* zone = ReadZone(state, 3);
    if (zone == nullptr) {
        state.ArgumentError(1);
    }
    const GroupPtr group = ToGroup(state, 1);
    // The group only supplies the draws. The point must be passable for the unit, and five misses
    // return nothing, not false.
    return SendIntoZone(*group, *unit, *zone, false, true, 0.0f) ? state.PushBoolean(true) : 0;
}

int MoveToZone(LuaState& state) {
    const GroupPtr group = ToGroup(state, 1);
    if (group->GetUnits().empty()) {
        return 0;
    }
    const map::Zone* zone = state.GetTop() >= 2 ? ReadZone(state, 2) : nullptr;
    if (zone == nullptr) {
        state.ArgumentError(1);
    }
    // Leaving the argument out means assault, but an explicit nil counts as an argument and reads
    // as false, so the two calls differ.
    const bool assault = state.GetTop() < 3 || state.ToBoolean(3);
    const bool formation = state.ToBoolean(4);
    // The units' hooks may change the group while the orders are given.
    const std::vector<GameObjectPtr> units = group->GetUnits();
    if (units.size() == 1) {
        Unit* unit = AsEligibleMover(*units.front());
        if (unit == nullptr) {
            return 0;
        }
        // A lone unit already in the zone needs no order and counts as success. With several
        // units, those inside are dropped from the movers below and do not count as sent.
        if (IsInZone(*unit, *zone)) {
            return state.PushBoolean(true);
        }
        return state.PushBoolean(SendIntoZone(*group, *unit, *zone, assault, false, std::max(ZoneSpread, DistanceToDest(*unit))));
    }
    std::vector<Unit*> movers = EligibleMovers(units);
    // remove_if keeps the order of the remaining units, so the draws below are handed out in the
    // group's order.
    movers.erase(std::remove_if(movers.begin(), movers.end(), [zone](const Unit* unit) { return IsInZone(*unit, *zone); }),
                 movers.end());
    if (formation) {
        math::vec3 sum;
        std::int32_t sectors = 0;
        for (const std::int32_t sector : zone->Leaves) {
            math::vec3 centre;
            // Sectors the map does not have are left out of both the sum and the count, so they do
            // not pull the average aside.
            if (GetSectorCentre(sector, centre)) {
                sum = sum + centre;
                ++sectors;
            }
        }
        // Both divisors are guarded here: the movers' count inside MoveInFormation and the sector
        // count below. Nothing is returned also when every mover is already in the zone, while the
        // branch without formation returns false then.
        if (movers.empty() || sectors == 0) {
            return 0;
        }
        return state.PushBoolean(MoveInFormation(movers, sum * (1.0f / static_cast<float>(sectors)), assault));
    }
    bool sent = false;
    for (Unit* unit : movers) {
        for (int attempt = 0; attempt < Attempts; ++attempt) {
            math::vec3 point;
            // Unlike SendIntoZone, this uses the sector's centre without scatter, at one draw an
            // attempt, so several units may be sent to the same point. The radius passed below is
            // at least ZoneSpread.
            if (DrawSectorCentre(*group, *zone, point) && OnGround(point)) {
                GiveMove(*unit, assault, point, std::max(ZoneSpread, DistanceToDest(*unit)));
                sent = true;
                break;
            }
        }
    }
    return state.PushBoolean(sent);
}

int AttackObject(LuaState& state) {
    if (state.GetTop() < 3) {
        state.ArgumentError(1);
    }
    // The unit has to be outside any carrier but need not be able to move, so AsEligibleMover is
    // not asked here.
    Unit* unit = FreeUnitArgument(state, 2);
    if (unit == nullptr || !unit->HasGunOption()) {
        return 0;
    }
    const GameObjectPtr target = ReadGameObject(state, 3);
    // A target that cannot be found returns nothing; it does not raise.
    if (target->Id == 0) {
        return 0;
    }
    Give(*unit, new objects::AttackObjectCommand(target, target->GetLocalBoundsOrigin(), Origin), TruthyQueue(state, 4));
    return state.PushBoolean(true);
}

int AttackPlace(LuaState& state) {
    if (state.GetTop() < 3) {
        state.ArgumentError(1);
    }
    Unit* unit = FreeUnitArgument(state, 2);
    // A ballistic gun is enough for attacking a place, while AttackObject asks for HasGunOption
    // alone.
    if (unit == nullptr || !(unit->HasGunOption() || unit->HasBallisticGun())) {
        return 0;
    }
    math::vec3 position;
    const int slots = PositionArgument(state, 3, position);
    Give(*unit, new objects::AttackPlaceCommand(position, Origin), TruthyQueue(state, 3 + slots));
    return state.PushBoolean(true);
}

// A soldier takes a free place of a trench; anything else boards a carrier that takes it.
int Board(LuaState& state) {
    if (state.GetTop() < 3) {
        state.ArgumentError(1);
    }
    const GameObjectPtr boarding = ReadGameObject(state, 3);
    // The boarding object is checked first and raises if it is no unit; a missing carrier only
    // returns nothing.
    if (boarding->Kind != GameObject::KindUnit) {
        state.ArgumentError(1);
    }
    const GameObjectPtr carrier = ReadGameObject(state, 2);
    if (carrier->Id == 0) {
        return 0;
    }
    const bool soldier = (boarding->Flags & GameObject::Soldier) != 0;
    if (soldier && carrier->GetLeafId() == objects::TypeTrench) {
        const auto* trench = dynamic_cast<const objects::Trench*>(carrier.get());
        // Place 0 is a valid place, so -1 stands for none. A full trench then returns nothing, and
        // the soldier keeps its orders.
        const std::int32_t place =
            trench != nullptr ? trench->FindNearestFreePosition(boarding->CurrentState().Transformation.GetPosition()) : -1;
        if (place < 0) {
            return 0;
        }
        Give(*boarding, new objects::BoardToTrenchCommand(carrier, place, Origin), GameObjectCommand::ModeReplace);
        return state.PushBoolean(true);
    }
    // A soldier and any other unit are tested by different questions to the carrier. A refusal
    // raises an error, unlike the full trench above.
    if (!(soldier ? carrier->CanTakeSoldier() : carrier->CanTakeVehicle())) {
        state.ArgumentError(1);
    }
    Give(*boarding, new objects::BoardCommand(carrier, Origin), GameObjectCommand::ModeReplace);
    return state.PushBoolean(true);
}

int Connect(LuaState& state) {
    if (state.GetTop() < 3) {
        state.ArgumentError(1);
    }
    Unit* unit = UnitArgument(state, 2);
    Unit* target = UnitArgument(state, 3);
    // Both ends of the link must be units. Either one missing raises, where the move orders return
    // nothing for a missing unit.
    if (unit == nullptr || target == nullptr) {
        state.ArgumentError(1);
    }
    Give(*unit, new objects::ConnectCommand(GameObjectPtr(target), Origin), BooleanQueue(state, 4));
    return state.PushBoolean(true);
}

int UnloadPassengers(LuaState& state) {
    // With fewer than two arguments the unit stays null, so a missing argument and one that names
    // no unit raise the same error.
    Unit* unit = state.GetTop() >= 2 ? UnitArgument(state, 2) : nullptr;
    if (unit == nullptr) {
        state.ArgumentError(1);
    }
    Give(*unit, new objects::UnloadAllCommand(Origin), BooleanQueue(state, 3));
    return state.PushBoolean(true);
}

// Nothing for a unit that tows nothing and is towed by nothing.
int Disconnect(LuaState& state) {
    Unit* unit = state.GetTop() >= 2 ? UnitArgument(state, 2) : nullptr;
    if (unit == nullptr) {
        state.ArgumentError(1);
    }
    if (!unit->IsConnected()) {
        return 0;
    }
    // A ConnectCommand without a target is the order to disconnect, so it queues or replaces just
    // as Connect does.
    Give(*unit, new objects::ConnectCommand(GameObjectPtr(), Origin), BooleanQueue(state, 3));
    return state.PushBoolean(true);
}

}  // namespace groupfunctions

}  // namespace scripts
