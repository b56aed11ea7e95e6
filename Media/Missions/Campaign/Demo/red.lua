-- The red side. Every 50 epochs it counts its units and watches its base: once blue units
-- stand in the zone "RedBase" (the blue side's shells flying over it do not count) it raises
-- the named event "RedAlarmed" (its data: the red units counted). The first time the alarm is
-- up, whoever raised it, reinforcements arrive at the way point "Reinforcements": a truck with
-- four riflemen of the guard, which drives by the patrol's far point "RedPatrolB" to the river
-- bank at the bridge's foot and puts them down there; the named event "RedReinforcements" (its data: the
-- truck's id) tells the mission. The truck itself stays out of the guard, whose counterattack
-- would send it to the bridge with the riflemen still aboard. What it has seen and done
-- survives a saved game.
local state = { epochs = 0, units = 0, alarmed = false, reinforced = false }

-- The river bank at the small bridge's eastern foot, clear of the water: no path leads over the
-- bridge's deck.
local BRIDGE_BANK = { -184, 1, 152 }

local function SendReinforcements()
    state.reinforced = true
    local from = GetWaypoint("Reinforcements")
    if from == nil then
        return
    end
    local truck = Spawn({
        desc = "Units/Vehicles/truck.dsc",
        position = from,
        radius = 10,
        destination = GetWaypoint("RedPatrolB"),
        player = player.Id,
        cargo = {
            group = "RedGuard",
            { desc = "Units/Infantry/rifleman.dsc", num = 4, health = 80 },
        },
        commands = { { dislocation = BRIDGE_BANK }, { unload = true } },
    })
    if truck ~= nil then
        SetEvent("RedReinforcements", truck)
    end
end

-- How many of the objects are units (projectiles and buildings have no unit type).
local function UnitsAmong(objects)
    local count = 0
    for _, object in ipairs(objects) do
        if GetUnitType(object) ~= nil then
            count = count + 1
        end
    end
    return count
end

local function WatchBase()
    state.units = player:GetUnitCount()
    if not state.alarmed then
        local blue = FindPlayer("Blue")
        if blue ~= nil and UnitsAmong(blue:GetZoneObjects("RedBase")) > 0 then
            state.alarmed = true
            SetEvent("RedAlarmed", state.units)
        end
    end
end

function Main()
    state.epochs = state.epochs + 1
    if state.epochs % 50 == 0 then
        WatchBase()
    end
    if not state.reinforced and IsEventPresent("RedAlarmed") then
        SendReinforcements()
    end
end

function PreSave()
    return state
end

function PostLoad(saved)
    if saved ~= nil then
        state = saved
    end
end
