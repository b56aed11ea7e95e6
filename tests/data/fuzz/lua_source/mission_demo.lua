-- The demo mission's own script. At the start it puts the camera over the blue base and tells
-- the player the objectives; every 10 epochs it watches the named events the others raise (the
-- objectives, the bridge's trigger, the red guard and the red side) and announces each change
-- once on the screen log, then decides the end: "Win" once both primary objectives are
-- completed, "Defeat" once the blue side has no tank left. Every peer runs it alike; what was
-- announced survives a saved game.

local BLUE = 1
local TANK = 2

-- The messages of Media/Tools/messages.xml.
local OBJECTIVES = { 21, 22, 23 }
local WIN, DEFEAT = 27, 28

-- Each watched event with its message, in the order they are looked at.
local WATCHED = {
    { event = "BridgeTaken", message = 2 },
    { event = "Objective1Completed", message = 11 },
    { event = "Objective2Completed", message = 12 },
    { event = "Objective3Failed", message = 13 },
    { event = "RedAlarmed", message = 25 },
    { event = "RedGuardBroken", message = 26 },
    { event = "RedReinforcements", message = 24 },
}

-- announced[event]: told once; ended: "Win" or "Defeat" was set.
local state = { announced = {}, ended = false }

local function Announce(id)
    game.OutMessage(id)
end

local function HasTanks(player)
    for _, object in ipairs(FindPlayer(player):GetObjectList()) do
        if GetUnitType(object) == TANK then
            return true
        end
    end
    return false
end

function PreGame()
    game.CameraAt({ -100, 6, 60 }, 30, 90, 60)
    for _, id in ipairs(OBJECTIVES) do
        Announce(id)
    end
end

function Main()
    if GetGameEpoch() % 10 ~= 0 or state.ended then
        return
    end
    for _, watched in ipairs(WATCHED) do
        if not state.announced[watched.event] and IsEventPresent(watched.event) then
            state.announced[watched.event] = true
            Announce(watched.message)
        end
    end
    if state.announced.Objective1Completed and state.announced.Objective2Completed then
        state.ended = true
        Announce(WIN)
        SetEvent("Win")
    elseif not HasTanks(BLUE) then
        state.ended = true
        Announce(DEFEAT)
        SetEvent("Defeat")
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
