/*
 * Defines the constants, enumerations and plain structs that describe resources, vertex layouts,
 * presentation and lighting, with small constexpr helpers that pack values into them. The helpers
 * are pure functions, so there is no shared state and no order of calls. Three encodings recur and
 * must not be mixed up: single-bit flags that are ORed together, numbered codes that are compared
 * whole, and packed fields that need a mask and a shift. The structs give their fields no default
 * values, so code that fills one must set every field or zero the struct first.
 */
#pragma once
// Scalar types, result codes, formats, pools, usages, lock flags, vertex formats and the plain
// records of our Direct3D 9 substitute. Names and numeric values are those the game's renderer is
// written against: formats, states and result codes keep their Direct3D values because stored
// files, tables and the renderer's own logic depend on them.

#include <bit>
#include <cstdint>

#include "Platform/win32/Types.h"

namespace d3d9 {

using win32::BOOL;
using win32::FALSE;
using win32::TRUE;
using win32::BYTE;
using win32::DWORD;
using win32::HANDLE;
using win32::HRESULT;
using win32::HWND;
using win32::LONG;
using win32::RECT;
using win32::UINT;
using win32::ULONG;
using win32::WORD;
using INT = int;
using FLOAT = float;
using D3DCOLOR = DWORD;

// ---- Result codes ----------------------------------------------------------------------------

constexpr bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
// Only the sign bit decides, so S_FALSE (1) and D3DOK_NOAUTOGEN count as success. Comparing a
// result with D3D_OK instead would treat both as failures.
constexpr bool FAILED(HRESULT hr) { return hr < 0; }

// Puts the code in the low 16 bits under a fixed upper half whose top bit makes the result
// negative, so FAILED sees it. For example 2156 is 0x86C, which gives 0x8876086C. A code above
// 0xFFFF would spill into the upper half.
constexpr HRESULT MakeD3DResult(DWORD code) { return static_cast<HRESULT>(0x88760000u | code); }

constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT D3D_OK = 0;
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001u);
constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);
constexpr HRESULT D3DERR_WRONGTEXTUREFORMAT = MakeD3DResult(2072);
constexpr HRESULT D3DERR_CONFLICTINGRENDERSTATE = MakeD3DResult(2081);
constexpr HRESULT D3DERR_UNSUPPORTEDTEXTUREFILTER = MakeD3DResult(2082);
constexpr HRESULT D3DERR_DRIVERINTERNALERROR = MakeD3DResult(2087);
constexpr HRESULT D3DERR_NOTFOUND = MakeD3DResult(2150);
constexpr HRESULT D3DERR_MOREDATA = MakeD3DResult(2151);
constexpr HRESULT D3DERR_DEVICELOST = MakeD3DResult(2152);
constexpr HRESULT D3DERR_DEVICENOTRESET = MakeD3DResult(2153);
constexpr HRESULT D3DERR_NOTAVAILABLE = MakeD3DResult(2154);
constexpr HRESULT D3DERR_OUTOFVIDEOMEMORY = MakeD3DResult(380);
constexpr HRESULT D3DERR_INVALIDCALL = MakeD3DResult(2156);
constexpr HRESULT D3DERR_WASSTILLDRAWING = MakeD3DResult(540);
// Success: the format is supported, but mip levels cannot be generated for it.
constexpr HRESULT D3DOK_NOAUTOGEN = static_cast<HRESULT>(0x08760000u | 2159);

constexpr UINT D3D_SDK_VERSION = 32;
constexpr UINT D3DADAPTER_DEFAULT = 0;

// Render states and a few parameters carry floats in their 32-bit value.
constexpr DWORD FloatToDword(float value) { return std::bit_cast<DWORD>(value); }
// Reverses FloatToDword by copying the bits, not by converting the number: 0x3F800000 becomes
// 1.0f, while the integer 1 becomes a tiny denormal and not 1.0f.
constexpr float DwordToFloat(DWORD value) { return std::bit_cast<float>(value); }

// ---- Interface identifiers (QueryInterface, GetContainer) -------------------------------------

struct GUID {
    DWORD Data1;
    WORD Data2;
    WORD Data3;
    BYTE Data4[8];
};
using IID = GUID;
using REFIID = const IID&;

