/*
 * Answers an application's questions about one display adapter and creates the devices that draw
 * through OpenGL. Direct3DCreate9 hands out the object; the application then asks it for modes,
 * formats and capabilities and finally calls CreateDevice, which passes the work to
 * Device::Create. Only adapter 0 and the HAL device type are served: another adapter is an invalid
 * call, or a count of zero, and another device type is not available. Format questions go to
 * shared helpers, so the methods here mostly check arguments and choose the error code. Display
 * modes are read anew for each question and not cached.
 */
#include "Platform/d3d9/gl/Direct3D.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "Platform/d3d9/gl/Device.h"
#include "Platform/d3d9/gl/Query.h"
#include "Platform/d3d9/gl/GlFormats.h"
#include "Platform/win32/DisplaySettings.h"

namespace d3d9::gl {

namespace {

// The formats a display may run in, as the device checks see them. The list differs from
// IsModeFormat: A2R10G10B10 is accepted here but has no modes to enumerate, while A8R8G8B8 and
// A1R5G5B5 have modes but are refused as adapter formats.
bool IsAdapterFormat(D3DFORMAT format) {
    return format == D3DFMT_X8R8G8B8 || format == D3DFMT_R5G6B5 || format == D3DFMT_X1R5G5B5 ||
           format == D3DFMT_A2R10G10B10;
}

bool IsModeFormat(D3DFORMAT format) {
    return format == D3DFMT_X8R8G8B8 || format == D3DFMT_A8R8G8B8 || format == D3DFMT_R5G6B5 ||
           format == D3DFMT_X1R5G5B5 || format == D3DFMT_A1R5G5B5;
}

// Video must be initialised before SDL can count displays, so that test comes first. The count is
// negative on failure, which the comparison also treats as no display.
bool HasDisplay() { return SDL_WasInit(SDL_INIT_VIDEO) != 0 && SDL_GetNumVideoDisplays() > 0; }

// Width, height and refresh rate of the display's modes in the system's order, each once whatever
// its depth: every mode format offers them all.
std::vector<D3DDISPLAYMODE> DisplayModes() {
    std::vector<D3DDISPLAYMODE> modes;
    win32::DEVMODEW setting;
    // The loop runs until the system reports no further setting. If it lists 1024x768 at 60 Hz in
    // 16 and 32 bits and again at 75 Hz, two entries remain, one for each refresh rate. The format
    // stays unknown until EnumAdapterModes fills it in.
    for (DWORD i = 0; win32::EnumDisplaySettingsW(nullptr, i, &setting); ++i) {
        D3DDISPLAYMODE entry{setting.dmPelsWidth, setting.dmPelsHeight, setting.dmDisplayFrequency, D3DFMT_UNKNOWN};
        bool seen = std::any_of(modes.begin(), modes.end(), [&](const D3DDISPLAYMODE& m) {
            return m.Width == entry.Width && m.Height == entry.Height && m.RefreshRate == entry.RefreshRate;
        });
        if (!seen)
            modes.push_back(entry);
    }
    return modes;
}

}  // namespace

// Builds the capabilities from fixed values, without asking the GL driver. The structure starts
// zeroed, so anything not named below is reported as unsupported. GetDeviceCaps does not return
// this directly but goes through FilteredCaps.
D3DCAPS9 BackEndCaps() {
    D3DCAPS9 caps{};
    caps.DeviceType = D3DDEVTYPE_HAL;
    caps.AdapterOrdinal = 0;
    caps.Caps2 = D3DCAPS2_FULLSCREENGAMMA | D3DCAPS2_CANMANAGERESOURCE | D3DCAPS2_DYNAMICTEXTURES |
                 D3DCAPS2_CANAUTOGENMIPMAP;
    caps.PresentationIntervals = D3DPRESENT_INTERVAL_ONE | D3DPRESENT_INTERVAL_IMMEDIATE;
    caps.CursorCaps = D3DCURSORCAPS_COLOR;
    caps.DevCaps = D3DDEVCAPS_EXECUTEVIDEOMEMORY | D3DDEVCAPS_TLVERTEXVIDEOMEMORY | D3DDEVCAPS_TEXTUREVIDEOMEMORY |
                   D3DDEVCAPS_DRAWPRIMTLVERTEX | D3DDEVCAPS_CANRENDERAFTERFLIP | D3DDEVCAPS_DRAWPRIMITIVES2EX |
                   D3DDEVCAPS_HWTRANSFORMANDLIGHT | D3DDEVCAPS_HWRASTERIZATION;
    caps.PrimitiveMiscCaps = D3DPMISCCAPS_MASKZ | D3DPMISCCAPS_CULLNONE | D3DPMISCCAPS_CULLCW | D3DPMISCCAPS_CULLCCW |
                             D3DPMISCCAPS_COLORWRITEENABLE | D3DPMISCCAPS_BLENDOP |
                             D3DPMISCCAPS_INDEPENDENTWRITEMASKS | D3DPMISCCAPS_SEPARATEALPHABLEND;
    caps.RasterCaps = D3DPRASTERCAPS_ZTEST | D3DPRASTERCAPS_FOGVERTEX | D3DPRASTERCAPS_FOGTABLE |
                      D3DPRASTERCAPS_MIPMAPLODBIAS | D3DPRASTERCAPS_FOGRANGE | D3DPRASTERCAPS_ANISOTROPY |
                      D3DPRASTERCAPS_WFOG | D3DPRASTERCAPS_ZFOG | D3DPRASTERCAPS_SCISSORTEST |
                      D3DPRASTERCAPS_SLOPESCALEDEPTHBIAS | D3DPRASTERCAPS_DEPTHBIAS;
    caps.ZCmpCaps = D3DPCMPCAPS_ALL;
    caps.SrcBlendCaps = D3DPBLENDCAPS_ALL;
    caps.DestBlendCaps = D3DPBLENDCAPS_ALL;
    caps.AlphaCmpCaps = D3DPCMPCAPS_ALL;
    caps.ShadeCaps = D3DPSHADECAPS_COLORGOURAUDRGB | D3DPSHADECAPS_SPECULARGOURAUDRGB |
                     D3DPSHADECAPS_ALPHAGOURAUDBLEND | D3DPSHADECAPS_FOGGOURAUD;
    caps.TextureCaps = D3DPTEXTURECAPS_PERSPECTIVE | D3DPTEXTURECAPS_ALPHA | D3DPTEXTURECAPS_PROJECTED |
                       D3DPTEXTURECAPS_CUBEMAP | D3DPTEXTURECAPS_VOLUMEMAP | D3DPTEXTURECAPS_MIPMAP |
                       D3DPTEXTURECAPS_MIPVOLUMEMAP | D3DPTEXTURECAPS_MIPCUBEMAP;
    caps.TextureFilterCaps = D3DPTFILTERCAPS_MINFPOINT | D3DPTFILTERCAPS_MINFLINEAR | D3DPTFILTERCAPS_MINFANISOTROPIC |
                             D3DPTFILTERCAPS_MIPFPOINT | D3DPTFILTERCAPS_MIPFLINEAR | D3DPTFILTERCAPS_MAGFPOINT |
                             D3DPTFILTERCAPS_MAGFLINEAR | D3DPTFILTERCAPS_MAGFANISOTROPIC;
    // Cube and volume filters copy the 2D value, so they must stay below its assignment; the
    // volume address modes further down depend on order in the same way.
    caps.CubeTextureFilterCaps = caps.TextureFilterCaps;
    caps.VolumeTextureFilterCaps = caps.TextureFilterCaps;
    caps.TextureAddressCaps = D3DPTADDRESSCAPS_WRAP | D3DPTADDRESSCAPS_MIRROR | D3DPTADDRESSCAPS_CLAMP |
                              D3DPTADDRESSCAPS_BORDER | D3DPTADDRESSCAPS_INDEPENDENTUV |
                              D3DPTADDRESSCAPS_MIRRORONCE;
    caps.VolumeTextureAddressCaps = caps.TextureAddressCaps;
    caps.MaxTextureWidth = 8192;
    caps.MaxTextureHeight = 8192;
    caps.MaxVolumeExtent = 2048;
    caps.MaxTextureRepeat = 8192;
    caps.MaxTextureAspectRatio = 8192;
    caps.MaxAnisotropy = 16;
    caps.MaxVertexW = 1e10f;
    caps.StencilCaps = D3DSTENCILCAPS_ALL;
    caps.FVFCaps = 8 | D3DFVFCAPS_PSIZE;
    caps.TextureOpCaps = 0x03FFFFFF;
    // Shares its constant with the bound in SetTextureStageState, so the reported number of stages
    // and the accepted ones cannot drift apart.
    caps.MaxTextureBlendStages = kTextureStages;
    caps.MaxSimultaneousTextures = 8;
    caps.VertexProcessingCaps = D3DVTXPCAPS_TEXGEN | D3DVTXPCAPS_MATERIALSOURCE7 | D3DVTXPCAPS_DIRECTIONALLIGHTS |
                                D3DVTXPCAPS_POSITIONALLIGHTS | D3DVTXPCAPS_LOCALVIEWER;
    // Limits the lights enabled at one time, not their indices: Device::SetLight stores a light
    // under any number.
    caps.MaxActiveLights = 8;
    caps.MaxPointSize = 64.0f;
    caps.MaxPrimitiveCount = 0x00FFFFFF;
    caps.MaxVertexIndex = 0x00FFFFFF;
    // The stream calls in Device refuse indices from 16 up with a literal of their own, so a
    // change here must be made there too.
    caps.MaxStreams = 16;
    caps.MaxStreamStride = 508;
    caps.VertexShaderVersion = D3DVS_VERSION(3, 0);
    caps.MaxVertexShaderConst = 256;
    caps.PixelShaderVersion = D3DPS_VERSION(3, 0);
    caps.PixelShader1xMaxValue = 8.0f;
    caps.DevCaps2 = D3DDEVCAPS2_STREAMOFFSET | D3DDEVCAPS2_VERTEXELEMENTSCANSHARESTREAMOFFSET;
    caps.DeclTypes = D3DDTCAPS_UBYTE4 | D3DDTCAPS_UBYTE4N | D3DDTCAPS_SHORT2N | D3DDTCAPS_SHORT4N |
                     D3DDTCAPS_USHORT2N | D3DDTCAPS_USHORT4N | D3DDTCAPS_FLOAT16_2 | D3DDTCAPS_FLOAT16_4;
    // Matches the four slots that Device::SetRenderTarget accepts and the four
    // D3DRS_COLORWRITEENABLE states; these have to change together.
    caps.NumSimultaneousRTs = 4;
    caps.StretchRectFilterCaps = D3DPTFILTERCAPS_MINFPOINT | D3DPTFILTERCAPS_MINFLINEAR |
                                 D3DPTFILTERCAPS_MAGFPOINT | D3DPTFILTERCAPS_MAGFLINEAR;
    caps.VertexTextureFilterCaps = D3DPTFILTERCAPS_MINFPOINT | D3DPTFILTERCAPS_MAGFPOINT;
    caps.MaxVShaderInstructionsExecuted = 65535;
    caps.MaxPShaderInstructionsExecuted = 65535;
    return caps;
}

HRESULT Direct3D::QueryInterface(REFIID iid, void** object) {
    return QueryAs<IDirect3D9>(this, iid, {IID_IUnknown, IID_IDirect3D9}, object);
}

ULONG Direct3D::Release() {
    // The new count is kept in a local because m_refs no longer exists once the object has deleted
    // itself.
    ULONG left = --m_refs;
    if (left == 0)
        delete this;
    return left;
}

// Zeroes the whole structure first, so the version numbers and ids not filled in read as 0. The
// strings are short literals, well inside the structure's fixed arrays. The flags argument is
// ignored.
HRESULT Direct3D::GetAdapterIdentifier(UINT adapter, DWORD, D3DADAPTER_IDENTIFIER9* identifier) {
    if (adapter != 0 || !identifier)
        return D3DERR_INVALIDCALL;
    *identifier = D3DADAPTER_IDENTIFIER9{};
    std::strcpy(identifier->Driver, "vht-gl");
    std::strcpy(identifier->Description, "OpenGL 4.5 core");
    std::strcpy(identifier->DeviceName, "\\\\.\\DISPLAY1");
    return D3D_OK;
}

UINT Direct3D::GetAdapterModeCount(UINT adapter, D3DFORMAT format) {
    if (adapter != 0 || !IsModeFormat(format))
        return 0;
    // Every accepted format gives the same count, since modes are listed without regard to depth.
    // Valid indices for EnumAdapterModes are 0 to this count minus 1, as long as the system's list
    // stays the same between the calls.
    return UINT(DisplayModes().size());
}

HRESULT Direct3D::EnumAdapterModes(UINT adapter, D3DFORMAT format, UINT mode, D3DDISPLAYMODE* displayMode) {
    if (adapter != 0 || !displayMode || !IsModeFormat(format))
        return D3DERR_INVALIDCALL;
    std::vector<D3DDISPLAYMODE> modes = DisplayModes();
    if (mode >= modes.size())
        return D3DERR_INVALIDCALL;
    *displayMode = modes[mode];
    // The stored entry carries D3DFMT_UNKNOWN, so the format asked for is written in after the
    // copy.
    displayMode->Format = format;
    return D3D_OK;
}

HRESULT Direct3D::GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode) {
    if (adapter != 0 || !mode)
        return D3DERR_INVALIDCALL;
    *mode = D3DDISPLAYMODE{1024, 768, 60, D3DFMT_X8R8G8B8};
    SDL_DisplayMode desktop;
    // Without a display, or when SDL fails or gives an empty size, the 1024x768 at 60 Hz set above
    // stands and the call still succeeds. A negative refresh rate is raised to 0 before the
    // unsigned conversion, which would otherwise turn -1 into 4294967295.
    if (HasDisplay() && SDL_GetDesktopDisplayMode(0, &desktop) == 0 && desktop.w > 0 && desktop.h > 0)
        *mode = D3DDISPLAYMODE{UINT(desktop.w), UINT(desktop.h), UINT(std::max(desktop.refresh_rate, 0)),
                               D3DFMT_X8R8G8B8};
    return D3D_OK;
}

