/*
 * Passes each source texture through one system-memory scratch surface: D3DX converts and
 * resamples level 0 into it, the scratch is locked for reading, the slice of the same index is
 * locked for writing, and the pixels are copied across. A source that fails before the slice lock
 * is skipped, so later sources keep their own slice numbers.
 */
#include "Engine/d3dRenderer/TexturePacking.h"

#include "Engine/LockedLevel.h"
#include "Engine/d3dRenderer/d3dRenderer.h"
#include "Engine/d3dTexture/d3dBaseTextureImpl.h"
#include "Platform/d3d9/d3dx/d3dx.h"

namespace render::d3dRender {

using namespace d3d9;

namespace {

// The level-0 surface of the texture's device texture with its pending changes sent, reference
// added; null when it has none.
IDirect3DSurface9* FirstSurface(const TexturePtr& texture) {
    const TextureImplPtr impl = texture ? texture->GetImpl() : TextureImplPtr();
    auto* apiImpl = dynamic_cast<d3dBaseTextureImpl*>(impl.get());
    if (!apiImpl)
        return nullptr;
    apiImpl->Update(false);
    return apiImpl->GetSurface(TextureLayer{});
}

}  // namespace

TexturePtr BuildTextureFromSlices(d3dRenderer& renderer, const std::vector<TexturePtr>& textures,
                                  const TextureDesc& description) {
    TexturePtr result(new Texture(description));
    const TextureImplPtr target = result->GetImpl();
    ComPtr<IDirect3DSurface9> scratch;
    // Sizes of 0 or less are turned away before the casts to UINT, where -1 would become
    // 4294967295. The texture is then returned with no slice filled.
    if (!target || description.Width <= 0 || description.Height <= 0 ||
        FAILED(renderer.GetDevice()->CreateOffscreenPlainSurface(UINT(description.Width), UINT(description.Height),
                                                                 D3DFMT_A8R8G8B8, D3DPOOL_SCRATCH, scratch.Put(),
                                                                 nullptr)))
        return result;
    for (std::size_t i = 0; i < textures.size(); ++i) {
        const ComPtr<IDirect3DSurface9> source(FirstSurface(textures[i]));
        if (!source || FAILED(D3DXLoadSurfaceFromSurface(scratch.Get(), nullptr, nullptr, source.Get(), nullptr,
                                                         nullptr, D3DX_FILTER_TRIANGLE | D3DX_FILTER_DITHER, 0)))
            continue;
        D3DLOCKED_RECT locked;
        if (FAILED(scratch->LockRect(&locked, nullptr, D3DLOCK_READONLY)))
            continue;
        // The scratch seen as a level: A8R8G8B8 takes 4 bytes per pixel, and the pitch is the
        // surface's own because rows may be padded.
        LockedLevel from;
        from.Width = description.Width;
        from.Height = description.Height;
        from.BPP = 4;
        from.Pitch = locked.Pitch;
        from.Data = locked.pBits;
        LockedLevel to;
        try {
            target->Lock(to, LockWrite, TextureLayer{0, std::int32_t(i), 0});
        } catch (...) {
            // The ComPtr releases the surface but does not unlock it, so the lock is undone before
            // the exception goes on.
            scratch->UnlockRect();
            throw;
        }
        // Byte for byte up to the smaller pixel, so that a narrower format is not overrun.
        CopyLockedPixels(to, from);
        to.Modified = true;
        target->Unlock(to);
        scratch->UnlockRect();
    }
    return result;
}

}  // namespace render::d3dRender
