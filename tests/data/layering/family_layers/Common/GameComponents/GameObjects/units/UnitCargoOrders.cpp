#include "GameComponents/GameObjects/units/Unit.h"
#include "../ships/Ship.h"