HRESULT Direct3D::CheckDeviceType(UINT adapter, D3DDEVTYPE deviceType, D3DFORMAT adapterFormat,
                                  D3DFORMAT backBufferFormat, BOOL windowed) {
    if (adapter != 0)
        return D3DERR_INVALIDCALL;
    // An unsuitable adapter format means not available here, whereas CheckDeviceFormat and
    // CheckDepthStencilMatch call it an invalid call.
    if (deviceType != D3DDEVTYPE_HAL || !IsAdapterFormat(adapterFormat))
        return D3DERR_NOTAVAILABLE;
    // An unknown back buffer format stands for the desktop's own format, which makes sense only in
    // a window; in full screen it is an invalid call. This is the one place where windowed
    // matters.
    if (backBufferFormat == D3DFMT_UNKNOWN)
        return windowed ? D3D_OK : D3DERR_INVALIDCALL;
    return IsDisplayFormat(backBufferFormat) && !IsFormatRefused(backBufferFormat) ? D3D_OK : D3DERR_NOTAVAILABLE;
}

HRESULT Direct3D::CheckDeviceFormat(UINT adapter, D3DDEVTYPE deviceType, D3DFORMAT adapterFormat, DWORD usage,
                                    D3DRESOURCETYPE resourceType, D3DFORMAT checkFormat) {
    if (adapter != 0 || !IsAdapterFormat(adapterFormat))
        return D3DERR_INVALIDCALL;
    // The refusal list is consulted before CheckFormat, so a refused format is unavailable for
    // every usage and resource type.
    if (deviceType != D3DDEVTYPE_HAL || IsFormatRefused(checkFormat))
        return D3DERR_NOTAVAILABLE;
    return CheckFormat(usage, resourceType, checkFormat);
}

