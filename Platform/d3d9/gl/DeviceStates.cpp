// Setting and reading states and bindings. Nothing reaches GL here: each setter records the value
// and marks what has to be sent before the next draw.

#include "Platform/d3d9/gl/Device.h"

namespace d3d9::gl {

namespace {

// The getters for shaders, buffers and the vertex declaration end here. The caller receives its
// own reference and must release it. An empty binding counts as success: *out becomes null and the
// result is D3D_OK, whereas GetRenderTarget and GetDepthStencilSurface answer D3DERR_NOTFOUND.
// Callers name T explicitly, because the bound object has the implementing class's type while out
// points to an interface pointer, and the two would not deduce to one T.
template <class T>
HRESULT Hand(T* object, T** out) {
    if (!out)
        return D3DERR_INVALIDCALL;
    *out = object;
    if (object)
        object->AddRef();
    return D3D_OK;
}

// LightEnable stores this light when an index is switched on or off before SetLight has described
// it. It is a white directional light shining along +Z; the fields not set here stay zero through
// the empty braces, so it has no specular or ambient part.
D3DLIGHT9 DefaultLight() {
    D3DLIGHT9 light{};
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Diffuse = D3DCOLORVALUE{1.0f, 1.0f, 1.0f, 0.0f};
    light.Direction = D3DVECTOR{0.0f, 0.0f, 1.0f};
    return light;
}

}  // namespace

// Translates one changed render state into the group that must be sent again. SetRenderState calls
// it only after the stored value really changed, so repeating a value costs nothing at the next
// draw. Several states share a bit: changing D3DRS_SRCBLEND and then D3DRS_BLENDOP still leaves a
// single kDirtyBlend.
void Device::MarkRenderState(D3DRENDERSTATETYPE state) {
    switch (state) {
    case D3DRS_ALPHABLENDENABLE:
    case D3DRS_SRCBLEND:
    case D3DRS_DESTBLEND:
    case D3DRS_BLENDOP:
    case D3DRS_SEPARATEALPHABLENDENABLE:
    case D3DRS_SRCBLENDALPHA:
    case D3DRS_DESTBLENDALPHA:
    case D3DRS_BLENDOPALPHA:
    case D3DRS_BLENDFACTOR:
        m_dirty |= kDirtyBlend;
        break;
    case D3DRS_COLORWRITEENABLE:
    case D3DRS_COLORWRITEENABLE1:
    case D3DRS_COLORWRITEENABLE2:
    case D3DRS_COLORWRITEENABLE3:
        m_dirty |= kDirtyColorMask;
        break;
    case D3DRS_ZENABLE:
    case D3DRS_ZWRITEENABLE:
    case D3DRS_ZFUNC:
        m_dirty |= kDirtyDepth;
        break;
    case D3DRS_STENCILENABLE:
    case D3DRS_STENCILFAIL:
    case D3DRS_STENCILZFAIL:
    case D3DRS_STENCILPASS:
    case D3DRS_STENCILFUNC:
    case D3DRS_STENCILREF:
    case D3DRS_STENCILMASK:
    case D3DRS_STENCILWRITEMASK:
    case D3DRS_TWOSIDEDSTENCILMODE:
    case D3DRS_CCW_STENCILFAIL:
    case D3DRS_CCW_STENCILZFAIL:
    case D3DRS_CCW_STENCILPASS:
    case D3DRS_CCW_STENCILFUNC:
        m_dirty |= kDirtyStencil;
        break;
    // The scissor switch belongs to the raster group, while the rectangle itself has its own bit,
    // kDirtyScissor, set by SetScissorRect.
    case D3DRS_CULLMODE:
    case D3DRS_FILLMODE:
    case D3DRS_SCISSORTESTENABLE:
    case D3DRS_DEPTHBIAS:
    case D3DRS_SLOPESCALEDEPTHBIAS:
        m_dirty |= kDirtyRaster;
        break;
    // Core-profile OpenGL has no alpha test or fog state of its own, so these states mark
    // kDirtyRasterBlock and not one of the bits for real GL state.
    case D3DRS_ALPHATESTENABLE:
    case D3DRS_ALPHAREF:
    case D3DRS_ALPHAFUNC:
    case D3DRS_FOGENABLE:
    case D3DRS_FOGCOLOR:
    case D3DRS_FOGTABLEMODE:
    case D3DRS_FOGVERTEXMODE:
    case D3DRS_FOGSTART:
    case D3DRS_FOGEND:
    case D3DRS_FOGDENSITY:
    case D3DRS_RANGEFOGENABLE:
        m_dirty |= kDirtyRasterBlock;
        break;
    case D3DRS_LIGHTING:
    case D3DRS_AMBIENT:
    case D3DRS_COLORVERTEX:
    case D3DRS_LOCALVIEWER:
    case D3DRS_NORMALIZENORMALS:
    case D3DRS_DIFFUSEMATERIALSOURCE:
    case D3DRS_SPECULARMATERIALSOURCE:
    case D3DRS_AMBIENTMATERIALSOURCE:
    case D3DRS_EMISSIVEMATERIALSOURCE:
    case D3DRS_SPECULARENABLE:
    case D3DRS_TEXTUREFACTOR:
    case D3DRS_POINTSIZE:
    case D3DRS_POINTSIZE_MIN:
    case D3DRS_POINTSIZE_MAX:
    case D3DRS_POINTSPRITEENABLE:
        m_dirty |= kDirtyFixedBlock;
        break;
    // A state not listed above is still stored and can be read back, but changing it causes
    // nothing to be sent. A newly supported state therefore needs a case here as well as code that
    // uses its value.
    default:
        break;
    }
}

// Makes viewport and scissor cover the whole target with depth range 0 to 1. For a 1024x768 target
// the viewport is 0, 0, 1024, 768 and the scissor's right and bottom are 1024 and 768. The two
// block bits are the ones SetViewport marks too, so every path that changes the viewport must set
// them.
void Device::SetFullViewport(SurfaceImpl& target) {
    m_viewport = D3DVIEWPORT9{0, 0, target.Width(), target.Height(), 0.0f, 1.0f};
    m_scissor = RECT{0, 0, LONG(target.Width()), LONG(target.Height())};
    m_dirty |= kDirtyViewport | kDirtyScissor | kDirtyRasterBlock | kDirtyFixedBlock;
}

// ---- Targets ------------------------------------------------------------------------------------

HRESULT Device::SetRenderTarget(DWORD index, IDirect3DSurface9* renderTarget) {
    LogCall("SetRenderTarget", index, renderTarget);
    SurfaceImpl* surface = AsSurface(renderTarget);
    // Slot 0 can never be emptied, while slots 1 to 3 accept null to unbind. This check is also
    // what makes the dereference of surface for index 0 below valid.
    if (index >= 4 || (index == 0 && !surface) || (surface && !surface->IsRenderTarget()))
        return D3DERR_INVALIDCALL;
    // Binding slot 0 discards the application's viewport and scissor, even when the same surface
    // is bound again. A caller that wants its own values must set them after this call. Slots 1 to
    // 3 leave both alone.
    m_renderTargets[index].Reset(surface);
    if (index == 0)
        SetFullViewport(*surface);
    m_dirty |= kDirtyFramebuffer | kDirtyColorMask | kDirtyDrawCheck;
    return D3D_OK;
}

HRESULT Device::GetRenderTarget(DWORD index, IDirect3DSurface9** renderTarget) {
    if (!renderTarget || index >= 4)
        return D3DERR_INVALIDCALL;
    *renderTarget = m_renderTargets[index].Get();
    // An empty slot, possible for indices 1 to 3, has already written null to the caller's pointer
    // by this point, so the error comes with a defined output.
    if (!*renderTarget)
        return D3DERR_NOTFOUND;
    (*renderTarget)->AddRef();
    return D3D_OK;
}

HRESULT Device::SetDepthStencilSurface(IDirect3DSurface9* depthStencil) {
    LogCall("SetDepthStencilSurface", depthStencil);
    SurfaceImpl* surface = AsSurface(depthStencil);
    // Null is valid here and removes the depth buffer; only a surface that is not a depth surface
    // is refused. Unlike slot 0 of the render targets, binding one leaves viewport and scissor
    // untouched.
    if (surface && !surface->IsDepth())
        return D3DERR_INVALIDCALL;
    m_depthStencil.Reset(surface);
    m_dirty |= kDirtyFramebuffer | kDirtyDrawCheck;
    return D3D_OK;
}

HRESULT Device::GetDepthStencilSurface(IDirect3DSurface9** depthStencil) {
    if (!depthStencil)
        return D3DERR_INVALIDCALL;
    *depthStencil = m_depthStencil.Get();
    if (!*depthStencil)
        return D3DERR_NOTFOUND;
    (*depthStencil)->AddRef();
    return D3D_OK;
}

// ---- Transforms, viewport, material, lights ---------------------------------------------------------

HRESULT Device::SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) {
    LogCall("SetTransform", DWORD(state), matrix);
    if (!matrix)
        return D3DERR_INVALIDCALL;
    // The state value picks the slot by subtraction: D3DTS_TEXTURE0 is 16, so state 18 goes to
    // m_textureTransforms[2], and D3DTS_WORLD is 256, so state 257 goes to m_world[1]. World
    // matrices 260 to 511 pass the last test and succeed without being stored; everything else is
    // an invalid call.
    if (state == D3DTS_VIEW)
        m_view = *matrix;
    else if (state == D3DTS_PROJECTION)
        m_projection = *matrix;
    else if (state >= D3DTS_TEXTURE0 && state <= D3DTS_TEXTURE7)
        m_textureTransforms[state - D3DTS_TEXTURE0] = *matrix;
    else if (state >= D3DTS_WORLD && state <= D3DTS_WORLD3)
        m_world[state - D3DTS_WORLD] = *matrix;
    else if (state < D3DTS_WORLD || state > 511)
        return D3DERR_INVALIDCALL;
    m_dirty |= kDirtyFixedBlock;
    // The projection also feeds the raster block's bit, as a viewport change does; view, world and
    // texture matrices mark the fixed block alone.
    if (state == D3DTS_PROJECTION)
        m_dirty |= kDirtyRasterBlock;
    return D3D_OK;
}

