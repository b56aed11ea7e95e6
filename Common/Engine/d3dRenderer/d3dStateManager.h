#pragma once
// The renderer's one effect state manager: a write-through cache of the device's render, sampler
// and texture-stage states, textures, streams, indices, shaders, vertex format and declaration.
// A set equal to the cached value does not reach the device, which removes the redundant states
// that effects begun without saving state send from pass to pass.

#include <array>
#include <vector>

#include "Platform/d3d9/d3d9.h"
#include "Platform/d3d9/d3dx/d3dx.h"

namespace render::d3dRender {

class d3dStateManager final : public d3d9::ID3DXEffectStateManager {
public:
    d3dStateManager();
    ~d3dStateManager() = default;
    d3dStateManager(const d3dStateManager&) = delete;
    d3dStateManager& operator=(const d3dStateManager&) = delete;

    // Lives inside the renderer: not counted, no other interfaces.
    d3d9::HRESULT QueryInterface(d3d9::REFIID iid, void** object) override;
    d3d9::ULONG AddRef() override { return 0; }
    d3d9::ULONG Release() override { return 0; }

    // Forwarded, not cached.
    d3d9::HRESULT SetTransform(d3d9::D3DTRANSFORMSTATETYPE state, const d3d9::D3DMATRIX* matrix) override;
    d3d9::HRESULT SetMaterial(const d3d9::D3DMATERIAL9* material) override;
    d3d9::HRESULT SetLight(d3d9::DWORD index, const d3d9::D3DLIGHT9* light) override;
    d3d9::HRESULT LightEnable(d3d9::DWORD index, d3d9::BOOL enable) override;
    d3d9::HRESULT SetNPatchMode(float segments) override;
    d3d9::HRESULT SetVertexShaderConstantF(d3d9::UINT startRegister, const float* data, d3d9::UINT count) override;
    d3d9::HRESULT SetVertexShaderConstantI(d3d9::UINT startRegister, const int* data, d3d9::UINT count) override;
    d3d9::HRESULT SetVertexShaderConstantB(d3d9::UINT startRegister, const d3d9::BOOL* data,
                                           d3d9::UINT count) override;
    d3d9::HRESULT SetPixelShaderConstantF(d3d9::UINT startRegister, const float* data, d3d9::UINT count) override;
    d3d9::HRESULT SetPixelShaderConstantI(d3d9::UINT startRegister, const int* data, d3d9::UINT count) override;
    d3d9::HRESULT SetPixelShaderConstantB(d3d9::UINT startRegister, const d3d9::BOOL* data,
                                          d3d9::UINT count) override;

    // Cached. Samplers, stages and streams beyond the device's counts lie outside the caches and
    // are forwarded as they come.
    d3d9::HRESULT SetRenderState(d3d9::D3DRENDERSTATETYPE state, d3d9::DWORD value) override;
    d3d9::HRESULT SetTexture(d3d9::DWORD stage, d3d9::IDirect3DBaseTexture9* texture) override;
    d3d9::HRESULT SetTextureStageState(d3d9::DWORD stage, d3d9::D3DTEXTURESTAGESTATETYPE type,
                                       d3d9::DWORD value) override;
    d3d9::HRESULT SetSamplerState(d3d9::DWORD sampler, d3d9::D3DSAMPLERSTATETYPE type, d3d9::DWORD value) override;
    // A new vertex format forgets the cached declaration.
    d3d9::HRESULT SetFVF(d3d9::DWORD fvf) override;
    d3d9::HRESULT SetVertexShader(d3d9::IDirect3DVertexShader9* shader) override;
    d3d9::HRESULT SetPixelShader(d3d9::IDirect3DPixelShader9* shader) override;

    d3d9::HRESULT SetStreamSource(d3d9::UINT stream, d3d9::IDirect3DVertexBuffer9* buffer, d3d9::UINT offset,
                                  d3d9::UINT stride);
    d3d9::HRESULT SetIndices(d3d9::IDirect3DIndexBuffer9* indices);
    // A new declaration forgets the cached vertex format, so the two never both count as current.
    d3d9::HRESULT SetVertexDeclaration(d3d9::IDirect3DVertexDeclaration9* declaration);

    // Forgets every cached value and writes Direct3D's default render, sampler and texture-stage
    // states to the device (which is what a created or reset device holds). Null detaches.
    void Init(d3d9::IDirect3DDevice9* device);

    d3d9::DWORD GetRenderState(d3d9::D3DRENDERSTATETYPE state) const;
    d3d9::IDirect3DVertexDeclaration9* GetVertexDeclaration() const { return m_declaration; }
    d3d9::DWORD GetFVF() const { return m_fvf; }

    // The effect between Begin and End, whose parameter changes are committed before each draw.
    void SetActiveEffect(d3d9::ID3DXEffect* effect) { m_activeEffect = effect; }
    d3d9::ID3DXEffect* GetActiveEffect() const { return m_activeEffect; }
    void CommitChanges();

    // Direct3D unbinds stream 0 and the indices after a draw from user memory.
    void ForgetStreamZeroAndIndices();

    // The cached render, sampler and texture-stage states, which a draw takes from whoever set
    // them last.
    struct States {
        std::vector<d3d9::DWORD> Values;
        bool operator==(const States&) const = default;
    };
    void GetStates(States& states) const;
    // Sets each of them (those equal to the cached value do not reach the device).
    void SetStates(const States& states);

private:
    static constexpr unsigned kRenderStates = 255;
    static constexpr unsigned kSamplerTypes = 15;
    static constexpr unsigned kStageTypes = 36;

    struct StreamSource {
        d3d9::IDirect3DVertexBuffer9* buffer = nullptr;
        d3d9::UINT offset = 0;
        d3d9::UINT stride = 0;
    };

    d3d9::IDirect3DDevice9* m_device = nullptr;
    std::array<d3d9::DWORD, kRenderStates> m_renderStates{};
    std::vector<std::array<d3d9::DWORD, kSamplerTypes>> m_samplers;
    std::vector<std::array<d3d9::DWORD, kStageTypes>> m_stages;
    std::vector<d3d9::IDirect3DBaseTexture9*> m_textures;
    std::vector<StreamSource> m_streams;
    d3d9::IDirect3DPixelShader9* m_pixelShader = nullptr;
    d3d9::IDirect3DVertexShader9* m_vertexShader = nullptr;
    d3d9::IDirect3DIndexBuffer9* m_indices = nullptr;
    d3d9::ID3DXEffect* m_activeEffect = nullptr;
    d3d9::IDirect3DVertexDeclaration9* m_declaration = nullptr;
    d3d9::DWORD m_fvf = 0;
};

}  // namespace render::d3dRender
