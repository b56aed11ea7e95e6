-- Blue's first objective: taken once the named event "BridgeTaken" is set; it tells the mission
-- script with the named event "Objective1Completed". Its marker stands on the small bridge
-- (object 20).
function Main()
    if IsEventPresent("BridgeTaken") then
        objective.State = objective.Completed
        SetEvent("Objective1Completed", objective.Id)
    end
end

function OnGetPosition()
    return GetPosition(20)
end