// Compares by value, so two copies of an identifier are equal wherever they are stored. The
// identifiers from MakeOwnIid differ only in the last byte of Data4, so the loop has to reach all
// eight bytes to tell them apart.
constexpr bool operator==(const GUID& a, const GUID& b) {
    if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3)
        return false;
    for (int i = 0; i < 8; ++i)
        if (a.Data4[i] != b.Data4[i])
            return false;
    return true;
}

// Our own identifiers: nothing outside this process compares them.
constexpr IID MakeOwnIid(DWORD n) { return IID{0x76687464u, 0x3964, 0x0009, {0, 0, 0, 0, 0, 0, 0, BYTE(n)}}; }
// The numbers passed here must stay distinct and below 256. MakeOwnIid keeps only the low byte, so
// 256 would give the same identifier as 0 and a query for one interface would match another.
constexpr IID IID_IUnknown = MakeOwnIid(0);
constexpr IID IID_IDirect3DResource9 = MakeOwnIid(1);
constexpr IID IID_IDirect3DBaseTexture9 = MakeOwnIid(2);
constexpr IID IID_IDirect3DTexture9 = MakeOwnIid(3);
constexpr IID IID_IDirect3DCubeTexture9 = MakeOwnIid(4);
constexpr IID IID_IDirect3DVolumeTexture9 = MakeOwnIid(5);
constexpr IID IID_IDirect3DSurface9 = MakeOwnIid(6);
constexpr IID IID_IDirect3DVolume9 = MakeOwnIid(7);
constexpr IID IID_IDirect3DVertexBuffer9 = MakeOwnIid(8);
constexpr IID IID_IDirect3DIndexBuffer9 = MakeOwnIid(9);
constexpr IID IID_IDirect3DSwapChain9 = MakeOwnIid(10);
constexpr IID IID_IDirect3DDevice9 = MakeOwnIid(11);
constexpr IID IID_IDirect3D9 = MakeOwnIid(12);
constexpr IID IID_IDirect3DVertexDeclaration9 = MakeOwnIid(13);
constexpr IID IID_IDirect3DVertexShader9 = MakeOwnIid(14);
constexpr IID IID_IDirect3DPixelShader9 = MakeOwnIid(15);

// ---- Formats ---------------------------------------------------------------------------------

constexpr DWORD MakeFourCC(char a, char b, char c, char d) {
    // The first character lands in the lowest byte, so 'D', 'X', 'T', '1' gives 0x31545844 and
    // reads as "DXT1" in little-endian memory. Going through BYTE first keeps a negative char from
    // sign-extending over the other three bytes.
    return DWORD(BYTE(a)) | (DWORD(BYTE(b)) << 8) | (DWORD(BYTE(c)) << 16) | (DWORD(BYTE(d)) << 24);
}

