/*
 * Passes each state call of an effect to the Direct3D device with the same arguments and returns
 * the device's result unchanged. Nothing is cached, filtered or compared, so setting a state twice
 * reaches the device twice. Effect calls these methods while it applies a pass and again when it
 * puts the saved states back at End.
 */
#include "Platform/d3d9/d3dx/DeviceStateManager.h"

namespace d3d9::d3dx {

// Offers no interface at all, not even IUnknown, because callers could not keep the object alive
// through a reference. The out pointer is cleared so that a caller who ignores the result does not
// use a stale one.
HRESULT DeviceStateManager::QueryInterface(REFIID, void** object) {
    if (object) *object = nullptr;
    return E_NOINTERFACE;
}

// From here on each method is a plain forward. Pointers are handed over as they come, without a
// null check, so what null means is up to the device.
HRESULT DeviceStateManager::SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) {
    return m_device->SetTransform(state, matrix);
}
HRESULT DeviceStateManager::SetMaterial(const D3DMATERIAL9* material) {
    return m_device->SetMaterial(material);
}
HRESULT DeviceStateManager::SetLight(DWORD index, const D3DLIGHT9* light) {
    return m_device->SetLight(index, light);
}
HRESULT DeviceStateManager::LightEnable(DWORD index, BOOL enable) {
    return m_device->LightEnable(index, enable);
}
HRESULT DeviceStateManager::SetRenderState(D3DRENDERSTATETYPE state, DWORD value) {
    return m_device->SetRenderState(state, value);
}
HRESULT DeviceStateManager::SetTexture(DWORD stage, IDirect3DBaseTexture9* texture) {
    return m_device->SetTexture(stage, texture);
}
HRESULT DeviceStateManager::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type,
                                                 DWORD value) {
    return m_device->SetTextureStageState(stage, type, value);
}
HRESULT DeviceStateManager::SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) {
    return m_device->SetSamplerState(sampler, type, value);
}
HRESULT DeviceStateManager::SetNPatchMode(float segments) { return m_device->SetNPatchMode(segments); }
HRESULT DeviceStateManager::SetFVF(DWORD fvf) { return m_device->SetFVF(fvf); }
HRESULT DeviceStateManager::SetVertexShader(IDirect3DVertexShader9* shader) {
    return m_device->SetVertexShader(shader);
}
// For the constant setters `count` is passed on in the device's own units: registers of four
// values for F and I, single BOOLs for B.
HRESULT DeviceStateManager::SetVertexShaderConstantF(UINT startRegister, const float* data, UINT count) {
    return m_device->SetVertexShaderConstantF(startRegister, data, count);
}
HRESULT DeviceStateManager::SetVertexShaderConstantI(UINT startRegister, const int* data, UINT count) {
    return m_device->SetVertexShaderConstantI(startRegister, data, count);
}
HRESULT DeviceStateManager::SetVertexShaderConstantB(UINT startRegister, const BOOL* data, UINT count) {
    return m_device->SetVertexShaderConstantB(startRegister, data, count);
}
HRESULT DeviceStateManager::SetPixelShader(IDirect3DPixelShader9* shader) {
    return m_device->SetPixelShader(shader);
}
HRESULT DeviceStateManager::SetPixelShaderConstantF(UINT startRegister, const float* data, UINT count) {
    return m_device->SetPixelShaderConstantF(startRegister, data, count);
}
HRESULT DeviceStateManager::SetPixelShaderConstantI(UINT startRegister, const int* data, UINT count) {
    return m_device->SetPixelShaderConstantI(startRegister, data, count);
}
HRESULT DeviceStateManager::SetPixelShaderConstantB(UINT startRegister, const BOOL* data, UINT count) {
    return m_device->SetPixelShaderConstantB(startRegister, data, count);
}

}  // namespace d3d9::d3dx
