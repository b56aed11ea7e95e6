#pragma once
// The D3DX half of our Direct3D 9 substitute: everything the renderer includes of it.

#include "Platform/d3d9/d3dx/D3DXBuffer.h"
#include "Platform/d3d9/d3dx/D3DXEffect.h"
#include "Platform/d3d9/d3dx/D3DXMath.h"
#include "Platform/d3d9/d3dx/D3DXTexture.h"
#include "Platform/d3d9/d3dx/EffectTypes.h"
