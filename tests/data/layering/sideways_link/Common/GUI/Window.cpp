#include "GameComponents/map/GameMap.h"
#include "Engine/Texture.h"
