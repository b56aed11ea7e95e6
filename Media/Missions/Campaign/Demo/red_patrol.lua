-- The red side's patrol tank: it drives between the way points "RedPatrolA" and "RedPatrolB";
-- every 10 epochs it looks for the closest enemy its side sees within 120 m and attacks it, and
-- once that enemy is gone it takes up its patrol again. Which leg it drives survives a saved game.

local names = { "RedPatrolA", "RedPatrolB" }
-- heading: the way point it drives to now (1 or 2); legs: how many of its orders are left. A
-- saved game keeps these, whether the orders were given ("driving") and the id of the enemy it
-- attacks ("enemy"): handles do not survive a saved game, ids do.
local patrol = { heading = 1, legs = 0 }
local enemy = nil
-- The enemy's id a loaded game has yet to find again among the blue side's objects.
local lostEnemy = nil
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

-- The enemy of a loaded game found again by its id; false for one that is gone.
local function FindEnemy(id)
    for _, object in ipairs(FindPlayer(1):GetObjectList()) do
        if GetObjectId(object) == id then
            return object
        end
    end
    return false
end

function Main()
    if lostEnemy ~= nil then
        enemy = FindEnemy(lostEnemy)
        lostEnemy = nil
    end
    if GetGameEpoch() % 10 ~= 0 then
        return
    end
    if enemy ~= nil then
        if enemy ~= false and IsAlive(enemy) and unit.GetClosestEnemy(unit, 120) ~= nil then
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
    patrol.driving = driving
    -- Saved again before its first "Main", a loaded game keeps the id it has yet to find.
    patrol.enemy = lostEnemy
    if enemy then
        patrol.enemy = GetObjectId(enemy)
    end
    return patrol
end

-- The orders the tank was given go on in the saved game; a save that does not say whether they
-- were given starts the patrol again.
function PostLoad(saved)
    if saved ~= nil then
        patrol = saved
    end
    enemy = nil
    if patrol.driving == nil then
        Patrol()
        return
    end
    driving = patrol.driving
    lostEnemy = patrol.enemy
end

-- An additional script hears no "PreGame" of its own: it starts the patrol as the tank enters
-- the mission, and a saved game's "PostLoad" takes it up again.
if GetGameEpoch() <= 0 then
    PreGame()
end
