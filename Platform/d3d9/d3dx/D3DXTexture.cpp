/*
 * Turns image files held in memory into managed Direct3D 9 textures, copies and scales pixels
 * between surfaces and volumes, and writes surfaces or textures back out as image files. Texture
 * creation decodes the file into an Image, brings it to a format and level count for the device,
 * then copies the raw bytes level by level. The load functions go through RGBA floats instead:
 * decode, colour key, resample, encode. Saving copies the raw bytes into an Image and hands that
 * to the encoder. Public entry points check their pointers first and run the rest inside Guarded,
 * so running out of memory comes back as an HRESULT.
 */
#include "Platform/d3d9/d3dx/D3DXTexture.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "Platform/d3d9/Formats.h"
#include "Platform/d3d9/d3dx/DdsCodec.h"
#include "Platform/d3d9/d3dx/ImageCodecs.h"
#include "Platform/d3d9/d3dx/PixelConversion.h"
#include "Platform/win32/DebugOutput.h"

namespace d3d9 {

namespace {

using d3dx::FloatImage;
using d3dx::Image;
using d3dx::ImageKind;
using d3dx::ImageSurface;

// Why a loader refused, for whoever reads the debugger output.
HRESULT Refuse(HRESULT result, const std::string& why) {
    // Returning `result` unchanged lets callers log and leave in one statement. The text is
    // widened one char at a time, which is right for ASCII only, so messages should stay in ASCII.
    const std::string text = "D3DX: " + why + "\n";
    win32::OutputDebugStringW(std::wstring(text.begin(), text.end()).c_str());
    return result;
}

// Holds one COM reference and releases it when the scope ends, so early returns need no cleanup.
// It has no copy handling of its own: a copy would release the same reference twice, so keep it a
// local and pass get() instead.
template <class T>
struct Released {
    T* object = nullptr;
    ~Released() {
        if (object) object->Release();
    }
    // Lets `&holder` be passed as a COM out parameter. It does not release an object already held,
    // so fill each holder only once.
    T** operator&() { return &object; }
    T* operator->() const { return object; }
    T* get() const { return object; }
};

// A format without a known layout counts as not compressed, because the && stops before the
// unfilled `layout` is read.
bool IsBlockFormat(D3DFORMAT format) {
    FormatLayout layout;
    return GetFormatLayout(format, &layout) && layout.compressed;
}

// The format a texture of the image gets: the image's own when the device takes it.
D3DFORMAT TextureFormat(IDirect3DDevice9* device, D3DFORMAT format, D3DRESOURCETYPE type) {
    // If the Direct3D object cannot be reached, the image's own format is kept and the later
    // create call decides whether it works.
    Released<IDirect3D9> d3d;
    if (FAILED(device->GetDirect3D(&d3d)) || !d3d.get()) return format;
    // Asks about a plain texture use (usage 0) of the given resource type, so the answer for a
    // cube or volume can differ from that for a 2D texture.
    auto supported = [&](D3DFORMAT f) {
        return SUCCEEDED(d3d->CheckDeviceFormat(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, 0, type, f));
    };
    if (supported(format)) return format;
    // Float images try a float format first, since falling to 8 bits per channel would cut off
    // their range and precision.
    if (d3dx::IsFloatFormat(format) && supported(D3DFMT_A32B32G32R32F)) return D3DFMT_A32B32G32R32F;
    // The || binds before the ?:, so A8R8G8B8 is chosen when the image has alpha or when X8R8G8B8
    // is refused. An unsupported format with alpha thus becomes A8R8G8B8, one without becomes
    // X8R8G8B8. A8R8G8B8 is the last resort and is returned without asking the device.
    return d3dx::FormatHasAlpha(format) || !supported(D3DFMT_X8R8G8B8) ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8;
}

// The image in `format` with all the levels it should have: its own when it brings more than one,
// else the full chain.
bool PrepareLevels(Image& image, D3DFORMAT format, std::string& error) {
    // An image with 3 levels keeps 3 even if its chain could go further; a 64x64 image with a
    // single level gets the full chain of 7 (64, 32, 16, 8, 4, 2, 1).
    const UINT levels = image.levels > 1 ? image.levels : FullMipCount(image.width, image.height, image.depth);
    // Nothing to do means no conversion either, so a format that cannot be converted still loads
    // if the device takes it and the levels are already complete.
    if (image.format == format && image.levels == levels) return true;
    if (!d3dx::IsConvertibleFormat(image.format) || !d3dx::IsConvertibleFormat(format)) {
        error = "cannot convert the image to a texture format";
        return false;
    }
    // The result is built beside the source, because every level is still read from `image` until
    // the move at the end. On failure `image` is left as it was.
    Image out;
    if (!out.Allocate(image.kind, format, image.width, image.height, image.depth, levels)) {
        error = "the image is too large in the texture format";
        return false;
    }
    // Only the levels the source really has are converted here. With a single level that is level
    // 0 of each face, and the rest of the chain in `out` is still to be filled.
    for (UINT face = 0; face < image.Faces(); ++face) {
        const UINT own = image.levels > 1 ? image.levels : 1;
        for (UINT level = 0; level < own; ++level)
            d3dx::EncodeSurface(d3dx::DecodeSurface(image.format, image.Surface(face, level)), format,
                                out.Surface(face, level));
    }
    // Must follow the loop, as the smaller levels are derived from the top level of `out`. An
    // image with its own levels skips this and keeps them as supplied.
    if (image.levels <= 1) d3dx::BuildMipLevels(out);
    image = std::move(out);
    return true;
}

// The whole surface at `bits`, rows `pitch` apart, into or out of an image surface.
void CopyRows(std::uint8_t* to, UINT toPitch, const std::uint8_t* from, UINT fromPitch, UINT rowBytes, UINT rows) {
    // Only `rowBytes` are copied per row, so padding in either pitch is neither read nor written.
    // `rows` counts rows of blocks for a compressed format, not rows of pixels; see Rows.
    for (UINT r = 0; r < rows; ++r)
        std::memcpy(to + std::size_t(r) * toPitch, from + std::size_t(r) * fromPitch, rowBytes);
}

// How many rows of memory a surface of `height` pixels takes, which for block formats is fewer
// than `height`. The width passed is a dummy 1, since the pitch it yields is thrown away.
UINT Rows(D3DFORMAT format, UINT height) {
    UINT pitch = 0, rows = 0;
    d3dx::SurfaceLayout(format, 1, height, pitch, rows);
    return rows;
}

HRESULT Decode(const void* data, UINT size, Image& image, D3DXIMAGE_FILEFORMAT& type) {
    if (!data || size == 0) return Refuse(D3DERR_INVALIDCALL, "no image data");
    std::string error;
    // Memory failure is caught here as well as in Guarded, so that the debugger output says it
    // happened while decoding.
    try {
        if (!d3dx::DecodeImageFile(data, size, image, type, error)) return Refuse(D3DXERR_INVALIDDATA, error);
    } catch (const std::bad_alloc&) {
        return Refuse(E_OUTOFMEMORY, "out of memory decoding an image");
    }
    return D3D_OK;
}

// A cube or volume image given to the plain loader gives its first face or slice.
void MakePlain(Image& image) {
    if (image.kind == ImageKind::Plain) return;
    Image plain;
    // A cube keeps its levels, since each is a full 2D level of the face. A volume gives only its
    // top level, and PrepareLevels then builds a 2D chain from that slice.
    plain.Allocate(ImageKind::Plain, image.format, image.width, image.height, 1,
                   image.kind == ImageKind::Cube ? image.levels : 1);
    for (UINT level = 0; level < plain.levels; ++level) {
        ImageSurface& s = plain.Surface(0, level);
        // The size comes from the plain surface, not the source. For a volume this stops the copy
        // after the first slice, as slices lie one after another from the start of `bytes`.
        std::memcpy(s.bytes.data(), image.Surface(0, level).bytes.data(), s.bytes.size());
    }
    image = std::move(plain);
}

// ---- Reading and writing device surfaces -------------------------------------------------------

// Locks a surface for reading; a surface that cannot be locked (a render target) is read through
// a copy in system memory.
class SurfaceReader {
public:
    // The surface is borrowed without taking a reference, so the caller must keep it alive for as
    // long as the reader.
    explicit SurfaceReader(IDirect3DSurface9* surface) : m_surface(surface) {}
    // Unlocks whichever surface was locked, then drops the copy. The order matters because the
    // locked surface may be the copy itself. Bits returned by Lock are valid only until this runs.
    ~SurfaceReader() {
        if (m_locked) m_locked->UnlockRect();
        if (m_copy) m_copy->Release();
    }
    HRESULT Lock(D3DSURFACE_DESC& desc, D3DLOCKED_RECT& locked) {
        HRESULT hr = m_surface->GetDesc(&desc);
        if (FAILED(hr)) return hr;
        // The whole surface is locked rather than a part, so callers find their rectangle with
        // LockedAt.
        if (SUCCEEDED(m_surface->LockRect(&locked, nullptr, D3DLOCK_READONLY))) {
            m_locked = m_surface;
            return D3D_OK;
        }
        Released<IDirect3DDevice9> device;
        if (FAILED(hr = m_surface->GetDevice(&device))) return hr;
        // GetRenderTargetData needs a system memory target of the same size and format, hence the
        // values straight from `desc`. If a later step fails, m_copy is already set and the
        // destructor releases it.
        if (FAILED(hr = device->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format,
                                                            D3DPOOL_SYSTEMMEM, &m_copy, nullptr)))
            return hr;
        if (FAILED(hr = device->GetRenderTargetData(m_surface, m_copy))) return hr;
        if (FAILED(hr = m_copy->LockRect(&locked, nullptr, D3DLOCK_READONLY))) return hr;
        m_locked = m_copy;
        return D3D_OK;
    }

private:
    // m_surface is the caller's, m_copy is owned and null unless the fallback ran, and m_locked
    // points to one of the two, or is null while nothing is locked.
    IDirect3DSurface9* m_surface;
    IDirect3DSurface9* m_copy = nullptr;
    IDirect3DSurface9* m_locked = nullptr;
};

// Empty and inverted rectangles are refused. The signed tests come first: left >= 0 and left <
// right together prove right is positive, so the casts to UINT cannot turn a negative edge into a
// huge one.
bool ValidRect(const RECT& r, UINT width, UINT height) {
    return r.left >= 0 && r.top >= 0 && r.left < r.right && r.top < r.bottom &&
           static_cast<UINT>(r.right) <= width && static_cast<UINT>(r.bottom) <= height;
}

// An edge may also sit on the surface's own border, because the last block can be partly outside.
// On a surface 10 pixels wide, a right edge of 8 or 10 passes and 6 does not.
bool BlockAligned(const RECT& r, D3DFORMAT format, UINT width, UINT height) {
    if (!IsBlockFormat(format)) return true;
    auto aligned = [](LONG v, UINT size) { return v % 4 == 0 || static_cast<UINT>(v) == size; };
    return aligned(r.left, width) && aligned(r.top, height) && aligned(r.right, width) && aligned(r.bottom, height);
}

// `part` of the surface (null: all of it) in `rect`; false when it lies outside the surface or
// off the blocks of a compressed format.
bool SurfacePart(const RECT* part, const D3DSURFACE_DESC& desc, RECT& rect) {
    rect = part ? *part : RECT{0, 0, static_cast<LONG>(desc.Width), static_cast<LONG>(desc.Height)};
    return ValidRect(rect, desc.Width, desc.Height) && BlockAligned(rect, desc.Format, desc.Width, desc.Height);
}

// The first pixel (or block) of `rect` in a locked surface of `format`.
const std::uint8_t* LockedAt(D3DFORMAT format, const D3DLOCKED_RECT& locked, const RECT& rect) {
    // The format must have a known layout, since the block sizes are used as divisors; callers
    // establish that before they get here. With 4x4 blocks of 8 bytes, left 8 and top 4 give one
    // pitch plus 2 * 8 = 16 bytes. Uncompressed formats work the same way with blocks of one
    // pixel.
    FormatLayout layout{};
    GetFormatLayout(format, &layout);
    return static_cast<const std::uint8_t*>(locked.pBits) + std::size_t(rect.top / layout.blockHeight) * locked.Pitch +
           std::size_t(rect.left / layout.blockWidth) * layout.blockBytes;
}

// The part `rect` of a locked surface as RGBA floats.
FloatImage DecodeLocked(D3DFORMAT format, const D3DLOCKED_RECT& locked, const RECT& rect) {
    const UINT w = static_cast<UINT>(rect.right - rect.left), h = static_cast<UINT>(rect.bottom - rect.top);
    FloatImage out(w, h);
    // The pitch is that of the whole locked surface while w and h are those of the part, so the
    // decoder steps over the pixels outside `rect`.
    d3dx::DecodePixels(format, LockedAt(format, locked, rect), static_cast<UINT>(locked.Pitch), w, h, out.rgba.data());
    return out;
}

// Writes `pixels` into `rect` of the surface, converted to its format.
HRESULT WriteSurface(IDirect3DSurface9* surface, const D3DSURFACE_DESC& desc, const RECT& rect,
                     const FloatImage& pixels) {
    if (!d3dx::IsConvertibleFormat(desc.Format)) return Refuse(D3DERR_INVALIDCALL, "surface format cannot be written");
    // Locking with `rect` makes pBits point at its first pixel, so no offset is added here.
    // `pixels` must already have the size of `rect`; both surface loaders resample to it first.
    auto write = [&](IDirect3DSurface9* target) {
        D3DLOCKED_RECT locked;
        const HRESULT hr = target->LockRect(&locked, &rect, 0);
        if (FAILED(hr)) return hr;
        d3dx::EncodePixels(desc.Format, pixels.rgba.data(), pixels.width, pixels.height,
                           static_cast<std::uint8_t*>(locked.pBits), static_cast<UINT>(locked.Pitch));
        return target->UnlockRect();
    };
    // Any failure of the direct write, not just a refused lock, leads on to the staging path.
    if (SUCCEEDED(write(surface))) return D3D_OK;
    // A surface that cannot be locked is filled through a plain surface and a device copy.
    Released<IDirect3DDevice9> device;
    // Staging has the full size of the destination so that `rect` means the same place in both.
    // Only that part is filled and copied, which leaves the rest of the destination untouched.
    Released<IDirect3DSurface9> staging;
    HRESULT hr = surface->GetDevice(&device);
    if (SUCCEEDED(hr))
        hr = device->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format, D3DPOOL_DEFAULT, &staging, nullptr);
    if (SUCCEEDED(hr)) hr = write(staging.get());
    if (SUCCEEDED(hr)) hr = device->StretchRect(staging.get(), &rect, surface, &rect, D3DTEXF_NONE);
    return FAILED(hr) ? Refuse(hr, "cannot write the destination surface") : D3D_OK;
}

