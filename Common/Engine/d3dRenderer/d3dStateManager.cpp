/*
 * Forwards state changes to the Direct3D device and drops those that repeat the cached value.
 * Transforms, materials, lights and shader constants pass straight through, while the other states
 * are compared first. Init comes first: it supplies the device, sizes the caches and fills them to
 * match it, and without a device the setters return D3DERR_INVALIDCALL. The cache holds true only
 * while cached states change through this class, or are forgotten after a change made elsewhere.
 * GetStates and SetStates carry the render, sampler and stage states as one flat list.
 */
#include "Engine/d3dRenderer/d3dStateManager.h"

namespace render::d3dRender {

using namespace d3d9;

namespace {

// Stores the new value before calling the device, so the cache holds it even when the call fails.
template <class T, class Call>
HRESULT SetCached(T& cached, const T& value, Call call) {
    if (cached == value)
        return S_OK;
    cached = value;
    return call();
}

}  // namespace

d3dStateManager::d3dStateManager() = default;

// Offers no interface, and clears the output so a caller is not left with a stray pointer.
HRESULT d3dStateManager::QueryInterface(REFIID, void** object) {
    if (object)
        *object = nullptr;
    return E_FAIL;
}

// Not cached: each call reaches the device, as with the material, light, N-patch and constant
// setters below.
HRESULT d3dStateManager::SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) {
    return m_device ? m_device->SetTransform(state, matrix) : D3DERR_INVALIDCALL;
}

HRESULT d3dStateManager::SetMaterial(const D3DMATERIAL9* material) {
    return m_device ? m_device->SetMaterial(material) : D3DERR_INVALIDCALL;
}

HRESULT d3dStateManager::SetLight(DWORD index, const D3DLIGHT9* light) {
    return m_device ? m_device->SetLight(index, light) : D3DERR_INVALIDCALL;
}

HRESULT d3dStateManager::LightEnable(DWORD index, BOOL enable) {
    return m_device ? m_device->LightEnable(index, enable) : D3DERR_INVALIDCALL;
}

HRESULT d3dStateManager::SetNPatchMode(float segments) {
    return m_device ? m_device->SetNPatchMode(segments) : D3DERR_INVALIDCALL;
}

// The count is in registers of four floats, so a count of 2 reads eight floats from data.
HRESULT d3dStateManager::SetVertexShaderConstantF(UINT startRegister, const float* data, UINT count) {
    return m_device ? m_device->SetVertexShaderConstantF(startRegister, data, count) : D3DERR_INVALIDCALL;
}

HRESULT d3dStateManager::SetVertexShaderConstantI(UINT startRegister, const int* data, UINT count) {
    return m_device ? m_device->SetVertexShaderConstantI(startRegister, data, count) : D3DERR_INVALIDCALL;
}

// Boolean registers take one BOOL each, so here the count is also the number of array elements.
HRESULT d3dStateManager::SetVertexShaderConstantB(UINT startRegister, const BOOL* data, UINT count) {
    return m_device ? m_device->SetVertexShaderConstantB(startRegister, data, count) : D3DERR_INVALIDCALL;
}

HRESULT d3dStateManager::SetPixelShaderConstantF(UINT startRegister, const float* data, UINT count) {
    return m_device ? m_device->SetPixelShaderConstantF(startRegister, data, count) : D3DERR_INVALIDCALL;
}

HRESULT d3dStateManager::SetPixelShaderConstantI(UINT startRegister, const int* data, UINT count) {
    return m_device ? m_device->SetPixelShaderConstantI(startRegister, data, count) : D3DERR_INVALIDCALL;
}

HRESULT d3dStateManager::SetPixelShaderConstantB(UINT startRegister, const BOOL* data, UINT count) {
    return m_device ? m_device->SetPixelShaderConstantB(startRegister, data, count) : D3DERR_INVALIDCALL;
}

HRESULT d3dStateManager::SetRenderState(D3DRENDERSTATETYPE state, DWORD value) {
    if (!m_device)
        return D3DERR_INVALIDCALL;
    // States past the table have no slot, so they go to the device uncached.
    if (state >= kRenderStates)
        return m_device->SetRenderState(state, value);
    return SetCached(m_renderStates[state], value, [&] { return m_device->SetRenderState(state, value); });
}

