#pragma once
// The towed gun's per-epoch state and its save record. The state adds the crew's state, stored
// from the state's version 2 on (a gun loaded from an older record starts with its crew idle);
// the save record keeps the battle or march configuration the gun was saved in.

#include <cstdint>

#include "GameComponents/GameObjects/units/UnitState.h"

namespace objects {

struct CannonState : UnitState {
    enum CrewStateValue : std::int32_t {
        CrewIdle = 0,
        CrewAiming = 1,
        CrewReverse = 2,
        CrewReady = 3,
        CrewDead = 4,
    };
    std::int32_t CrewState = CrewIdle;
};

struct CannonSaveState : UnitSaveState {
    // The unit's battle state (UnitTypes' March .. SwitchingToMarch); a new record says battle.
    std::int32_t BattleState = 1;
};

}  // namespace objects