HRESULT Device::GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) {
    if (!matrix)
        return D3DERR_INVALIDCALL;
    // Follows the same ranges as SetTransform. World matrices 260 to 511 have no storage, so they
    // read back as identity whatever was set.
    if (state == D3DTS_VIEW)
        *matrix = m_view;
    else if (state == D3DTS_PROJECTION)
        *matrix = m_projection;
    else if (state >= D3DTS_TEXTURE0 && state <= D3DTS_TEXTURE7)
        *matrix = m_textureTransforms[state - D3DTS_TEXTURE0];
    else if (state >= D3DTS_WORLD && state <= D3DTS_WORLD3)
        *matrix = m_world[state - D3DTS_WORLD];
    else if (state >= D3DTS_WORLD && state <= 511)
        *matrix = IdentityMatrix();
    else
        return D3DERR_INVALIDCALL;
    return D3D_OK;
}

// Reads the current matrix, puts the given one on its left and stores the product through
// SetTransform, which does the marking. With row vectors the given matrix therefore acts first and
// the old one second. GetTransform also serves as the range check, so an unknown state fails
// before current is used.
HRESULT Device::MultiplyTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) {
    D3DMATRIX current;
    if (!matrix || FAILED(GetTransform(state, &current)))
        return D3DERR_INVALIDCALL;
    D3DMATRIX product = Multiply(*matrix, current);
    return SetTransform(state, &product);
}

