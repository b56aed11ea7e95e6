// Resource creation and copies between resources.

#include <algorithm>
#include <cstring>
#include <new>

#include "Platform/d3d9/Formats.h"
#include "Platform/d3d9/gl/Device.h"
#include "Platform/d3d9/gl/Direct3D.h"

namespace d3d9::gl {

namespace {

// A new shader object compiled from GLSL, handed out through its interface.
template <class Shader, class Interface>
HRESULT CompileShader(Device& device, const char* source, Interface** shader, std::string* log) {
    // Both pointers must be given, while a null log gets past this check. Once it succeeds the out
    // pointer is cleared, so a failed compile leaves null behind and not an old value.
    if (!source || !shader)
        return D3DERR_INVALIDCALL;
    *shader = nullptr;
    auto* created = new Shader(device);
    // The log goes straight to Compile, so the caller can read why the source was rejected. A
    // rejected object is given up through Release, not delete, and nothing reaches the caller.
    if (!created->Compile(source, log)) {
        created->Release();
        return E_FAIL;
    }
    *shader = created;
    return D3D_OK;
}

// Buffer contents start as zeros. A failed allocation becomes a false return, which MakeBuffer
// turns into E_OUTOFMEMORY, so no exception crosses the COM interface.
bool Allocate(UINT bytes, std::vector<BYTE>* data) {
    try {
        data->assign(bytes, 0);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// Storage of CPU copies that cannot be had is reported, not thrown across the interface.
std::unique_ptr<Storage> MakeStorage(StorageKind kind, D3DFORMAT format, UINT width, UINT height, UINT depth,
                                     UINT levels, DWORD usage, D3DPOOL pool, bool lockable) {
    // Null here means that ordinary memory ran out. A storage that was built but whose Ok() is
    // false is a separate failure, and callers report the two differently: E_OUTOFMEMORY for null,
    // D3DERR_OUTOFVIDEOMEMORY for not Ok.
    try {
        return std::make_unique<Storage>(kind, format, width, height, depth, levels, usage, pool, lockable);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// Empty and inverted rectangles are refused too: for a 64x64 surface {0,0,64,64} passes,
// {0,0,65,64} is too wide and {10,0,10,5} has no columns. The casts to UINT cannot wrap, because
// by then left and top are at least 0 and right and bottom are greater.
bool RectInside(const RECT& rect, UINT width, UINT height) {
    return rect.left >= 0 && rect.top >= 0 && rect.left < rect.right && rect.top < rect.bottom &&
           UINT(rect.right) <= width && UINT(rect.bottom) <= height;
}

}  // namespace

// Shared gate for MakeTexture and MakeSurface. The lost-device test is last, so a request with bad
// arguments gets D3DERR_INVALIDCALL even while the device is lost, and only the default pool is
// turned away for being lost.
HRESULT Device::CheckResourceFormat(DWORD usage, D3DRESOURCETYPE type, D3DFORMAT format, D3DPOOL pool) {
    if (pool > D3DPOOL_SCRATCH)
        return D3DERR_INVALIDCALL;
    bool target = (usage & (D3DUSAGE_RENDERTARGET | D3DUSAGE_DEPTHSTENCIL)) != 0;
    if (target && pool != D3DPOOL_DEFAULT)
        return D3DERR_INVALIDCALL;
    // Dynamic usage is accepted in the default and system memory pools, which leaves managed and
    // scratch refused.
    if ((usage & D3DUSAGE_DYNAMIC) && pool != D3DPOOL_DEFAULT && pool != D3DPOOL_SYSTEMMEM)
        return D3DERR_INVALIDCALL;
    // Only the two target bits of usage are passed on, so flags such as dynamic or automatic
    // mipmaps have no influence on the answer from CheckFormat.
    if (IsFormatRefused(format) || FAILED(CheckFormat(usage & (D3DUSAGE_RENDERTARGET | D3DUSAGE_DEPTHSTENCIL), type,
                                                      format)))
        return D3DERR_INVALIDCALL;
    if (pool == D3DPOOL_DEFAULT && IsLost())
        return D3DERR_DEVICELOST;
    return D3D_OK;
}

// Common path of the three texture creators. The kind picks the D3D resource type and the size
// limit, T the class that takes over the storage. The result is assigned only after every check
// has passed, so it stays null on failure.
template <class T>
HRESULT Device::MakeTexture(StorageKind kind, UINT width, UINT height, UINT depth, UINT levels, DWORD usage,
                            D3DFORMAT format, D3DPOOL pool, T** result) {
    if (!result)
        return D3DERR_INVALIDCALL;
    *result = nullptr;
    D3DRESOURCETYPE type = kind == StorageKind::Volume ? D3DRTYPE_VOLUMETEXTURE
                           : kind == StorageKind::Cube ? D3DRTYPE_CUBETEXTURE
                                                       : D3DRTYPE_TEXTURE;
    HRESULT hr = CheckResourceFormat(usage, type, format, pool);
    if (FAILED(hr))
        return hr;
    // One limit serves all three dimensions. Plain and cube textures arrive with a depth of 1, so
    // the depth test matters only for volumes.
    UINT limit = kind == StorageKind::Volume ? m_caps.MaxVolumeExtent : m_caps.MaxTextureWidth;
    if (width == 0 || height == 0 || depth == 0 || width > limit || height > limit || depth > limit)
        return D3DERR_INVALIDCALL;
    // A cube passes its edge for both width and height, so this chain length is the same whichever
    // of the two is used.
    UINT chain = FullMipCount(width, kind == StorageKind::Cube ? width : height, depth);
    bool autoGen = (usage & D3DUSAGE_AUTOGENMIPMAP) != 0;
    if (autoGen && levels > 1)
        return D3DERR_INVALIDCALL;
    // Zero asks for the whole chain. With automatic mipmaps the texture shows one level while its
    // storage still gets the full chain: if chain is 9, levels 0 becomes 9 normally, but with
    // autoGen levels is 1 and MakeStorage is given 9.
    if (levels == 0 || autoGen)
        levels = autoGen ? 1 : chain;
    if (levels > chain)
        return D3DERR_INVALIDCALL;
    // Default pool textures can be locked only when dynamic; those in the other pools always can.
    bool lockable = pool != D3DPOOL_DEFAULT || (usage & D3DUSAGE_DYNAMIC);
    auto storage = MakeStorage(kind, format, width, height, depth, autoGen ? chain : levels, usage, pool, lockable);
    if (!storage)
        return E_OUTOFMEMORY;
    if (!storage->Ok())
        return D3DERR_OUTOFVIDEOMEMORY;
    *result = new T(*this, std::move(storage), levels);
    return D3D_OK;
}

HRESULT Device::CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                              IDirect3DTexture9** texture, HANDLE*) {
    // The template needs a pointer to the concrete class, which a pointer to the interface pointer
    // cannot stand in for, hence the local. It stays null when MakeTexture fails, so the caller's
    // pointer is cleared as well.
    Texture2D* created = nullptr;
    HRESULT hr = MakeTexture(StorageKind::Plain, width, height, 1, levels, usage, format, pool, &created);
    if (texture)
        *texture = created;
    return hr;
}

HRESULT Device::CreateVolumeTexture(UINT width, UINT height, UINT depth, UINT levels, DWORD usage, D3DFORMAT format,
                                    D3DPOOL pool, IDirect3DVolumeTexture9** texture, HANDLE*) {
    VolumeTexture* created = nullptr;
    HRESULT hr = MakeTexture(StorageKind::Volume, width, height, depth, levels, usage, format, pool, &created);
    if (texture)
        *texture = created;
    return hr;
}

HRESULT Device::CreateCubeTexture(UINT edgeLength, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                  IDirect3DCubeTexture9** texture, HANDLE*) {
    // The edge length is passed as both width and height, so a cube is square by construction.
    CubeTexture* created = nullptr;
    HRESULT hr = MakeTexture(StorageKind::Cube, edgeLength, edgeLength, 1, levels, usage, format, pool, &created);
    if (texture)
        *texture = created;
    return hr;
}

// Common path of vertex and index buffers. Detail is the FVF for one and the index format for the
// other; each caller works out its own test beforehand and hands over the verdict as valid.
template <class T, class Detail>
HRESULT Device::MakeBuffer(UINT length, DWORD usage, D3DPOOL pool, Detail detail, bool valid, T** buffer) {
    if (!buffer)
        return D3DERR_INVALIDCALL;
    *buffer = nullptr;
    if (!valid || length == 0 || pool > D3DPOOL_SCRATCH || (usage & (D3DUSAGE_RENDERTARGET | D3DUSAGE_DEPTHSTENCIL)))
        return D3DERR_INVALIDCALL;
    if (pool == D3DPOOL_DEFAULT && IsLost())
        return D3DERR_DEVICELOST;
    std::vector<BYTE> data;
    if (!Allocate(length, &data))
        return E_OUTOFMEMORY;
    // The zeroed bytes are moved into the buffer, not copied. The buffer can still fail in its
    // constructor, which shows only through Ok(), so that must be asked before the object is
    // handed out.
    auto* created = new T(*this, std::move(data), usage, detail, pool);
    if (!created->Ok()) {
        created->Release();
        return D3DERR_OUTOFVIDEOMEMORY;
    }
    *buffer = created;
    return D3D_OK;
}

HRESULT Device::CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool, IDirect3DVertexBuffer9** buffer,
                                   HANDLE*) {
    VertexBuffer* created = nullptr;
    // An FVF of 0 sets no minimum length. Otherwise the buffer must hold at least one vertex: with
    // a stride of 16, a length of 12 is refused and 16 is accepted.
    HRESULT hr = MakeBuffer(length, usage, pool, fvf, !fvf || length >= FvfStride(fvf), &created);
    if (buffer)
        *buffer = created;
    return hr;
}

HRESULT Device::CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                  IDirect3DIndexBuffer9** buffer, HANDLE*) {
    IndexBuffer* created = nullptr;
    HRESULT hr =
        MakeBuffer(length, usage, pool, format, format == D3DFMT_INDEX16 || format == D3DFMT_INDEX32, &created);
    if (buffer)
        *buffer = created;
    return hr;
}

// Common path of render targets, depth surfaces and plain surfaces: a storage with a single level,
// wrapped in a StandaloneSurface. Whether it can be locked is decided by the caller, since each
// kind has its own rule.
HRESULT Device::MakeSurface(UINT width, UINT height, D3DFORMAT format, DWORD usage, D3DPOOL pool, bool lockable,
                            IDirect3DSurface9** surface) {
    if (!surface)
        return D3DERR_INVALIDCALL;
    *surface = nullptr;
    HRESULT hr = CheckResourceFormat(usage, D3DRTYPE_SURFACE, format, pool);
    if (FAILED(hr))
        return hr;
    if (width == 0 || height == 0 || width > m_caps.MaxTextureWidth || height > m_caps.MaxTextureHeight)
        return D3DERR_INVALIDCALL;
    auto storage = MakeStorage(StorageKind::Plain, format, width, height, 1, 1, usage, pool, lockable);
    if (!storage)
        return E_OUTOFMEMORY;
    if (!storage->Ok())
        return D3DERR_OUTOFVIDEOMEMORY;
    *surface = new StandaloneSurface(*this, std::move(storage), nullptr, false);
    return D3D_OK;
}

HRESULT Device::CreateRenderTarget(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE multiSample, DWORD,
                                   BOOL lockable, IDirect3DSurface9** surface, HANDLE*) {
    if (multiSample != D3DMULTISAMPLE_NONE)
        return D3DERR_INVALIDCALL;
    return MakeSurface(width, height, format, D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT, lockable != FALSE, surface);
}

HRESULT Device::CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE multiSample,
                                          DWORD, BOOL, IDirect3DSurface9** surface, HANDLE*) {
    if (multiSample != D3DMULTISAMPLE_NONE)
        return D3DERR_INVALIDCALL;
    // Whether a depth surface can be locked follows from its format, not from an argument. A
    // format without an entry simply gives false here; the verdict on the format is left to
    // MakeSurface.
    const GlFormat* gl = FindGlFormat(format);
    bool lockable = gl && (gl->support & kSupportLockable);
    return MakeSurface(width, height, format, D3DUSAGE_DEPTHSTENCIL, D3DPOOL_DEFAULT, lockable, surface);
}

HRESULT Device::CreateOffscreenPlainSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
                                            IDirect3DSurface9** surface, HANDLE*) {
    // The managed pool is refused here because the checks in MakeSurface would let it through.
    if (pool == D3DPOOL_MANAGED)
        return D3DERR_INVALIDCALL;
    return MakeSurface(width, height, format, 0, pool, true, surface);
}

