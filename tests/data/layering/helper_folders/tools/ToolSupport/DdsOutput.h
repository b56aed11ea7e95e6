#pragma once
#include "Platform/d3d9/d3dx/ImageCodecs.h"
