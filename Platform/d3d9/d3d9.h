#pragma once
// Our Direct3D 9 substitute over OpenGL: everything the renderer includes.

#include "Platform/d3d9/Caps.h"
#include "Platform/d3d9/Device.h"
#include "Platform/d3d9/Formats.h"
#include "Platform/d3d9/Resources.h"
#include "Platform/d3d9/Shaders.h"
#include "Platform/d3d9/States.h"
#include "Platform/d3d9/Types.h"