// D3DX_DEFAULT has all bits set, so it must be tested before masking. The mask keeps the filter
// kind and drops the option flags above it: D3DX_FILTER_TRIANGLE | D3DX_FILTER_DITHER is 0x80004
// and becomes 4, plain triangle.
DWORD FilterOf(DWORD filter) { return filter == D3DX_DEFAULT ? D3DX_FILTER_TRIANGLE : filter & 0xFF; }

// Turns pixels that match the key into transparent black. A key of 0 means no keying. Each pixel
// is rounded to 8 bits per channel before the comparison, and alpha counts: key 0xFF000000 hits
// opaque black but not half-transparent black.
void ApplyColorKey(FloatImage& image, D3DCOLOR key) {
    if (key == 0) return;
    for (std::size_t i = 0; i < image.rgba.size(); i += 4) {
        float* p = &image.rgba[i];
        std::uint8_t argb[4];
        d3dx::EncodePixels(D3DFMT_A8R8G8B8, p, 1, 1, argb, 4);
        std::uint32_t v;
        std::memcpy(&v, argb, 4);
        if (v == key) std::fill_n(p, 4, 0.0f);
    }
}

// Copies the part as raw bytes in the surface's own format, with no conversion, so saving to a
// format that can hold it loses nothing at this step.
HRESULT ReadSurfaceImage(IDirect3DSurface9* surface, const RECT* part, Image& image) {
    SurfaceReader reader(surface);
    D3DSURFACE_DESC desc;
    D3DLOCKED_RECT locked;
    HRESULT hr = reader.Lock(desc, locked);
    if (FAILED(hr)) return Refuse(hr, "cannot read the surface");
    RECT rect;
    if (!SurfacePart(part, desc, rect)) return Refuse(D3DERR_INVALIDCALL, "source rectangle outside the surface");
    // Allocation fails for a format without a layout, and so has to come before LockedAt, which
    // divides by the layout's block sizes.
    if (!image.Allocate(ImageKind::Plain, desc.Format, static_cast<UINT>(rect.right - rect.left),
                        static_cast<UINT>(rect.bottom - rect.top), 1, 1))
        return Refuse(D3DERR_INVALIDCALL, "surface format has no known layout");
    ImageSurface& s = image.Surface(0, 0);
    // The image's row pitch doubles as the byte count per row, so the locked surface's wider pitch
    // is squeezed out.
    CopyRows(s.bytes.data(), s.rowPitch, LockedAt(desc.Format, locked, rect), static_cast<UINT>(locked.Pitch),
             s.rowPitch, Rows(desc.Format, s.height));
    return D3D_OK;
}

