#pragma once
#include "GameComponents/GameObjects/units/Unit.h"
#include "GameComponents/GameObjects/aircraft/Airplane.h"
