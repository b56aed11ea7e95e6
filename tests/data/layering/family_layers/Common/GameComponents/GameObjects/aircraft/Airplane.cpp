#include "GameComponents/GameObjects/aircraft/Airplane.h"
#include "GameComponents/GameObjects/ships/Ship.h"
