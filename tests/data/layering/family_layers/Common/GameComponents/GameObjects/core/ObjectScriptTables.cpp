#include "GameComponents/GameObjects/core/GameObject.h"
#include "GameComponents/GameObjects/ObjectClasses.h"
