#pragma once
// A named box of a model that takes damage of its own; each model state keeps whether it is
// active.

#include <cstdint>
#include <string>

#include "BaseComponents/math/Box.h"

namespace models {

struct DamageZone {
    std::wstring Name;
    math::box Box;              // in model space
    std::int32_t Locator = -1;  // kept with the zone; nothing reads it
};

}  // namespace models
