#pragma once
// The image half of D3DX: textures made from image files in memory, surfaces loaded from image
// files and from other surfaces, and surfaces and textures saved as image files in memory.
//
// Files read: .dds (plain, cube and volume images with their mip levels; DXT1-5 and the
// uncompressed formats of the device), .bmp, .dib, .tga, .jpg, .png, .ppm, .hdr and .pfm, told
// apart by their content. Textures keep the file's size (no rounding to powers of two) and its
// format where the device supports it (A8R8G8B8 otherwise); a DDS file brings its own mip levels,
// every other image gets the full chain down to 1 x 1, reduced with a box filter. Loaded textures
// are in the managed pool.

#include "Platform/d3d9/Device.h"
#include "Platform/d3d9/d3dx/D3DXBuffer.h"

namespace d3d9 {

enum D3DXIMAGE_FILEFORMAT : DWORD {
    D3DXIFF_BMP = 0,
    D3DXIFF_JPG = 1,
    D3DXIFF_TGA = 2,
    D3DXIFF_PNG = 3,
    D3DXIFF_DDS = 4,
    D3DXIFF_PPM = 5,
    D3DXIFF_DIB = 6,
    D3DXIFF_HDR = 7,
    D3DXIFF_PFM = 8,
};

// Filters of the loaders: one of NONE .. BOX, with flag bits that we accept and ignore (mirror,
// dither, sRGB).
constexpr DWORD D3DX_DEFAULT = 0xFFFFFFFFu;
constexpr DWORD D3DX_FILTER_NONE = 1;
constexpr DWORD D3DX_FILTER_POINT = 2;
constexpr DWORD D3DX_FILTER_LINEAR = 3;
constexpr DWORD D3DX_FILTER_TRIANGLE = 4;
constexpr DWORD D3DX_FILTER_BOX = 5;
constexpr DWORD D3DX_FILTER_MIRROR_U = 0x00010000;
constexpr DWORD D3DX_FILTER_MIRROR_V = 0x00020000;
constexpr DWORD D3DX_FILTER_MIRROR_W = 0x00040000;
constexpr DWORD D3DX_FILTER_MIRROR = 0x00070000;
constexpr DWORD D3DX_FILTER_DITHER = 0x00080000;
constexpr DWORD D3DX_FILTER_SRGB = 0x00600000;

// The file given is not an image we read, or is damaged.
constexpr HRESULT D3DXERR_INVALIDDATA = MakeD3DResult(2905);

struct PALETTEENTRY {
    BYTE peRed, peGreen, peBlue, peFlags;
};

// What a loader found in the file.
struct D3DXIMAGE_INFO {
    UINT Width;
    UINT Height;
    UINT Depth;
    UINT MipLevels;
    D3DFORMAT Format;
    D3DRESOURCETYPE ResourceType;
    D3DXIMAGE_FILEFORMAT ImageFileFormat;
};

HRESULT D3DXCreateTextureFromFileInMemory(IDirect3DDevice9* device, const void* data, UINT size,
                                          IDirect3DTexture9** texture);
HRESULT D3DXCreateCubeTextureFromFileInMemory(IDirect3DDevice9* device, const void* data, UINT size,
                                              IDirect3DCubeTexture9** texture);
HRESULT D3DXCreateVolumeTextureFromFileInMemory(IDirect3DDevice9* device, const void* data, UINT size,
                                                IDirect3DVolumeTexture9** texture);

// Loads `sourceRect` of the image (null: all of it) into `destRect` of the surface (null: all of
// it), converted to the surface's format and scaled with `filter` (D3DX_DEFAULT: triangle). A
// colour key other than 0 makes the pixels of that A8R8G8B8 colour transparent black. Palettes
// are not used. `info` (may be null) receives what the file holds.
HRESULT D3DXLoadSurfaceFromFileInMemory(IDirect3DSurface9* destSurface, const PALETTEENTRY* destPalette,
                                        const RECT* destRect, const void* data, UINT size,
                                        const RECT* sourceRect, DWORD filter, D3DCOLOR colorKey,
                                        D3DXIMAGE_INFO* info);
HRESULT D3DXLoadSurfaceFromSurface(IDirect3DSurface9* destSurface, const PALETTEENTRY* destPalette,
                                   const RECT* destRect, IDirect3DSurface9* sourceSurface,
                                   const PALETTEENTRY* sourcePalette, const RECT* sourceRect, DWORD filter,
                                   D3DCOLOR colorKey);
HRESULT D3DXLoadVolumeFromVolume(IDirect3DVolume9* destVolume, const PALETTEENTRY* destPalette,
                                 const D3DBOX* destBox, IDirect3DVolume9* sourceVolume,
                                 const PALETTEENTRY* sourcePalette, const D3DBOX* sourceBox, DWORD filter,
                                 D3DCOLOR colorKey);

// The surface (or `sourceRect` of it) as an image file of `format`. BMP, DIB, TGA, PNG and PPM
// hold 8-bit colour (with alpha where the surface has it and the file can keep it), JPEG is lossy,
// HDR and PFM hold floats, DDS keeps the surface's own format.
HRESULT D3DXSaveSurfaceToFileInMemory(ID3DXBuffer** buffer, D3DXIMAGE_FILEFORMAT format,
                                      IDirect3DSurface9* surface, const PALETTEENTRY* palette,
                                      const RECT* sourceRect);
// A DDS file holds every level (and face, and slice); the other formats the first level's
// surface (the first face of a cube, the first slice of a volume).
HRESULT D3DXSaveTextureToFileInMemory(ID3DXBuffer** buffer, D3DXIMAGE_FILEFORMAT format,
                                      IDirect3DBaseTexture9* texture, const PALETTEENTRY* palette);

}  // namespace d3d9