// The DWORD base leaves room for the four-character codes, which lie far above the small numbers
// and so cannot collide with them. Channel names run from the highest bits to the lowest: an
// A8R8G8B8 pixel is 0xAARRGGBB as a value, and therefore B, G, R, A in little-endian memory.
enum D3DFORMAT : DWORD {
    D3DFMT_UNKNOWN = 0,
    D3DFMT_R8G8B8 = 20,
    D3DFMT_A8R8G8B8 = 21,
    D3DFMT_X8R8G8B8 = 22,
    D3DFMT_R5G6B5 = 23,
    D3DFMT_X1R5G5B5 = 24,
    D3DFMT_A1R5G5B5 = 25,
    D3DFMT_A4R4G4B4 = 26,
    D3DFMT_R3G3B2 = 27,
    D3DFMT_A8 = 28,
    D3DFMT_A8R3G3B2 = 29,
    D3DFMT_X4R4G4B4 = 30,
    D3DFMT_A2B10G10R10 = 31,
    D3DFMT_A8B8G8R8 = 32,
    D3DFMT_X8B8G8R8 = 33,
    D3DFMT_G16R16 = 34,
    D3DFMT_A2R10G10B10 = 35,
    D3DFMT_A16B16G16R16 = 36,
    D3DFMT_A8P8 = 40,
    D3DFMT_P8 = 41,
    D3DFMT_L8 = 50,
    D3DFMT_A8L8 = 51,
    D3DFMT_A4L4 = 52,
    D3DFMT_V8U8 = 60,
    D3DFMT_L6V5U5 = 61,
    D3DFMT_X8L8V8U8 = 62,
    D3DFMT_Q8W8V8U8 = 63,
    D3DFMT_V16U16 = 64,
    D3DFMT_A2W10V10U10 = 67,
    D3DFMT_DXT1 = MakeFourCC('D', 'X', 'T', '1'),
    D3DFMT_DXT2 = MakeFourCC('D', 'X', 'T', '2'),
    D3DFMT_DXT3 = MakeFourCC('D', 'X', 'T', '3'),
    D3DFMT_DXT4 = MakeFourCC('D', 'X', 'T', '4'),
    D3DFMT_DXT5 = MakeFourCC('D', 'X', 'T', '5'),
    D3DFMT_D16_LOCKABLE = 70,
    D3DFMT_D32 = 71,
    D3DFMT_D15S1 = 73,
    D3DFMT_D24S8 = 75,
    D3DFMT_D24X8 = 77,
    D3DFMT_D24X4S4 = 79,
    D3DFMT_D16 = 80,
    D3DFMT_L16 = 81,
    D3DFMT_D32F_LOCKABLE = 82,
    D3DFMT_D24FS8 = 83,
    D3DFMT_VERTEXDATA = 100,
    D3DFMT_INDEX16 = 101,
    D3DFMT_INDEX32 = 102,
    D3DFMT_Q16W16V16U16 = 110,
    D3DFMT_R16F = 111,
    D3DFMT_G16R16F = 112,
    D3DFMT_A16B16G16R16F = 113,
    D3DFMT_R32F = 114,
    D3DFMT_G32R32F = 115,
    D3DFMT_A32B32G32R32F = 116,
    D3DFMT_CxV8U8 = 117,
};

// ---- Resources, pools, usages, locks ----------------------------------------------------------

enum D3DRESOURCETYPE : DWORD {
    D3DRTYPE_SURFACE = 1,
    D3DRTYPE_VOLUME = 2,
    D3DRTYPE_TEXTURE = 3,
    D3DRTYPE_VOLUMETEXTURE = 4,
    D3DRTYPE_CUBETEXTURE = 5,
    D3DRTYPE_VERTEXBUFFER = 6,
    D3DRTYPE_INDEXBUFFER = 7,
};

// D3DPOOL_DEFAULT is 0, so a description that was merely zeroed already names a real pool. Zero
// cannot serve as a "not set" mark here.
enum D3DPOOL : DWORD {
    D3DPOOL_DEFAULT = 0,
    D3DPOOL_MANAGED = 1,
    D3DPOOL_SYSTEMMEM = 2,
    D3DPOOL_SCRATCH = 3,
};

// Usage values are single bits that combine with OR. They share numbers with the lock flags below:
// 0x10 is D3DUSAGE_SOFTWAREPROCESSING here but D3DLOCK_READONLY there, so a value makes sense only
// together with the parameter it belongs to.
constexpr DWORD D3DUSAGE_RENDERTARGET = 0x00000001;
constexpr DWORD D3DUSAGE_DEPTHSTENCIL = 0x00000002;
constexpr DWORD D3DUSAGE_WRITEONLY = 0x00000008;
constexpr DWORD D3DUSAGE_SOFTWAREPROCESSING = 0x00000010;
constexpr DWORD D3DUSAGE_DONOTCLIP = 0x00000020;
constexpr DWORD D3DUSAGE_POINTS = 0x00000040;
constexpr DWORD D3DUSAGE_RTPATCHES = 0x00000080;
constexpr DWORD D3DUSAGE_NPATCHES = 0x00000100;
constexpr DWORD D3DUSAGE_DYNAMIC = 0x00000200;
constexpr DWORD D3DUSAGE_AUTOGENMIPMAP = 0x00000400;
constexpr DWORD D3DUSAGE_DMAP = 0x00004000;
// Usages that only CheckDeviceFormat understands.
constexpr DWORD D3DUSAGE_QUERY_LEGACYBUMPMAP = 0x00008000;
constexpr DWORD D3DUSAGE_QUERY_SRGBREAD = 0x00010000;
constexpr DWORD D3DUSAGE_QUERY_FILTER = 0x00020000;
constexpr DWORD D3DUSAGE_QUERY_SRGBWRITE = 0x00040000;
constexpr DWORD D3DUSAGE_QUERY_POSTPIXELSHADER_BLENDING = 0x00080000;
constexpr DWORD D3DUSAGE_QUERY_VERTEXTEXTURE = 0x00100000;
constexpr DWORD D3DUSAGE_QUERY_WRAPANDMIP = 0x00200000;

