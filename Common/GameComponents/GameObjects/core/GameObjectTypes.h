#pragma once
// The constants every game object shares: its kinds and the bits of its three flag words. The
// bits the map and the sound manager read are theirs too (map::ObjectFlag, sound::SoundObject)
// and must keep these values.

#include <cstdint>

namespace objects {

class GameObjectTypes {
public:
    // Kind: the object's run in the map's indexes and in the epoch step.
    enum ObjectKind : std::int32_t {
        KindUnit = 0,
        KindTransient = 1,  // detonation, effect, trigger, shell, tracer, torpedo
        KindSpecial = 2,    // mine, obstacle, trench, ruin
        KindBridge = 3,
        KindHouse = 4,
        KindStand = 5,
        KindTree = 6,
        KindNull = 7,
    };

    // Flags.
    enum ObjectFlags : std::uint32_t {
        Hideable = 0x1,
        Indestructible = 0x2,
        Dead = 0x4,
        Dying = 0x8,
        Removed = 0x10,
        Drawable = 0x20,
        Cargo = 0x40,
        Aerial = 0x80,
        Water = 0x100,
        Soldier = 0x200,
        Train = 0x400,
        Scenery = 0x800,
        Placed = 0x1000,
        NextStateChanged = 0x2000,
        Selected = 0x4000,
        OwnSelectable = 0x8000,
        Strategic = 0x10000,
        Highlighted = 0x20000,  // under the pointer: the game window's hover mark
        PlacementPending = 0x40000,
        Logged = 0x80000,
        Seen = 0x100000,
        Visible = 0x200000,
        ShowBounds = 0x400000,
        ModelFramesChanged = 0x800000,
        DamageZonesChanged = 0x1000000,
        StatusChanged = 0x2000000,
        NoInterpolation = 0x4000000,
        CargoChanged = 0x8000000,
        Lived = 0x10000000,
        PlacementChanged = 0x20000000,
        RenderPlacementStale = 0x40000000,
    };

    // Flags2: the relation to the current player and the unit's life.
    enum RelationFlags : std::uint32_t {
        Relation1 = 0x1,  // mines and units
        Alive = 0x2,
        Relation4 = 0x4,  // units, special objects, houses, harbours
        Own = 0x8,
        Allied = 0x10,
        Hostile = 0x20,
    };

    // ScriptFlags: the word becomes exactly ScriptReleased when the script is released.
    enum ScriptFlagBits : std::uint32_t {
        ScriptLoaded = 0x1,
        AdditionalScriptLoaded = 0x2,
        ScriptHasMain = 0x4,
        // The hooks the script defines, as the start of the script found them.
        ScriptChecksSplashDamage = 0x8,
        ScriptChecksSplashDamageZones = 0x10,
        ScriptChecksDirectDamage = 0x20,
        ScriptChecksDamage = 0x40,
        ScriptChecksCollision = 0x80,
        ScriptOnChangeDislocation = 0x100,
        ScriptReleased = 0x80000000,
    };

    // Epochs a hideable object stays visible after it was last seen.
    static constexpr std::int32_t VisibleHoldEpochs = 30;
};

}  // namespace objects
