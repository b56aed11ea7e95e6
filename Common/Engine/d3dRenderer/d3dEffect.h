#pragma once
// A compiled effect on the device: an .fx file read through the virtual file system and compiled
// by D3DX with the renderer's macros, its includes read from "Effects/". Callers look parameters
// and techniques up once by name (ignoring case) and then address them by their index in the
// tables, which every successful load rebuilds.

#include <cstdint>
#include <string>
#include <vector>

#include "Engine/BasicManagedResource.h"
#include "Engine/EffectImpl.h"
#include "Engine/ResourceRegistry.h"
#include "Engine/d3dRenderer/ComPtr.h"
#include "Platform/d3d9/d3d9.h"
#include "Platform/d3d9/d3dx/d3dx.h"

namespace render::d3dRender {

class d3dRenderer;

class d3dEffect : public EffectImpl, public virtual BasicManagedResource {
public:
    // Made by the renderer's LoadEffectImpl, which loads it and files it in its effect table.
    explicit d3dEffect(d3dRenderer& renderer);
    // The effect table forgets the effect.
    ~d3dEffect() override;
    d3dEffect(const d3dEffect&) = delete;
    d3dEffect& operator=(const d3dEffect&) = delete;

    // Compiles the file; the compiler's messages, warnings included, go to the log. The first
    // failure throws; a failing reload keeps the previous effect and its tables.
    void Load(const std::wstring& path) override;
    // Makes the effect the renderer's active one; 0 passes when D3DX refuses to begin.
    int Begin() override;
    void BeginPass(int pass) override;
    void EndPass() override;
    void End() override;

    // Look-ups throw render::EffectException for a name the effect lacks.
    int GetTechniqueIndex(const std::wstring& name) override;
    void GetTechniqueNames(std::vector<std::wstring>& names) override;
    void GetParameterNames(std::vector<std::wstring>& names) override;
    bool HasParameter(const std::wstring& name) override;
    const EffectParameterInfo& GetParameterInfo(const std::wstring& name) override;
    int GetParameterIndex(const std::wstring& name) override;

    // The setters take indices from the look-ups of this effect; array setters pass the
    // parameter's element count to D3DX.
    void SetTechnique(int technique) override;
    void SetValue(int parameter, const void* data, std::uint32_t bytes) override;
    // A null texture, or one without a device texture, binds the null texture.
    void SetTexture(int parameter, TexturePtr texture) override;
    void SetMatrixPointers(int parameter, const math::mat4x4* const* matrices, int count) override;
    void SetMatrixPointers(int parameter, const math::mat4x4* const* matrices) override;
    void SetMatrixArray(int parameter, const math::mat4x4* matrices) override;
    void SetMatrix(int parameter, const math::mat4x4& matrix) override;
    void SetVectorArray(int parameter, const math::vec4* vectors, int count) override;
    void SetVectorArray(int parameter, const math::vec4* vectors) override;
    void SetVector(int parameter, const math::vec4& vector) override;
    void SetVector3Array(int parameter, const math::vec3* vectors) override;
    void SetVector3(int parameter, const math::vec3& vector) override;
    void SetVector2Array(int parameter, const math::vec2* vectors) override;
    void SetVector2(int parameter, const math::vec2& vector) override;
    void SetFloatArray(int parameter, const float* values) override;
    void SetFloat(int parameter, float value) override;
    void SetIntArray(int parameter, const std::int32_t* values) override;
    void SetInt(int parameter, std::int32_t value) override;
    void SetBoolArray(int parameter, const std::uint8_t* values) override;
    void SetBool(int parameter, bool value) override;

    virtual void SetWorldTransform(const math::mat4x4& matrix);

    void SetStateManager(d3d9::ID3DXEffectStateManager* manager);
    void OnLostDevice();
    void OnResetDevice();

    // The renderer's macro key (d3dRenderer::GetEffectMacroKey) of the last compile.
    const std::string& GetCompiledMacros() const { return m_compiledWith; }
    // Gives every parameter the value the file gave it, unbinds every texture and selects the
    // first technique, as a fresh load of the file would: the renderer does it to a kept effect
    // nobody holds, so that it holds no texture and is handed out again as if fresh.
    void RestoreDefaults();
    // Whether nothing was set since RestoreDefaults: it is false once the effect is handed out.
    bool IsPristine() const { return m_pristine; }
    void MarkHandedOut() { m_pristine = false; }

    std::wstring GetName() const override { return m_name; }
    bool IsNamed() const override { return !m_name.empty(); }

    d3d9::ID3DXEffect* GetApiEffect() const { return m_effect.Get(); }

private:
    struct Parameter {
        d3d9::D3DXHANDLE Handle;
        EffectParameterInfo Info;
    };
    struct Technique {
        d3d9::D3DXHANDLE Handle;
        std::wstring Name;
    };

    void RebuildTables();
    const Parameter* FindParameter(const std::wstring& name) const;
    d3d9::D3DXHANDLE Handle(int parameter) const { return m_parameters[static_cast<std::size_t>(parameter)].Handle; }
    d3d9::UINT Count(int parameter) const {
        return static_cast<d3d9::UINT>(m_parameters[static_cast<std::size_t>(parameter)].Info.Count);
    }

    d3dRenderer& m_renderer;
    d3d9::IDirect3DDevice9* m_device;
    ResourceRegistryPtr m_table;
    ComPtr<d3d9::ID3DXEffect> m_effect;
    std::vector<Parameter> m_parameters;
    std::vector<Technique> m_techniques;
    // The file's value of each numeric parameter (empty for the others), read after the compile.
    std::vector<std::vector<std::uint8_t>> m_defaults;
    std::string m_compiledWith;
    bool m_pristine = false;
};

// The type code and element count the effect tables record for a D3DX parameter description.
EffectParameterInfo DescribeParameter(const d3d9::D3DXPARAMETER_DESC& desc);

}  // namespace render::d3dRender