constexpr DWORD D3DLOCK_READONLY = 0x00000010;
constexpr DWORD D3DLOCK_NOSYSLOCK = 0x00000800;
constexpr DWORD D3DLOCK_NOOVERWRITE = 0x00001000;
constexpr DWORD D3DLOCK_DISCARD = 0x00002000;
constexpr DWORD D3DLOCK_DONOTWAIT = 0x00004000;
constexpr DWORD D3DLOCK_NO_DIRTY_UPDATE = 0x00008000;

// From 2 upwards the value equals the number of samples. The value 1 is a separate mode and does
// not mean one sample, so code that uses the value as a count must handle 0 and 1 on their own.
enum D3DMULTISAMPLE_TYPE : DWORD {
    D3DMULTISAMPLE_NONE = 0,
    D3DMULTISAMPLE_NONMASKABLE = 1,
    D3DMULTISAMPLE_2_SAMPLES = 2,
    D3DMULTISAMPLE_4_SAMPLES = 4,
};

// The faces come in pairs by axis, positive before negative. Face / 2 gives the axis and face % 2
// the sign: 3 is axis 1 (Y), negative.
enum D3DCUBEMAP_FACES : DWORD {
    D3DCUBEMAP_FACE_POSITIVE_X = 0,
    D3DCUBEMAP_FACE_NEGATIVE_X = 1,
    D3DCUBEMAP_FACE_POSITIVE_Y = 2,
    D3DCUBEMAP_FACE_NEGATIVE_Y = 3,
    D3DCUBEMAP_FACE_POSITIVE_Z = 4,
    D3DCUBEMAP_FACE_NEGATIVE_Z = 5,
};

// Values 4 and 5 are not defined, so a table indexed by filter needs eight entries or an explicit
// mapping.
enum D3DTEXTUREFILTERTYPE : DWORD {
    D3DTEXF_NONE = 0,
    D3DTEXF_POINT = 1,
    D3DTEXF_LINEAR = 2,
    D3DTEXF_ANISOTROPIC = 3,
    D3DTEXF_PYRAMIDALQUAD = 6,
    D3DTEXF_GAUSSIANQUAD = 7,
};

// ---- Devices, swap chains, presentation --------------------------------------------------------

enum D3DDEVTYPE : DWORD {
    D3DDEVTYPE_HAL = 1,
    D3DDEVTYPE_REF = 2,
    D3DDEVTYPE_SW = 3,
    D3DDEVTYPE_NULLREF = 4,
};

constexpr DWORD D3DCREATE_FPU_PRESERVE = 0x00000002;
constexpr DWORD D3DCREATE_MULTITHREADED = 0x00000004;
constexpr DWORD D3DCREATE_PUREDEVICE = 0x00000010;
constexpr DWORD D3DCREATE_SOFTWARE_VERTEXPROCESSING = 0x00000020;
constexpr DWORD D3DCREATE_HARDWARE_VERTEXPROCESSING = 0x00000040;
constexpr DWORD D3DCREATE_MIXED_VERTEXPROCESSING = 0x00000080;

// Numbering starts at 1, so a zeroed D3DPRESENT_PARAMETERS holds none of these swap effects until
// SwapEffect is set.
enum D3DSWAPEFFECT : DWORD {
    D3DSWAPEFFECT_DISCARD = 1,
    D3DSWAPEFFECT_FLIP = 2,
    D3DSWAPEFFECT_COPY = 3,
};

enum D3DBACKBUFFER_TYPE : DWORD {
    D3DBACKBUFFER_TYPE_MONO = 0,
};