// A viewport must lie wholly within render target 0 and keep 0 <= MinZ <= MaxZ <= 1; a failed call
// leaves the old one in force. With X = 4294967295 and Width = 2, a 32-bit sum would wrap to 1 and
// pass, while the 64-bit sum is 4294967297 and is refused. The scissor is not adjusted.
HRESULT Device::SetViewport(const D3DVIEWPORT9* viewport) {
    LogCall("SetViewport", viewport);
    SurfaceImpl* target = m_renderTargets[0].Get();
    // In 64 bits: a corner far out must not wrap back inside.
    if (!viewport || !target || std::uint64_t(viewport->X) + viewport->Width > target->Width() ||
        std::uint64_t(viewport->Y) + viewport->Height > target->Height() || viewport->MinZ < 0.0f ||
        viewport->MaxZ > 1.0f || viewport->MinZ > viewport->MaxZ)
        return D3DERR_INVALIDCALL;
    m_viewport = *viewport;
    m_dirty |= kDirtyViewport | kDirtyRasterBlock | kDirtyFixedBlock;
    return D3D_OK;
}

HRESULT Device::GetViewport(D3DVIEWPORT9* viewport) {
    if (!viewport)
        return D3DERR_INVALIDCALL;
    *viewport = m_viewport;
    return D3D_OK;
}