HRESULT d3dStateManager::SetTexture(DWORD stage, IDirect3DBaseTexture9* texture) {
    if (!m_device)
        return D3DERR_INVALIDCALL;
    // Vertex texture samplers, for example, start at 257, far above the stages cached here, and
    // are passed on directly.
    if (stage >= m_textures.size())
        return m_device->SetTexture(stage, texture);
    // The cache keeps a bare pointer without a reference; the device itself references a bound
    // texture.
    return SetCached(m_textures[stage], texture, [&] { return m_device->SetTexture(stage, texture); });
}

HRESULT d3dStateManager::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) {
    if (!m_device)
        return D3DERR_INVALIDCALL;
    // Both indices are checked, since either one could run past the table.
    if (stage >= m_stages.size() || type >= kStageTypes)
        return m_device->SetTextureStageState(stage, type, value);
    return SetCached(m_stages[stage][type], value,
                     [&] { return m_device->SetTextureStageState(stage, type, value); });
}

HRESULT d3dStateManager::SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) {
    if (!m_device)
        return D3DERR_INVALIDCALL;
    if (sampler >= m_samplers.size() || type >= kSamplerTypes)
        return m_device->SetSamplerState(sampler, type, value);
    return SetCached(m_samplers[sampler][type], value,
                     [&] { return m_device->SetSamplerState(sampler, type, value); });
}

HRESULT d3dStateManager::SetFVF(DWORD fvf) {
    if (!m_device)
        return D3DERR_INVALIDCALL;
    // On the device an FVF and a vertex declaration replace each other, so setting one forgets the
    // other. Otherwise declaration A, then an FVF, then A again would skip the last call and leave
    // the FVF in force.
    return SetCached(m_fvf, fvf, [&] {
        m_declaration = nullptr;
        return m_device->SetFVF(fvf);
    });
}

HRESULT d3dStateManager::SetVertexDeclaration(IDirect3DVertexDeclaration9* declaration) {
    if (!m_device)
        return D3DERR_INVALIDCALL;
    return SetCached(m_declaration, declaration, [&] {
        m_fvf = 0;
        return m_device->SetVertexDeclaration(declaration);
    });
}

HRESULT d3dStateManager::SetVertexShader(IDirect3DVertexShader9* shader) {
    if (!m_device)
        return D3DERR_INVALIDCALL;
    // Null, which selects the fixed-function pipeline, is cached like any other value.
    return SetCached(m_vertexShader, shader, [&] { return m_device->SetVertexShader(shader); });
}

HRESULT d3dStateManager::SetPixelShader(IDirect3DPixelShader9* shader) {
    if (!m_device)
        return D3DERR_INVALIDCALL;
    return SetCached(m_pixelShader, shader, [&] { return m_device->SetPixelShader(shader); });
}

HRESULT d3dStateManager::SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride) {
    if (!m_device)
        return D3DERR_INVALIDCALL;
    if (stream >= m_streams.size())
        return m_device->SetStreamSource(stream, buffer, offset, stride);
    StreamSource& cached = m_streams[stream];
    // All three values must match: the same buffer at a new offset still has to reach the device.
    if (cached.buffer == buffer && cached.offset == offset && cached.stride == stride)
        return S_OK;
    cached = StreamSource{buffer, offset, stride};
    return m_device->SetStreamSource(stream, buffer, offset, stride);
}

HRESULT d3dStateManager::SetIndices(IDirect3DIndexBuffer9* indices) {
    if (!m_device)
        return D3DERR_INVALIDCALL;
    return SetCached(m_indices, indices, [&] { return m_device->SetIndices(indices); });
}

