-- Blue's secondary objective: failed as soon as one of its three trucks is lost (the two in its
-- base and the one on the train's flatcar). Their handles come from the side's own list: a truck
-- that rides as cargo is on no map square where an id would find it. "trucks" holds them, found
-- again when a saved game is loaded. The failure is told to the mission script with the named
-- event "Objective3Failed".
local watched = { [10] = true, [17] = true, [189] = true }
trucks = {}

local function FindTrucks()
    trucks = {}
    for _, object in ipairs(objective.Player:GetObjectList()) do
        if watched[GetObjectId(object)] then
            trucks[#trucks + 1] = object
        end
    end
end

function PreGame()
    FindTrucks()
end

-- Handles do not survive a saved game: a loaded game finds the trucks again at its first run,
-- once the side's objects are back.
function PostLoad()
    trucks = nil
end

local function Fail()
    objective.State = objective.Failed
    SetEvent("Objective3Failed", objective.Id)
end

function Main()
    if trucks == nil then
        FindTrucks()
    end
    if #trucks < 3 then
        Fail()
        return
    end
    for _, truck in ipairs(trucks) do
        if not IsAlive(truck) then
            Fail()
            return
        end
    end
end