// The intervals ONE to FOUR are one bit each and not counts: THREE is 4 and FOUR is 8. To get the
// number of refreshes from such a value, take the position of its bit plus one.
constexpr UINT D3DPRESENT_INTERVAL_DEFAULT = 0x00000000;
constexpr UINT D3DPRESENT_INTERVAL_ONE = 0x00000001;
constexpr UINT D3DPRESENT_INTERVAL_TWO = 0x00000002;
constexpr UINT D3DPRESENT_INTERVAL_THREE = 0x00000004;
constexpr UINT D3DPRESENT_INTERVAL_FOUR = 0x00000008;
constexpr UINT D3DPRESENT_INTERVAL_IMMEDIATE = 0x80000000;

// Flags of IDirect3DSwapChain9::Present.
constexpr DWORD D3DPRESENT_DONOTWAIT = 0x00000001;
constexpr DWORD D3DPRESENT_LINEAR_CONTENT = 0x00000002;

// D3DPRESENT_PARAMETERS::Flags.
constexpr DWORD D3DPRESENTFLAG_LOCKABLE_BACKBUFFER = 0x00000001;
// These bits belong in D3DPRESENT_PARAMETERS::Flags. They have the same numbers, 1 and 2, as the
// Present flags above, so the compiler will not notice if the two sets are swapped.
constexpr DWORD D3DPRESENTFLAG_DISCARD_DEPTHSTENCIL = 0x00000002;

constexpr DWORD D3DCLEAR_TARGET = 0x00000001;
constexpr DWORD D3DCLEAR_ZBUFFER = 0x00000002;
constexpr DWORD D3DCLEAR_STENCIL = 0x00000004;

// SetGammaRamp flags.
constexpr DWORD D3DSGR_NO_CALIBRATION = 0x00000000;
constexpr DWORD D3DSGR_CALIBRATE = 0x00000001;

// SetCursorPosition flags.
constexpr DWORD D3DCURSOR_IMMEDIATE_UPDATE = 0x00000001;

// SetStreamSourceFreq settings: the high bits say what the low bits count.
constexpr UINT D3DSTREAMSOURCE_INDEXEDDATA = 1u << 30;
// The two settings occupy bits 30 and 31 and leave the low 30 bits for the number:
// D3DSTREAMSOURCE_INDEXEDDATA | 100 is 0x40000064. The unsigned literal matters because 2 << 30
// does not fit in a signed 32-bit int.
constexpr UINT D3DSTREAMSOURCE_INSTANCEDATA = 2u << 30;

// ---- Primitives and vertex formats ---------------------------------------------------------------

enum D3DPRIMITIVETYPE : DWORD {
    D3DPT_POINTLIST = 1,
    D3DPT_LINELIST = 2,
    D3DPT_LINESTRIP = 3,
    D3DPT_TRIANGLELIST = 4,
    D3DPT_TRIANGLESTRIP = 5,
    D3DPT_TRIANGLEFAN = 6,
};

