// The scripts' look-up of the map's way points.

#include "GameComponents/GameObjects/world/WayPointManager.h"
#include "GameComponents/scripts/GlobalApi.h"
#include "ScriptTestSupport.h"

namespace {

using scripttest::ScriptTest;

TEST_F(ScriptTest, GetWaypointGivesTheCoordinatesOrNoValueAtAll) {
    managers::WayPointManager& points = managers::WayPointManager::Instance();
    points.WayPoints.insert(scripts::WayPoint{L"Ford", math::vec3(10.0f, 2.0f, -4.0f), 1});
    scripts::RegisterGlobalApi(lua);
    // select('#', ...) counts the values a call returns, so 0 shows that nothing came back, where
    // a returned nil would count as 1. 'ford' against the stored 'Ford' also shows that case
    // matters in the look-up.
    Run("local p = GetWaypoint('Ford') x, y, z = p[1], p[2], p[3]"
        " q = GetWayPoint('Ford')[3]"
        " unknown = select('#', GetWaypoint('ford'))"
        " wrong = select('#', GetWaypoint({}))"
        " missing = select('#', GetWayPoint())"
        " same = GetWaypoint == GetWayPoint");
    EXPECT_EQ(Number("x"), 10.0);
    EXPECT_EQ(Number("y"), 2.0);
    EXPECT_EQ(Number("z"), -4.0);
    EXPECT_EQ(Number("q"), -4.0);
    // No value, not even nil.
    EXPECT_EQ(Number("unknown"), 0.0);
    EXPECT_EQ(Number("wrong"), 0.0);
    EXPECT_EQ(Number("missing"), 0.0);
    lua_getglobal(lua.GetState(), "same");
    EXPECT_TRUE(lua_toboolean(lua.GetState(), -1));
    lua_pop(lua.GetState(), 1);
    // The manager is reached through Instance() and outlives this test, so the point has to go.
    // EXPECT checks do not leave early, so a failed one still gets here.
    points.WayPoints.clear();
}

}  // namespace
