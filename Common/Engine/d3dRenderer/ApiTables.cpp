/*
 * Maps the renderer's numeric ids to Direct3D 9 values and Direct3D resource types and usage flags
 * to short texts. The functions keep no state between calls and answer unknown input with a
 * fallback instead of failing.
 */
#include "Engine/d3dRenderer/ApiTables.h"

namespace render::d3dRender {

using namespace d3d9;

// Id 1 has no case of its own and reaches JPEG through the default, as negative and unknown ids
// do.
D3DXIMAGE_FILEFORMAT ToD3DXImageFormat(std::int32_t imageFormat) {
    switch (imageFormat) {
    case 0: return D3DXIFF_BMP;
    case 2: return D3DXIFF_PNG;
    case 3: return D3DXIFF_DDS;
    case 4: return D3DXIFF_DIB;
    case 5: return D3DXIFF_HDR;
    case 6: return D3DXIFF_PFM;
    default: return D3DXIFF_JPG;
    }
}

D3DPRIMITIVETYPE ToD3DPrimitiveType(std::int32_t primitiveType) {
    switch (primitiveType) {
    case 1: return D3DPT_POINTLIST;
    case 2: return D3DPT_LINESTRIP;
    case 3: return D3DPT_LINELIST;
    case 4: return D3DPT_TRIANGLELIST;
    // Direct3D's primitive types start at 1, so 0 cannot be mistaken for a real one.
    default: return D3DPRIMITIVETYPE(0);
    }
}

D3DFOGMODE ToD3DFogMode(std::int32_t fogMode) {
    switch (fogMode) {
    case 0: return D3DFOG_LINEAR;
    case 1: return D3DFOG_EXP;
    case 2: return D3DFOG_EXP2;
    default: return D3DFOG_NONE;
    }
}

std::wstring ResourceTypeName(D3DRESOURCETYPE type) {
    switch (type) {
    case D3DRTYPE_SURFACE: return L"Surface";
    case D3DRTYPE_VOLUME: return L"Volume";
    case D3DRTYPE_TEXTURE: return L"Texture";
    case D3DRTYPE_VOLUMETEXTURE: return L"VolumeTexture";
    case D3DRTYPE_CUBETEXTURE: return L"CubeTexture";
    case D3DRTYPE_VERTEXBUFFER: return L"VertexBuffer";
    case D3DRTYPE_INDEXBUFFER: return L"IndexBuffer";
    default: return L"Unknown";
    }
}

// Walks the table in its order, not in bit order, so the entries' positions fix the order of the
// words. Bits without an entry add nothing.
std::wstring UsageText(DWORD usage) {
    static const struct {
        DWORD bit;
        const wchar_t* word;
    } kWords[] = {
        {D3DUSAGE_DEPTHSTENCIL, L"DS"}, {D3DUSAGE_DYNAMIC, L"Dyn"},        {D3DUSAGE_RENDERTARGET, L"RT"},
        {D3DUSAGE_WRITEONLY, L"W/O"},   {D3DUSAGE_AUTOGENMIPMAP, L"AGMM"}, {D3DUSAGE_DMAP, L"DMap"},
        {D3DUSAGE_POINTS, L"Pts"},      {D3DUSAGE_SOFTWAREPROCESSING, L"Soft"},
    };
    std::wstring text;
    for (const auto& entry : kWords) {
        if (!(usage & entry.bit))
            continue;
        // The separator goes in only once a word is there, so none leads or trails: render target
        // plus automatic mipmaps gives "RT|AGMM", dynamic alone gives "Dyn".
        if (!text.empty())
            text += L'|';
        text += entry.word;
    }
    return text;
}

}  // namespace render::d3dRender
