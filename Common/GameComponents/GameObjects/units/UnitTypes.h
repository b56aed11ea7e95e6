#pragma once
// The constants of the units beside those every object shares (GameObjectTypes.h).

#include <cstdint>

namespace objects {

class UnitTypes {
public:
    // The capability word: what the desc lets the unit do, crew permitting.
    enum UnitCapabilities : std::uint32_t {
        CanMoveBit = 0x1,
        CanTurnBit = 0x2,
        HasGunsBit = 0x4,
        CanTowBit = 0x8,
        CanBeTowedBit = 0x10,
        // A soldier's sapper desc lets it lay mines, search for them.
        CanLayMinesBit = 0x20,
        CanSearchMinesBit = 0x40,
        // Airfields and ships launch their passengers rather than unload them.
        LaunchesPassengersBit = 0x400,
    };

    // The bits of the unit state flags this record sets itself.
    enum UnitStateFlags : std::uint32_t {
        TrackedForVisibility = 0x20,
        Sinking = 0x800,
    };

    enum BattleState : std::int32_t {
        March = 0,
        Battle = 1,
        SwitchingToBattle = 2,
        SwitchingToMarch = 3,
    };

    enum MovingBehaviour : std::int32_t { StandStill = 1, MovingFree = 2 };
    enum FiringBehaviour : std::int32_t { HoldFire = 1, FiringFree = 2 };
    enum SoldierBehaviour : std::int32_t { Prone = 1, Crouch = 2, Stand = 3 };

    // The MovingFlags bits every ApplyChanges clears: moved and turned in the epoch.
    static constexpr std::uint32_t MovedThisEpoch = 0x20;
    static constexpr std::uint32_t TurnedThisEpoch = 0x80;

    // The terrain type a unit's speed on decides whether it moves at all, besides water.
    static constexpr std::int32_t TerrainAsphalt = 2;
    static constexpr std::int32_t TerrainWater = 9;
};

// How rough the ground of a terrain type (0 .. 9) is; 0 outside.
float GetTerrainRoughness(std::int32_t terrainType);

}  // namespace objects