HRESULT BufferOf(const std::vector<std::uint8_t>& bytes, ID3DXBuffer** buffer) {
    const HRESULT hr = D3DXCreateBuffer(static_cast<DWORD>(bytes.size()), buffer);
    // An empty vector skips the copy, as its data() may be null. On success the caller owns the
    // one reference to the buffer.
    if (SUCCEEDED(hr) && !bytes.empty()) std::memcpy((*buffer)->GetBufferPointer(), bytes.data(), bytes.size());
    return hr;
}

HRESULT Encode(D3DXIMAGE_FILEFORMAT format, const Image& image, ID3DXBuffer** buffer) {
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (!d3dx::EncodeImageFile(format, image, bytes, error)) return Refuse(D3DERR_INVALIDCALL, error);
    return BufferOf(bytes, buffer);
}

// Keeps std::bad_alloc from crossing the public functions, which report errors by HRESULT. Other
// exception types are not caught. Locals of `body`, Released holders among them, are destroyed
// before the handler runs.
template <class F>
HRESULT Guarded(F&& body) {
    try {
        return body();
    } catch (const std::bad_alloc&) {
        return Refuse(E_OUTOFMEMORY, "out of memory");
    }
}

}  // namespace

// ---- Textures from files -----------------------------------------------------------------------