HRESULT Device::UpdateTexture(IDirect3DBaseTexture9* source, IDirect3DBaseTexture9* destination) {
    TextureBase* from = AsTexture(source);
    TextureBase* to = AsTexture(destination);
    // The converted pointers are tested first, so GetType and Pool are called only once both are
    // known to be textures. The copy goes one way, from system memory to the default pool.
    if (!from || !to || source->GetType() != destination->GetType() || from->Pool() != D3DPOOL_SYSTEMMEM ||
        to->Pool() != D3DPOOL_DEFAULT)
        return D3DERR_INVALIDCALL;
    if (IsLost() || to->IsLost())
        return D3DERR_DEVICELOST;
    Storage& src = from->GetStorage();
    Storage& dst = to->GetStorage();
    if (src.Format() != dst.Format() || from->VisibleLevels() < to->VisibleLevels())
        return D3DERR_INVALIDCALL;
    // A source with more levels skips its largest ones.
    UINT skip = from->VisibleLevels() - to->VisibleLevels();
    // The first source level used must match the destination's top level. For example, a 256x256
    // source with 9 levels and a 64x64 destination with 7 give a skip of 2, and source level 2 is
    // 64x64. The earlier test on level counts keeps the subtraction from wrapping.
    if (src.Width(skip) != dst.Width(0) || src.Height(skip) != dst.Height(0) || src.Depth(skip) != dst.Depth(0))
        return D3DERR_INVALIDCALL;
    UINT faces = dst.Kind() == StorageKind::Cube ? 6 : 1;
    for (UINT level = 0; level < to->VisibleLevels(); ++level)
        for (UINT face = 0; face < faces; ++face) {
            // The two sides need separate subresource indices, because the source level is shifted
            // by skip and their level counts may differ.
            UINT sub = dst.Subresource(level, face);
            dst.Write(sub, dst.Whole(sub), src.CpuData(src.Subresource(level + skip, face)));
        }
    // This has to follow the copy, as the smaller levels are made from the level just written.
    if (dst.Usage() & D3DUSAGE_AUTOGENMIPMAP)
        dst.GenerateMips();
    return D3D_OK;
}

