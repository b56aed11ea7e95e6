#pragma once
// The D3DX effect framework of our Direct3D 9 substitute: D3DXCreateEffect, ID3DXEffect, the
// include handler and the effect state manager.
//
// Effect files (UTF-8) keep the classic structure with shader code in GLSL 3.30:
//
//   #include "common.fxh"                  // through the ID3DXInclude handler
//   #ifdef GRAPH_DETAIL_HIGH ... #endif     // macros from the D3DXMACRO array and #define
//   float4x4 matWorld : WORLD;              // parameters in HLSL type syntax: float, float2..4,
//   float4 arrFrames[80];                   //   floatRxC, int.., bool.., vector<>, matrix<>,
//   float4 vColor < string UIName = "c"; > = {1, 1, 1, 1};  // annotations, initializers
//   texture tBase;                          // texture, texture2D, textureCUBE, texture3D
//   sampler2D sBase = sampler_state { Texture = <tBase>; MinFilter = Linear; AddressU = Clamp; };
//   glsl { float Luma(vec3 c) { return dot(c, vec3(0.3, 0.59, 0.11)); } }  // shared code
//   glsl VS { out vec2 vUV; void main() { gl_Position = inPosition * matWorld; vUV = inTexCoord0.xy; } }
//   glsl PS { in vec2 vUV; void main() { d3d_FragColor = texture(sBase, vUV) * vColor; } }
//   technique TechDraw {
//       pass P0 {
//           AlphaBlendEnable = true; SrcBlend = SrcAlpha; DestBlend = InvSrcAlpha;
//           CullMode = None; AlphaRef = <iRef>; ColorWriteEnable = Red | Green | Blue;
//           VertexShader = VS; PixelShader = PS;   // or NULL for fixed function
//       }
//   }
//
// A named glsl block becomes a vertex or pixel shader by the pass state that names it; unnamed
// blocks are put before the code of every shader. The compiler declares, in each shader, the
// parameters its code uses as uniforms (floatRxC as matCxR, so that the code writes Direct3D's
// row-vector product `pos * matWorld`), the samplers as sampler2D / samplerCube / sampler3D, and in
// vertex shaders the inputs it uses by the names of the device's attribute table (inPosition,
// inNormal, inColor0, inTexCoord0..7, inBlendWeight, inBlendIndices, inTangent, inBinormal,
// inPSize; every one a vec4). Pixel shaders write d3d_FragColor. A pass sets both shaders or none.
//
// Pass states are render states by their Direct3D names without the D3DRS_ prefix, texture-stage
// states (ColorOp[1] = Modulate), sampler states (MinFilter[0] = Point), Texture[n] = <texture>,
// Sampler[n] = <sampler>, VertexShader and PixelShader. Values are numbers, true / false, the names
// of the state's values with or without their prefix (SrcAlpha, D3DBLEND_SRCALPHA), or-ed flags,
// colours as {r, g, b, a}, and parameters as <name>, (name) or a bare name. Every state goes through
// the effect's state manager. The samplers a pass's shaders use are bound to stages 0, 1, ... in
// the order of their declaration.
//
// Parameter values follow D3DX: typed setters convert between float, int and bool; vector setters
// take as many components as the parameter has, matrix setters the top-left rows x columns; arrays
// take up to their element count; setting the integer 0 on a texture parameter unbinds it. Values
// reach the shaders at BeginPass and, for what changed inside a pass, at CommitChanges.

#include "Platform/d3d9/Device.h"
#include "Platform/d3d9/d3dx/D3DXBuffer.h"
#include "Platform/d3d9/d3dx/D3DXMath.h"
#include "Platform/d3d9/d3dx/EffectTypes.h"