HRESULT Device::SetMaterial(const D3DMATERIAL9* material) {
    LogCall("SetMaterial", material);
    if (!material)
        return D3DERR_INVALIDCALL;
    m_material = *material;
    m_dirty |= kDirtyFixedBlock;
    return D3D_OK;
}

HRESULT Device::GetMaterial(D3DMATERIAL9* material) {
    if (!material)
        return D3DERR_INVALIDCALL;
    *material = m_material;
    return D3D_OK;
}

// Any index is accepted and gets an entry on first use. For an existing entry only the description
// is replaced, so a light that was enabled stays enabled.
HRESULT Device::SetLight(DWORD index, const D3DLIGHT9* light) {
    LogCall("SetLight", index, light);
    if (!light || light->Type < D3DLIGHT_POINT || light->Type > D3DLIGHT_DIRECTIONAL)
        return D3DERR_INVALIDCALL;
    m_lights[index].light = *light;
    m_dirty |= kDirtyFixedBlock;
    return D3D_OK;
}

// Looks up with find and not with operator[], so that asking about an unknown light does not
// create one.
HRESULT Device::GetLight(DWORD index, D3DLIGHT9* light) {
    auto found = m_lights.find(index);
    if (!light || found == m_lights.end())
        return D3DERR_INVALIDCALL;
    *light = found->second.light;
    return D3D_OK;
}

HRESULT Device::LightEnable(DWORD index, BOOL enable) {
    LogCall("LightEnable", index, enable);
    auto found = m_lights.find(index);
    if (found == m_lights.end())
        found = m_lights.emplace(index, LightSlot{DefaultLight(), false}).first;
    found->second.enabled = enable != FALSE;
    m_dirty |= kDirtyFixedBlock;
    return D3D_OK;
}

HRESULT Device::GetLightEnable(DWORD index, BOOL* enable) {
    auto found = m_lights.find(index);
    if (!enable || found == m_lights.end())
        return D3DERR_INVALIDCALL;
    *enable = found->second.enabled ? TRUE : FALSE;
    return D3D_OK;
}

// ---- Render, texture-stage and sampler states ----------------------------------------------------

HRESULT Device::SetRenderState(D3DRENDERSTATETYPE state, DWORD value) {
    LogCall("SetRenderState", DWORD(state), value);
    // The state number indexes m_renderStates directly, so this bound protects the array in the
    // setter as it does in the getter.
    if (state >= kRenderStateSlots)
        return D3DERR_INVALIDCALL;
    if (m_renderStates[state] != value) {
        m_renderStates[state] = value;
        MarkRenderState(state);
    }
    return D3D_OK;
}

HRESULT Device::GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) {
    if (!value || state >= kRenderStateSlots)
        return D3DERR_INVALIDCALL;
    *value = m_renderStates[state];
    return D3D_OK;
}

HRESULT Device::GetTexture(DWORD stage, IDirect3DBaseTexture9** texture) {
    if (!texture)
        return D3DERR_INVALIDCALL;
    *texture = nullptr;
    // Stages from kSamplerStages up to 260 succeed with null, the value just stored, so a caller
    // that probes them sees an empty slot and no error.
    if (stage >= kSamplerStages)
        return stage <= 260 ? D3D_OK : D3DERR_INVALIDCALL;  // displacement and vertex samplers: never bound
    if (TextureBase* bound = m_textures[stage].Get()) {
        *texture = bound->Interface();
        (*texture)->AddRef();
    }
    return D3D_OK;
}

HRESULT Device::SetTexture(DWORD stage, IDirect3DBaseTexture9* texture) {
    LogCall("SetTexture", stage, texture);
    // A texture set on a stage from kSamplerStages up to 260 is accepted and dropped: no reference
    // is taken and nothing is marked.
    if (stage >= kSamplerStages)
        return stage <= 260 ? D3D_OK : D3DERR_INVALIDCALL;
    TextureBase* bound = AsTexture(texture);
    if (bound == m_textures[stage].Get())
        return D3D_OK;
    m_textures[stage].Reset(bound);
    // One bit for each stage, so only changed units need rebinding: stage 3 sets 0x8. The bound
    // check above keeps the shift in range. Stages 0 and 1 also mark the fixed block; later stages
    // set just their own bit.
    m_dirtyTextures |= 1u << stage;
    if (stage < 2)
        m_dirty |= kDirtyFixedBlock;
    return D3D_OK;
}

