/*
 * Keeps the pixels of one texture or surface and moves them between client memory and an OpenGL
 * texture. The constructor allocates what the pool calls for, and the object is usable only once
 * Ok() is true. Lock hands out a pointer into a CPU buffer and records the region; Unlock uploads
 * that region through WriteGl, which shares Upload with WriteGlFrom. Offset and the pitches define
 * one memory layout per subresource, and the copies and GL transfers all rely on it, so a change
 * there affects both directions.
 */
#include "Platform/d3d9/gl/Storage.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "Platform/d3d9/Formats.h"

namespace d3d9::gl {

namespace {

// The row length and skips let GL find a region inside a whole image, so callers pass the address
// of the image's first pixel. The state belongs to the GL context, so callers put the lengths and
// skips back to zero after a transfer.
void SetPixelStore(bool pack, UINT rowLength, UINT imageHeight, UINT skipPixels, UINT skipRows, UINT skipImages) {
    glPixelStorei(pack ? GL_PACK_ALIGNMENT : GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(pack ? GL_PACK_ROW_LENGTH : GL_UNPACK_ROW_LENGTH, GLint(rowLength));
    glPixelStorei(pack ? GL_PACK_IMAGE_HEIGHT : GL_UNPACK_IMAGE_HEIGHT, GLint(imageHeight));
    glPixelStorei(pack ? GL_PACK_SKIP_PIXELS : GL_UNPACK_SKIP_PIXELS, GLint(skipPixels));
    glPixelStorei(pack ? GL_PACK_SKIP_ROWS : GL_UNPACK_SKIP_ROWS, GLint(skipRows));
    glPixelStorei(pack ? GL_PACK_SKIP_IMAGES : GL_UNPACK_SKIP_IMAGES, GLint(skipImages));
}

}  // namespace

// Front and back are not touched, so a fresh Region keeps its single slice, 0 to 1. An empty or
// inverted rectangle passes here and is refused by ValidRegion when locking.
bool RegionFromRect(const RECT& rect, Region* region) {
    if (rect.left < 0 || rect.top < 0 || rect.right < 0 || rect.bottom < 0)
        return false;
    region->left = UINT(rect.left);
    region->top = UINT(rect.top);
    region->right = UINT(rect.right);
    region->bottom = UINT(rect.bottom);
    return true;
}

Storage::Storage(StorageKind kind, D3DFORMAT format, UINT width, UINT height, UINT depth, UINT levels,
                 DWORD usage, D3DPOOL pool, bool lockable)
    : m_kind(kind), m_format(format), m_width(width), m_height(kind == StorageKind::Cube ? width : height),
      m_depth(kind == StorageKind::Volume ? depth : 1), m_levels(levels), m_usage(usage), m_pool(pool),
      m_lockable(lockable) {
    m_gl = FindGlFormat(format);
    FormatLayout layout;
    // Returning early leaves m_ok false. m_gl may then be null and Gl() dereferences it, so Ok()
    // has to be tested first.
    if (!m_gl || !GetFormatLayout(format, &layout) || width == 0 || m_height == 0 || m_depth == 0 || levels == 0)
        return;
    m_compressed = layout.compressed;
    m_blockBytes = layout.blockBytes;
    // A cube stores six faces per level, level by level: 3 levels give 18 subresources, and number
    // 8 is face 2 of level 1.
    m_subs.resize(kind == StorageKind::Cube ? levels * 6 : levels);
    if (HasCpu())
        for (UINT sub = 0; sub < m_subs.size(); ++sub)
            m_subs[sub].cpu.assign(SubBytes(sub), 0);

    // For the system-memory and scratch pools m_texture stays 0, which the GL transfers and
    // GenerateMips take as nothing to do.
    if (pool == D3DPOOL_DEFAULT || pool == D3DPOOL_MANAGED) {
        m_target = kind == StorageKind::Volume ? GL_TEXTURE_3D
                   : kind == StorageKind::Cube ? GL_TEXTURE_CUBE_MAP
                                               : GL_TEXTURE_2D;
        // Errors left by earlier GL calls are drained, so that the check after allocation sees
        // only errors from creating this texture.
        while (glGetError() != GL_NO_ERROR) {
        }
        glCreateTextures(m_target, 1, &m_texture);
        if (kind == StorageKind::Volume)
            glTextureStorage3D(m_texture, GLsizei(levels), m_gl->internalFormat, GLsizei(m_width),
                               GLsizei(m_height), GLsizei(m_depth));
        else
            glTextureStorage2D(m_texture, GLsizei(levels), m_gl->internalFormat, GLsizei(m_width),
                               GLsizei(m_height));
        if (glGetError() != GL_NO_ERROR)
            return;
        glTextureParameteriv(m_texture, GL_TEXTURE_SWIZZLE_RGBA, m_gl->swizzle);
    }
    m_ok = true;
}

// This also frees the texture name when allocation failed, because the constructor returns
// normally in that case.
Storage::~Storage() {
    if (m_texture)
        glDeleteTextures(1, &m_texture);
}

UINT Storage::Width(UINT level) const { return MipExtent(m_width, level); }
UINT Storage::Height(UINT level) const { return MipExtent(m_height, level); }
UINT Storage::Depth(UINT level) const { return MipExtent(m_depth, level); }
UINT Storage::RowPitch(UINT level) const { return GetFormatPitch(m_format, Width(level)); }
UINT Storage::SlicePitch(UINT level) const { return RowPitch(level) * GetFormatRows(m_format, Height(level)); }

Region Storage::Whole(UINT sub) const {
    UINT level = LevelOf(sub);
    Region region;
    region.right = Width(level);
    region.bottom = Height(level);
    region.back = Depth(level);
    return region;
}

size_t Storage::SubBytes(UINT sub) const {
    UINT level = LevelOf(sub);
    return size_t(SlicePitch(level)) * Depth(level);
}

// Coordinates are in pixels even for compressed formats, where they are divided into 4 by 4
// blocks. With 16-byte blocks, x 8 and y 4 in slice 0 give one row pitch plus 32 bytes.
size_t Storage::Offset(UINT sub, UINT x, UINT y, UINT z) const {
    UINT level = LevelOf(sub);
    UINT block = m_compressed ? 4 : 1;
    return size_t(z) * SlicePitch(level) + size_t(y / block) * RowPitch(level) + size_t(x / block) * m_blockBytes;
}

bool Storage::ValidRegion(UINT sub, const Region& region) const {
    Region whole = Whole(sub);
    if (region.left >= region.right || region.top >= region.bottom || region.front >= region.back)
        return false;
    if (region.right > whole.right || region.bottom > whole.bottom || region.back > whole.back)
        return false;
    // A compressed region starts on a block and ends on a block or at the image's edge. In a level
    // 10 pixels wide, a right edge of 8 or 10 passes and 6 does not.
    if (m_compressed) {
        if (region.left % 4 || region.top % 4)
            return false;
        if ((region.right % 4 && region.right != whole.right) || (region.bottom % 4 && region.bottom != whole.bottom))
            return false;
    }
    return true;
}

HRESULT Storage::Lock(UINT sub, const Region* region, DWORD flags, D3DLOCKED_BOX* locked) {
    if (!locked || sub >= m_subs.size())
        return D3DERR_INVALIDCALL;
    Sub& s = m_subs[sub];
    Region area = region ? *region : Whole(sub);
    if (s.locked || !ValidRegion(sub, area))
        return D3DERR_INVALIDCALL;
    // The other pools skip this step, since their CPU copy already holds the pixels.
    if (m_pool == D3DPOOL_DEFAULT) {
        if (!m_lockable)
            return D3DERR_INVALIDCALL;
        // The buffer is made at the first lock and kept for later ones; the size of a subresource
        // never changes.
        if (s.cpu.size() != SubBytes(sub)) {
            try {
                s.cpu.assign(SubBytes(sub), 0);
            } catch (const std::bad_alloc&) {
                return E_OUTOFMEMORY;
            }
        }
        // After a discard the buffer holds zeros or what an earlier lock left. A writable unlock
        // uploads the whole region, so the caller has to fill all of it.
        if (!(flags & D3DLOCK_DISCARD))
            ReadGl(sub, area, s.cpu.data());
    }
    UINT level = LevelOf(sub);
    locked->RowPitch = INT(RowPitch(level));
    locked->SlicePitch = INT(SlicePitch(level));
    // The pointer is at the region's corner, but the pitches are those of the whole level, so rows
    // of a partial lock are still a full level row apart.
    locked->pBits = s.cpu.data() + Offset(sub, area.left, area.top, area.front);
    s.locked = true;
    // Unlock is given no region or flags, so they are remembered here.
    s.lockedRegion = area;
    s.lockFlags = flags;
    return D3D_OK;
}

HRESULT Storage::Unlock(UINT sub) {
    if (sub >= m_subs.size() || !m_subs[sub].locked)
        return D3DERR_INVALIDCALL;
    Sub& s = m_subs[sub];
    s.locked = false;
    if (!(s.lockFlags & D3DLOCK_READONLY) && m_texture) {
        WriteGl(sub, s.lockedRegion, s.cpu.data());
        // For a cube, each of subresources 0 to 5 counts as level 0. Writing a smaller level does
        // not rebuild the chain.
        if ((m_usage & D3DUSAGE_AUTOGENMIPMAP) && LevelOf(sub) == 0)
            GenerateMips();
    }
    return D3D_OK;
}

void Storage::ReadGl(UINT sub, const Region& region, BYTE* data) const {
    if (!m_texture)
        return;
    UINT level = LevelOf(sub);
    // These GL calls address a cube's faces as z layers, so the face number stands in for the
    // slice.
    UINT z = m_kind == StorageKind::Cube ? FaceOf(sub) : region.front;
    if (m_compressed) {
        UINT blocksWide = (region.Width() + 3) / 4, blocksHigh = (region.Height() + 3) / 4;
        // GL returns the blocks without gaps, so they go through a temporary buffer. A 10 by 6
        // region is 3 by 2 blocks; at 16 bytes a block that is 96 bytes per slice, in rows of 48.
        std::vector<BYTE> packed(size_t(blocksWide) * blocksHigh * m_blockBytes * region.Depth());
        glGetCompressedTextureSubImage(m_texture, GLint(level), GLint(region.left), GLint(region.top), GLint(z),
                                       GLsizei(region.Width()), GLsizei(region.Height()), GLsizei(region.Depth()),
                                       GLsizei(packed.size()), packed.data());
        size_t rowBytes = size_t(blocksWide) * m_blockBytes;
        const BYTE* from = packed.data();
        for (UINT slice = region.front; slice < region.back; ++slice)
            for (UINT row = 0; row < blocksHigh; ++row, from += rowBytes)
                std::memcpy(data + Offset(sub, region.left, region.top + row * 4, slice), from, rowBytes);
        return;
    }
    // Only volumes skip images. The memory of a cube subresource holds just one face, although z
    // selects that face within the GL texture.
    SetPixelStore(true, Width(level), Height(level), region.left, region.top,
                  m_kind == StorageKind::Volume ? region.front : 0);
    glGetTextureSubImage(m_texture, GLint(level), GLint(region.left), GLint(region.top), GLint(z),
                         GLsizei(region.Width()), GLsizei(region.Height()), GLsizei(region.Depth()), m_gl->dataFormat,
                         m_gl->dataType, GLsizei(SubBytes(sub)), data);
    SetPixelStore(true, 0, 0, 0, 0, 0);
}

// The storage serves as its own layout and the target corner equals the region's, so pixels land
// at the coordinates they have in memory.
void Storage::WriteGl(UINT sub, const Region& region, const BYTE* data) {
    Upload(sub, region.left, region.top, *this, sub, region, data);
}

// Does nothing for a default-pool source. Upload combines the source's pitches with this storage's
// block size and GL data type, so both need the same pixel format.
void Storage::WriteGlFrom(UINT sub, UINT x, UINT y, const Storage& source, UINT sourceSub, const Region& region) {
    if (!source.HasCpu())
        return;
    Upload(sub, x, y, source, sourceSub, region, source.m_subs[sourceSub].cpu.data());
}

void Storage::Upload(UINT sub, UINT x, UINT y, const Storage& layout, UINT layoutSub, const Region& region,
                     const BYTE* data) {
    if (!m_texture)
        return;
    UINT level = LevelOf(sub), layoutLevel = layout.LevelOf(layoutSub);
    // There is no separate target slice: in a volume the region's front is used on both sides.
    GLint z = GLint(m_kind == StorageKind::Cube ? FaceOf(sub) : region.front);
    if (m_compressed) {
        UINT blocksWide = (region.Width() + 3) / 4, blocksHigh = (region.Height() + 3) / 4;
        size_t rowBytes = size_t(blocksWide) * m_blockBytes;
        std::vector<BYTE> packed(rowBytes * blocksHigh);
        // Gathers the block rows without the gaps of the source pitch. Offset takes pixels, hence
        // the step of 4 for each block row.
        for (UINT row = 0; row < blocksHigh; ++row)
            std::memcpy(packed.data() + row * rowBytes,
                        data + layout.Offset(layoutSub, region.left, region.top + row * 4, 0), rowBytes);
        if (m_kind == StorageKind::Plain)
            glCompressedTextureSubImage2D(m_texture, GLint(level), GLint(x), GLint(y), GLsizei(region.Width()),
                                          GLsizei(region.Height()), m_gl->internalFormat, GLsizei(packed.size()),
                                          packed.data());
        else
            glCompressedTextureSubImage3D(m_texture, GLint(level), GLint(x), GLint(y), z, GLsizei(region.Width()),
                                          GLsizei(region.Height()), 1, m_gl->internalFormat, GLsizei(packed.size()),
                                          packed.data());
        return;
    }
    // The lengths come from the layout the data has, not from the target: copying out of a
    // 64-pixel-wide level into a 256-pixel-wide one needs a row length of 64.
    SetPixelStore(false, layout.Width(layoutLevel), layout.Height(layoutLevel), region.left, region.top,
                  m_kind == StorageKind::Volume ? region.front : 0);
    if (m_kind == StorageKind::Plain)
        glTextureSubImage2D(m_texture, GLint(level), GLint(x), GLint(y), GLsizei(region.Width()),
                            GLsizei(region.Height()), m_gl->dataFormat, m_gl->dataType, data);
    else
        glTextureSubImage3D(m_texture, GLint(level), GLint(x), GLint(y), z, GLsizei(region.Width()),
                            GLsizei(region.Height()), GLsizei(region.Depth()), m_gl->dataFormat, m_gl->dataType,
                            data);
    SetPixelStore(false, 0, 0, 0, 0, 0);
}

// The output buffer must have room for the whole subresource, since pixels go to the offset they
// have there. Memory outside the region is left alone.
void Storage::Read(UINT sub, const Region& region, BYTE* out) const {
    if (!HasCpu()) {
        ReadGl(sub, region, out);
        return;
    }
    UINT block = m_compressed ? 4 : 1;
    // Rounds up to whole blocks: a width of 10 is 3 blocks.
    size_t rowBytes = size_t((region.Width() + block - 1) / block) * m_blockBytes;
    const BYTE* cpu = m_subs[sub].cpu.data();
    for (UINT slice = region.front; slice < region.back; ++slice)
        for (UINT y = region.top; y < region.bottom; y += block) {
            size_t at = Offset(sub, region.left, y, slice);
            std::memcpy(out + at, cpu + at, rowBytes);
        }
}

// Updates the CPU copy first, if there is one, and then GL. Unlike Unlock, it does not regenerate
// mip levels.
void Storage::Write(UINT sub, const Region& region, const BYTE* data) {
    if (HasCpu()) {
        UINT block = m_compressed ? 4 : 1;
        size_t rowBytes = size_t((region.Width() + block - 1) / block) * m_blockBytes;
        BYTE* cpu = m_subs[sub].cpu.data();
        for (UINT slice = region.front; slice < region.back; ++slice)
            for (UINT y = region.top; y < region.bottom; y += block) {
                size_t at = Offset(sub, region.left, y, slice);
                std::memcpy(cpu + at, data + at, rowBytes);
            }
        data = cpu;
    }
    WriteGl(sub, region, data);
}

// Does nothing with a single level, without a GL texture, or for a format that cannot be a render
// target.
void Storage::GenerateMips() {
    if (m_texture && m_levels > 1 && (m_gl->support & kSupportRenderTarget))
        glGenerateTextureMipmap(m_texture);
}

}  // namespace d3d9::gl