// Brings device and cache to the same known state. A null device only detaches: the setters then
// refuse, and the old cache contents stay until the next Init.
void d3dStateManager::Init(IDirect3DDevice9* device) {
    m_device = device;
    if (!device)
        return;
    D3DCAPS9 caps{};
    device->GetDeviceCaps(&caps);

    // States that the defaults table does not list are cached as 0 and not sent.
    m_renderStates.fill(0);
    for (const RenderStateDefault& entry : kRenderStateDefaults)
        m_renderStates[entry.state] = entry.value;
    // These two depend on the renderer or the device, so they are written before the loop that
    // sends the listed states.
    m_renderStates[D3DRS_ZENABLE] = D3DZB_TRUE;
    // A reported maximum of 256 is used as it is; one of 1.0 or less is replaced by 64.
    m_renderStates[D3DRS_POINTSIZE_MAX] = FloatToDword(caps.MaxPointSize > 1.0f ? caps.MaxPointSize : 64.0f);
    for (const RenderStateDefault& entry : kRenderStateDefaults)
        device->SetRenderState(entry.state, m_renderStates[entry.state]);

    // Indexed directly by the state type's value, so slots without a listed type stay 0.
    std::array<DWORD, kSamplerTypes> samplerDefaults{};
    for (D3DSAMPLERSTATETYPE type : kSamplerStateTypes)
        samplerDefaults[type] = DefaultSamplerState(type);
    m_samplers.assign(caps.MaxSimultaneousTextures, samplerDefaults);
    for (DWORD sampler = 0; sampler < m_samplers.size(); ++sampler)
        for (D3DSAMPLERSTATETYPE type : kSamplerStateTypes)
            device->SetSamplerState(sampler, type, samplerDefaults[type]);

    m_stages.assign(caps.MaxTextureBlendStages, {});
    for (DWORD stage = 0; stage < m_stages.size(); ++stage)
        for (D3DTEXTURESTAGESTATETYPE type : kTextureStageStateTypes) {
            // The default depends on the stage as well as the type, so it is worked out for each
            // pair.
            m_stages[stage][type] = DefaultTextureStageState(stage, type);
            device->SetTextureStageState(stage, type, m_stages[stage][type]);
        }

    // Only the cache is emptied from here on, with no device calls, so Init expects a device with
    // no textures, shaders, streams or indices bound.
    m_textures.assign(caps.MaxSimultaneousTextures, nullptr);
    m_streams.assign(caps.MaxStreams, StreamSource{});
    m_indices = nullptr;
    m_pixelShader = nullptr;
    m_vertexShader = nullptr;
    m_declaration = nullptr;
    m_fvf = 0;
}

// Reads the cache, not the device; a state past the table gives 0.
DWORD d3dStateManager::GetRenderState(D3DRENDERSTATETYPE state) const {
    return state < kRenderStates ? m_renderStates[state] : 0;
}

// An active effect needs this after a parameter changes inside a pass, or the next draw uses the
// old values.
void d3dStateManager::CommitChanges() {
    if (m_activeEffect)
        m_activeEffect->CommitChanges();
}

// Writes render states, then each sampler's types, then each stage's. SetStates reads in the same
// order, so the two must change together. Textures, shaders and streams are not included.
void d3dStateManager::GetStates(States& states) const {
    states.Values.assign(m_renderStates.begin(), m_renderStates.end());
    for (const auto& sampler : m_samplers)
        states.Values.insert(states.Values.end(), sampler.begin(), sampler.end());
    for (const auto& stage : m_stages)
        states.Values.insert(states.Values.end(), stage.begin(), stage.end());
}

void d3dStateManager::SetStates(const States& states) {
    // An unfilled record, or one taken with other sampler or stage counts, does not fit the tables
    // and is ignored whole.
    const std::size_t size = kRenderStates + m_samplers.size() * kSamplerTypes + m_stages.size() * kStageTypes;
    if (states.Values.size() != size)
        return;
    const DWORD* value = states.Values.data();
    // Goes through the caching setters, so only differing values reach the device. Slots that name
    // no real state normally match on both sides and are skipped.
    for (unsigned state = 0; state < kRenderStates; ++state, ++value)
        SetRenderState(static_cast<D3DRENDERSTATETYPE>(state), *value);
    for (DWORD sampler = 0; sampler < m_samplers.size(); ++sampler)
        for (unsigned type = 0; type < kSamplerTypes; ++type, ++value)
            SetSamplerState(sampler, static_cast<D3DSAMPLERSTATETYPE>(type), *value);
    for (DWORD stage = 0; stage < m_stages.size(); ++stage)
        for (unsigned type = 0; type < kStageTypes; ++type, ++value)
            SetTextureStageState(stage, static_cast<D3DTEXTURESTAGESTATETYPE>(type), *value);
}

// For use after draws that change these bindings behind the cache, such as Direct3D's
// DrawIndexedPrimitiveUP, which leaves stream 0 and the indices null. The next real buffer then
// differs from the cache and is set again.
void d3dStateManager::ForgetStreamZeroAndIndices() {
    if (!m_streams.empty())
        m_streams[0] = StreamSource{};
    m_indices = nullptr;
}

}  // namespace render::d3dRender