HRESULT Device::GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) {
    // The type is used directly as an array index. The highest stage state in Direct3D 9,
    // D3DTSS_CONSTANT, is 32, hence the limit of 33.
    if (!value || stage >= kTextureStages || type >= 33)
        return D3DERR_INVALIDCALL;
    *value = m_stageStates[stage][type];
    return D3D_OK;
}

HRESULT Device::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) {
    LogCall("SetTextureStageState", stage, DWORD(type), value);
    if (stage >= kTextureStages || type >= 33)
        return D3DERR_INVALIDCALL;
    if (m_stageStates[stage][type] == value)
        return D3D_OK;
    m_stageStates[stage][type] = value;
    // As in SetTexture, only the first two stages mark the fixed block. A change on a later stage
    // is stored for GetTextureStageState and marks nothing.
    if (stage < 2)
        m_dirty |= kDirtyFixedBlock;
    return D3D_OK;
}

HRESULT Device::GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value) {
    // Stricter than the setter: a sampler at or above kSamplerStages is an error here, while
    // SetSamplerState accepts numbers up to 260.
    if (!value || sampler >= kSamplerStages || type < D3DSAMP_ADDRESSU || type > D3DSAMP_DMAPOFFSET)
        return D3DERR_INVALIDCALL;
    *value = m_samplerStates[sampler][type];
    return D3D_OK;
}

HRESULT Device::SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) {
    LogCall("SetSamplerState", sampler, DWORD(type), value);
    // The type is checked before the sampler number, so a bad type fails even on a sampler whose
    // settings would only be ignored. Valid types run from 1 to 13 and index the row directly.
    if (type < D3DSAMP_ADDRESSU || type > D3DSAMP_DMAPOFFSET)
        return D3DERR_INVALIDCALL;
    if (sampler >= kSamplerStages)
        return sampler <= 260 ? D3D_OK : D3DERR_INVALIDCALL;
    if (m_samplerStates[sampler][type] != value) {
        m_samplerStates[sampler][type] = value;
        // Sampler settings are tracked apart from the texture binding, in their own mask: changing
        // a filter on sampler 2 sets 0x4 here and leaves m_dirtyTextures alone.
        m_dirtySamplers |= 1u << sampler;
    }
    return D3D_OK;
}

HRESULT Device::SetScissorRect(const RECT* rect) {
    LogCall("SetScissorRect", rect);
    // Only negative corners and inverted rectangles are refused. An empty one such as 10, 10, 10,
    // 10 is valid, and the rectangle is not compared with the render target's size.
    if (!rect || rect->left < 0 || rect->top < 0 || rect->right < rect->left || rect->bottom < rect->top)
        return D3DERR_INVALIDCALL;
    m_scissor = *rect;
    m_dirty |= kDirtyScissor;
    return D3D_OK;
}

HRESULT Device::GetScissorRect(RECT* rect) {
    if (!rect)
        return D3DERR_INVALIDCALL;
    *rect = m_scissor;
    return D3D_OK;
}

HRESULT Device::SetNPatchMode(float segments) {
    m_nPatchSegments = segments;
    return D3D_OK;
}

// ---- Vertex input, shaders, constants --------------------------------------------------------------

HRESULT Device::SetVertexDeclaration(IDirect3DVertexDeclaration9* declaration) {
    LogCall("SetVertexDeclaration", declaration);
    // A declaration and an FVF code replace each other. Clearing m_fvf makes GetFVF return 0 as
    // long as an explicit declaration is in use.
    UseDeclaration(AsDeclaration(declaration));
    m_fvf = 0;
    return D3D_OK;
}

