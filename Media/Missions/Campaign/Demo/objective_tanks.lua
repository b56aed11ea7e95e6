-- Blue's second objective: done once none of the red side's tanks is alive (its list holds only
-- the living); it tells the mission script with the named event "Objective2Completed".
function Main()
    for _, object in ipairs(FindPlayer(2):GetObjectList()) do
        if GetUnitType(object) == 2 then
            return
        end
    end
    objective:SetState(objective.Completed)
    SetEvent("Objective2Completed", objective.Id)
end
