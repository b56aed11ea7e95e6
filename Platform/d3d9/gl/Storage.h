#pragma once
// The pixels of a texture or stand-alone surface: a GL texture and/or CPU copies of its
// subresources (a level, a cube face of a level, or all slices of a volume level).
//
// Managed resources keep a CPU copy that is always right and mirror it into GL when unlocked;
// system-memory and scratch resources have only the CPU copy; default-pool resources have only the
// GL texture, and a lock reads it into a buffer that the unlock writes back.

#include <memory>
#include <vector>

#include "Platform/d3d9/Types.h"
#include "Platform/d3d9/gl/Gl.h"
#include "Platform/d3d9/gl/GlFormats.h"

namespace d3d9::gl {

enum class StorageKind { Plain, Cube, Volume };

// A region of one subresource, in pixels; depth only for volumes.
struct Region {
    UINT left = 0, top = 0, front = 0;
    UINT right = 0, bottom = 0, back = 1;

    UINT Width() const { return right - left; }
    UINT Height() const { return bottom - top; }
    UINT Depth() const { return back - front; }
};

// A Direct3D rectangle as a region; false when it has negative coordinates.
bool RegionFromRect(const RECT& rect, Region* region);

class Storage {
public:
    // `lockable` says whether a default-pool resource may be locked; resources in the other pools
    // always may. Creation fails (Ok() false) when GL refuses the texture.
    Storage(StorageKind kind, D3DFORMAT format, UINT width, UINT height, UINT depth, UINT levels, DWORD usage,
            D3DPOOL pool, bool lockable);
    ~Storage();

    Storage(const Storage&) = delete;
    Storage& operator=(const Storage&) = delete;

    bool Ok() const { return m_ok; }
    StorageKind Kind() const { return m_kind; }
    D3DFORMAT Format() const { return m_format; }
    const GlFormat& Gl() const { return *m_gl; }
    UINT Levels() const { return m_levels; }
    DWORD Usage() const { return m_usage; }
    D3DPOOL Pool() const { return m_pool; }
    GLuint Texture() const { return m_texture; }
    GLenum Target() const { return m_target; }
    bool HasCpu() const { return m_pool != D3DPOOL_DEFAULT; }

    UINT SubresourceCount() const { return static_cast<UINT>(m_subs.size()); }
    UINT Subresource(UINT level, UINT face = 0) const { return m_kind == StorageKind::Cube ? level * 6 + face : level; }
    UINT LevelOf(UINT sub) const { return m_kind == StorageKind::Cube ? sub / 6 : sub; }
    UINT FaceOf(UINT sub) const { return m_kind == StorageKind::Cube ? sub % 6 : 0; }
    UINT Width(UINT level) const;
    UINT Height(UINT level) const;
    UINT Depth(UINT level) const;
    UINT RowPitch(UINT level) const;
    UINT SlicePitch(UINT level) const;
    Region Whole(UINT sub) const;

    // Locks `region` (null: all of it). Fails with D3DERR_INVALIDCALL for a locked subresource,
    // a region outside it or not on block boundaries, and a default-pool resource that is not
    // lockable.
    HRESULT Lock(UINT sub, const Region* region, DWORD flags, D3DLOCKED_BOX* locked);
    HRESULT Unlock(UINT sub);
    bool IsLocked(UINT sub) const { return m_subs[sub].locked; }

    // The subresource's CPU copy (null for default-pool resources).
    BYTE* CpuData(UINT sub) { return HasCpu() ? m_subs[sub].cpu.data() : nullptr; }

    // Copies between GL and memory laid out with the subresource's pitches (`data` points at the
    // subresource's first pixel, not at the region's).
    void ReadGl(UINT sub, const Region& region, BYTE* data) const;
    void WriteGl(UINT sub, const Region& region, const BYTE* data);
    // Writes `region` of another storage's CPU copy into this GL image with its corner at (x, y).
    void WriteGlFrom(UINT sub, UINT x, UINT y, const Storage& source, UINT sourceSub, const Region& region);

    // Reads a region into `out` with the subresource's layout, from wherever the pixels are.
    void Read(UINT sub, const Region& region, BYTE* out) const;
    // Writes a region given with the subresource's layout to every copy the storage keeps.
    void Write(UINT sub, const Region& region, const BYTE* data);

    void GenerateMips();

private:
    struct Sub {
        std::vector<BYTE> cpu;  // the CPU copy, or the lock buffer of a default-pool resource
        bool locked = false;
        Region lockedRegion;
        DWORD lockFlags = 0;
    };

    size_t SubBytes(UINT sub) const;
    size_t Offset(UINT sub, UINT x, UINT y, UINT z) const;
    bool ValidRegion(UINT sub, const Region& region) const;
    // Writes `region` of `data`, laid out as subresource `layoutSub` of `layout`, into this GL
    // image with its corner at (x, y).
    void Upload(UINT sub, UINT x, UINT y, const Storage& layout, UINT layoutSub, const Region& region,
                const BYTE* data);

    StorageKind m_kind;
    D3DFORMAT m_format;
    const GlFormat* m_gl = nullptr;
    UINT m_width, m_height, m_depth, m_levels;
    DWORD m_usage;
    D3DPOOL m_pool;
    bool m_lockable;
    bool m_ok = false;
    bool m_compressed = false;
    UINT m_blockBytes = 0;
    GLuint m_texture = 0;
    GLenum m_target = 0;
    std::vector<Sub> m_subs;
};

}  // namespace d3d9::gl
