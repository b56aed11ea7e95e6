-- Blue's first objective: taken once the named event "BridgeTaken" is set. Its marker stands on
-- the small bridge (object 20).
function Main()
    if IsEventPresent("BridgeTaken") then
        objective.State = objective.Completed
    end
end

function OnGetPosition()
    return GetPosition(20)
end