namespace d3d9 {

// Opens the files that effect sources #include; not counted.
class ID3DXInclude {
public:
    virtual HRESULT Open(D3DXINCLUDE_TYPE type, const char* fileName, const void* parentData,
                         const void** data, UINT* bytes) = 0;
    virtual HRESULT Close(const void* data) = 0;

protected:
    ~ID3DXInclude() = default;
};

// Receives every device state an effect sets. Without one the effect sets the device directly.
class ID3DXEffectStateManager : public IUnknown {
public:
    virtual HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) = 0;
    virtual HRESULT SetMaterial(const D3DMATERIAL9* material) = 0;
    virtual HRESULT SetLight(DWORD index, const D3DLIGHT9* light) = 0;
    virtual HRESULT LightEnable(DWORD index, BOOL enable) = 0;
    virtual HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) = 0;
    virtual HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture9* texture) = 0;
    virtual HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) = 0;
    virtual HRESULT SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) = 0;
    virtual HRESULT SetNPatchMode(float segments) = 0;
    virtual HRESULT SetFVF(DWORD fvf) = 0;
    virtual HRESULT SetVertexShader(IDirect3DVertexShader9* shader) = 0;
    virtual HRESULT SetVertexShaderConstantF(UINT startRegister, const float* data, UINT count) = 0;
    virtual HRESULT SetVertexShaderConstantI(UINT startRegister, const int* data, UINT count) = 0;
    virtual HRESULT SetVertexShaderConstantB(UINT startRegister, const BOOL* data, UINT count) = 0;
    virtual HRESULT SetPixelShader(IDirect3DPixelShader9* shader) = 0;
    virtual HRESULT SetPixelShaderConstantF(UINT startRegister, const float* data, UINT count) = 0;
    virtual HRESULT SetPixelShaderConstantI(UINT startRegister, const int* data, UINT count) = 0;
    virtual HRESULT SetPixelShaderConstantB(UINT startRegister, const BOOL* data, UINT count) = 0;

protected:
    ~ID3DXEffectStateManager() = default;
};

// Shared parameter pools are not supported: D3DXCreateEffect refuses one.
class ID3DXEffectPool;

class ID3DXEffect : public IUnknown {
public:
    // Descriptions. Handles are those the effect gives out or, for parameters and techniques,
    // their names.
    virtual HRESULT GetDesc(D3DXEFFECT_DESC* desc) = 0;
    virtual HRESULT GetParameterDesc(D3DXHANDLE parameter, D3DXPARAMETER_DESC* desc) = 0;
    virtual HRESULT GetTechniqueDesc(D3DXHANDLE technique, D3DXTECHNIQUE_DESC* desc) = 0;
    virtual HRESULT GetPassDesc(D3DXHANDLE pass, D3DXPASS_DESC* desc) = 0;

    // Top-level parameters only: `parent` must be null. Null when there is none.
    virtual D3DXHANDLE GetParameter(D3DXHANDLE parent, UINT index) = 0;
    virtual D3DXHANDLE GetParameterByName(D3DXHANDLE parent, const char* name) = 0;
    virtual D3DXHANDLE GetParameterBySemantic(D3DXHANDLE parent, const char* semantic) = 0;
    virtual D3DXHANDLE GetTechnique(UINT index) = 0;
    virtual D3DXHANDLE GetTechniqueByName(const char* name) = 0;
    virtual D3DXHANDLE GetPass(D3DXHANDLE technique, UINT index) = 0;
    virtual D3DXHANDLE GetPassByName(D3DXHANDLE technique, const char* name) = 0;

