/*
 * Answers what a Direct3D format becomes in GL and whether it may be used in a given way, both
 * from one constant table. Each row pairs the GL storage and transfer enums with a swizzle that
 * rebuilds the channels Direct3D expects, and with a mask of support bits. The three functions
 * share no state beyond that table: FindGlFormat picks the row, and the other two test its mask.
 * CheckFormat turns the resource type and usage flags into a mask of needed bits, so allowing a
 * format somewhere new is mostly a matter of editing its row.
 */
#include "Platform/d3d9/gl/GlFormats.h"

namespace d3d9::gl {

namespace {

// The bits add up to 1 + 2 + 4 + 32 = 39. Render target is left out, so a format with only this
// mask can be sampled and filtered but not drawn to.
constexpr DWORD kColor = kSupportTexture | kSupportCube | kSupportVolume | kSupportFilter;
// 39 + 8 = 47; display stays a separate bit because some formats that can be drawn to, such as
// A8B8G8R8, are not offered for back buffers.
constexpr DWORD kTarget = kColor | kSupportRenderTarget;
// Cube, volume and filter are absent: asking for a filtered D24S8 texture needs 1 + 32 = 33
// against a mask of 17, and is refused.
constexpr DWORD kDepth = kSupportTexture | kSupportDepthStencil;

// Direct3D's packed formats are little-endian words with the first-named channel in the high
// bits, which GL's BGRA and *_REV types describe exactly.
const GlFormat kRows[] = {
    {D3DFMT_A8R8G8B8, GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA},
     kTarget | kSupportDisplay, false},
    {D3DFMT_X8R8G8B8, GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, {GL_RED, GL_GREEN, GL_BLUE, GL_ONE},
     kTarget | kSupportDisplay, true},
    {D3DFMT_R8G8B8, GL_RGB8, GL_BGR, GL_UNSIGNED_BYTE, {GL_RED, GL_GREEN, GL_BLUE, GL_ONE}, kColor, false},
    {D3DFMT_R5G6B5, GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, {GL_RED, GL_GREEN, GL_BLUE, GL_ONE},
     kTarget | kSupportDisplay, false},
    {D3DFMT_X1R5G5B5, GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, {GL_RED, GL_GREEN, GL_BLUE, GL_ONE},
     kTarget | kSupportDisplay, true},
    {D3DFMT_A1R5G5B5, GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA},
     kTarget | kSupportDisplay, false},
    {D3DFMT_A4R4G4B4, GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA},
     kTarget, false},
    {D3DFMT_X4R4G4B4, GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, {GL_RED, GL_GREEN, GL_BLUE, GL_ONE},
     kColor, true},
    {D3DFMT_A2R10G10B10, GL_RGB10_A2, GL_BGRA, GL_UNSIGNED_INT_2_10_10_10_REV,
     {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}, kTarget | kSupportDisplay, false},
    {D3DFMT_A2B10G10R10, GL_RGB10_A2, GL_RGBA, GL_UNSIGNED_INT_2_10_10_10_REV,
     {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}, kTarget, false},
    {D3DFMT_A8B8G8R8, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}, kTarget, false},
    {D3DFMT_X8B8G8R8, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, {GL_RED, GL_GREEN, GL_BLUE, GL_ONE}, kTarget, true},
    {D3DFMT_G16R16, GL_RG16, GL_RG, GL_UNSIGNED_SHORT, {GL_RED, GL_GREEN, GL_ONE, GL_ONE}, kTarget, false},
    {D3DFMT_A16B16G16R16, GL_RGBA16, GL_RGBA, GL_UNSIGNED_SHORT, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA},
     kTarget, false},
    {D3DFMT_L8, GL_R8, GL_RED, GL_UNSIGNED_BYTE, {GL_RED, GL_RED, GL_RED, GL_ONE}, kColor, false},
    {D3DFMT_A8, GL_R8, GL_RED, GL_UNSIGNED_BYTE, {GL_ZERO, GL_ZERO, GL_ZERO, GL_RED}, kColor, false},
    {D3DFMT_A8L8, GL_RG8, GL_RG, GL_UNSIGNED_BYTE, {GL_RED, GL_RED, GL_RED, GL_GREEN}, kColor, false},
    {D3DFMT_L16, GL_R16, GL_RED, GL_UNSIGNED_SHORT, {GL_RED, GL_RED, GL_RED, GL_ONE}, kColor, false},
    {D3DFMT_V8U8, GL_RG8_SNORM, GL_RG, GL_BYTE, {GL_RED, GL_GREEN, GL_ONE, GL_ONE}, kColor, false},
    {D3DFMT_Q8W8V8U8, GL_RGBA8_SNORM, GL_RGBA, GL_BYTE, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}, kColor, false},
    {D3DFMT_V16U16, GL_RG16_SNORM, GL_RG, GL_SHORT, {GL_RED, GL_GREEN, GL_ONE, GL_ONE}, kColor, false},
    {D3DFMT_Q16W16V16U16, GL_RGBA16_SNORM, GL_RGBA, GL_SHORT, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}, kColor,
     false},
    {D3DFMT_R16F, GL_R16F, GL_RED, GL_HALF_FLOAT, {GL_RED, GL_ONE, GL_ONE, GL_ONE}, kTarget, false},
    {D3DFMT_G16R16F, GL_RG16F, GL_RG, GL_HALF_FLOAT, {GL_RED, GL_GREEN, GL_ONE, GL_ONE}, kTarget, false},
    {D3DFMT_A16B16G16R16F, GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}, kTarget,
     false},
    {D3DFMT_R32F, GL_R32F, GL_RED, GL_FLOAT, {GL_RED, GL_ONE, GL_ONE, GL_ONE}, kTarget, false},
    {D3DFMT_G32R32F, GL_RG32F, GL_RG, GL_FLOAT, {GL_RED, GL_GREEN, GL_ONE, GL_ONE}, kTarget, false},
    {D3DFMT_A32B32G32R32F, GL_RGBA32F, GL_RGBA, GL_FLOAT, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}, kTarget, false},
    // S3TC has no volume form in GL.
    {D3DFMT_DXT1, GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, 0, 0, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA},
     kSupportTexture | kSupportCube | kSupportFilter, false},
    {D3DFMT_DXT2, GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 0, 0, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA},
     kSupportTexture | kSupportCube | kSupportFilter, false},
    {D3DFMT_DXT3, GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 0, 0, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA},
     kSupportTexture | kSupportCube | kSupportFilter, false},
    {D3DFMT_DXT4, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 0, 0, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA},
     kSupportTexture | kSupportCube | kSupportFilter, false},
    {D3DFMT_DXT5, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 0, 0, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA},
     kSupportTexture | kSupportCube | kSupportFilter, false},
    // Depth textures sample their depth in red.
    {D3DFMT_D16, GL_DEPTH_COMPONENT16, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, {GL_RED, GL_RED, GL_RED, GL_ONE},
     kDepth, false},
    {D3DFMT_D16_LOCKABLE, GL_DEPTH_COMPONENT16, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT,
     {GL_RED, GL_RED, GL_RED, GL_ONE}, kSupportDepthStencil | kSupportLockable, false},
    {D3DFMT_D24X8, GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, {GL_RED, GL_RED, GL_RED, GL_ONE},
     kDepth, false},
    {D3DFMT_D32, GL_DEPTH_COMPONENT32, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, {GL_RED, GL_RED, GL_RED, GL_ONE},
     kDepth, false},
    {D3DFMT_D24S8, GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, {GL_RED, GL_RED, GL_RED, GL_ONE},
     kDepth, false},
    {D3DFMT_D32F_LOCKABLE, GL_DEPTH_COMPONENT32F, GL_DEPTH_COMPONENT, GL_FLOAT, {GL_RED, GL_RED, GL_RED, GL_ONE},
     kDepth | kSupportLockable, false},
    {D3DFMT_D24FS8, GL_DEPTH32F_STENCIL8, GL_DEPTH_STENCIL, GL_FLOAT_32_UNSIGNED_INT_24_8_REV,
     {GL_RED, GL_RED, GL_RED, GL_ONE}, kDepth, false},
};

}  // namespace

