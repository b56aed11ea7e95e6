// The map queries of the global API: ground heights and terrain types, ground decals, way
// points, the map's size, zones and the objects in them, and random points around a position.

#include <lua5.1/lua.hpp>

#include <cmath>
#include <string>

#include "BaseComponents/Format.h"
#include "BaseComponents/math/Constants.h"
#include "BaseComponents/math/RandomNG.h"
#include "BaseComponents/scripts/LuaPosition.h"
#include "BaseComponents/scripts/LuaState.h"
#include "GameComponents/GameObjects/core/ObjectManager.h"
#include "GameComponents/GameObjects/world/WayPointManager.h"
#include "GameComponents/map/GameMap.h"
#include "GameComponents/map/MapInfo.h"
#include "GameComponents/map/TerrainType.h"
#include "GameComponents/scripts/GlobalApiFunctions.h"
#include "GameComponents/scripts/ObjectReaders.h"

namespace scripts::api {
namespace {

// A position may fill a varying number of argument slots. The count goes back through `slots` so
// that the caller can find the arguments after it; zero slots means no position and raises.
void ReadPositionArgument(LuaState& state, int index, math::vec3& position, int& slots) {
    slots = ReadPosition(state, index, position);
    if (slots == 0) {
        state.ArgumentError(1);
    }
}

// Scales a draw to a fraction of the radius: a draw of 16384 with radius 100 gives a distance of
// about 50.
constexpr float HalfScale = 3.0518509e-5f;  // the float nearest to 1/32767

}  // namespace

int GetTerrainPoint(LuaState& state) {
    math::vec3 position;
    int slots = 0;
    ReadPositionArgument(state, 1, position, slots);
    float height = position.y;
    // The clamp needs a found height, a value below zero and a truthy argument right after the
    // position. A height of -4 becomes 0 with the flag and stays -4 without it.
    if (map::GameMap::Instance().GetCellHeight(position, height) && height < 0.0f && state.ToBoolean(1 + slots)) {
        height = 0.0f;
    }
    position.y = height;
    return PushPosition(state, position);
}

int GetTerrainType(LuaState& state) {
    math::vec3 position;
    int slots = 0;
    ReadPositionArgument(state, 1, position, slots);
    return state.PushInteger(map::GameMap::Instance().GetTerrainType(position));
}

int CreateDecal(LuaState& state) {
    if (!state.IsString(1)) {
        state.ArgumentError(1);
    }
    const std::wstring name = state.ToWString(1);
    if (name.empty()) {
        state.ArgumentError(1);
    }
    math::vec3 position;
    // These defaults go to the map when the script leaves the size or the rotation out, or passes
    // something that is not a number.
    float size = -1.0f;
    float rotation = 0.0f;
    const int slots = ReadPosition(state, 2, position);
    if (slots > 0) {
        // Size and rotation follow the position: if it took three slots, size is argument 5 and
        // rotation argument 6.
        const int next = 2 + slots;
        // A decal with a size or turn no number is would reach the map's cutting unchecked.
        for (auto [index, value] : {std::pair{next, &size}, std::pair{next + 1, &rotation}}) {
            if (state.IsNumber(index)) {
                const double number = state.ToNumber(index);
                // The test is made after narrowing to float, because a double such as 1e300 is
                // finite while its float is not.
                if (!std::isfinite(static_cast<float>(number))) {
                    state.ArgumentError(1);
                }
                *value = static_cast<float>(number);
            }
        }
    } else {
        // Without a readable position the decal goes to the origin with the default size and
        // rotation. No error is raised, and later arguments are not read.
        position = math::vec3(0.0f, 0.0f, 0.0f);
    }
    map::GameMap::Instance().AddTerrainDecal(name, position, size, rotation);
    return 0;
}

int GetWaypoint(LuaState& state) {
    if (!state.IsString(1)) {
        return 0;
    }
    const WayPoint* point = managers::WayPointManager::Instance().GetWayPoint(state.ToWString(1));
    // A name without a way point returns nothing, so scripts can test for nil.
    return point != nullptr ? PushPosition(state, point->Coords) : 0;
}

int GetMapSize(LuaState& state) { return state.PushNumber(map::MapInfo::Instance().MapSize); }

int GetZoneId(LuaState& state) {
    if (!state.IsString(1)) {
        state.ArgumentError(1);
    }
    const std::int32_t id = map::GameMap::Instance().Zones.GetZoneId(state.ToWString(1));
    // A negative id means the zone is unknown; 0 is a valid id and is returned.
    return id < 0 ? 0 : state.PushInteger(id);
}

int GetZoneObjects(LuaState& state) {
    if (state.GetTop() < 2) {
        state.ArgumentError(1);
    }
    objects::PlayerPtr player;
    switch (lua_type(state.GetState(), 2)) {
        case LUA_TNUMBER:
        case LUA_TSTRING:
            player = ReadPlayer(state, 2);
            break;
        default:
            // Players reach scripts as tables; a userdata designates none.
            return 0;
    }
    // A number names the zone by its text.
    const int type = lua_type(state.GetState(), 1);
    // A zone argument of another type becomes an empty name instead of raising; PushZoneObjects
    // decides what that yields.
    const std::wstring zone = type == LUA_TSTRING || type == LUA_TNUMBER ? state.ToWString(1) : std::wstring();
    return PushZoneObjects(state, zone, player->Id) ? 1 : 0;
}

int GetRandomRadiusPoint(LuaState& state) {
    map::GameMap& gameMap = map::GameMap::Instance();
    math::vec3 centre;
    const int slots = ReadPosition(state, 1, centre);
    // These checks come before the first draw, so a refused call leaves the random generator where
    // it was.
    if (slots == 0 || !gameMap.IsInside(centre) || !state.IsNumber(1 + slots)) {
        return 0;
    }
    const float radius = static_cast<float>(state.ToNumber(1 + slots));
    math::RandomNG& random = math::RandomNG::Synchronous();
    math::vec3 point = centre;
    // Ten retries; all eleven candidates off the map still draw a twelfth pair before giving up.
    for (int attempts = 10;; --attempts) {
        math::RandomNG::AddHistory((common::format(L"GetRandomRadiusPoint: syncrandomh %f") % radius).str());
        // Distance is drawn before angle, each after its own history line. A changed order or
        // number of draws would shift what later users of this generator get. The distance, not
        // the area, is spread evenly, so points lie denser near the centre.
        const float distance = static_cast<float>(random.Next(32767)) * radius * HalfScale;
        math::RandomNG::AddHistory((common::format(L"GetRandomRadiusPoint: syncrandom %f") % math::Pi).str());
        const float angle = random.RandomSymmetric(math::Pi);
        point = math::vec3(std::cos(angle) * distance + centre.x, centre.y, std::sin(angle) * distance + centre.z);
        // This test stands after the draws, so the last pair is consumed but its point is never
        // checked or returned.
        if (attempts < 0) {
            return 0;
        }
        if (gameMap.IsInside(point)) {
            break;
        }
    }
    // Up to here the point has the centre's y. Over a water cell it takes the sea level, over
    // another cell the cell's mean height, and with no cell it keeps the centre's y.
    if (const map::CellPtr cell = gameMap.Paths.GetCell(point)) {
        point.y = cell->GetTerrainType() == map::TerrainWater ? map::MapInfo::Instance().SeaLevel
                                                                : map::GridMap::MeanHeight(*cell);
    }
    return PushPosition(state, point);
}

}  // namespace scripts::api