namespace {

// The file as an image of the resource type, in the format and with the levels its texture gets.
HRESULT TextureImage(IDirect3DDevice9* device, const void* data, UINT size, D3DRESOURCETYPE type, Image& image) {
    // On success `image` has the final format and level count, so callers create the texture
    // straight from its fields and then copy bytes without converting.
    D3DXIMAGE_FILEFORMAT file;
    if (HRESULT hr = Decode(data, size, image, file); FAILED(hr)) return hr;
    // A 2D texture accepts any kind of image and reduces it. A cube texture needs a real cube map,
    // while a volume takes either a volume or a plain image.
    if (type == D3DRTYPE_TEXTURE) {
        MakePlain(image);
    } else if (type == D3DRTYPE_CUBETEXTURE && image.kind != ImageKind::Cube) {
        return Refuse(D3DXERR_INVALIDDATA, "the image is not a cube map");
    } else if (type == D3DRTYPE_VOLUMETEXTURE) {
        if (image.kind == ImageKind::Cube) return Refuse(D3DXERR_INVALIDDATA, "a cube map is no volume");
        image.kind = ImageKind::Volume;  // a plain image is a volume of one slice
    }
    std::string error;
    // The format is asked for with the resource type, and after the kind is settled, because
    // PrepareLevels allocates its result with image.kind.
    if (!PrepareLevels(image, TextureFormat(device, image.format, type), error))
        return Refuse(D3DXERR_INVALIDDATA, error);
    return D3D_OK;
}

// Copies every level of face `face` of the image into the texture through `lock` and `unlock`.
template <class Lock, class Unlock>
HRESULT FillLevels(const Image& image, UINT face, Lock lock, Unlock unlock) {
    // Plain and cube textures have different LockRect signatures, so the callers wrap them and
    // this loop stays the same. The texture must have been created with the image's size, format
    // and levels; only then do its rows match the ones copied here.
    for (UINT level = 0; level < image.levels; ++level) {
        const ImageSurface& s = image.Surface(face, level);
        D3DLOCKED_RECT locked;
        if (HRESULT hr = lock(level, locked); FAILED(hr)) return Refuse(hr, "cannot lock the texture");
        CopyRows(static_cast<std::uint8_t*>(locked.pBits), static_cast<UINT>(locked.Pitch), s.bytes.data(), s.rowPitch,
                 s.rowPitch, Rows(image.format, s.height));
        unlock(level);
    }
    return D3D_OK;
}

}  // namespace

