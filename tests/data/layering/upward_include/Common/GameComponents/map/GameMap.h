#pragma once
#include "Engine/Renderer.h"
