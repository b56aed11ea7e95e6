#pragma once
#include "GameComponents/GameObjects/core/GameObject.h"