void Device::UseDeclaration(VertexDeclaration* declaration) {
    // Declarations do not change, and one stays alive while bound: the same one keeps its layout.
    if (declaration == m_declaration.Get())
        return;
    // The fixed block is marked along with the layout, so a new declaration refreshes it even when
    // no render state changed. Both SetVertexDeclaration and SetFVF come through here, which keeps
    // these bits in one place.
    m_declaration.Reset(declaration);
    m_dirty |= kDirtyVertexLayout | kDirtyFixedBlock | kDirtyDrawCheck;
}

HRESULT Device::GetVertexDeclaration(IDirect3DVertexDeclaration9** declaration) {
    return Hand<IDirect3DVertexDeclaration9>(m_declaration.Get(), declaration);
}

HRESULT Device::SetFVF(DWORD fvf) {
    LogCall("SetFVF", fvf);
    VertexDeclaration* declaration = nullptr;
    // An FVF code is turned into a declaration, so drawing deals with one kind of vertex
    // description. Code 0 unbinds the declaration. A code that yields no declaration fails before
    // anything changes, leaving the earlier declaration and m_fvf in step.
    if (fvf != 0) {
        declaration = DeclarationForFvf(fvf);
        if (!declaration)
            return D3DERR_INVALIDCALL;
    }
    UseDeclaration(declaration);
    m_fvf = fvf;
    return D3D_OK;
}

HRESULT Device::GetFVF(DWORD* fvf) {
    if (!fvf)
        return D3DERR_INVALIDCALL;
    *fvf = m_fvf;
    return D3D_OK;
}

HRESULT Device::SetVertexShader(IDirect3DVertexShader9* shader) {
    LogCall("SetVertexShader", shader);
    if (AsVertexShader(shader) != m_vertexShader.Get()) {
        m_vertexShader.Reset(AsVertexShader(shader));
        // m_pairProgram depends on both shaders, so changing either one, here or in
        // SetPixelShader, must drop it; otherwise a draw could go on with the program of the
        // previous pair. Setting the same shader again keeps it.
        m_pairProgram = nullptr;
        m_dirty |= kDirtyDrawCheck;
    }
    return D3D_OK;
}

HRESULT Device::GetVertexShader(IDirect3DVertexShader9** shader) {
    return Hand<IDirect3DVertexShader9>(m_vertexShader.Get(), shader);
}

HRESULT Device::SetPixelShader(IDirect3DPixelShader9* shader) {
    LogCall("SetPixelShader", shader);
    if (AsPixelShader(shader) != m_pixelShader.Get()) {
        m_pixelShader.Reset(AsPixelShader(shader));
        m_pairProgram = nullptr;
        m_dirty |= kDirtyDrawCheck;
    }
    return D3D_OK;
}

HRESULT Device::GetPixelShader(IDirect3DPixelShader9** shader) {
    return Hand<IDirect3DPixelShader9>(m_pixelShader.Get(), shader);
}

// The twelve constant calls hand their arguments to one store for each shader stage and type, and
// return its result unchanged. They set no bit in m_dirty and write no log entry.
HRESULT Device::SetVertexShaderConstantF(UINT start, const float* data, UINT count) {
    return m_vsConstantsF.Set(start, data, count);
}
HRESULT Device::GetVertexShaderConstantF(UINT start, float* data, UINT count) {
    return m_vsConstantsF.Get(start, data, count);
}
HRESULT Device::SetVertexShaderConstantI(UINT start, const int* data, UINT count) {
    return m_vsConstantsI.Set(start, data, count);
}
HRESULT Device::GetVertexShaderConstantI(UINT start, int* data, UINT count) {
    return m_vsConstantsI.Get(start, data, count);
}
HRESULT Device::SetVertexShaderConstantB(UINT start, const BOOL* data, UINT count) {
    return m_vsConstantsB.Set(start, data, count);
}
HRESULT Device::GetVertexShaderConstantB(UINT start, BOOL* data, UINT count) {
    return m_vsConstantsB.Get(start, data, count);
}
HRESULT Device::SetPixelShaderConstantF(UINT start, const float* data, UINT count) {
    return m_psConstantsF.Set(start, data, count);
}
HRESULT Device::GetPixelShaderConstantF(UINT start, float* data, UINT count) {
    return m_psConstantsF.Get(start, data, count);
}
HRESULT Device::SetPixelShaderConstantI(UINT start, const int* data, UINT count) {
    return m_psConstantsI.Set(start, data, count);
}
HRESULT Device::GetPixelShaderConstantI(UINT start, int* data, UINT count) {
    return m_psConstantsI.Get(start, data, count);
}
HRESULT Device::SetPixelShaderConstantB(UINT start, const BOOL* data, UINT count) {
    return m_psConstantsB.Set(start, data, count);
}
HRESULT Device::GetPixelShaderConstantB(UINT start, BOOL* data, UINT count) {
    return m_psConstantsB.Get(start, data, count);
}

