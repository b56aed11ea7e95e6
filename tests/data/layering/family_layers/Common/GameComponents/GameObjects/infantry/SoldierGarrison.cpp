#include "GameComponents/GameObjects/infantry/Soldier.h"
#include "GameComponents/GameObjects/world/House.h"
