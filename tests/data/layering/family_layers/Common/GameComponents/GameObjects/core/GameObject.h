#pragma once
#include "GameComponents/map/GameMap.h"