HRESULT Device::UpdateSurface(IDirect3DSurface9* source, const RECT* sourceRect, IDirect3DSurface9* destination,
                              const win32::POINT* destPoint) {
    SurfaceImpl* from = AsSurface(source);
    SurfaceImpl* to = AsSurface(destination);
    // Testing only the source for depth is enough, since the formats have already been found
    // equal.
    if (!from || !to || from->GetStorage().Pool() != D3DPOOL_SYSTEMMEM || to->GetStorage().Pool() != D3DPOOL_DEFAULT ||
        from->Format() != to->Format() || from->IsDepth())
        return D3DERR_INVALIDCALL;
    RECT s = sourceRect ? *sourceRect : RECT{0, 0, LONG(from->Width()), LONG(from->Height())};
    if (!RectInside(s, from->Width(), from->Height()))
        return D3DERR_INVALIDCALL;
    win32::POINT at = destPoint ? *destPoint : win32::POINT{s.left, s.top};
    // A point far outside is refused before the rectangle at it is computed, which would overflow.
    if (at.x < 0 || at.y < 0 || at.x > LONG(to->Width()) || at.y > LONG(to->Height()))
        return D3DERR_INVALIDCALL;
    RECT d{at.x, at.y, at.x + (s.right - s.left), at.y + (s.bottom - s.top)};
    // A point exactly on the right or bottom edge gets past the test above but fails here, because
    // the rectangle has at least one row and column. Likewise 8 columns at x 60 end at 68 and do
    // not fit a width of 64.
    if (!RectInside(d, to->Width(), to->Height()))
        return D3DERR_INVALIDCALL;
    Storage& dst = to->GetStorage();
    FormatLayout layout;
    GetFormatLayout(dst.Format(), &layout);
    // Compressed copies go by whole blocks (or to the edges).
    auto aligned = [&](LONG start, LONG end, UINT size) {
        // For a size of 10, the range 4 to 10 passes because it ends at the edge, while 4 to 6
        // cuts a block and fails.
        return start % 4 == 0 && (end % 4 == 0 || UINT(end) == size);
    };
    // Source and destination must both pass, so a partial block from the source's edge can only
    // land on the destination's edge.
    if (layout.compressed && !(aligned(s.left, s.right, from->Width()) && aligned(s.top, s.bottom, from->Height()) &&
                               aligned(d.left, d.right, to->Width()) && aligned(d.top, d.bottom, to->Height())))
        return D3DERR_INVALIDCALL;
    if (IsLost() || to->BindOwner().IsLost())
        return D3DERR_DEVICELOST;
    Region region;
    RegionFromRect(s, &region);  // inside the source: checked above
    dst.WriteGlFrom(to->Sub(), UINT(d.left), UINT(d.top), from->GetStorage(), from->Sub(), region);
    return D3D_OK;
}

