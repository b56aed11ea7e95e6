-- The demo trigger's script: it runs once in each trigger built from the desc, with the
-- trigger's table "object". It marks that it ran; the trigger has no behaviour of its own.
TriggerReady = object ~= nil
