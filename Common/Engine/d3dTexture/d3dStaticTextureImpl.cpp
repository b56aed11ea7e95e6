/*
 * Implements textures whose pixels live in the device texture alone, with no copy in the data.
 * Locks go straight to the allocator, so there is no dirty flag and no upload step. After each
 * creation the resulting description is remembered, because RestoreDeviceObjects needs it to
 * remake a texture that has no file name. Named textures are instead loaded again from their file
 * through the stored context.
 */
#include "Engine/d3dTexture/d3dStaticTextureImpl.h"

#include "BaseComponents/Trace.h"
#include "BaseComponents/poly/PolyPath.h"
#include "Engine/d3dRenderer/d3dRenderer.h"

namespace render::d3dRender {

template <class Allocator>
d3dStaticTextureImpl<Allocator>::d3dStaticTextureImpl(d3dRenderer& renderer, const TextureDataPtr& data,
                                                      poly::PolyContext context)
    : d3dBaseTextureImpl(renderer),
      m_allocator(renderer.GetDevice()),
      m_data(dynamic_cast<_StaticTextureData*>(data.get())),
      m_context(std::move(context)) {
    // The path is resolved only for named data with a usable context; otherwise m_fullPath stays
    // empty.
    if (m_data && !m_data->GetName().empty() && m_context.GetImpl())
        m_fullPath = m_context.GetFilePath(poly::PolyPath(m_data->GetName()));
}

template <class Allocator>
d3dStaticTextureImpl<Allocator>::~d3dStaticTextureImpl() {
    m_allocator.Release();
    Unregister();
}

template <class Allocator>
void d3dStaticTextureImpl<Allocator>::Lock(LockedLevel& out, std::int32_t mode, const TextureLayer& layer) {
    // Noted before the lock is attempted, so a lock that throws is noted too.
    NoteLock(mode);
    m_allocator.Lock(out, mode, layer);
}

template <class Allocator>
void d3dStaticTextureImpl<Allocator>::LockRect(LockedLevel& out, std::int32_t mode, std::int32_t left,
                                               std::int32_t top, std::int32_t right, std::int32_t bottom,
                                               const TextureLayer& layer) {
    NoteLock(mode);
    m_allocator.LockRect(out, mode, left, top, right, bottom, layer);
}

template <class Allocator>
void d3dStaticTextureImpl<Allocator>::Unlock(const LockedLevel& record) {
    // The record is reduced to its level, slice and face, enough to find the locked part. Its
    // Modified flag is not needed, since writes went directly into the device texture.
    TextureLayer layer;
    layer.Level = record.Level;
    layer.Slice = record.Slice;
    layer.Face = record.Face;
    m_allocator.Unlock(layer);
}

template <class Allocator>
void d3dStaticTextureImpl<Allocator>::Create(const TextureDesc& description) {
    NoteContentChange();
    m_allocator.Create(description);
    // Taken from the allocator after creation and not from the argument, so it describes the
    // texture actually made.
    m_description = m_allocator.Describe(UsageStatic);
}

template <class Allocator>
std::size_t d3dStaticTextureImpl<Allocator>::CreateFromImage(const poly::PolyBuf& image) {
    NoteContentChange();
    m_allocator.CreateFromMemory(image);
    // For a file image this is the first point at which size and format are known.
    m_description = m_allocator.Describe(UsageStatic);
    return 0;
}

template <class Allocator>
TextureDesc d3dStaticTextureImpl<Allocator>::GetDescription() const {
    // Asks the allocator each time; m_description is kept for restoring.
    return m_allocator.Describe(UsageStatic);
}

template <class Allocator>
TextureDataPtr d3dStaticTextureImpl<Allocator>::GetData() const {
    return TextureDataPtr(m_data);
}

template <class Allocator>
void d3dStaticTextureImpl<Allocator>::RestoreDeviceObjects() {
    m_allocator.SetDevice(m_renderer.GetDevice());
    // Without static data, or for a proxy, the new device is stored but no texture is made.
    if (!m_data || m_data->GetDescription().Type == TextureProxy)
        return;
    // An unnamed texture regains its size and format but not its pixels, as there is no file to
    // read them from. A named one gets both from its file.
    if (m_data->GetName().empty())
        m_allocator.Create(m_description);
    else
        m_allocator.LoadFromFile(m_context, m_data->GetName());
}

template <class Allocator>
void d3dStaticTextureImpl<Allocator>::Describe() const {
    debug::trace(L"Direct3D Static Texture Impl with\n");
    m_allocator.Trace();
    m_allocator.Describe(UsageStatic).Dump();
}

template <class Allocator>
const std::wstring& d3dStaticTextureImpl<Allocator>::GetDataName() const {
    return m_data ? m_data->GetName() : _TextureData::EmptyName();
}

// Static textures come in all three shapes; the definitions above are visible only here, so a new
// allocator must be added to this list.
template class d3dStaticTextureImpl<_PlainAllocator>;
template class d3dStaticTextureImpl<_VolumeAllocator>;
template class d3dStaticTextureImpl<_CubeAllocator>;

}  // namespace render::d3dRender