HRESULT Device::GetRenderTargetData(IDirect3DSurface9* renderTarget, IDirect3DSurface9* destSurface) {
    SurfaceImpl* from = AsSurface(renderTarget);
    SurfaceImpl* to = AsSurface(destSurface);
    // Equal formats and sizes are required because the read goes straight into the destination's
    // CPU copy, with no scaling or conversion step.
    if (!from || !to || !from->IsRenderTarget() || to->GetStorage().Pool() != D3DPOOL_SYSTEMMEM ||
        from->Format() != to->Format() || from->Width() != to->Width() || from->Height() != to->Height())
        return D3DERR_INVALIDCALL;
    if (IsLost() || from->BindOwner().IsLost())
        return D3DERR_DEVICELOST;
    Storage& src = from->GetStorage();
    // The software rasteriser's threads may still be drawing into a target texture that the read
    // below does not wait for: it must see every draw sent before it.
    glFinish();
    src.ReadGl(from->Sub(), src.Whole(from->Sub()), to->GetStorage().CpuData(to->Sub()));
    return D3D_OK;
}

HRESULT Device::GetFrontBufferData(UINT swapChain, IDirect3DSurface9* destSurface) {
    // There is a single swap chain, so index 0 is the only one accepted.
    if (swapChain != 0)
        return D3DERR_INVALIDCALL;
    return ReadFrontBuffer(*m_swapChain, destSurface);
}

