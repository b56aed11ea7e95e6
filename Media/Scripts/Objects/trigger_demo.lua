-- The demo trigger's script: it runs once in each trigger built from the desc, with the
-- trigger's table "object". A trigger has no behaviour of its own: its additional script, which
-- the mission gives each trigger, watches what it is placed for. What that script keeps in the
-- table Saved survives a saved game.
TriggerReady = object ~= nil
Saved = {}

function PostCreate()
    Created = true
end

function PreSave()
    return Saved
end

function PostLoad(saved)
    if type(saved) == "table" then
        Saved = saved
    end
end

-- Once the whole saved game or object list has been read.
function GlobalPostLoad()
    Loads = (Loads or 0) + 1
end