HRESULT D3DXCreateTextureFromFileInMemory(IDirect3DDevice9* device, const void* data, UINT size,
                                          IDirect3DTexture9** texture) {
    // Cleared before the checks so that the caller sees null after every failure.
    if (texture) *texture = nullptr;
    if (!device || !texture) return D3DERR_INVALIDCALL;
    return Guarded([&]() -> HRESULT {
        Image image;
        if (HRESULT hr = TextureImage(device, data, size, D3DRTYPE_TEXTURE, image); FAILED(hr)) return hr;
        Released<IDirect3DTexture9> made;
        // Managed textures can be locked directly, which FillLevels relies on.
        HRESULT hr = device->CreateTexture(image.width, image.height, image.levels, 0, image.format,
                                           D3DPOOL_MANAGED, &made, nullptr);
        if (FAILED(hr)) return Refuse(hr, "cannot create the texture");
        hr = FillLevels(
            image, 0, [&](UINT level, D3DLOCKED_RECT& locked) { return made->LockRect(level, &locked, nullptr, 0); },
            [&](UINT level) { made->UnlockRect(level); });
        if (FAILED(hr)) return hr;
        // Hands the reference to the caller. *texture was nulled on entry, so the swap leaves
        // `made` empty and its destructor releases nothing; on the error paths it releases the
        // unfinished texture.
        std::swap(*texture, made.object);
        return D3D_OK;
    });
}

HRESULT D3DXCreateCubeTextureFromFileInMemory(IDirect3DDevice9* device, const void* data, UINT size,
                                              IDirect3DCubeTexture9** texture) {
    if (texture) *texture = nullptr;
    if (!device || !texture) return D3DERR_INVALIDCALL;
    return Guarded([&]() -> HRESULT {
        Image image;
        if (HRESULT hr = TextureImage(device, data, size, D3DRTYPE_CUBETEXTURE, image); FAILED(hr)) return hr;
        Released<IDirect3DCubeTexture9> made;
        // Only the width is passed, as cube faces are square.
        HRESULT hr = device->CreateCubeTexture(image.width, image.levels, 0, image.format, D3DPOOL_MANAGED, &made, nullptr);
        if (FAILED(hr)) return Refuse(hr, "cannot create the cube texture");
        // The image's face index is used directly as the D3DCUBEMAP_FACES value, so faces in the
        // image must be in that order, starting with positive X.
        for (UINT face = 0; face < 6; ++face) {
            const auto f = static_cast<D3DCUBEMAP_FACES>(face);
            hr = FillLevels(
                image, face,
                [&](UINT level, D3DLOCKED_RECT& locked) { return made->LockRect(f, level, &locked, nullptr, 0); },
                [&](UINT level) { made->UnlockRect(f, level); });
            if (FAILED(hr)) return hr;
        }
        std::swap(*texture, made.object);
        return D3D_OK;
    });
}

HRESULT D3DXCreateVolumeTextureFromFileInMemory(IDirect3DDevice9* device, const void* data, UINT size,
                                                IDirect3DVolumeTexture9** texture) {
    if (texture) *texture = nullptr;
    if (!device || !texture) return D3DERR_INVALIDCALL;
    return Guarded([&]() -> HRESULT {
        Image image;
        if (HRESULT hr = TextureImage(device, data, size, D3DRTYPE_VOLUMETEXTURE, image); FAILED(hr)) return hr;
        Released<IDirect3DVolumeTexture9> made;
        HRESULT hr = device->CreateVolumeTexture(image.width, image.height, image.depth, image.levels, 0, image.format,
                                                 D3DPOOL_MANAGED, &made, nullptr);
        if (FAILED(hr)) return Refuse(hr, "cannot create the volume texture");
        // Volumes have their own loop because a level is one box of several slices. s.depth is the
        // depth of this level, and the slices of the texture and of the image are each stepped by
        // their own slice pitch.
        for (UINT level = 0; level < image.levels; ++level) {
            const ImageSurface& s = image.Surface(0, level);
            D3DLOCKED_BOX locked;
            if (FAILED(hr = made->LockBox(level, &locked, nullptr, 0))) return Refuse(hr, "cannot lock the volume texture");
            for (UINT z = 0; z < s.depth; ++z)
                CopyRows(static_cast<std::uint8_t*>(locked.pBits) + std::size_t(z) * locked.SlicePitch,
                         static_cast<UINT>(locked.RowPitch), s.bytes.data() + std::size_t(z) * s.slicePitch,
                         s.rowPitch, s.rowPitch, Rows(image.format, s.height));
            made->UnlockBox(level);
        }
        std::swap(*texture, made.object);
        return D3D_OK;
    });
}

