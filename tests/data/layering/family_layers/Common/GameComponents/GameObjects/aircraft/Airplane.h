#pragma once
#include "GameComponents/GameObjects/units/Unit.h"
