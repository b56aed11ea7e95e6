-- The red side's guard: its light tank with the crew and the riflemen of its base. Once half of
-- the units that joined the guard are gone it sets the named event "RedGuardBroken" (its data:
-- the units left). The counts survive a saved game.

-- The units are in the group before this runs, when the mission loads.
local counts = { joined = group.UnitListCount, left = group.UnitListCount, broken = false }

function OnAddUnit(unit)
    counts.joined = counts.joined + 1
    counts.left = counts.left + 1
end

function OnRemoveUnit(unit)
    counts.left = counts.left - 1
end

function Main()
    if not counts.broken and counts.joined > 0 and counts.left * 2 <= counts.joined then
        counts.broken = true
        SetEvent("RedGuardBroken", counts.left)
    end
end

function PreSave()
    return counts
end

function PostLoad(saved)
    if saved ~= nil then
        counts = saved
    end
end
