#pragma once
// Our ID3DXEffect: a parsed effect definition with its parameter values, the shaders compiled on
// the device for its GLSL blocks, and the begin / pass / commit / end protocol that applies the
// passes' states through the state manager and the parameters as uniforms.

#include <atomic>
#include <memory>
#include <vector>

#include "Platform/d3d9/d3dx/D3DXEffect.h"
#include "Platform/d3d9/d3dx/DeviceStateManager.h"
#include "Platform/d3d9/d3dx/EffectDefinition.h"
#include "Platform/d3d9/d3dx/EffectValues.h"

namespace d3d9::d3dx {

class Effect final : public ID3DXEffect {
public:
    Effect(IDirect3DDevice9* device, EffectDefinition definition);

    // Compiles the GLSL blocks that passes name and links each pass's pair; false after writing
    // the compiler's messages to `diagnostics`.
    bool CompileShaders(EffectDiagnostics& diagnostics);

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;

    HRESULT GetDesc(D3DXEFFECT_DESC* desc) override;
    HRESULT GetParameterDesc(D3DXHANDLE parameter, D3DXPARAMETER_DESC* desc) override;
    HRESULT GetTechniqueDesc(D3DXHANDLE technique, D3DXTECHNIQUE_DESC* desc) override;
    HRESULT GetPassDesc(D3DXHANDLE pass, D3DXPASS_DESC* desc) override;
    D3DXHANDLE GetParameter(D3DXHANDLE parent, UINT index) override;
    D3DXHANDLE GetParameterByName(D3DXHANDLE parent, const char* name) override;
    D3DXHANDLE GetParameterBySemantic(D3DXHANDLE parent, const char* semantic) override;
    D3DXHANDLE GetTechnique(UINT index) override;
    D3DXHANDLE GetTechniqueByName(const char* name) override;
    D3DXHANDLE GetPass(D3DXHANDLE technique, UINT index) override;
    D3DXHANDLE GetPassByName(D3DXHANDLE technique, const char* name) override;

    HRESULT SetValue(D3DXHANDLE parameter, const void* data, UINT bytes) override;
    HRESULT GetValue(D3DXHANDLE parameter, void* data, UINT bytes) override;
    HRESULT SetBool(D3DXHANDLE parameter, BOOL value) override;
    HRESULT GetBool(D3DXHANDLE parameter, BOOL* value) override;
    HRESULT SetBoolArray(D3DXHANDLE parameter, const BOOL* values, UINT count) override;
    HRESULT GetBoolArray(D3DXHANDLE parameter, BOOL* values, UINT count) override;
    HRESULT SetInt(D3DXHANDLE parameter, INT value) override;
    HRESULT GetInt(D3DXHANDLE parameter, INT* value) override;
    HRESULT SetIntArray(D3DXHANDLE parameter, const INT* values, UINT count) override;
    HRESULT GetIntArray(D3DXHANDLE parameter, INT* values, UINT count) override;
    HRESULT SetFloat(D3DXHANDLE parameter, float value) override;
    HRESULT GetFloat(D3DXHANDLE parameter, float* value) override;
    HRESULT SetFloatArray(D3DXHANDLE parameter, const float* values, UINT count) override;
    HRESULT GetFloatArray(D3DXHANDLE parameter, float* values, UINT count) override;
    HRESULT SetVector(D3DXHANDLE parameter, const D3DXVECTOR4* vector) override;
    HRESULT GetVector(D3DXHANDLE parameter, D3DXVECTOR4* vector) override;
    HRESULT SetVectorArray(D3DXHANDLE parameter, const D3DXVECTOR4* vectors, UINT count) override;
    HRESULT GetVectorArray(D3DXHANDLE parameter, D3DXVECTOR4* vectors, UINT count) override;
    HRESULT SetMatrix(D3DXHANDLE parameter, const D3DXMATRIX* matrix) override;
    HRESULT GetMatrix(D3DXHANDLE parameter, D3DXMATRIX* matrix) override;
    HRESULT SetMatrixArray(D3DXHANDLE parameter, const D3DXMATRIX* matrices, UINT count) override;
    HRESULT GetMatrixArray(D3DXHANDLE parameter, D3DXMATRIX* matrices, UINT count) override;
    HRESULT SetMatrixPointerArray(D3DXHANDLE parameter, const D3DXMATRIX** matrices, UINT count) override;
    HRESULT SetMatrixTranspose(D3DXHANDLE parameter, const D3DXMATRIX* matrix) override;
    HRESULT GetMatrixTranspose(D3DXHANDLE parameter, D3DXMATRIX* matrix) override;
    HRESULT SetString(D3DXHANDLE parameter, const char* string) override;
    HRESULT GetString(D3DXHANDLE parameter, const char** string) override;
    HRESULT SetTexture(D3DXHANDLE parameter, IDirect3DBaseTexture9* texture) override;
    HRESULT GetTexture(D3DXHANDLE parameter, IDirect3DBaseTexture9** texture) override;

