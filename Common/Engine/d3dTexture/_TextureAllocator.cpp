/*
 * Makes a device texture, guards its parts with lock words and copies pixels between it and CPU
 * data. Create and CreateFromMemory go through the kind's virtual calls, replace m_texture only on
 * success and then rebuild m_lockStates, the table in which Lock, LockRect and Unlock look parts
 * up. Download and Upload both run Copy, which locks device parts through Lock and Unlock. The
 * texture and the table must change together, since the table decides which parts can be locked.
 */
#include "Engine/d3dTexture/_TextureAllocator.h"

#include <algorithm>

#include "BaseComponents/Trace.h"
#include "BaseComponents/poly/PolyPath.h"
#include "Platform/d3d9/Formats.h"
#include "Engine/TextureError.h"
#include "Engine/TextureFormats.h"
#include "Engine/d3dRenderer/ApiTables.h"

namespace render::d3dRender {

using namespace d3d9;

namespace {

// Must not return: callers go straight on after a failed check, and LockPartChecked would then use
// a null state.
[[noreturn]] void Fail(HRESULT result, std::int32_t code) { throw TextureError{result, code}; }

// Copies the area both records cover: a CPU level and a device level of other sizes never read
// or write past either of them.
void CopyCommonArea(LockedLevel destination, const LockedLevel& source) {
    // destination is a copy, so shrinking it leaves the caller's lock record at its full size. A
    // 64x64 source and a 32x128 destination copy 32x64 pixels.
    destination.Width = std::min(destination.Width, source.Width);
    destination.Height = std::min(destination.Height, source.Height);
    CopyLockedPixels(destination, source);
}

}  // namespace

DWORD ToD3DUsage(std::int32_t usage) {
    switch (usage) {
    case UsageRenderTarget: return D3DUSAGE_RENDERTARGET;
    case UsageDepthStencil: return D3DUSAGE_DEPTHSTENCIL;
    default: return 0;
    }
}

HRESULT CheckDeviceFormat(IDirect3DDevice9* device, DWORD usage, D3DRESOURCETYPE type, D3DFORMAT format) {
    ComPtr<IDirect3D9> d3d;
    // GetDirect3D adds a reference, which the ComPtr drops on return.
    if (!device || FAILED(device->GetDirect3D(d3d.Put())))
        return D3DERR_INVALIDCALL;
    return d3d->CheckDeviceFormat(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, usage, type, format);
}

_TextureAllocator::_TextureAllocator(IDirect3DDevice9* device) : m_device(device) {}

_TextureAllocator::~_TextureAllocator() = default;

D3DPOOL _TextureAllocator::PoolFor(std::int32_t usage) const {
    // Direct3D 9 accepts the render-target and depth-stencil usages only in the default pool.
    // Those textures must be released before a device reset, while managed ones survive it.
    return usage == UsageRenderTarget || usage == UsageDepthStencil ? D3DPOOL_DEFAULT : D3DPOOL_MANAGED;
}

void _TextureAllocator::Create(const TextureDesc& description) {
    const DWORD usage = ToD3DUsage(description.Usage);
    const D3DFORMAT format = ToD3DFormat(description.Format);
    const HRESULT check = CheckDeviceFormat(m_device, usage, ResourceType(), format);
    if (FAILED(check))
        Fail(check, TextureError::NotSupported);
    ComPtr<IDirect3DBaseTexture9> texture;
    const HRESULT created = CreateTexture(description, usage, format, PoolFor(description.Usage), texture.Put());
    // A success code without a texture is turned into E_FAIL, so the error carries a failing
    // result.
    if (FAILED(created) || !texture)
        Fail(FAILED(created) ? created : E_FAIL, TextureError::CreateFailed);
    // Reached only when everything succeeded: after a failure the former texture and its lock
    // states are still in place.
    m_texture = std::move(texture);
    ResetLockStates();
}

void _TextureAllocator::CreateFromMemory(const poly::PolyBuf& image) {
    // An empty buffer ends here, so a file that was read but gave no data is reported as
    // LoadingError, not ReadError.
    if (!image)
        Fail(E_FAIL, TextureError::LoadingError);
    ComPtr<IDirect3DBaseTexture9> texture;
    const HRESULT result = CreateTextureFromMemory(image.GetData(), UINT(image.GetSize()), texture.Put());
    if (FAILED(result) || !texture)
        Fail(FAILED(result) ? result : E_FAIL, TextureError::LoadingError);
    m_texture = std::move(texture);
    ResetLockStates();
}

void _TextureAllocator::LoadFromFile(poly::PolyContext context, const std::wstring& path) {
    poly::PolyBuf image;
    try {
        image = context.ReadFile(poly::PolyPath(path));
    } catch (const TextureError&) {
        throw;
    } catch (...) {
        Fail(E_FAIL, TextureError::ReadError);
    }
    // Outside the try block, so that errors in the image itself keep their own code instead of
    // becoming ReadError.
    CreateFromMemory(image);
}

// Needs m_texture to be set first, as the level count comes from it. The former states are dropped
// along with any locks they counted, and PartState pointers taken earlier become invalid.
void _TextureAllocator::ResetLockStates() {
    m_lockStates.clear();
    if (!m_texture)
        return;
    const DWORD levels = m_texture->GetLevelCount();
    for (UINT level = 0; level < levels; ++level)
        m_lockStates.emplace_back(PartsOf(level));
}

TextureDesc _TextureAllocator::Describe(std::int32_t usage) const {
    TextureDesc description;
    description.Type = TextureType();
    description.Usage = usage;
    UINT width = 0, height = 0, depth = 1;
    D3DFORMAT format = D3DFMT_UNKNOWN;
    // If there is no texture or LevelSize fails, format is still D3DFMT_UNKNOWN and goes through
    // the same conversion below.
    if (m_texture && LevelSize(0, width, height, depth, format)) {
        description.Width = std::int32_t(width);
        description.Height = std::int32_t(height);
        description.Depth = std::int32_t(depth);
        description.MipLevels = std::int32_t(m_texture->GetLevelCount());
    } else {
        description.Depth = 1;
    }
    description.Format = FromD3DFormat(format);
    return description;
}

// Finds the lock state of a layer, or null when the level or part does not exist. A negative Slice
// or Face arrives as a huge unsigned part and fails the upper bound; Level is signed and needs its
// own test. After Release the table is empty, so every layer gives null.
_TextureAllocator::PartState* _TextureAllocator::PartStateOf(const TextureLayer& layer) {
    const UINT part = PartOf(layer);
    if (layer.Level < 0 || std::size_t(layer.Level) >= m_lockStates.size() ||
        part >= m_lockStates[std::size_t(layer.Level)].size())
        return nullptr;
    return &m_lockStates[std::size_t(layer.Level)][part];
}

void _TextureAllocator::LockPartChecked(LockedLevel& out, std::int32_t mode, const TextureLayer& layer,
                                        const RECT* rect) {
    PartState* state = PartStateOf(layer);
    UINT width = 0, height = 0, depth = 1;
    D3DFORMAT format = D3DFMT_UNKNOWN;
    if (!state || !LevelSize(UINT(layer.Level), width, height, depth, format))
        Fail(D3DERR_INVALIDCALL, TextureError::DeviceLockFailed);
    // The whole level is locked and the rectangle's start handed out: it must lie inside.
    if (rect && (rect->left < 0 || rect->top < 0 || rect->left >= rect->right || rect->top >= rect->bottom ||
                 rect->right > LONG(width) || rect->bottom > LONG(height)))
        Fail(D3DERR_INVALIDCALL, TextureError::DeviceLockFailed);
    // Taken only after the layer and rectangle have passed, so a refused request leaves the lock
    // word as it was.
    if (!LockWord::Take(state->word, mode))
        Fail(E_FAIL, TextureError::MultiLock);
    // The count is 1 only for the first holder. A reader joining it finds 2, skips the device call
    // and uses the stored pitch and bits.
    if (LockWord::Count(state->word) == 1) {
        const HRESULT result = LockPart(UINT(layer.Level), PartOf(layer), mode, state->pitch, state->bits);
        if (FAILED(result)) {
            // Without giving the word back the part would stay marked as locked with no device
            // lock behind it.
            LockWord::Release(state->word);
            Fail(result, TextureError::DeviceLockFailed);
        }
    }
    std::size_t offset = 0;
    FormatLayout layout{};
    // Compressed formats are addressed by block, so the start is counted in blocks. With 4x4
    // blocks of 8 bytes and a pitch of 64, left 8 and top 4 give 1 * 64 + 2 * 8 = 80 bytes.
    if (rect && GetFormatLayout(format, &layout))
        offset = std::size_t(rect->top / LONG(layout.blockHeight)) * std::size_t(state->pitch) +
                 std::size_t(rect->left / LONG(layout.blockWidth)) * layout.blockBytes;
    out = LockedLevel{};
    out.Level = layer.Level;
    out.Slice = layer.Slice;
    out.Face = layer.Face;
    out.Mode = mode;
    out.Width = rect ? rect->right - rect->left : std::int32_t(width);
    out.Height = rect ? rect->bottom - rect->top : std::int32_t(height);
    out.Format = FromD3DFormat(format);
    out.BPP = GetFormatBytesPerPixel(out.Format);
    out.Pitch = state->pitch;
    out.Data = static_cast<std::uint8_t*>(state->bits) + offset;
}

void _TextureAllocator::Lock(LockedLevel& out, std::int32_t mode, const TextureLayer& layer) {
    LockPartChecked(out, mode, layer, nullptr);
}

void _TextureAllocator::LockRect(LockedLevel& out, std::int32_t mode, std::int32_t left, std::int32_t top,
                                 std::int32_t right, std::int32_t bottom, const TextureLayer& layer) {
    const RECT rect{left, top, right, bottom};
    LockPartChecked(out, mode, layer, &rect);
}

std::uint32_t _TextureAllocator::Unlock(const TextureLayer& layer) {
    PartState* state = PartStateOf(layer);
    if (!state)
        return 0;
    // An Unlock without a matching Lock changes nothing, so the device never gets a surplus
    // unlock.
    if (LockWord::Count(state->word) > 0) {
        LockWord::Release(state->word);
        if (LockWord::Count(state->word) == 0) {
            UnlockPart(UINT(layer.Level), PartOf(layer));
            state->bits = nullptr;
        }
    }
    return state->word;
}

// Walks each part of each level, locks the CPU surface and then the device part, copies the common
// area and unlocks both. An exception ends the walk at once; parts copied before it stay copied.
void _TextureAllocator::Copy(_DynamicTextureData& data, bool upload, bool force) {
    if (!m_texture)
        return;
    // CPU surfaces copied; several device parts can take the same one, so their flags are cleared
    // once the walk is done.
    std::vector<TextureMipLevelData::SurfaceData*> copied;
    const DWORD levels = m_texture->GetLevelCount();
    for (UINT level = 0; level < levels; ++level) {
        for (UINT part = 0; part < PartsOf(level); ++part) {
            TextureLayer device;
            device.Level = std::int32_t(level);
            // Sets the field that PartOf reads for this kind, so Lock finds the same part again.
            if (TextureType() == TextureVolume)
                device.Slice = std::int32_t(part);
            else if (TextureType() == TextureCube)
                device.Face = std::int32_t(part);
            TextureLayer cpu;
            cpu.Level = device.Level;
            // Cube data for a cube pairs face 4 with surface 4. Plain data for a cube gives index
            // 0 for all six faces, so each face receives the same picture.
            const std::int32_t cpuIndex = data.Description.Type == TextureType() ? std::int32_t(part) : 0;
            if (data.Description.Type == TextureVolume)
                cpu.Slice = cpuIndex;
            else if (data.Description.Type == TextureCube)
                cpu.Face = cpuIndex;
            // Data with fewer levels or parts than the texture names no surface to copy.
            if (level >= data.Levels.size() || std::size_t(cpuIndex) >= data.Levels[level].Surfaces.size())
                Fail(E_FAIL, TextureError::InvalidLockMode);
            TextureMipLevelData::SurfaceData& surface = data.Levels[level].Surfaces[std::size_t(cpuIndex)];
            // Only an upload without force skips unchanged surfaces; a download copies every part.
            if (upload && !force && !surface.Modified)
                continue;

            LockedLevel cpuLock, deviceLock;
            data.Lock(cpuLock, upload ? LockRead : LockWrite, cpu);
            try {
                Lock(deviceLock, upload ? LockWrite : LockRead, device);
            } catch (...) {
                // The CPU lock must be given back before the error goes on, with the flag
                // unchanged so that the surface still counts as modified.
                cpuLock.Modified = surface.Modified;
                data.Unlock(cpuLock);
                throw;
            }
            if (upload)
                CopyCommonArea(deviceLock, cpuLock);
            else
                CopyCommonArea(cpuLock, deviceLock);
            Unlock(device);
            // The data's unlock stores the record's flag: keep it until every part is copied.
            cpuLock.Modified = surface.Modified;
            data.Unlock(cpuLock);
            copied.push_back(&surface);
        }
    }
    // Clearing inside the walk would break shared surfaces: with plain data on a cube, face 0
    // would clear the flag and faces 1 to 5 would be skipped. A failed copy never gets here, so
    // its surfaces stay flagged for the next upload. Repeated entries do no harm.
    for (TextureMipLevelData::SurfaceData* surface : copied)
        surface->Modified = false;
}

void _TextureAllocator::Download(_DynamicTextureData& data) { Copy(data, false, false); }

void _TextureAllocator::Upload(_DynamicTextureData& data, bool force) { Copy(data, true, force); }

// Clearing the states too makes later Lock calls fail and Unlock calls return 0 instead of
// reaching a texture that is gone.
void _TextureAllocator::Release() {
    m_texture.Reset();
    m_lockStates.clear();
}

void _TextureAllocator::Trace() const {
    // The text is traced as it stands, so each KindText brings its own line break.
    debug::trace{KindText()};
    debug::trace(L"(Format=%s)\n") % GetFormatName(Describe(UsageStatic).Format);
}

}  // namespace render::d3dRender
