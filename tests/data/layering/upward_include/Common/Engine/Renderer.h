#pragma once
#include "BaseComponents/Buffer.h"
#include "Platform/d3d9/d3d9.h"
