/*
 * Supplies the defaults shared by the Direct3D texture implementations: saving, leaving the
 * texture table, and neutral answers for queries a kind of texture does not support. Surfaces
 * default to null and descriptions to empty ones, while asking for a render viewport throws.
 * Derived destructors call Unregister themselves, since the destructor here does not.
 */
#include "Engine/d3dTexture/d3dBaseTextureImpl.h"

#include "BaseComponents/Exception.h"
#include "BaseComponents/Trace.h"
#include "Engine/d3dRenderer/ImageSaving.h"
#include "Engine/d3dRenderer/d3dRenderer.h"

namespace render::d3dRender {

d3dBaseTextureImpl::d3dBaseTextureImpl(d3dRenderer& renderer)
    : m_renderer(renderer), m_registry(renderer.GetTextureRegistry()) {}

d3dBaseTextureImpl::~d3dBaseTextureImpl() = default;

void d3dBaseTextureImpl::Unregister() {
    // Dropping the table after removal makes a second call do nothing.
    if (m_registry)
        m_registry->Remove(this);
    m_registry.reset();
}

void d3dBaseTextureImpl::Save(const std::wstring& fileName, std::int32_t imageFormat, poly::PolyContext context) {
    // GetApiTexture is virtual, so a dynamic texture uploads its pending changes before it is
    // written to the file.
    SaveTexture(GetApiTexture(), fileName, imageFormat, std::move(context));
}

TextureDesc d3dBaseTextureImpl::GetDescription() const { return TextureDesc(); }

TextureDataPtr d3dBaseTextureImpl::GetData() const { return TextureDataPtr(); }

void d3dBaseTextureImpl::Describe() const { debug::trace(L"Direct3D Basic Texture Impl without allocators\n"); }

const std::wstring& d3dBaseTextureImpl::GetSourceName() const { return _TextureData::EmptyName(); }

d3d9::IDirect3DSurface9* d3dBaseTextureImpl::GetDepthSurface(const TextureLayer&) { return nullptr; }

d3d9::IDirect3DSurface9* d3dBaseTextureImpl::GetRenderSurface(const TextureLayer&) { return nullptr; }

const Viewport* d3dBaseTextureImpl::GetRenderViewport() {
    throw common::failure(common::SourceLocation(std::wstring(L"Common/Engine/d3dTexture"), 70),
                          L"Viewport not supported");
}

}  // namespace render::d3dRender
