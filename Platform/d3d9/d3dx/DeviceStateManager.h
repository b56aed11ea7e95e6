/*
 * Declares the pass-through implementation of ID3DXEffectStateManager, which Effect builds from
 * its own device in its constructor.
 */
#pragma once
// The state manager an effect uses when it was given none: every state goes straight to the
// device. It lives inside its effect and is not counted.

#include "Platform/d3d9/d3dx/D3DXEffect.h"

namespace d3d9::d3dx {

class DeviceStateManager final : public ID3DXEffectStateManager {
public:
    // Only stores the pointer, without AddRef. The Effect that creates this object holds a
    // reference to the same device.
    explicit DeviceStateManager(IDirect3DDevice9* device) : m_device(device) {}
    ~DeviceStateManager() = default;

    HRESULT QueryInterface(REFIID iid, void** object) override;
    // The constant 1 means that no count is kept and Release never deletes. Effect owns the object
    // through a unique_ptr, so deleting it here as well would free it twice.
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }

    HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) override;
    HRESULT SetMaterial(const D3DMATERIAL9* material) override;
    HRESULT SetLight(DWORD index, const D3DLIGHT9* light) override;
    HRESULT LightEnable(DWORD index, BOOL enable) override;
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override;
    HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture9* texture) override;
    HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) override;
    HRESULT SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) override;
    HRESULT SetNPatchMode(float segments) override;
    HRESULT SetFVF(DWORD fvf) override;
    HRESULT SetVertexShader(IDirect3DVertexShader9* shader) override;
    HRESULT SetVertexShaderConstantF(UINT startRegister, const float* data, UINT count) override;
    HRESULT SetVertexShaderConstantI(UINT startRegister, const int* data, UINT count) override;
    HRESULT SetVertexShaderConstantB(UINT startRegister, const BOOL* data, UINT count) override;
    HRESULT SetPixelShader(IDirect3DPixelShader9* shader) override;
    HRESULT SetPixelShaderConstantF(UINT startRegister, const float* data, UINT count) override;
    HRESULT SetPixelShaderConstantI(UINT startRegister, const int* data, UINT count) override;
    HRESULT SetPixelShaderConstantB(UINT startRegister, const BOOL* data, UINT count) override;

private:
    // Borrowed: it must stay valid for as long as states are sent through this object. Effect
    // gives up its device reference only in its destructor.
    IDirect3DDevice9* m_device;
};

}  // namespace d3d9::d3dx
