-- The red side. Every 50 epochs it counts its units and watches its base: once blue units
-- stand in the zone "RedBase" (the blue side's shells flying over it do not count) it raises
-- the named event "RedAlarmed" (its data: the red units counted). What it has seen survives a
-- saved game.
local state = { epochs = 0, units = 0, alarmed = false }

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

function Main()
    state.epochs = state.epochs + 1
    if state.epochs % 50 ~= 0 then
        return
    end
    state.units = player:GetUnitCount()
    if not state.alarmed then
        local blue = FindPlayer("Blue")
        if blue ~= nil and UnitsAmong(blue:GetZoneObjects("RedBase")) > 0 then
            state.alarmed = true
            SetEvent("RedAlarmed", state.units)
        end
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
