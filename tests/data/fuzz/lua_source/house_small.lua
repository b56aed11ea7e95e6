-- The small house's script: it runs once in each house built from the desc, with the house's
-- table "object" and, in object.desc, the desc's table.
local desc = object and object.desc
if desc then
    HouseName = desc.Name
    Garrison = desc.Garrison
end