    HRESULT SetTechnique(D3DXHANDLE technique) override;
    D3DXHANDLE GetCurrentTechnique() override;
    HRESULT Begin(UINT* passes, DWORD flags) override;
    HRESULT BeginPass(UINT pass) override;
    HRESULT CommitChanges() override;
    HRESULT EndPass() override;
    HRESULT End() override;

    HRESULT GetDevice(IDirect3DDevice9** device) override;
    HRESULT OnLostDevice() override;
    HRESULT OnResetDevice() override;
    HRESULT SetStateManager(ID3DXEffectStateManager* manager) override;
    HRESULT GetStateManager(ID3DXEffectStateManager** manager) override;

private:
    ~Effect();

    struct CompiledShaders {
        IDirect3DVertexShader9* vertex = nullptr;
        IDirect3DPixelShader9* pixel = nullptr;
        std::vector<int> vertexUniforms, pixelUniforms, vertexSamplers, pixelSamplers;
    };
    // What a pass's shaders read: parameters sent as uniforms, samplers bound to stages 0, 1 ...
    struct PassShaders {
        std::vector<int> uniforms;
        std::vector<int> samplers;
    };
    // A state a Begin without D3DXFX_DONOTSAVESTATE read from the device, restored by End.
    struct SavedState {
        StateSpace space;
        DWORD index;
        DWORD code;
        DWORD value;
        IUnknown* object;  // textures and shaders, with a reference
    };

    // Whether the handle is one of this effect's (an address of its handle block), and which.
    bool SlotOf(D3DXHANDLE handle, std::size_t& slot) const;
    int ParameterIndex(D3DXHANDLE handle) const;
    int TechniqueIndex(D3DXHANDLE handle) const;
    const PassDefinition* PassOf(D3DXHANDLE handle) const;
    D3DXHANDLE Handle(std::size_t slot) const { return m_handles.get() + slot; }

    ID3DXEffectStateManager* Manager() const { return m_manager ? m_manager : m_deviceManager.get(); }
    const PassDefinition& CurrentPass() const;
    const PassShaders& CurrentPassShaders() const;
    void ApplyPass(bool changedOnly);
    void ApplyState(const StateAssignment& a, DWORD stage);
    void ApplySampler(int sampler, DWORD stage, bool changedOnly);
    DWORD StateValue(const StateAssignment& a) const;
    // Sends the parameter's value to the device: whole as a pass begins, else only the elements
    // its setters reached since the last upload (the device keeps the rest as it had them).
    void Upload(int parameter, bool changedOnly);
    void SaveStates(DWORD flags);
    void Save(StateSpace space, DWORD index, DWORD code);
    void RestoreStates();

    std::atomic<ULONG> m_references{1};
    IDirect3DDevice9* m_device;
    std::unique_ptr<DeviceStateManager> m_deviceManager;
    ID3DXEffectStateManager* m_manager = nullptr;
    const EffectDefinition m_definition;
    EffectValues m_values;
    std::vector<UniformId> m_uniformIds;
    std::vector<CompiledShaders> m_shaders;                // per GLSL block
    std::vector<std::vector<PassShaders>> m_passShaders;   // per technique and pass
    std::vector<std::size_t> m_firstPassSlot;              // handle slot of each technique's pass 0
    std::unique_ptr<char[]> m_handles;
    std::size_t m_handleCount = 0;
    // Buffers kept so that setters and passes do not allocate per call.
    std::vector<float> m_floats;
    std::vector<int> m_ints;
    std::vector<const D3DMATRIX*> m_matrixPointers;

    int m_technique = -1;
    bool m_begun = false;
    int m_pass = -1;
    std::vector<SavedState> m_saved;
};

}  // namespace d3d9::d3dx