HRESULT Direct3D::CheckDeviceMultiSampleType(UINT adapter, D3DDEVTYPE deviceType, D3DFORMAT surfaceFormat, BOOL,
                                             D3DMULTISAMPLE_TYPE multiSampleType, DWORD* qualityLevels) {
    if (adapter != 0)
        return D3DERR_INVALIDCALL;
    // Multisampling is not offered: every type but D3DMULTISAMPLE_NONE is unavailable, even for a
    // known format. The quality count is optional and is written only on success.
    if (deviceType != D3DDEVTYPE_HAL || !FindGlFormat(surfaceFormat) || multiSampleType != D3DMULTISAMPLE_NONE)
        return D3DERR_NOTAVAILABLE;
    if (qualityLevels)
        *qualityLevels = 1;
    return D3D_OK;
}

HRESULT Direct3D::CheckDepthStencilMatch(UINT adapter, D3DDEVTYPE deviceType, D3DFORMAT adapterFormat,
                                         D3DFORMAT renderTargetFormat, D3DFORMAT depthStencilFormat) {
    if (adapter != 0 || !IsAdapterFormat(adapterFormat))
        return D3DERR_INVALIDCALL;
    if (deviceType != D3DDEVTYPE_HAL)
        return D3DERR_NOTAVAILABLE;
    // Each format is judged on its own, one as a render target and one as a depth surface. If both
    // pass, they match; no particular pairing is ruled out.
    bool colour = SUCCEEDED(CheckFormat(D3DUSAGE_RENDERTARGET, D3DRTYPE_SURFACE, renderTargetFormat));
    bool depth = SUCCEEDED(CheckFormat(D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, depthStencilFormat));
    return colour && depth && !IsFormatRefused(depthStencilFormat) ? D3D_OK : D3DERR_NOTAVAILABLE;
}