HRESULT Device::StretchRect(IDirect3DSurface9* source, const RECT* sourceRect, IDirect3DSurface9* dest,
                            const RECT* destRect, D3DTEXTUREFILTERTYPE filter) {
    SurfaceImpl* from = AsSurface(source);
    SurfaceImpl* to = AsSurface(dest);
    // This compares surfaces, not storages, so two different levels of one texture get past it.
    if (!from || !to || from == to)
        return D3DERR_INVALIDCALL;
    Storage& src = from->GetStorage();
    Storage& dst = to->GetStorage();
    // The copy is a GL blit, so both sides need a GL texture. The destination must also be a
    // render target, a depth surface or a resource created without usage flags.
    if (!src.Texture() || !dst.Texture() || !(to->IsRenderTarget() || to->IsDepth() || dst.Usage() == 0) ||
        dst.Pool() != D3DPOOL_DEFAULT)
        return D3DERR_INVALIDCALL;
    RECT s = sourceRect ? *sourceRect : RECT{0, 0, LONG(from->Width()), LONG(from->Height())};
    RECT d = destRect ? *destRect : RECT{0, 0, LONG(to->Width()), LONG(to->Height())};
    if (!RectInside(s, from->Width(), from->Height()) || !RectInside(d, to->Width(), to->Height()))
        return D3DERR_INVALIDCALL;
    GLbitfield mask = GL_COLOR_BUFFER_BIT;
    GLenum colorPoint = GL_COLOR_ATTACHMENT0;
    // A depth surface paired with a colour one also lands here and is refused by the format
    // comparison.
    if (from->IsDepth() || to->IsDepth()) {
        // Depth copies go whole, between surfaces of one format.
        if (from->Format() != to->Format() || sourceRect || destRect || from->Width() != to->Width() ||
            from->Height() != to->Height())
            return D3DERR_INVALIDCALL;
        // Stencil travels along only when the format combines it with depth. The attachment point
        // below must follow the same choice, or the blit would ask for a buffer that is not
        // attached.
        mask = GL_DEPTH_BUFFER_BIT | ((src.Gl().dataFormat == GL_DEPTH_STENCIL) ? GL_STENCIL_BUFFER_BIT : 0);
        colorPoint = src.Gl().dataFormat == GL_DEPTH_STENCIL ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT;
    } else if (!(src.Gl().support & kSupportRenderTarget) || !(dst.Gl().support & kSupportRenderTarget)) {
        // Both ends are attached to framebuffers as colour buffers below, so each format must be
        // renderable.
        return D3DERR_INVALIDCALL;
    }
    if (IsLost() || from->BindOwner().IsLost() || to->BindOwner().IsLost())
        return D3DERR_DEVICELOST;
    // The pair is temporary: the first is read from and the second drawn to. Deleting them
    // afterwards leaves the attached textures alone.
    GLuint framebuffers[2];
    glCreateFramebuffers(2, framebuffers);
    Attach(framebuffers[0], colorPoint, AttachmentOf(from));
    Attach(framebuffers[1], colorPoint, AttachmentOf(to));
    // GL clips a blit to the scissor rectangle, so a test left on could cut off part of the
    // destination. These calls change GL behind the device's tracked state, which is why the flags
    // are set at the end.
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glStencilMask(0xFFFFFFFF);
    // Every filter other than point and none counts as linear, but for colour only: GL raises an
    // error and copies nothing if a depth or stencil blit asks for linear filtering.
    bool linear = filter != D3DTEXF_POINT && filter != D3DTEXF_NONE && mask == GL_COLOR_BUFFER_BIT;
    glBlitNamedFramebuffer(framebuffers[0], framebuffers[1], s.left, s.top, s.right, s.bottom, d.left, d.top, d.right,
                           d.bottom, mask, linear ? GL_LINEAR : GL_NEAREST);
    glDeleteFramebuffers(2, framebuffers);
    // GL no longer matches the render states the application set, so the affected groups are
    // marked to be sent again. A state changed above without its flag would leak into later draws.
    m_dirty |= kDirtyRaster | kDirtyColorMask | kDirtyDepth | kDirtyStencil | kDirtyScissor;
    return D3D_OK;
}

