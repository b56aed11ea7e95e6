#pragma once
#include "GameComponents/GameObjects/ships/Ship.h"
#include "GameComponents/GameObjects/vehicles/Tank.h"