// The result points into the constant table, so it stays valid for the life of the program and
// must not be freed.
const GlFormat* FindGlFormat(D3DFORMAT format) {
    // A linear scan is enough for a few dozen rows; the first match wins, so a second row for the
    // same format would never be reached.
    for (const GlFormat& row : kRows)
        if (row.format == format)
            return &row;
    return nullptr;
}

// An unknown format has no row and gives false, because the null test comes before the mask is
// read.
bool IsDisplayFormat(D3DFORMAT format) {
    const GlFormat* row = FindGlFormat(format);
    return row && (row->support & kSupportDisplay);
}

// Refusals that the support bits can't express return early; the rest gather in `need` and are
// settled by one mask comparison.
HRESULT CheckFormat(DWORD usage, D3DRESOURCETYPE type, D3DFORMAT format) {
    const GlFormat* row = FindGlFormat(format);
    if (!row)
        return D3DERR_NOTAVAILABLE;
    // Zero asks for nothing, so a plain surface in A8R8G8B8 with no usage flags passes on having a
    // row at all.
    DWORD need = 0;
    switch (type) {
    case D3DRTYPE_SURFACE:
        // A plain surface sets no bit in `need`, so the mask test could not refuse a depth format
        // here. With either target usage the check moves on to that test, which still turns down
        // D24S8 as a render target.
        if (!(usage & (D3DUSAGE_RENDERTARGET | D3DUSAGE_DEPTHSTENCIL)) && (row->support & kSupportDepthStencil))
            return D3DERR_NOTAVAILABLE;  // depth formats make no plain surfaces
        break;
    case D3DRTYPE_TEXTURE:
        // D16_LOCKABLE lacks this bit, so it is accepted as a depth surface but not as a texture.
        need = kSupportTexture;
        break;
    case D3DRTYPE_CUBETEXTURE:
        need = kSupportCube;
        break;
    case D3DRTYPE_VOLUMETEXTURE:
        // Has to be explicit: A8R8G8B8 carries both the volume and the render-target bit, so the
        // mask test alone would accept a volume render target.
        if (usage & (D3DUSAGE_RENDERTARGET | D3DUSAGE_DEPTHSTENCIL))
            return D3DERR_NOTAVAILABLE;
        need = kSupportVolume;
        break;
    default:
        return D3DERR_NOTAVAILABLE;
    }
    if (usage & D3DUSAGE_RENDERTARGET)
        need |= kSupportRenderTarget;
    if (usage & D3DUSAGE_DEPTHSTENCIL)
        need |= kSupportDepthStencil;
    // Filtering and wrapping with mipmaps share one bit, so a format gives the same answer to
    // either query.
    if (usage & (D3DUSAGE_QUERY_FILTER | D3DUSAGE_QUERY_WRAPANDMIP))
        need |= kSupportFilter;
    // Blending has no bit of its own; a format that can be a render target counts as blendable.
    if (usage & D3DUSAGE_QUERY_POSTPIXELSHADER_BLENDING)
        need |= kSupportRenderTarget;
    // These queries are refused for every format, whatever its row says.
    if (usage & (D3DUSAGE_QUERY_SRGBREAD | D3DUSAGE_QUERY_SRGBWRITE | D3DUSAGE_QUERY_LEGACYBUMPMAP))
        return D3DERR_NOTAVAILABLE;
    // Every needed bit must be present. A render-target texture in L8 needs 1 + 8 = 9; the row
    // holds 39, and 39 & 9 is 1, so it is refused.
    if ((row->support & need) != need)
        return D3DERR_NOTAVAILABLE;
    // Comes after the mask test so that a real refusal wins. D3DOK_NOAUTOGEN is a success code: a
    // DXT1 texture can be made, but its mip levels are not generated.
    if ((usage & D3DUSAGE_AUTOGENMIPMAP) && !(row->support & kSupportRenderTarget))
        return D3DOK_NOAUTOGEN;
    return D3D_OK;
}

}  // namespace d3d9::gl