HRESULT Device::ColorFill(IDirect3DSurface9* surface, const RECT* rect, D3DCOLOR color) {
    SurfaceImpl* target = AsSurface(surface);
    if (!target || target->IsDepth() || target->GetStorage().Pool() != D3DPOOL_DEFAULT)
        return D3DERR_INVALIDCALL;
    RECT r = rect ? *rect : RECT{0, 0, LONG(target->Width()), LONG(target->Height())};
    if (!RectInside(r, target->Width(), target->Height()))
        return D3DERR_INVALIDCALL;
    if (IsLost() || target->BindOwner().IsLost())
        return D3DERR_DEVICELOST;
    Storage& storage = target->GetStorage();
    float rgba[4];
    ColorToRgba(color, rgba);
    UINT sub = target->Sub();
    // The texture is cleared directly, without a framebuffer, so scissor and write masks play no
    // part and no dirty flags are needed. The cube face goes in as the z offset, with a depth of
    // 1.
    glClearTexSubImage(storage.Texture(), GLint(storage.LevelOf(sub)), r.left, r.top, GLint(storage.FaceOf(sub)),
                       r.right - r.left, r.bottom - r.top, 1, GL_RGBA, GL_FLOAT, rgba);
    return D3D_OK;
}

HRESULT Device::CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements, IDirect3DVertexDeclaration9** declaration) {
    if (!elements || !declaration)
        return D3DERR_INVALIDCALL;
    *declaration = nullptr;
    std::vector<D3DVERTEXELEMENT9> list;
    // The array comes without a length and ends at the element whose stream is 0xFF. The count
    // limit inside the loop also stops the walk when that end marker is missing.
    for (const D3DVERTEXELEMENT9* e = elements; e->Stream != 0xFF; ++e) {
        if (list.size() >= MAXD3DDECLLENGTH)
            return D3DERR_INVALIDCALL;
        list.push_back(*e);
    }
    // The loop stops before the end marker, so it is added back: BuildLayout receives a bare
    // pointer and has no count to go by.
    list.push_back(D3DDECL_END());
    VertexLayout layout;
    if (!BuildLayout(list.data(), &layout))
        return D3DERR_INVALIDCALL;
    *declaration = new VertexDeclaration(*this, std::move(list), std::move(layout), false);
    return D3D_OK;
}

