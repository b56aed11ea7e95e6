/*
 * Answers the script calls made on a group's table: counts and lists its units, changes its
 * members and player, draws random numbers, and finds what stands in a sphere or zone.
 * PushGroupClass puts these functions, beside the orders from groupfunctions, into the class's
 * static table. A function here turns argument 1 into a group through ToGroup, reads its other
 * arguments from the Lua stack, pushes its results and returns their number, 0 meaning that the
 * script gets no value. Bad arguments raise a script error, and the code after such a call relies
 * on it not returning.
 */
#include "GameComponents/scripts/GroupTable.h"

#include <algorithm>
#include <cfloat>
#include <iterator>
#include <string>
#include <vector>

#include "BaseComponents/math/Truncate.h"
#include "BaseComponents/scripts/LuaPosition.h"
#include "BaseComponents/scripts/LuaState.h"
#include "GameComponents/GameObjects/core/ObjectManager.h"
#include "GameComponents/GameObjects/core/ObjectScriptTables.h"
#include "GameComponents/GameObjects/core/Player.h"
#include "GameComponents/GameObjects/units/Unit.h"
#include "GameComponents/scripts/GroupFunctions.h"
#include "GameComponents/scripts/ObjectReaders.h"
#include "GameComponents/scripts/ScriptEnvironment.h"
#include "GameComponents/scripts/UnitInfoTables.h"