// Flexible vertex format bits.
constexpr DWORD D3DFVF_RESERVED0 = 0x001;
// The position kind is a code inside these masked bits, not a set of flags. D3DFVF_XYZB1 (0x006)
// contains the bits of both D3DFVF_XYZ and D3DFVF_XYZRHW, so compare (fvf & D3DFVF_POSITION_MASK)
// with a whole value; testing the single bit 0x002 would also match XYZB1, XYZB3, XYZB5 and XYZW.
constexpr DWORD D3DFVF_POSITION_MASK = 0x400E;
constexpr DWORD D3DFVF_XYZ = 0x002;
constexpr DWORD D3DFVF_XYZRHW = 0x004;
constexpr DWORD D3DFVF_XYZB1 = 0x006;
constexpr DWORD D3DFVF_XYZB2 = 0x008;
constexpr DWORD D3DFVF_XYZB3 = 0x00A;
constexpr DWORD D3DFVF_XYZB4 = 0x00C;
constexpr DWORD D3DFVF_XYZB5 = 0x00E;
constexpr DWORD D3DFVF_XYZW = 0x4002;
constexpr DWORD D3DFVF_NORMAL = 0x010;
constexpr DWORD D3DFVF_PSIZE = 0x020;
constexpr DWORD D3DFVF_DIFFUSE = 0x040;
constexpr DWORD D3DFVF_SPECULAR = 0x080;
// The number of coordinate sets is stored as a number in bits 8 to 11. For 0x212 (XYZ, normal, two
// sets), masking gives 0x200 and shifting right by D3DFVF_TEXCOUNT_SHIFT gives 2.
constexpr DWORD D3DFVF_TEXCOUNT_MASK = 0xF00;
constexpr DWORD D3DFVF_TEXCOUNT_SHIFT = 8;
constexpr DWORD D3DFVF_TEX0 = 0x000;
constexpr DWORD D3DFVF_TEX1 = 0x100;
constexpr DWORD D3DFVF_TEX2 = 0x200;
constexpr DWORD D3DFVF_TEX3 = 0x300;
constexpr DWORD D3DFVF_TEX4 = 0x400;
constexpr DWORD D3DFVF_TEX5 = 0x500;
constexpr DWORD D3DFVF_TEX6 = 0x600;
constexpr DWORD D3DFVF_TEX7 = 0x700;
constexpr DWORD D3DFVF_TEX8 = 0x800;
// Both LASTBETA bits lie outside D3DFVF_POSITION_MASK, so masking out the position kind loses them
// and they have to be tested separately.
constexpr DWORD D3DFVF_LASTBETA_UBYTE4 = 0x1000;
constexpr DWORD D3DFVF_LASTBETA_D3DCOLOR = 0x8000;
// Texture coordinate set sizes: two bits per set from bit 16; 0 means two floats.
constexpr DWORD D3DFVF_TEXTUREFORMAT1 = 3;
constexpr DWORD D3DFVF_TEXTUREFORMAT2 = 0;
constexpr DWORD D3DFVF_TEXTUREFORMAT3 = 1;
constexpr DWORD D3DFVF_TEXTUREFORMAT4 = 2;
// Set numbers 0 to 7 are valid: set 1 shifts by 18 and gives 0xC0000, while set 8 would shift a
// 32-bit value by 32, which is undefined.
constexpr DWORD D3DFVF_TEXCOORDSIZE1(DWORD set) { return D3DFVF_TEXTUREFORMAT1 << (set * 2 + 16); }
// The result is 0 for sets 0 to 7, so ORing it in changes nothing. It cannot undo another size
// already ORed in for the same set.
constexpr DWORD D3DFVF_TEXCOORDSIZE2(DWORD set) { return D3DFVF_TEXTUREFORMAT2 << (set * 2 + 16); }
constexpr DWORD D3DFVF_TEXCOORDSIZE3(DWORD set) { return D3DFVF_TEXTUREFORMAT3 << (set * 2 + 16); }
constexpr DWORD D3DFVF_TEXCOORDSIZE4(DWORD set) { return D3DFVF_TEXTUREFORMAT4 << (set * 2 + 16); }

// The BYTE base matches the one-byte Type field of D3DVERTEXELEMENT9, so enumerators go into it
// without narrowing. The same holds for the method and usage enumerations below.
enum D3DDECLTYPE : BYTE {
    D3DDECLTYPE_FLOAT1 = 0,
    D3DDECLTYPE_FLOAT2 = 1,
    D3DDECLTYPE_FLOAT3 = 2,
    D3DDECLTYPE_FLOAT4 = 3,
    D3DDECLTYPE_D3DCOLOR = 4,
    D3DDECLTYPE_UBYTE4 = 5,
    D3DDECLTYPE_SHORT2 = 6,
    D3DDECLTYPE_SHORT4 = 7,
    D3DDECLTYPE_UBYTE4N = 8,
    D3DDECLTYPE_SHORT2N = 9,
    D3DDECLTYPE_SHORT4N = 10,
    D3DDECLTYPE_USHORT2N = 11,
    D3DDECLTYPE_USHORT4N = 12,
    D3DDECLTYPE_UDEC3 = 13,
    D3DDECLTYPE_DEC3N = 14,
    D3DDECLTYPE_FLOAT16_2 = 15,
    D3DDECLTYPE_FLOAT16_4 = 16,
    D3DDECLTYPE_UNUSED = 17,
};

enum D3DDECLMETHOD : BYTE {
    D3DDECLMETHOD_DEFAULT = 0,
};