HRESULT Direct3D::GetDeviceCaps(UINT adapter, D3DDEVTYPE deviceType, D3DCAPS9* caps) {
    if (adapter != 0 || !caps)
        return D3DERR_INVALIDCALL;
    if (deviceType != D3DDEVTYPE_HAL)
        return D3DERR_NOTAVAILABLE;
    *caps = FilteredCaps();
    return D3D_OK;
}

HRESULT Direct3D::CreateDevice(UINT adapter, D3DDEVTYPE deviceType, HWND focusWindow, DWORD behaviorFlags,
                               D3DPRESENT_PARAMETERS* presentationParameters, IDirect3DDevice9** returnedDevice) {
    // The output is cleared before any check, so a caller never finds a stale pointer after a
    // failure. The pointer itself is tested again below, because a null one is an invalid call.
    if (returnedDevice)
        *returnedDevice = nullptr;
    if (adapter != 0 || !presentationParameters || !returnedDevice)
        return D3DERR_INVALIDCALL;
    if (deviceType != D3DDEVTYPE_HAL)
        return D3DERR_NOTAVAILABLE;
    return Device::Create(*this, focusWindow, behaviorFlags, presentationParameters, returnedDevice);
}

}  // namespace d3d9::gl

namespace d3d9 {

IDirect3D9* Direct3DCreate9(UINT sdkVersion) {
    // A caller built against headers with another SDK version gets null and no object, so the
    // result must be tested before use.
    if (sdkVersion != D3D_SDK_VERSION)
        return nullptr;
    return new gl::Direct3D();
}

}  // namespace d3d9