HRESULT Device::SetUniformF(UniformId id, const float* data, UINT count) {
    // Id 0 is reserved as invalid. Null data is allowed only with count 0, so an empty update
    // succeeds.
    if (id == 0 || (!data && count))
        return D3DERR_INVALIDCALL;
    m_uniforms.SetFloats(id, data, count);
    return D3D_OK;
}

HRESULT Device::SetUniformI(UniformId id, const int* data, UINT count) {
    if (id == 0 || (!data && count))
        return D3DERR_INVALIDCALL;
    m_uniforms.SetInts(id, data, count);
    return D3D_OK;
}

// ---- Streams and indices --------------------------------------------------------------------------

HRESULT Device::SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride) {
    LogCall("SetStreamSource", stream, buffer, offset, stride);
    if (stream >= 16)
        return D3DERR_INVALIDCALL;
    Stream& bound = m_streams[stream];
    VertexBuffer* vertices = AsVertexBuffer(buffer);
    // All three values must match for the call to be skipped: the same buffer with a new offset is
    // a real change. The stream's frequency is not part of this and survives a new buffer.
    if (vertices == bound.buffer.Get() && offset == bound.offset && stride == bound.stride)
        return D3D_OK;
    bound.buffer.Reset(vertices);
    bound.offset = offset;
    bound.stride = stride;
    m_dirty |= kDirtyStreams | kDirtyDrawCheck;
    return D3D_OK;
}

HRESULT Device::GetStreamSource(UINT stream, IDirect3DVertexBuffer9** buffer, UINT* offset, UINT* stride) {
    // Offset and stride pointers are required up front, while the buffer pointer is checked by
    // Hand at the end. For an unbound stream the buffer comes back as null with D3D_OK.
    if (stream >= 16 || !offset || !stride)
        return D3DERR_INVALIDCALL;
    *offset = m_streams[stream].offset;
    *stride = m_streams[stream].stride;
    return Hand<IDirect3DVertexBuffer9>(m_streams[stream].buffer.Get(), buffer);
}

HRESULT Device::SetStreamSourceFreq(UINT stream, UINT setting) {
    LogCall("SetStreamSourceFreq", stream, setting);
    // The top two bits are flags and the lower 30 hold a count, which must not be 0.
    // D3DSTREAMSOURCE_INDEXEDDATA | 100 is valid on stream 0, D3DSTREAMSOURCE_INSTANCEDATA | 1
    // only on streams 1 to 15, and both flags together never.
    bool indexed = (setting & D3DSTREAMSOURCE_INDEXEDDATA) != 0, instance = (setting & D3DSTREAMSOURCE_INSTANCEDATA) != 0;
    if (stream >= 16 || (indexed && instance) || (stream == 0 && instance) || (setting & 0x3FFFFFFF) == 0)
        return D3DERR_INVALIDCALL;
    m_streams[stream].frequency = setting;
    m_dirty |= kDirtyStreams;
    return D3D_OK;
}

HRESULT Device::GetStreamSourceFreq(UINT stream, UINT* setting) {
    if (stream >= 16 || !setting)
        return D3DERR_INVALIDCALL;
    *setting = m_streams[stream].frequency;
    return D3D_OK;
}

HRESULT Device::SetIndices(IDirect3DIndexBuffer9* indexData) {
    LogCall("SetIndices", indexData);
    // Sets no dirty bit, unlike the vertex streams, so code that uses m_indices cannot rely on
    // m_dirty to learn that the buffer changed.
    m_indices.Reset(AsIndexBuffer(indexData));
    return D3D_OK;
}

HRESULT Device::GetIndices(IDirect3DIndexBuffer9** indexData) {
    return Hand<IDirect3DIndexBuffer9>(m_indices.Get(), indexData);
}

}  // namespace d3d9::gl