// ---- Loading surfaces and volumes --------------------------------------------------------------

HRESULT D3DXLoadSurfaceFromFileInMemory(IDirect3DSurface9* destSurface, const PALETTEENTRY*, const RECT* destRect,
                                        const void* data, UINT size, const RECT* sourceRect, DWORD filter,
                                        D3DCOLOR colorKey, D3DXIMAGE_INFO* info) {
    if (!destSurface) return D3DERR_INVALIDCALL;
    return Guarded([&]() -> HRESULT {
        Image image;
        D3DXIMAGE_FILEFORMAT type;
        if (HRESULT hr = Decode(data, size, image, type); FAILED(hr)) return hr;
        // Filled as soon as the file is decoded, so the caller gets the image's facts even if a
        // rectangle or the write is refused later. The values describe the file, not the
        // destination.
        if (info) {
            *info = D3DXIMAGE_INFO{image.width, image.height, image.depth, image.levels, image.format,
                                   image.kind == ImageKind::Cube     ? D3DRTYPE_CUBETEXTURE
                                   : image.kind == ImageKind::Volume ? D3DRTYPE_VOLUMETEXTURE
                                                                     : D3DRTYPE_TEXTURE,
                                   type};
        }
        if (!d3dx::IsConvertibleFormat(image.format)) return Refuse(D3DXERR_INVALIDDATA, "image format cannot be converted");
        // Measured in pixels of the top level. No block alignment is asked for, even for a
        // compressed image, because the image is decoded in full before the rectangle is applied.
        const RECT source = sourceRect ? *sourceRect
                                       : RECT{0, 0, static_cast<LONG>(image.width), static_cast<LONG>(image.height)};
        if (!ValidRect(source, image.width, image.height))
            return Refuse(D3DERR_INVALIDCALL, "source rectangle outside the image");
        D3DSURFACE_DESC desc;
        if (HRESULT hr = destSurface->GetDesc(&desc); FAILED(hr)) return hr;
        RECT dest;
        if (!SurfacePart(destRect, desc, dest))
            return Refuse(D3DERR_INVALIDCALL, "destination rectangle outside the surface");
        FloatImage pixels = d3dx::DecodeFirstSlice(image);
        // Keying has to come before resampling: filtering blends neighbours, and blended pixels
        // would no longer equal the key.
        ApplyColorKey(pixels, colorKey);
        const FloatImage scaled = d3dx::Resample(pixels, source, static_cast<UINT>(dest.right - dest.left),
                                                 static_cast<UINT>(dest.bottom - dest.top), FilterOf(filter));
        return WriteSurface(destSurface, desc, dest, scaled);
    });
}

HRESULT D3DXLoadSurfaceFromSurface(IDirect3DSurface9* destSurface, const PALETTEENTRY*, const RECT* destRect,
                                   IDirect3DSurface9* sourceSurface, const PALETTEENTRY*, const RECT* sourceRect,
                                   DWORD filter, D3DCOLOR colorKey) {
    if (!destSurface || !sourceSurface) return D3DERR_INVALIDCALL;
    return Guarded([&]() -> HRESULT {
        // `pixels` outlives the inner block but the reader does not, so the source is unlocked
        // before the destination is touched. That allows both to be the same surface.
        FloatImage pixels;
        RECT source;
        {
            SurfaceReader reader(sourceSurface);
            D3DSURFACE_DESC desc;
            D3DLOCKED_RECT locked;
            if (HRESULT hr = reader.Lock(desc, locked); FAILED(hr)) return Refuse(hr, "cannot read the source surface");
            if (!d3dx::IsConvertibleFormat(desc.Format)) return Refuse(D3DERR_INVALIDCALL, "source format cannot be converted");
            // Here a compressed source does need block-aligned edges, since decoding starts in the
            // middle of the locked surface.
            if (!SurfacePart(sourceRect, desc, source))
                return Refuse(D3DERR_INVALIDCALL, "source rectangle outside the surface");
            pixels = DecodeLocked(desc.Format, locked, source);
        }
        ApplyColorKey(pixels, colorKey);
        D3DSURFACE_DESC desc;
        if (HRESULT hr = destSurface->GetDesc(&desc); FAILED(hr)) return hr;
        RECT dest;
        if (!SurfacePart(destRect, desc, dest))
            return Refuse(D3DERR_INVALIDCALL, "destination rectangle outside the surface");
        // `pixels` holds just the source part, so the resampler takes all of it from 0, 0 rather
        // than `source` again.
        const RECT whole{0, 0, static_cast<LONG>(pixels.width), static_cast<LONG>(pixels.height)};
        const FloatImage scaled = d3dx::Resample(pixels, whole, static_cast<UINT>(dest.right - dest.left),
                                                 static_cast<UINT>(dest.bottom - dest.top), FilterOf(filter));
        return WriteSurface(destSurface, desc, dest, scaled);
    });
}

