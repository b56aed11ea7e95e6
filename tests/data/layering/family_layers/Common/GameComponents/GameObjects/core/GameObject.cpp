#include "GameComponents/GameObjects/core/GameObject.h"
#include "GameComponents/GameObjects/units/Unit.h"