namespace scripts {
namespace {

using objects::GameObject;
using objects::GameObjectPtr;

// ---- Counts and lists.

int GetCount(LuaState& state) {
    // Carried units are included, unlike in GetUnitCount: a group of five with two of them carried
    // gives 5 here and 3 there.
    return state.PushInteger(static_cast<std::ptrdiff_t>(ToGroup(state, 1)->GetUnits().size()));
}

int GetUnitCount(LuaState& state) {
    const GroupPtr group = ToGroup(state, 1);
    const auto& units = group->GetUnits();
    return state.PushInteger(std::count_if(units.begin(), units.end(), [](const GameObjectPtr& unit) { return !IsCarried(*unit); }));
}

int GetUnitList(LuaState& state) { return PushUnitInfoTable(state, ToGroup(state, 1)->GetUnits()); }

int GetCenterPosition(LuaState& state) {
    const GroupPtr group = ToGroup(state, 1);
    const auto& units = group->GetUnits();
    // An empty group gives the script no value, which also keeps the division by the unit count
    // below from dividing by zero.
    if (units.empty()) {
        return 0;
    }
    math::vec3 sum;
    for (const GameObjectPtr& unit : units) {
        // Carried units weigh in like the others. Two units at x = 0 and x = 10 give a centre at x
        // = 5.
        sum = sum + unit->CurrentState().Transformation.GetPosition();
    }
    return PushPosition(state, sum * (1.0f / static_cast<float>(units.size())));
}

// The position at argument 2, which must be one value (a table), and the radius at argument 3.
void ReadSphere(LuaState& state, math::vec3& centre, float& radius) {
    // The position must take exactly one stack slot, or argument 3 would not be the radius. The
    // count is tested first, so the later tests look at arguments that are there.
    if (state.GetTop() < 3 || !state.IsNumber(3) || ReadPosition(state, 2, centre) != 1) {
        state.ArgumentError(1);
    }
    radius = static_cast<float>(state.ToNumber(3));
}

int GetUnitCountNearPosition(LuaState& state) {
    const GroupPtr group = ToGroup(state, 1);
    // This comes before ReadSphere, so an empty group yields no value whatever the other arguments
    // are.
    if (group->GetUnits().empty()) {
        return 0;
    }
    math::vec3 centre;
    float radius = 0.0f;
    ReadSphere(state, centre, radius);
    std::ptrdiff_t count = 0;
    for (const GameObjectPtr& unit : group->GetUnits()) {
        // The carried test runs first and spares those units the distance test.
        count += !IsCarried(*unit) && InRadiusTest(*unit, centre, radius) ? 1 : 0;
    }
    return state.PushInteger(count);
}

// The objects of the group's player's list within the sphere of arguments 2 and 3.
int PushSeen(LuaState& state, const objects::Player::ObjectList objects::Player::*list) {
    math::vec3 centre;
    float radius = 0.0f;
    ReadSphere(state, centre, radius);
    const GroupPtr group = ToGroup(state, 1);
    std::vector<GameObjectPtr> near;
    // `list` is a pointer to a member of Player, so one body serves both GetEnemyList and
    // GetAllyList, and the list is read from the group's player at the time of the call.
    for (const GameObjectPtr& object : (*group->GetPlayer()).*list) {
        if (InRadiusTest(*object, centre, radius)) {
            near.push_back(object);
        }
    }
    return PushUnitInfoTable(state, near);
}

int GetEnemyList(LuaState& state) { return PushSeen(state, &objects::Player::VisibleEnemies); }
int GetAllyList(LuaState& state) { return PushSeen(state, &objects::Player::VisibleFriends); }

// Units only, or (wide) houses, trenches and the other objects of kinds up to 4 too.
int GetContainerList(LuaState& state) {
    math::vec3 centre;
    float radius = 0.0f;
    ReadSphere(state, centre, radius);
    const bool wide = state.ToBoolean(4);
    const GroupPtr group = ToGroup(state, 1);
    map::ObjectSet found;
    // The vec4 packs the sphere, with the radius in its fourth component. The last two arguments
    // bound the range of kinds, which without the wide flag is KindUnit alone.
    map::GameMap::Instance().CollectObjectsInRadius(math::vec4(centre.x, centre.y, centre.z, radius), found,
                                                    GameObject::KindUnit, wide ? GameObject::KindHouse : GameObject::KindUnit);
    // These are raw pointers. The references in `found` hold the objects, so `found` has to
    // outlive the push of the table.
    std::vector<GameObject*> objects;
    objects.reserve(found.Size());
    for (const map::MapObjectPtr& object : found) {
        // The map's set holds MapObject pointers, and those that are no GameObject are dropped
        // here.
        if (auto* gameObject = dynamic_cast<GameObject*>(object.get())) {
            objects.push_back(gameObject);
        }
    }
    return PushContainerTable(state, objects, group->GetPlayer()->Id);
}

// ---- Membership and player.

// The unit at argument 2 for AddUnit and RemoveUnit; null when the argument is missing.
GameObjectPtr MemberArgument(LuaState& state) {
    if (state.GetTop() < 2) {
        return GameObjectPtr();
    }
    GameObjectPtr object = ReadGameObject(state, 2);
    // A missing argument is passed over quietly by the callers, but an object of another kind is a
    // script error, so AddUnit and RemoveUnit hand the group nothing but objects of KindUnit.
    if (object->Kind != GameObject::KindUnit) {
        state.ArgumentError(1);
    }
    return object;
}

int AddUnit(LuaState& state) {
    const GroupPtr group = ToGroup(state, 1);
    if (const GameObjectPtr unit = MemberArgument(state)) {
        group->AddUnit(unit);
    }
    return 0;
}

int RemoveUnit(LuaState& state) {
    const GroupPtr group = ToGroup(state, 1);
    if (const GameObjectPtr unit = MemberArgument(state)) {
        group->RemoveUnit(unit);
    }
    return 0;
}

// A human player's units hold their ground; the computer's move freely.
int AssignToPlayer(LuaState& state) {
    const GroupPtr group = ToGroup(state, 1);
    if (state.GetTop() < 2 || (!state.IsString(2) && !state.IsNumber(2))) {
        state.ArgumentError(1);
    }
    const objects::PlayerPtr player = state.IsString(2)
                                          ? FindPlayerByName(state.ToWString(2))
                                          : managers::ObjectManager::Instance().GetPlayer(math::TruncateToInt32(state.ToNumber(2)));
    group->AssignPlayer(player);
    // The flags come from the player the group holds after AssignPlayer, so this line must follow
    // that call.
    const bool human = (group->GetPlayer()->Flags & objects::Player::HumanControlled) != 0;
    // A copy, so the loop does not depend on the group's own list staying unchanged, and each unit
    // stays referenced until the loop ends.
    const std::vector<GameObjectPtr> units = group->GetUnits();
    for (const GameObjectPtr& object : units) {
        if (auto* unit = dynamic_cast<objects::Unit*>(object.get())) {
            unit->MovingBehaviour = human ? objects::Unit::StandStill : objects::Unit::MovingFree;
        }
    }
    return 0;
}

int Alert(LuaState& state) {
    const GroupPtr group = ToGroup(state, 1);
    if (!state.IsString(2)) {
        state.ArgumentError(1);
    }
    // Stays as default constructed when the script passes no third argument, and Alert receives it
    // in that state.
    LuaValue value;
    if (state.GetTop() >= 3) {
        value.ReadFromStack(state, 3);
    }
    group->Alert(state.ToWString(2), value);
    return 0;
}

// ---- Draws.

// A range above 0 that a float holds: a NaN or an infinite range would put NaN into positions.
float RangeArgument(LuaState& state) {
    // An argument that is no number becomes 0.0, which the test below rejects along with real
    // zeros.
    const double range = state.IsNumber(2) ? state.ToNumber(2) : 0.0;
    // The first test is written as a negation because a NaN fails each comparison and so ends in
    // the error. It also guards the cast, since a double beyond FLT_MAX has no defined float
    // value. The second catches ranges too small for a float: 1e-50 is above 0 as a double but
    // becomes 0.0f.
    if (!(range > 0.0 && range <= FLT_MAX) || !(static_cast<float>(range) > 0.0f)) {
        state.ArgumentError(1);
    }
    return static_cast<float>(range);
}

int Random(LuaState& state) {
    const GroupPtr group = ToGroup(state, 1);
    return state.PushNumber(group->Random(RangeArgument(state)));
}

int RandomHalf(LuaState& state) {
    const GroupPtr group = ToGroup(state, 1);
    return state.PushNumber(group->RandomHalf(RangeArgument(state)));
}

int RandomInt(LuaState& state) {
    const GroupPtr group = ToGroup(state, 1);
    // The fraction is cut off before the test, so 0.9 becomes 0 and is refused, while 6.7 counts
    // as 6.
    const std::int32_t count = state.IsNumber(2) ? math::TruncateToInt32(state.ToNumber(2)) : 0;
    if (count <= 0) {
        state.ArgumentError(1);
    }
    // Shifts the group's draw up by one for the script: a drawn 0 arrives as 1.
    return state.PushInteger(group->RandomInt(count) + 1);
}

// ---- Zones.

const map::Zone& ZoneArgument(LuaState& state) {
    // ReadZone answers null for an unknown zone and also for one without sectors, so both raise
    // the error here.
    const map::Zone* zone = state.GetTop() >= 2 ? ReadZone(state, 2) : nullptr;
    if (zone == nullptr) {
        state.ArgumentError(1);
    }
    return *zone;
}

// Visits the objects of kinds first..last the zone's sectors list, sector by sector in the
// zone's order, each sector's by kind and id; `visit` answers false to stop.
template <class Visit>
void ForZoneObjects(const map::Zone& zone, std::int32_t first, std::int32_t last, const Visit& visit) {
    map::GameMap& gameMap = map::GameMap::Instance();
    const std::int32_t sectors = gameMap.ObjectTree.LeafCount();
    for (const std::int32_t sector : zone.Leaves) {
        // Sector numbers outside the object tree are skipped, as GetObjectLeaf would otherwise be
        // asked for a leaf that does not exist.
        if (sector < 0 || sector >= sectors) {
            continue;
        }
        const map::ObjectBuckets& objects = gameMap.GetObjectLeaf(sector).Objects;
        // The run is half open, from `from` up to but not including `to`, in ByKind. An object
        // listed in several sectors is visited once for each, so callers that count must remove
        // repeats themselves.
        const auto [from, to] = objects.KindRun(first, last);
        for (std::size_t i = from; i < to; ++i) {
            if (!visit(*objects.ByKind[i])) {
                // Ends the whole walk, not just the current sector.
                return;
            }
        }
    }
}

// Prepares the group's ids for Holds, whose binary search needs ascending order. Ids 7, 3, 7 come
// out as 3, 7.
std::vector<std::int32_t> SortedIds(const std::vector<GameObjectPtr>& units) {
    std::vector<std::int32_t> ids;
    ids.reserve(units.size());
    for (const GameObjectPtr& unit : units) {
        ids.push_back(unit->Id);
    }
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

bool Holds(const std::vector<std::int32_t>& sorted, std::int32_t id) { return std::binary_search(sorted.begin(), sorted.end(), id); }

int IsUnitsInZone(LuaState& state) {
    const GroupPtr group = ToGroup(state, 1);
    // An empty group pushes no value rather than false, and does so before the zone argument is
    // looked at. GetUnitCountInZone pushes 0 in the same case.
    if (group->GetUnits().empty()) {
        return 0;
    }
    const map::Zone& zone = ZoneArgument(state);
    const std::vector<std::int32_t> ids = SortedIds(group->GetUnits());
    bool found = false;
    ForZoneObjects(zone, GameObject::KindUnit, GameObject::KindUnit, [&](const map::MapObject& object) {
        // Each visit overwrites `found`, which is right only because the walk stops at the first
        // match; going on would let a later object reset it to false.
        found = Holds(ids, object.GetId());
        return !found;
    });
    return state.PushBoolean(found);
}

// Each unit once, however many sectors list it.
int GetUnitCountInZone(LuaState& state) {
    const GroupPtr group = ToGroup(state, 1);
    if (group->GetUnits().empty()) {
        return state.PushInteger(0);
    }
    const map::Zone& zone = ZoneArgument(state);
    const std::vector<std::int32_t> ids = SortedIds(group->GetUnits());
    std::vector<std::int32_t> inside;
    ForZoneObjects(zone, GameObject::KindUnit, GameObject::KindUnit, [&](const map::MapObject& object) {
        if (Holds(ids, object.GetId())) {
            inside.push_back(object.GetId());
        }
        return true;
    });
    std::sort(inside.begin(), inside.end());
    // std::unique moves the distinct ids to the front and returns their end, so the difference is
    // the number of distinct units. Ids 4, 4, 9 give 2. The sort before it is needed, since unique
    // drops only neighbouring repeats.
    return state.PushInteger(std::unique(inside.begin(), inside.end()) - inside.begin());
}

// Objects of every kind whose owners are in an alliance other than the group's player's.
int GetEnemyCountInZone(LuaState& state) {
    const GroupPtr group = ToGroup(state, 1);
    const map::Zone& zone = ZoneArgument(state);
    const std::int32_t alliance = group->GetPlayer()->AllianceId;
    std::vector<std::int32_t> enemies;
    // Alliance 0 counts as having no alliance: a group whose player has it gets 0 enemies, and
    // owners with it are not counted below. The zone argument is checked either way.
    if (alliance != 0) {
        ForZoneObjects(zone, map::ObjectBuckets::AllKinds, map::ObjectBuckets::AllKinds, [&](const map::MapObject& object) {
            const auto* gameObject = dynamic_cast<const GameObject*>(&object);
            // Objects that are no GameObject, or have no owner, end up with alliance 0 and drop
            // out.
            const objects::PlayerPtr owner = gameObject != nullptr ? gameObject->GetPlayer() : objects::PlayerPtr();
            const std::int32_t other = owner ? owner->AllianceId : 0;
            if (other != 0 && other != alliance) {
                enemies.push_back(object.GetId());
            }
            return true;
        });
    }
    std::sort(enemies.begin(), enemies.end());
    return state.PushInteger(std::unique(enemies.begin(), enemies.end()) - enemies.begin());
}

// The names GetValue answers. A new property needs its name here as well as a branch there, or
// scripts could write a plain field of that name.
constexpr const wchar_t* ReadOnlyKeys[] = {L"Name", L"Player", L"UnitList", L"UnitListCount"};

int GetValue(LuaState& state) {
    // Level 2 places the error at the code that read the property instead of at this getter.
    const GroupPtr group = ToGroup(state, 1, 2);
    const std::wstring key = state.IsString(2) ? state.ToWString(2) : std::wstring();
    if (key == L"Name") {
        return state.PushWString(group->Name);
    }
    if (key == L"Player") {
        return group->GetPlayer()->PushLua(state);
    }
    if (key == L"UnitList") {
        return PushObjectList(state, group->GetUnits());
    }
    if (key == L"UnitListCount") {
        return state.PushInteger(static_cast<std::ptrdiff_t>(group->GetUnits().size()));
    }
    return 0;
}

// True: the key is a plain field of the table.
int SetValue(LuaState& state) {
    // Called for its check alone: a value that is no group table raises the error before the key
    // is looked at.
    ToGroup(state, 1, 2);
    const std::wstring key = state.IsString(2) ? state.ToWString(2) : std::wstring();
    for (const wchar_t* readOnly : ReadOnlyKeys) {
        if (key == readOnly) {
            state.ErrorW(L"write protected value(" + key + L")", 2);
        }
    }
    return state.PushBoolean(true);
}

}  // namespace

// The cast turns a holder of another class into null, so it meets the same error as a value with
// no holder. The returned pointer is counted and keeps the group referenced while the caller works
// on it.
GroupPtr ToGroup(LuaState& state, int index, int level) {
    const GroupPtr group(dynamic_cast<Group*>(ToHolder(state, index, Group::ClassName)));
    if (!group) {
        state.Error("incorrect object", level);
    }
    return group;
}

const map::Zone* ReadZone(LuaState& state, int index) {
    const map::GameMap& gameMap = map::GameMap::Instance();
    const map::Zone* zone = nullptr;
    if (state.IsNumber(index)) {
        zone = gameMap.Zones.FindZone(math::TruncateToInt32(state.ToNumber(index)));
    } else if (state.IsString(index)) {
        zone = gameMap.FindZone(state.ToWString(index));
    }
    // A zone without sectors is treated as not found, so callers that get a pointer can count on
    // at least one entry in Leaves.
    return zone != nullptr && !zone->Leaves.empty() ? zone : nullptr;
}

bool InRadiusTest(const objects::GameObject& object, const math::vec3& centre, float radius) {
    // Comparing squares avoids a root. The bound is strict: with radius 5, an object at distance 5
    // gives 25 < 25 and is outside, and a radius of 0 matches nothing.
    return math::DistanceSq(object.CurrentState().Transformation.GetPosition(), centre) < radius * radius;
}

// Gives the object as a Unit that can take a movement order, or null if it is of another kind, is
// carried or cannot move. The const is cast away because the caller gets a unit it may change.
objects::Unit* AsEligibleMover(const objects::GameObject& object) {
    if (object.Kind != objects::GameObject::KindUnit || IsCarried(object)) {
        return nullptr;
    }
    auto* unit = dynamic_cast<objects::Unit*>(const_cast<objects::GameObject*>(&object));
    return unit != nullptr && unit->CanMove() ? unit : nullptr;
}

bool GetSectorCentre(std::int32_t sector, math::vec3& centre) {
    map::GameMap& gameMap = map::GameMap::Instance();
    // On false `centre` is left as it was, so callers must test the result before using it.
    if (sector < 0 || sector >= gameMap.ObjectTree.LeafCount()) {
        return false;
    }
    centre = gameMap.GetObjectLeaf(sector).Box.Origin;
    return true;
}

void PushGroupClass(LuaState& state) {
    // False means the class table was there already with its functions, so the table is not filled
    // a second time.
    if (!state.RegisterClass(Group::ClassName)) {
        return;
    }
    struct Entry {
        const char* name;
        StateFunction function;
    };
    namespace moves = groupfunctions;
    static constexpr Entry functions[] = {
        {PropertyGetterName, GetValue},
        {PropertySetterName, SetValue},
        {"GetCount", GetCount},
        {"GetUnitList", GetUnitList},
        {"GetEnemyList", GetEnemyList},
        {"GetAllyList", GetAllyList},
        {"GetContainerList", GetContainerList},
        {"AddUnit", AddUnit},
        {"RemoveUnit", RemoveUnit},
        {"Alert", Alert},
        {"Random", Random},
        {"RandomHalf", RandomHalf},
        {"RandomInt", RandomInt},
        {"AssignToPlayer", AssignToPlayer},
        {"Assault", moves::Assault},
        {"ChangeDislocation", moves::ChangeDislocation},
        {"MoveTo", moves::MoveTo},
        {"MoveUnitToZone", moves::MoveUnitToZone},
        {"MoveToZone", moves::MoveToZone},
        {"AttackObject", moves::AttackObject},
        {"AttackPlace", moves::AttackPlace},
        {"Board", moves::Board},
        {"Connect", moves::Connect},
        {"UnloadPassengers", moves::UnloadPassengers},
        {"Disconnect", moves::Disconnect},
        {"GetCenterPosition", GetCenterPosition},
        {"GetUnitCount", GetUnitCount},
        {"IsUnitsInZone", IsUnitsInZone},
        {"GetUnitCountInZone", GetUnitCountInZone},
        {"GetEnemyCountInZone", GetEnemyCountInZone},
        {"GetUnitCountNearPosition", GetUnitCountNearPosition},
    };
    // The 32 is room reserved for named entries and does not limit the table. It covers the 31
    // functions listed above.
    state.CreateTable(0, 32);
    for (const Entry& entry : functions) {
        state.RegisterTableFunction(entry.name, entry.function);
    }
    // At this point the new table is on top and the class table right below it, at -2. Setting the
    // field pops the new table and leaves the class table on top for the caller.
    state.SetField(StaticTableName, -2);
}

void CallGroupHook(Group& group, const char* name, const std::function<int(LuaState&)>& pushArguments,
                   const std::function<void(LuaState&)>& readResult) {
    // The hook runs first, as its result is what ReleaseIfStopped decides on.
    ReleaseIfStopped(CallHook(group.Lua, name, nullptr, pushArguments, readResult), group);
}

void BuildGroupEnvironment(LuaState& state, Group& group) {
    BuildEnvironment(state, false, [&group](LuaState& face) {
        // The push has to come first: it puts the group's table on the stack before
        // InstallHolderTable sets up the global "group".
        group.PushLua(face);
        InstallHolderTable(face, "group", HolderClass::Group, group);
    });
}

}  // namespace scripts
