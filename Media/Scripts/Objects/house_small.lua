-- The small house's script: it runs once in each house built from the desc, with the house's
-- table "object" and, in object.desc, the desc's table.
local desc = object and object.desc
if desc then
    HouseName = desc.Name
    Garrison = desc.Garrison
end

-- Its walls take half of a blast: half the damage that reaches the house's centre, applied as
-- the engine's plain damage is (the house falls when its health drops below 1).
function CheckSplashDamage(damage, caliber, centre, factor)
    object.ApplyDamage(damage * factor * 0.5)
    if object.GetHealth() < 1 then
        object.Die()
    end
end