enum D3DDECLUSAGE : BYTE {
    D3DDECLUSAGE_POSITION = 0,
    D3DDECLUSAGE_BLENDWEIGHT = 1,
    D3DDECLUSAGE_BLENDINDICES = 2,
    D3DDECLUSAGE_NORMAL = 3,
    D3DDECLUSAGE_PSIZE = 4,
    D3DDECLUSAGE_TEXCOORD = 5,
    D3DDECLUSAGE_TANGENT = 6,
    D3DDECLUSAGE_BINORMAL = 7,
    D3DDECLUSAGE_TESSFACTOR = 8,
    D3DDECLUSAGE_POSITIONT = 9,
    D3DDECLUSAGE_COLOR = 10,
    D3DDECLUSAGE_FOG = 11,
    D3DDECLUSAGE_DEPTH = 12,
    D3DDECLUSAGE_SAMPLE = 13,
};

// Two WORDs and four BYTEs make eight bytes without padding. Arrays carry no length of their own;
// a reader walks them until it meets the D3DDECL_END element, whose Stream is 0xFF.
struct D3DVERTEXELEMENT9 {
    WORD Stream;
    WORD Offset;
    BYTE Type;    // D3DDECLTYPE
    BYTE Method;  // D3DDECLMETHOD
    BYTE Usage;   // D3DDECLUSAGE
    // Tells apart elements that share a usage: the second texture coordinate set is
    // D3DDECLUSAGE_TEXCOORD with index 1.
    BYTE UsageIndex;
};

// The element that ends every declaration array.
constexpr D3DVERTEXELEMENT9 D3DDECL_END() { return {0xFF, 0, D3DDECLTYPE_UNUSED, 0, 0, 0}; }
constexpr UINT MAXD3DDECLLENGTH = 64;

// ---- Plain records ---------------------------------------------------------------------------

struct D3DVECTOR {
    float x, y, z;
};

// Here alpha comes last, whereas the packed D3DCOLOR keeps it in the top byte. Converting between
// them needs a reordering as well as scaling between 0..1 and 0..255.
struct D3DCOLORVALUE {
    float r, g, b, a;
};

// Row-major with row vectors: a point transforms as p * M, the translation is _41.._43.
struct D3DMATRIX {
    // Both views name the same 16 floats: m[row][column] counts from 0 and the named fields from
    // 1, so m[3][0] is _41, the x translation. Reordering the named fields would break that match.
    union {
        struct {
            float _11, _12, _13, _14;
            float _21, _22, _23, _24;
            float _31, _32, _33, _34;
            float _41, _42, _43, _44;
        };
        float m[4][4];
    };
};

struct D3DRECT {
    LONG x1, y1, x2, y2;
};

// The depth pair comes after all four planar edges. A positional initializer is therefore {left,
// top, right, bottom, front, back}, not a minimum corner followed by a maximum corner.
struct D3DBOX {
    UINT Left, Top, Right, Bottom, Front, Back;
};

struct D3DVIEWPORT9 {
    DWORD X;
    DWORD Y;
    DWORD Width;
    DWORD Height;
    float MinZ;
    float MaxZ;
};

// Pitch is the distance in bytes from one row to the next and may exceed the width times the pixel
// size. Step through pBits as a byte pointer: with a pitch of 256, row 3 starts at byte 768. For
// DXT formats a row is a row of 4x4 blocks.
struct D3DLOCKED_RECT {
    INT Pitch;
    void* pBits;
};

// A texel lies at z * SlicePitch + y * RowPitch plus its x offset, all in bytes. Either pitch may
// include padding, so do not derive one from the other.
struct D3DLOCKED_BOX {
    INT RowPitch;
    INT SlicePitch;
    void* pBits;
};

struct D3DSURFACE_DESC {
    D3DFORMAT Format;
    D3DRESOURCETYPE Type;
    DWORD Usage;
    D3DPOOL Pool;
    D3DMULTISAMPLE_TYPE MultiSampleType;
    DWORD MultiSampleQuality;
    UINT Width;
    UINT Height;
};

struct D3DVOLUME_DESC {
    D3DFORMAT Format;
    D3DRESOURCETYPE Type;
    DWORD Usage;
    D3DPOOL Pool;
    UINT Width;
    UINT Height;
    UINT Depth;
};

