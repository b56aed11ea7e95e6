#include "GameComponents/GameObjects/units/Unit.h"
#include "GameComponents/GameObjects/world/House.h"
