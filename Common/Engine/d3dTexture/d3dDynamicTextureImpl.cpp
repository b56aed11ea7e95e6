/*
 * Keeps a system-memory copy of a texture and mirrors it into a device texture. Locks go to the
 * data; Unlock records changes in m_dirty, and Update, also reached through GetApiTexture, uploads
 * them and clears the flag. Because the copy outlives the device texture, a device reset is
 * handled by creating the texture again and uploading everything. Without dynamic data, locks
 * throw and updates do nothing.
 */
#include "Engine/d3dTexture/d3dDynamicTextureImpl.h"

#include "BaseComponents/Trace.h"
#include "Engine/TextureError.h"
#include "Engine/d3dRenderer/d3dRenderer.h"

namespace render::d3dRender {

// The cast yields null for data of another kind, so the methods below test m_data before using it.
template <class Allocator>
d3dDynamicTextureImpl<Allocator>::d3dDynamicTextureImpl(d3dRenderer& renderer, const TextureDataPtr& data)
    : d3dBaseTextureImpl(renderer),
      m_allocator(renderer.GetDevice()),
      m_data(dynamic_cast<_DynamicTextureData*>(data.get())) {}

template <class Allocator>
d3dDynamicTextureImpl<Allocator>::~d3dDynamicTextureImpl() {
    // The device texture goes first, then the table entry, while the object is still of its most
    // derived allocator type.
    m_allocator.Release();
    Unregister();
}

template <class Allocator>
void d3dDynamicTextureImpl<Allocator>::Lock(LockedLevel& out, std::int32_t mode, const TextureLayer& layer) {
    NoteLock(mode);
    if (!m_data)
        throw TextureError{TextureError::E_Fail, TextureError::InvalidLockMode};
    m_data->Lock(out, mode, layer);
}

template <class Allocator>
void d3dDynamicTextureImpl<Allocator>::LockRect(LockedLevel& out, std::int32_t mode, std::int32_t left,
                                                std::int32_t top, std::int32_t right, std::int32_t bottom,
                                                const TextureLayer& layer) {
    NoteLock(mode);
    if (!m_data)
        throw TextureError{TextureError::E_Fail, TextureError::InvalidLockMode};
    m_data->LockRect(out, mode, left, top, right, bottom, layer);
}

template <class Allocator>
void d3dDynamicTextureImpl<Allocator>::Unlock(const LockedLevel& record) {
    if (!m_data)
        return;
    // An unlock without changes keeps the changes of earlier locks pending, for the texture and
    // for its surface, so that the next upload still sends them.
    LockedLevel unlocked = record;
    const std::int32_t type = m_data->Description.Type;
    // Picks the surface within the level: the slice of a volume, the face of a cube, otherwise 0.
    // For a cube record with Level 1 and Face 3 this is Levels[1].Surfaces[3]. A level or index
    // out of range skips the merge and leaves the record's own flag.
    const std::int32_t index = type == TextureVolume ? record.Slice : type == TextureCube ? record.Face : 0;
    if (record.Level >= 0 && std::size_t(record.Level) < m_data->Levels.size() && index >= 0 &&
        std::size_t(index) < m_data->Levels[std::size_t(record.Level)].Surfaces.size())
        unlocked.Modified = unlocked.Modified ||
                            m_data->Levels[std::size_t(record.Level)].Surfaces[std::size_t(index)].Modified;
    // Only ever raised here; a read-only unlock after a write must not cancel the upload.
    m_dirty = m_dirty || unlocked.Modified;
    m_data->Unlock(unlocked);
}

template <class Allocator>
void d3dDynamicTextureImpl<Allocator>::Create(const TextureDesc& description) {
    NoteContentChange();
    // The data's own description wins over the argument, so that the device texture matches the
    // levels uploaded into it.
    m_allocator.Create(m_data ? m_data->Description : description);
    // Forced, because the new device texture holds none of the data yet, whatever the surfaces'
    // Modified flags say.
    if (m_data)
        m_allocator.Upload(*m_data, true);
    m_dirty = false;
}

template <class Allocator>
std::size_t d3dDynamicTextureImpl<Allocator>::CreateFromImage(const poly::PolyBuf& image) {
    NoteContentChange();
    // The order matters: the device texture is decoded from the file first, its description then
    // shapes the data, and the download fills that data. Both copies agree afterwards, hence the
    // cleared flag.
    m_allocator.CreateFromMemory(image);
    if (m_data) {
        m_data->SetDescription(m_allocator.Describe(UsageDynamic));
        m_allocator.Download(*m_data);
    }
    m_dirty = false;
    return 0;
}

template <class Allocator>
void d3dDynamicTextureImpl<Allocator>::Update(bool force) {
    // Force overrides a clear dirty flag but not missing data, as there would be nothing to send.
    if (!(m_dirty || force) || !m_data)
        return;
    m_allocator.Upload(*m_data, force);
    m_dirty = false;
}

template <class Allocator>
TextureDesc d3dDynamicTextureImpl<Allocator>::GetDescription() const {
    return m_data ? m_data->Description : TextureDesc();
}

template <class Allocator>
TextureDataPtr d3dDynamicTextureImpl<Allocator>::GetData() const {
    return TextureDataPtr(m_data);
}

template <class Allocator>
d3d9::IDirect3DBaseTexture9* d3dDynamicTextureImpl<Allocator>::GetApiTexture() {
    Update(false);
    return m_allocator.GetBaseTexture();
}

template <class Allocator>
void d3dDynamicTextureImpl<Allocator>::RestoreDeviceObjects() {
    // The allocator needs the current device before Create uses it; Create then refills the
    // texture from the data.
    m_allocator.SetDevice(m_renderer.GetDevice());
    Create(GetDescription());
}

template <class Allocator>
void d3dDynamicTextureImpl<Allocator>::Describe() const {
    debug::trace(L"Direct3D Dynamic Texture Impl with\n");
    m_allocator.Trace();
}

template <class Allocator>
const std::wstring& d3dDynamicTextureImpl<Allocator>::GetDataName() const {
    return m_data ? m_data->GetName() : _TextureData::EmptyName();
}

// The member definitions are in this source file, so each allocator used elsewhere needs an
// instantiation here.
template class d3dDynamicTextureImpl<_PlainAllocator>;
template class d3dDynamicTextureImpl<_VolumeAllocator>;
template class d3dDynamicTextureImpl<_CubeAllocator>;

}  // namespace render::d3dRender