struct D3DVERTEXBUFFER_DESC {
    D3DFORMAT Format;
    D3DRESOURCETYPE Type;
    DWORD Usage;
    D3DPOOL Pool;
    UINT Size;
    DWORD FVF;
};

struct D3DINDEXBUFFER_DESC {
    D3DFORMAT Format;
    D3DRESOURCETYPE Type;
    DWORD Usage;
    D3DPOOL Pool;
    UINT Size;
};

// RefreshRate stands between the size and the format, unlike in D3DSURFACE_DESC, where Format
// comes first. Positional initializers cannot be carried over from one to the other.
struct D3DDISPLAYMODE {
    UINT Width;
    UINT Height;
    UINT RefreshRate;
    D3DFORMAT Format;
};

struct D3DPRESENT_PARAMETERS {
    UINT BackBufferWidth;
    UINT BackBufferHeight;
    D3DFORMAT BackBufferFormat;
    UINT BackBufferCount;
    D3DMULTISAMPLE_TYPE MultiSampleType;
    DWORD MultiSampleQuality;
    D3DSWAPEFFECT SwapEffect;
    HWND hDeviceWindow;
    BOOL Windowed;
    BOOL EnableAutoDepthStencil;
    D3DFORMAT AutoDepthStencilFormat;
    DWORD Flags;
    UINT FullScreen_RefreshRateInHz;
    UINT PresentationInterval;
};

struct D3DDEVICE_CREATION_PARAMETERS {
    UINT AdapterOrdinal;
    D3DDEVTYPE DeviceType;
    HWND hFocusWindow;
    DWORD BehaviorFlags;
};

// The three texts sit in fixed arrays inside the record, so whatever fills them must cut longer
// text and leave room for the closing zero byte.
struct D3DADAPTER_IDENTIFIER9 {
    char Driver[512];
    char Description[512];
    char DeviceName[32];
    win32::LARGE_INTEGER DriverVersion;
    DWORD VendorId;
    DWORD DeviceId;
    DWORD SubSysId;
    DWORD Revision;
    GUID DeviceIdentifier;
    DWORD WHQLLevel;
};

// Each channel maps an 8-bit level to a 16-bit output. The unchanged ramp is entry i = i * 257,
// which takes 255 to 65535.
struct D3DGAMMARAMP {
    WORD red[256];
    WORD green[256];
    WORD blue[256];
};

enum D3DLIGHTTYPE : DWORD {
    D3DLIGHT_POINT = 1,
    D3DLIGHT_SPOT = 2,
    D3DLIGHT_DIRECTIONAL = 3,
};

// The colours are ordered diffuse, specular, ambient, but D3DMATERIAL9 orders them diffuse,
// ambient, specular. Copying by position from one to the other would swap the last two.
struct D3DLIGHT9 {
    D3DLIGHTTYPE Type;
    D3DCOLORVALUE Diffuse;
    D3DCOLORVALUE Specular;
    D3DCOLORVALUE Ambient;
    D3DVECTOR Position;
    D3DVECTOR Direction;
    float Range;
    float Falloff;
    // The three factors form the divisor A0 + A1 * d + A2 * d * d at distance d. The values 1, 0,
    // 0 give no falloff, and 0, 0, 1 at distance 2 leave a quarter of the light.
    float Attenuation0;
    float Attenuation1;
    float Attenuation2;
    float Theta;
    float Phi;
};

struct D3DMATERIAL9 {
    D3DCOLORVALUE Diffuse;
    D3DCOLORVALUE Ambient;
    D3DCOLORVALUE Specular;
    D3DCOLORVALUE Emissive;
    float Power;
};

// Each channel is cut to its low eight bits, not clamped: 256 becomes 0. Callers must limit the
// values themselves. For example (0xFF, 0x12, 0x34, 0x56) gives 0xFF123456.
constexpr D3DCOLOR D3DCOLOR_ARGB(DWORD a, DWORD r, DWORD g, DWORD b) {
    return ((a & 0xFF) << 24) | ((r & 0xFF) << 16) | ((g & 0xFF) << 8) | (b & 0xFF);
}
constexpr D3DCOLOR D3DCOLOR_XRGB(DWORD r, DWORD g, DWORD b) { return D3DCOLOR_ARGB(0xFF, r, g, b); }

}  // namespace d3d9