HRESULT D3DXLoadVolumeFromVolume(IDirect3DVolume9* destVolume, const PALETTEENTRY*, const D3DBOX* destBox,
                                 IDirect3DVolume9* sourceVolume, const PALETTEENTRY*, const D3DBOX* sourceBox,
                                 DWORD filter, D3DCOLOR colorKey) {
    if (!destVolume || !sourceVolume) return D3DERR_INVALIDCALL;
    return Guarded([&]() -> HRESULT {
        D3DVOLUME_DESC from, to;
        if (FAILED(sourceVolume->GetDesc(&from)) || FAILED(destVolume->GetDesc(&to))) return D3DERR_INVALIDCALL;
        // Block formats are refused because boxes are checked and decoded pixel by pixel here,
        // with no alignment test.
        if (!d3dx::IsConvertibleFormat(from.Format) || !d3dx::IsConvertibleFormat(to.Format) ||
            IsBlockFormat(from.Format) || IsBlockFormat(to.Format))
            return Refuse(D3DERR_INVALIDCALL, "volume format cannot be converted");
        const D3DBOX s = sourceBox ? *sourceBox : D3DBOX{0, 0, from.Width, from.Height, 0, from.Depth};
        const D3DBOX d = destBox ? *destBox : D3DBOX{0, 0, to.Width, to.Height, 0, to.Depth};
        // D3DBOX members are unsigned, so no test for negatives is needed. Back and Front bound
        // the slices just as Right and Left bound the columns, the end being exclusive.
        auto valid = [](const D3DBOX& b, const D3DVOLUME_DESC& v) {
            return b.Left < b.Right && b.Top < b.Bottom && b.Front < b.Back && b.Right <= v.Width &&
                   b.Bottom <= v.Height && b.Back <= v.Depth;
        };
        if (!valid(s, from) || !valid(d, to)) return Refuse(D3DERR_INVALIDCALL, "box outside the volume");
        const UINT sw = s.Right - s.Left, sh = s.Bottom - s.Top, sd = s.Back - s.Front;
        const UINT dw = d.Right - d.Left, dh = d.Bottom - d.Top, dd = d.Back - d.Front;
        // Every source slice is decoded and keyed before the destination is locked, so source and
        // destination may be the same volume.
        std::vector<FloatImage> slices;
        D3DLOCKED_BOX locked;
        if (HRESULT hr = sourceVolume->LockBox(&locked, &s, D3DLOCK_READONLY); FAILED(hr))
            return Refuse(hr, "cannot read the source volume");
        for (UINT z = 0; z < sd; ++z) {
            FloatImage slice(sw, sh);
            // The lock was made with box `s`, so pBits is already its first pixel and z counts
            // from the front of the box.
            d3dx::DecodePixels(from.Format, static_cast<const std::uint8_t*>(locked.pBits) + std::size_t(z) * locked.SlicePitch,
                               static_cast<UINT>(locked.RowPitch), sw, sh, slice.rgba.data());
            ApplyColorKey(slice, colorKey);
            slices.push_back(std::move(slice));
        }
        sourceVolume->UnlockBox();
        if (HRESULT hr = destVolume->LockBox(&locked, &d, 0); FAILED(hr)) return Refuse(hr, "cannot write the volume");
        const RECT whole{0, 0, static_cast<LONG>(sw), static_cast<LONG>(sh)};
        // The slice is taken at the centre of each destination slice. From 4 slices to 2, z = 0
        // gives 0.5 * 4 / 2 = 1 and z = 1 gives 3; from 2 to 4 the picks are 0, 0, 1, 1. The min
        // keeps the index inside `slices`.
        for (UINT z = 0; z < dd; ++z) {
            // Depth is scaled by picking the nearest source slice.
            const UINT from_z = std::min(sd - 1, static_cast<UINT>((z + 0.5) * sd / dd));
            const FloatImage scaled = d3dx::Resample(slices[from_z], whole, dw, dh, FilterOf(filter));
            d3dx::EncodePixels(to.Format, scaled.rgba.data(), dw, dh,
                               static_cast<std::uint8_t*>(locked.pBits) + std::size_t(z) * locked.SlicePitch,
                               static_cast<UINT>(locked.RowPitch));
        }
        destVolume->UnlockBox();
        return D3D_OK;
    });
}

// ---- Saving ------------------------------------------------------------------------------------

