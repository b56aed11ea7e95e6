#pragma once
// GLSL shaders on our Direct3D 9 device: the contract between the device and the effect compiler.
//
// Shader objects. IDirect3DDevice9::CreateVertexShaderGlsl / CreatePixelShaderGlsl compile GLSL
// 3.30 source into IDirect3DVertexShader9 / IDirect3DPixelShader9 objects; compile errors come back
// as text. SetVertexShader / SetPixelShader bind them like Direct3D's shaders (a state cache may
// compare the pointers). A draw with both bound uses the pair's program, linked on first use and
// cached per pair; LinkShaders links a pair ahead of time to report link errors. A draw with
// neither bound uses the device's built-in fixed-function program. A draw with only one of the two
// bound is refused (D3DERR_INVALIDCALL).
//
// Source. The text may start with its own "#version" line; otherwise "#version 330 core" is used.
// The device adds its declarations after that line and renames the source's main(), so that it can
// run its own steps after it; compile logs keep the source's line numbers. Identifiers starting
// with "d3d9_" are the device's.
//
// Vertex shaders read their inputs from the attribute locations of the table below, by Direct3D
// declaration usage and usage index (declare them with layout(location = N) or with the names of
// the table, which the device binds before linking). They write gl_Position in Direct3D's clip
// space: left-handed, depth 0..1, y up; the device maps it to Direct3D's top-left window origin and
// pixel centres (a screen-space position x lands on pixel x, as in Direct3D 9).
//
// Pixel shaders write their colour to d3d_FragColor (render target 0; d3d_FragColor1..3 for the
// further targets), which the device declares: a shader must not declare outputs of its own. After
// the shader, the device applies Direct3D 9's fixed-function steps that follow a 2.0 pixel shader:
// the alpha test (D3DRS_ALPHATESTENABLE, ALPHAFUNC, ALPHAREF) and pixel fog (D3DRS_FOGENABLE with
// D3DRS_FOGTABLEMODE or D3DRS_FOGVERTEXMODE, computed from the eye distance of the fragment).
//
// Uniforms are device state, as Direct3D's constant registers are: SetUniformF / SetUniformI
// store a value under a uniform name (interned as a UniformId); every program that declares a
// uniform of that name receives the value before its next draw. Data follows Direct3D's layout:
//   float, float2..float4 and their arrays: tightly packed floats, element after element;
//   matrices: rows of the Direct3D matrix one after the other (row-major, 16 floats for a
//   float4x4). A Direct3D floatRxC is declared in GLSL as matCxR, so that the shader writes
//   Direct3D's row-vector product: pos * matWorld;
//   int, int2..int4, bool and their arrays: 32-bit integers (bools 0 or not 0);
//   samplers: the sampler stage (an int) the sampler reads.
// A value with fewer elements than the uniform's array updates the first elements only; surplus
// data is ignored. Values of a type other than the uniform's are converted.
//
// Textures. SetTexture(stage, texture) binds the texture to GL texture unit `stage` (0..15); the
// sampler states of a stage are that unit's GL sampler object. A sampler uniform names the stage
// it reads through its int value. 2-D textures are sampler2D, cube textures samplerCube, volume
// textures sampler3D; depth textures sample their depth in the red channel. Formats without red,
// green, blue or alpha read as Direct3D does (L8 as (l, l, l, 1), A8 as (0, 0, 0, a), V8U8 as
// (u, v, 1, 1), R32F as (r, 1, 1, 1) ...).

#include <cstdint>
#include <span>
#include <string_view>

#include "Platform/d3d9/Types.h"

namespace d3d9 {

// One vertex input of the table: where vertices of a declaration usage and usage index go.
struct VertexAttributeSlot {
    D3DDECLUSAGE usage;
    BYTE usageIndex;
    int location;
    const char* glslName;  // the name the device binds to `location` before linking
};

// The vertex inputs: position, blend weights, blend indices, normal, point size, colours 0 and 1,
// texture coordinates 0 to 7, tangent and binormal. GL offers 16 locations: the binormal shares
// the tangent's (a declaration cannot hold both; shaders derive one from the other), and
// D3DDECLUSAGE_POSITIONT shares the position's. Every input is a vec4 in GLSL (missing components
// read as 0, 0, 0, 1; colours read as (r, g, b, a) in 0..1).
std::span<const VertexAttributeSlot> VertexAttributeSlots();

// The location of a usage and usage index, or -1 when the device has none for it.
int VertexAttributeLocation(D3DDECLUSAGE usage, UINT usageIndex);

// A uniform name interned for the life of the process. Ids are small, dense and never 0.
using UniformId = std::uint32_t;
UniformId GetUniformId(std::string_view name);
std::string_view GetUniformName(UniformId id);

}  // namespace d3d9
