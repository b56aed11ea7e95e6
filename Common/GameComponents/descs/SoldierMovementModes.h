#pragma once
// The soldier's four stances, in stance order: 0 "Slowly" and 1 "Running" (standing), 2
// "Sitting" (crouched), 3 "Crawling" (prone). The table belongs to the soldier objects, which
// name it Soldier::MovementModes; it lives here because the soldier desc, a layer below them,
// binds each stance's damage zone by the names it holds.

#include <cstddef>

namespace objects {

struct SoldierMovementMode {
    const wchar_t* Name;
    const wchar_t* DamageZone;  // the model's damage zone that is the body in the stance
    float SpeedFactor;          // applied to the unit's speeds
    float DamageFactor;         // applied to the damage received
};

inline constexpr std::size_t SoldierMovementModeCount = 4;

inline constexpr SoldierMovementMode SoldierMovementModes[SoldierMovementModeCount] = {
    {L"Slowly", L"damagezone_stand", 0.75f, 1.0f},
    {L"Running", L"damagezone_stand", 1.0f, 1.0f},
    {L"Sitting", L"damagezone_crouch", 0.5f, 0.5f},
    {L"Crawling", L"damagezone_prone", 0.3f, 0.2f},
};

}  // namespace objects