    virtual HRESULT SetValue(D3DXHANDLE parameter, const void* data, UINT bytes) = 0;
    virtual HRESULT GetValue(D3DXHANDLE parameter, void* data, UINT bytes) = 0;
    virtual HRESULT SetBool(D3DXHANDLE parameter, BOOL value) = 0;
    virtual HRESULT GetBool(D3DXHANDLE parameter, BOOL* value) = 0;
    virtual HRESULT SetBoolArray(D3DXHANDLE parameter, const BOOL* values, UINT count) = 0;
    virtual HRESULT GetBoolArray(D3DXHANDLE parameter, BOOL* values, UINT count) = 0;
    virtual HRESULT SetInt(D3DXHANDLE parameter, INT value) = 0;
    virtual HRESULT GetInt(D3DXHANDLE parameter, INT* value) = 0;
    virtual HRESULT SetIntArray(D3DXHANDLE parameter, const INT* values, UINT count) = 0;
    virtual HRESULT GetIntArray(D3DXHANDLE parameter, INT* values, UINT count) = 0;
    virtual HRESULT SetFloat(D3DXHANDLE parameter, float value) = 0;
    virtual HRESULT GetFloat(D3DXHANDLE parameter, float* value) = 0;
    virtual HRESULT SetFloatArray(D3DXHANDLE parameter, const float* values, UINT count) = 0;
    virtual HRESULT GetFloatArray(D3DXHANDLE parameter, float* values, UINT count) = 0;
    virtual HRESULT SetVector(D3DXHANDLE parameter, const D3DXVECTOR4* vector) = 0;
    virtual HRESULT GetVector(D3DXHANDLE parameter, D3DXVECTOR4* vector) = 0;
    virtual HRESULT SetVectorArray(D3DXHANDLE parameter, const D3DXVECTOR4* vectors, UINT count) = 0;
    virtual HRESULT GetVectorArray(D3DXHANDLE parameter, D3DXVECTOR4* vectors, UINT count) = 0;
    virtual HRESULT SetMatrix(D3DXHANDLE parameter, const D3DXMATRIX* matrix) = 0;
    virtual HRESULT GetMatrix(D3DXHANDLE parameter, D3DXMATRIX* matrix) = 0;
    virtual HRESULT SetMatrixArray(D3DXHANDLE parameter, const D3DXMATRIX* matrices, UINT count) = 0;
    virtual HRESULT GetMatrixArray(D3DXHANDLE parameter, D3DXMATRIX* matrices, UINT count) = 0;
    virtual HRESULT SetMatrixPointerArray(D3DXHANDLE parameter, const D3DXMATRIX** matrices,
                                          UINT count) = 0;
    virtual HRESULT SetMatrixTranspose(D3DXHANDLE parameter, const D3DXMATRIX* matrix) = 0;
    virtual HRESULT GetMatrixTranspose(D3DXHANDLE parameter, D3DXMATRIX* matrix) = 0;
    virtual HRESULT SetString(D3DXHANDLE parameter, const char* string) = 0;
    virtual HRESULT GetString(D3DXHANDLE parameter, const char** string) = 0;
    // The effect holds a reference to the texture it was given; null unbinds.
    virtual HRESULT SetTexture(D3DXHANDLE parameter, IDirect3DBaseTexture9* texture) = 0;
    virtual HRESULT GetTexture(D3DXHANDLE parameter, IDirect3DBaseTexture9** texture) = 0;

    // The first technique is current from creation.
    virtual HRESULT SetTechnique(D3DXHANDLE technique) = 0;
    virtual D3DXHANDLE GetCurrentTechnique() = 0;
    // Flags D3DXFX_DONOTSAVESTATE, D3DXFX_DONOTSAVESHADERSTATE, D3DXFX_DONOTSAVESAMPLERSTATE:
    // without them End restores what the passes changed.
    virtual HRESULT Begin(UINT* passes, DWORD flags) = 0;
    virtual HRESULT BeginPass(UINT pass) = 0;
    virtual HRESULT CommitChanges() = 0;
    virtual HRESULT EndPass() = 0;
    virtual HRESULT End() = 0;

    virtual HRESULT GetDevice(IDirect3DDevice9** device) = 0;
    virtual HRESULT OnLostDevice() = 0;
    virtual HRESULT OnResetDevice() = 0;
    // The effect holds a reference to the manager; null returns to setting the device directly.
    virtual HRESULT SetStateManager(ID3DXEffectStateManager* manager) = 0;
    virtual HRESULT GetStateManager(ID3DXEffectStateManager** manager) = 0;

protected:
    ~ID3DXEffect() = default;
};

// Compiles an effect from source in memory. `defines` ends with a {nullptr, nullptr} entry;
// `include` resolves #include (an effect without includes may pass null); `flags` are accepted and
// ignored; `pool` must be null. Errors and warnings come back as text in `errors` (when not null),
// also when the compilation succeeds with warnings. Compile errors give E_FAIL.
HRESULT D3DXCreateEffect(IDirect3DDevice9* device, const void* sourceData, UINT sourceDataLength,
                         const D3DXMACRO* defines, ID3DXInclude* include, DWORD flags,
                         ID3DXEffectPool* pool, ID3DXEffect** effect, ID3DXBuffer** errors);

}  // namespace d3d9
