-- The red side's guard and the defence of its base: its light tank (7) with the crew and the
-- riflemen of the base. Every 30 epochs it looks for the enemies its side sees within 150 of
-- the group: its tank attacks the first tank or man found and the squad assaults towards it.
-- Once the red side has raised "RedAlarmed" the guard counterattacks towards the bridge;
-- otherwise, with nobody in sight, it holds its base. Soldiers whose truck is lost take the
-- nearest free trench or house. Once half of the units that joined the guard are gone it sets
-- the named event "RedGuardBroken" (its data: the units left). What it counts survives a saved
-- game.

local TANK = 7
local BASE = { 0, 6, 32 }
local PERIOD = 30

-- The units are in the group before this runs, when the mission loads.
local counts = { joined = group.UnitListCount, left = group.UnitListCount, broken = false, epochs = 0, carriers = 0 }

function OnAddUnit(unit)
    counts.joined = counts.joined + 1
    counts.left = counts.left + 1
end

function OnRemoveUnit(unit)
    counts.left = counts.left - 1
end

-- The first enemy tank, else the first enemy man, within 150 of the group.
local function FirstEnemy()
    local centre = group:GetCenterPosition()
    if centre == nil then
        return nil
    end
    local seen = group:GetEnemyList(centre, 150)
    return seen[2][1] or seen[5][1]
end

-- The riflemen on foot board the first trench or house with room near them; a house refuses
-- the order, the next container is tried.
local function TakeCover(units)
    local centre = group:GetCenterPosition()
    local free = group:GetContainerList(centre, 80, true).other
    for _, man in ipairs(units[5]) do
        if not man.is_cargo and not man.is_in_trench then
            for _, place in ipairs(free) do
                local ok, boarded = pcall(function() return group:Board(place.object, man.id) end)
                if ok and boarded then
                    break
                end
            end
        end
    end
end

-- A truck of the group is lost when none is left of those it had.
local function CheckCarriers()
    local units = group:GetUnitList()
    local carriers = 0
    for type = 0, 15 do
        for _, entry in ipairs(units[type]) do
            if (entry.cargo_capacity or 0) > 0 then
                carriers = carriers + 1
            end
        end
    end
    if carriers == 0 and counts.carriers > 0 then
        TakeCover(units)
    end
    counts.carriers = carriers
end

local function Defend()
    local alarmed = IsEventPresent("RedAlarmed")
    local enemy = FirstEnemy()
    if alarmed then
        group:MoveToZone("Bridge", true)
    elseif enemy ~= nil then
        group:Assault(enemy.position)
    elseif group:GetUnitCountInZone("RedBase") < group:GetUnitCount() then
        group:ChangeDislocation(BASE)
    end
    -- The tank's attack replaces the move it was given with the others.
    if enemy ~= nil then
        group:AttackObject(TANK, enemy.id)
    end
end

function Main()
    if not counts.broken and counts.joined > 0 and counts.left * 2 <= counts.joined then
        counts.broken = true
        SetEvent("RedGuardBroken", counts.left)
    end
    counts.epochs = counts.epochs + 1
    if counts.epochs % PERIOD ~= 0 or group:GetCount() == 0 then
        return
    end
    CheckCarriers()
    Defend()
end

function PreSave()
    return counts
end

function PostLoad(saved)
    if saved ~= nil then
        counts = saved
        counts.epochs = counts.epochs or 0
        counts.carriers = counts.carriers or 0
    end
end
