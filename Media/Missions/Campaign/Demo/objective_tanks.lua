-- Blue's second objective: done once none of the red side's tanks is alive (its list holds only
-- the living).
function Main()
    for _, object in ipairs(FindPlayer(2):GetObjectList()) do
        if GetUnitType(object) == 2 then
            return
        end
    end
    objective:SetState(objective.Completed)
end
