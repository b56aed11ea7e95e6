#include "GameMap.h"
#include "../../Network/Session.h"
#include "GameComponents/GameObjects/Unit.h"
