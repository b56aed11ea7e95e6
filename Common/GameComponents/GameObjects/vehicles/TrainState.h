#pragma once
// The rail car's per-epoch state and its save record. Version 0 stored only the placement and
// the epoch ("GameObjectState"): the rail fields and the rest of the unit state are rebuilt when
// the car is activated, so a car reloaded from it resumes on the segment it stood on. Version 1
// stores the unit state and the rail fields.

#include <cstdint>

#include "GameComponents/GameObjects/units/UnitState.h"

namespace objects {

struct TrainState : UnitState {
    // The rail point the car runs toward.
    std::int32_t NextPoint = 0;
    // The first point of the segment the car is on.
    std::int32_t SegmentStart = 0;
    // 0 toward increasing point indices, 1 toward decreasing ones; NextPoint follows it.
    std::int32_t Backward = 0;
    // The rail point the goal lies at.
    std::int32_t TargetPoint = 0;

    // NextPoint from SegmentStart and Backward.
    void AimAtNextPoint() { NextPoint = Backward != 0 ? SegmentStart : SegmentStart + 1; }
};

// The unit's save record; the car adds nothing.
struct TrainSaveState : UnitSaveState {};

}  // namespace objects
