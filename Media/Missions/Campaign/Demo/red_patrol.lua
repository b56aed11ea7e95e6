-- The red side's patrol tank: it drives between the way points "RedPatrolA" and "RedPatrolB";
-- every 10 epochs it looks for the closest enemy its side sees within 120 m and attacks it, and
-- once that enemy is gone it takes up its patrol again. Which leg it drives survives a saved game.

local names = { "RedPatrolA", "RedPatrolB" }
-- heading: the way point it drives to now (1 or 2); legs: how many of its orders are left.
local patrol = { heading = 1, legs = 0 }
local enemy = nil
-- Whether the patrol's orders were given: the way points may come after the tank.
local driving = false

local function Point(index)
    return GetWaypoint(names[index])
end

-- To the way point it heads for, then on to the other one.
local function Patrol()
    local to, after = Point(patrol.heading), Point(3 - patrol.heading)
    driving = to ~= nil and after ~= nil and unit.MoveTo(to) == true
    patrol.legs = 0
    if driving then
        patrol.legs = unit.AppendWaypoint(after) and 2 or 1
    end
end

local function Reached(point)
    local at = object.GetPosition()
    local dx, dz = at[1] - point[1], at[3] - point[3]
    return dx * dx + dz * dz < 15 * 15
end

function PreGame()
    Patrol()
end

function Main()
    if GetGameEpoch() % 10 ~= 0 then
        return
    end
    if enemy ~= nil then
        if IsAlive(enemy) and unit.GetClosestEnemy(unit, 120) ~= nil then
            return
        end
        DebugLog("RedPatrol: enemy gone, back to " .. names[patrol.heading])
        enemy = nil
        Patrol()
    end
    local closest = unit.GetClosestEnemy(unit, 120)
    if closest ~= nil and IsAlive(closest) then
        enemy = closest
        DebugLog("RedPatrol: attacking " .. GetObjectId(closest))
        unit.AttackObject(closest)
        return
    end
    local point = Point(patrol.heading)
    if not driving then
        Patrol()
    elseif Reached(point) then
        DebugLog("RedPatrol: reached " .. names[patrol.heading])
        patrol.heading = 3 - patrol.heading
        patrol.legs = patrol.legs - 1
        -- The second order drives on by itself; after it the patrol turns round.
        if patrol.legs <= 0 then
            Patrol()
        end
    end
end

function SetFiringBehaviour(value)
    DebugLog("RedPatrol: firing behaviour " .. unit.GetFiringBehaviour() .. " to " .. value)
end

function PreSave()
    return patrol
end

function PostLoad(saved)
    if saved ~= nil then
        patrol = saved
    end
    enemy = nil
    Patrol()
end

-- An additional script hears no "PreGame" of its own: it starts the patrol as the tank enters
-- the mission, and a saved game's "PostLoad" takes it up again.
if GetGameEpoch() <= 0 then
    PreGame()
end