// Each FVF gets one declaration, built on first use and kept in the map. No reference is added for
// the caller here, so whoever keeps the pointer must take one. An FVF that cannot be converted
// yields null and is not remembered, so it is tried again on the next call.
VertexDeclaration* Device::DeclarationForFvf(DWORD fvf) {
    auto found = m_fvfDeclarations.find(fvf);
    if (found != m_fvfDeclarations.end())
        return found->second;
    std::vector<D3DVERTEXELEMENT9> elements;
    VertexLayout layout;
    if (!ElementsFromFvf(fvf, &elements, nullptr) || !BuildLayout(elements.data(), &layout))
        return nullptr;
    // The last argument sets these declarations apart from those made by CreateVertexDeclaration,
    // which pass false.
    auto* declaration = new VertexDeclaration(*this, std::move(elements), std::move(layout), true);
    m_fvfDeclarations.emplace(fvf, declaration);
    return declaration;
}

HRESULT Device::CreateVertexShaderGlsl(const char* source, IDirect3DVertexShader9** shader, std::string* log) {
    return CompileShader<VertexShader>(*this, source, shader, log);
}

HRESULT Device::CreatePixelShaderGlsl(const char* source, IDirect3DPixelShader9** shader, std::string* log) {
    return CompileShader<PixelShader>(*this, source, shader, log);
}

// Programs are cached by the pair of shader serials, so two shaders must not share a serial or
// they would share a program. Both shaders must be non-null.
Program* Device::FindProgram(VertexShader* vertexShader, PixelShader* pixelShader, std::string* log) {
    auto key = std::make_pair(vertexShader->Serial(), pixelShader->Serial());
    auto found = m_programs.find(key);
    if (found == m_programs.end()) {
        auto program = std::make_unique<Program>();
        // A failed link is stored like a good one, so the pair is not linked again and callers
        // must ask Ok(). No log is requested here because the text is read from the program below,
        // the same way for new and cached entries.
        program->Link(vertexShader->Name(), pixelShader->Name(), nullptr);
        found = m_programs.emplace(key, std::move(program)).first;
    }
    if (log)
        *log = found->second->Log();
    // The map keeps ownership. The pointer survives later insertions, as only the unique_ptr
    // belongs to the map's node, but not the removal of its entry.
    return found->second.get();
}

HRESULT Device::LinkShaders(IDirect3DVertexShader9* vertexShader, IDirect3DPixelShader9* pixelShader,
                            std::string* log) {
    if (!vertexShader || !pixelShader)
        return D3DERR_INVALIDCALL;
    // The result lands in the same cache, so a later FindProgram with this pair reuses it without
    // linking. FindProgram does not return null, so failure shows only in Ok().
    Program* program = FindProgram(AsVertexShader(vertexShader), AsPixelShader(pixelShader), log);
    return program->Ok() ? D3D_OK : E_FAIL;
}

}  // namespace d3d9::gl