HRESULT D3DXSaveSurfaceToFileInMemory(ID3DXBuffer** buffer, D3DXIMAGE_FILEFORMAT format, IDirect3DSurface9* surface,
                                      const PALETTEENTRY*, const RECT* sourceRect) {
    if (buffer) *buffer = nullptr;
    if (!buffer || !surface) return D3DERR_INVALIDCALL;
    return Guarded([&]() -> HRESULT {
        Image image;
        // The sourceRect may be null for the whole surface. For a compressed surface its edges
        // must lie on blocks, as the bytes are copied undecoded.
        if (HRESULT hr = ReadSurfaceImage(surface, sourceRect, image); FAILED(hr)) return hr;
        return Encode(format, image, buffer);
    });
}

HRESULT D3DXSaveTextureToFileInMemory(ID3DXBuffer** buffer, D3DXIMAGE_FILEFORMAT format,
                                      IDirect3DBaseTexture9* texture, const PALETTEENTRY*) {
    if (buffer) *buffer = nullptr;
    if (!buffer || !texture) return D3DERR_INVALIDCALL;
    return Guarded([&]() -> HRESULT {
        const D3DRESOURCETYPE type = texture->GetType();
        // DDS is the one format here that is written with mip levels; the others get the top level
        // alone.
        const UINT levels = format == D3DXIFF_DDS ? texture->GetLevelCount() : 1;
        Image image;
        if (type == D3DRTYPE_TEXTURE || type == D3DRTYPE_CUBETEXTURE) {
            const bool cube = type == D3DRTYPE_CUBETEXTURE;
            Released<IDirect3DTexture9> plain;
            Released<IDirect3DCubeTexture9> cubeTexture;
            // QueryInterface adds a reference, which the holder gives back. Only the holder that
            // matches the type is filled, and `cube` picks the same one again in the loop.
            HRESULT hr = cube ? texture->QueryInterface(IID_IDirect3DCubeTexture9, reinterpret_cast<void**>(&cubeTexture))
                              : texture->QueryInterface(IID_IDirect3DTexture9, reinterpret_cast<void**>(&plain));
            if (FAILED(hr)) return Refuse(hr, "unknown texture object");
            // Saving a cube texture to anything but DDS writes face 0, positive X, as a plain
            // image.
            const UINT faces = cube && format == D3DXIFF_DDS ? 6 : 1;
            for (UINT face = 0; face < faces; ++face) {
                for (UINT level = 0; level < levels; ++level) {
                    Released<IDirect3DSurface9> surface;
                    hr = cube ? cubeTexture->GetCubeMapSurface(static_cast<D3DCUBEMAP_FACES>(face), level, &surface)
                              : plain->GetSurfaceLevel(level, &surface);
                    if (FAILED(hr)) return Refuse(hr, "cannot reach a texture level");
                    Image one;
                    if (FAILED(hr = ReadSurfaceImage(surface.get(), nullptr, one))) return hr;
                    // The image is sized from the first surface read, once, with room for all
                    // faces and levels that follow. Face 0, level 0 must therefore stay the first
                    // pass of the loops.
                    if (face == 0 && level == 0)
                        image.Allocate(faces == 6 ? ImageKind::Cube : ImageKind::Plain, one.format, one.width,
                                       one.height, 1, levels);
                    // Moving the bytes works because ReadSurfaceImage stores rows packed by the
                    // same Image layout that this face and level have.
                    image.Surface(face, level).bytes = std::move(one.Surface(0, 0).bytes);
                }
            }
        } else if (type == D3DRTYPE_VOLUMETEXTURE) {
            Released<IDirect3DVolumeTexture9> volume;
            HRESULT hr = texture->QueryInterface(IID_IDirect3DVolumeTexture9, reinterpret_cast<void**>(&volume));
            if (FAILED(hr)) return Refuse(hr, "unknown texture object");
            D3DVOLUME_DESC desc;
            if (FAILED(hr = volume->GetLevelDesc(0, &desc))) return hr;
            // Unlike cubes, volumes keep their kind and full depth whatever the file format, and
            // the encoder decides what to do with them.
            if (!image.Allocate(ImageKind::Volume, desc.Format, desc.Width, desc.Height, desc.Depth, levels))
                return Refuse(D3DERR_INVALIDCALL, "volume format has no known layout");
            for (UINT level = 0; level < levels; ++level) {
                ImageSurface& s = image.Surface(0, level);
                D3DLOCKED_BOX locked;
                if (FAILED(hr = volume->LockBox(level, &locked, nullptr, D3DLOCK_READONLY)))
                    return Refuse(hr, "cannot read the volume texture");
                // The texture's slice and row pitches may be wider than the image's, so the copy
                // goes slice by slice and row by row.
                for (UINT z = 0; z < s.depth; ++z)
                    CopyRows(s.bytes.data() + std::size_t(z) * s.slicePitch, s.rowPitch,
                             static_cast<const std::uint8_t*>(locked.pBits) + std::size_t(z) * locked.SlicePitch,
                             static_cast<UINT>(locked.RowPitch), s.rowPitch, Rows(desc.Format, s.height));
                volume->UnlockBox(level);
            }
        } else {
            return Refuse(D3DERR_INVALIDCALL, "not a texture");
        }
        return Encode(format, image, buffer);
    });
}

}  // namespace d3d9
