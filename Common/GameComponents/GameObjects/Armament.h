#pragma once
// What a unit fires with. The unit record holds it by value; of it, only the two ammunition
// counters exist so far, filled from the desc's ArmamentDesc.

#include <cstdint>

namespace objects {

class Armament {
public:
    // The rounds left of the desc's Ammo1 and Ammo2 supplies.
    std::int32_t Ammunition1 = 0;
    std::int32_t Ammunition2 = 0;
};

}  // namespace objects
