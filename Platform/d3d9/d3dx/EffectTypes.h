#pragma once
// The plain records and constants of the D3DX effect interface: handles, macros, parameter,
// technique and pass descriptions, and the Begin flags. Numeric values are D3DX's own, since
// callers switch on them.

#include "Platform/win32/Types.h"

namespace d3d9 {

// A parameter, technique or pass: either a handle the effect gave out or a name string.
using D3DXHANDLE = const char*;

// One macro for D3DXCreateEffect; an array of them ends with {nullptr, nullptr}.
struct D3DXMACRO {
    const char* Name;
    const char* Definition;
};

enum D3DXPARAMETER_CLASS : win32::DWORD {
    D3DXPC_SCALAR = 0,
    D3DXPC_VECTOR = 1,
    D3DXPC_MATRIX_ROWS = 2,
    D3DXPC_MATRIX_COLUMNS = 3,
    D3DXPC_OBJECT = 4,
    D3DXPC_STRUCT = 5,
};

enum D3DXPARAMETER_TYPE : win32::DWORD {
    D3DXPT_VOID = 0,
    D3DXPT_BOOL = 1,
    D3DXPT_INT = 2,
    D3DXPT_FLOAT = 3,
    D3DXPT_STRING = 4,
    D3DXPT_TEXTURE = 5,
    D3DXPT_TEXTURE1D = 6,
    D3DXPT_TEXTURE2D = 7,
    D3DXPT_TEXTURE3D = 8,
    D3DXPT_TEXTURECUBE = 9,
    D3DXPT_SAMPLER = 10,
    D3DXPT_SAMPLER1D = 11,
    D3DXPT_SAMPLER2D = 12,
    D3DXPT_SAMPLER3D = 13,
    D3DXPT_SAMPLERCUBE = 14,
    D3DXPT_PIXELSHADER = 15,
    D3DXPT_VERTEXSHADER = 16,
    D3DXPT_PIXELFRAGMENT = 17,
    D3DXPT_VERTEXFRAGMENT = 18,
    D3DXPT_UNSUPPORTED = 19,
};

// D3DXPARAMETER_DESC::Flags
constexpr win32::DWORD D3DX_PARAMETER_SHARED = 1;
constexpr win32::DWORD D3DX_PARAMETER_LITERAL = 2;
constexpr win32::DWORD D3DX_PARAMETER_ANNOTATION = 4;

struct D3DXPARAMETER_DESC {
    const char* Name;
    const char* Semantic;
    D3DXPARAMETER_CLASS Class;
    D3DXPARAMETER_TYPE Type;
    win32::UINT Rows;
    win32::UINT Columns;
    win32::UINT Elements;
    win32::UINT Annotations;
    win32::UINT StructMembers;
    win32::DWORD Flags;
    win32::UINT Bytes;
};

struct D3DXTECHNIQUE_DESC {
    const char* Name;
    win32::UINT Passes;
    win32::UINT Annotations;
};

struct D3DXPASS_DESC {
    const char* Name;
    win32::UINT Annotations;
    // Always null: our shaders are GLSL text that the device compiles, not token streams.
    const win32::DWORD* pVertexShaderFunction;
    const win32::DWORD* pPixelShaderFunction;
};

struct D3DXEFFECT_DESC {
    const char* Creator;
    win32::UINT Parameters;
    win32::UINT Techniques;
    win32::UINT Functions;
};

enum D3DXINCLUDE_TYPE : win32::DWORD {
    D3DXINC_LOCAL = 0,
    D3DXINC_SYSTEM = 1,
};

// ID3DXEffect::Begin flags.
constexpr win32::DWORD D3DXFX_DONOTSAVESTATE = 1;
constexpr win32::DWORD D3DXFX_DONOTSAVESHADERSTATE = 2;
constexpr win32::DWORD D3DXFX_DONOTSAVESAMPLERSTATE = 4;

}  // namespace d3d9
