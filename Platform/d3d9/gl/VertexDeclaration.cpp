/*
 * Turns Direct3D descriptions of a vertex into attributes that GL can read. An FVF code is first
 * expanded by ElementsFromFvf into an ordinary element list, the form that BuildLayout takes, so
 * both kinds of description can share one path. BuildLayout then maps each element to an attribute
 * location and notes which streams and special inputs occur. VertexDeclaration keeps the element
 * list and the finished layout side by side, one for the application to read back and one for
 * drawing.
 */
#include "Platform/d3d9/gl/VertexDeclaration.h"

#include "Platform/d3d9/Shaders.h"
#include "Platform/d3d9/gl/Device.h"
#include "Platform/d3d9/gl/Query.h"

namespace d3d9::gl {

namespace {

// How GL reads a declaration type, and its bytes in a vertex; size 0 when GL has no form of it.
struct GlType {
    GLint size;  // components, or GL_BGRA for colours
    GLenum type;
    GLboolean normalized;
    // Also used to advance the offset when an FVF code is expanded.
    UINT bytes;
};

// Null for a type that is no declaration type.
const GlType* FindGlType(BYTE type) {
    // The row number is the D3DDECLTYPE value, so the order must not change. D3DDECLTYPE_SHORT2,
    // for example, is 6 and finds two shorts, not normalized, in 4 bytes.
    static const GlType rows[] = {
        {1, GL_FLOAT, GL_FALSE, 4},          {2, GL_FLOAT, GL_FALSE, 8},
        {3, GL_FLOAT, GL_FALSE, 12},         {4, GL_FLOAT, GL_FALSE, 16},
        {GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, 4}, {4, GL_UNSIGNED_BYTE, GL_FALSE, 4},
        {2, GL_SHORT, GL_FALSE, 4},          {4, GL_SHORT, GL_FALSE, 8},
        {4, GL_UNSIGNED_BYTE, GL_TRUE, 4},   {2, GL_SHORT, GL_TRUE, 4},
        {4, GL_SHORT, GL_TRUE, 8},           {2, GL_UNSIGNED_SHORT, GL_TRUE, 4},
        {4, GL_UNSIGNED_SHORT, GL_TRUE, 8},  {0, 0, GL_FALSE, 4},  // UDEC3: no GL form
        {0, 0, GL_FALSE, 4},                 // DEC3N
        {2, GL_HALF_FLOAT, GL_FALSE, 4},     {4, GL_HALF_FLOAT, GL_FALSE, 8},
    };
    // D3DDECLTYPE_UNUSED is 17, one past the last row, and so gives null.
    return type < std::size(rows) ? &rows[type] : nullptr;
}

}  // namespace

// The layout is reset first and filled as the elements are read. After a false result it may hold
// the elements before the refused one, so use it only on true.
bool BuildLayout(const D3DVERTEXELEMENT9* elements, VertexLayout* layout) {
    *layout = VertexLayout();
    UINT usedLocations = 0;
    // Stream 0xFF is the mark in D3DDECL_END(). The list has no other length, so a list without it
    // would be read past its end.
    for (const D3DVERTEXELEMENT9* e = elements; e->Stream != 0xFF; ++e) {
        // Streams run from 0 to 15, which also keeps the shift for streamMask within its bits.
        if (e->Stream >= 16)
            return false;
        const GlType* type = FindGlType(e->Type);
        if (!type || type->size == 0)
            return false;
        VertexAttrib attrib{};
        attrib.size = type->size;
        attrib.type = type->type;
        attrib.normalized = type->normalized;
        attrib.location = VertexAttributeLocation(static_cast<D3DDECLUSAGE>(e->Usage), e->UsageIndex);
        // Skipped before the stream is noted, so a stream that feeds only such inputs stays out of
        // streamMask.
        if (attrib.location < 0)
            continue;  // an input no shader of ours can read (fog, depth, tessellation factors)
        // One bit per location catches duplicates: a second TEXCOORD 0 finds its bit set and the
        // declaration is refused.
        if (usedLocations & (1u << attrib.location))
            return false;
        usedLocations |= 1u << attrib.location;
        attrib.stream = e->Stream;
        attrib.offset = e->Offset;
        layout->attribs.push_back(attrib);
        // Elements in streams 0 and 2 give the mask 5.
        layout->streamMask |= 1u << e->Stream;
        switch (e->Usage) {
        case D3DDECLUSAGE_POSITIONT:
            layout->pretransformed = true;
            break;
        case D3DDECLUSAGE_NORMAL:
            layout->hasNormal = true;
            break;
        case D3DDECLUSAGE_PSIZE:
            layout->hasPointSize = true;
            break;
        // Index 0 sets hasColor0; any other index that has a location sets hasColor1.
        case D3DDECLUSAGE_COLOR:
            (e->UsageIndex == 0 ? layout->hasColor0 : layout->hasColor1) = true;
            break;
        default:
            break;
        }
    }
    return true;
}

// Elements are added in the fixed order that FVF vertices have in memory, all in stream 0, and
// each offset is the sum of the sizes before it. XYZ with DIFFUSE and one two-float texture
// coordinate gives offsets 0, 12 and 16 and a stride of 24.
bool ElementsFromFvf(DWORD fvf, std::vector<D3DVERTEXELEMENT9>* elements, UINT* stride) {
    elements->clear();
    WORD offset = 0;
    // The element takes the current offset before it moves on. The table lookup isn't tested for
    // null, so add must be given types that have a row.
    auto add = [&](BYTE type, BYTE usage, BYTE index) {
        elements->push_back({0, offset, type, D3DDECLMETHOD_DEFAULT, usage, index});
        offset = WORD(offset + FindGlType(type)->bytes);
    };
    DWORD position = fvf & D3DFVF_POSITION_MASK;
    switch (position) {
    // No position bits is a valid code: the vertex simply starts with whatever comes next.
    case 0:
        break;
    case D3DFVF_XYZ:
        add(D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION, 0);
        break;
    case D3DFVF_XYZRHW:
        add(D3DDECLTYPE_FLOAT4, D3DDECLUSAGE_POSITIONT, 0);
        break;
    case D3DFVF_XYZW:
        add(D3DDECLTYPE_FLOAT4, D3DDECLUSAGE_POSITION, 0);
        break;
    case D3DFVF_XYZB1:
    case D3DFVF_XYZB2:
    case D3DFVF_XYZB3:
    case D3DFVF_XYZB4:
    case D3DFVF_XYZB5: {
        add(D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION, 0);
        UINT betas = (position - D3DFVF_XYZ) / 2;
        bool lastIsIndices = (fvf & (D3DFVF_LASTBETA_UBYTE4 | D3DFVF_LASTBETA_D3DCOLOR)) != 0 || betas == 5;
        UINT weights = lastIsIndices ? betas - 1 : betas;
        if (weights > 0)
            add(BYTE(D3DDECLTYPE_FLOAT1 + weights - 1), D3DDECLUSAGE_BLENDWEIGHT, 0);
        if (lastIsIndices)
            add((fvf & D3DFVF_LASTBETA_D3DCOLOR) ? D3DDECLTYPE_D3DCOLOR
                : (fvf & D3DFVF_LASTBETA_UBYTE4) ? D3DDECLTYPE_UBYTE4
                                                 : D3DDECLTYPE_FLOAT1,
                D3DDECLUSAGE_BLENDINDICES, 0);
        break;
    }
    default:
        return false;
    }
    // The order of these four tests is the memory order, so swapping two would shift the offsets.
    if (fvf & D3DFVF_NORMAL)
        add(D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_NORMAL, 0);
    if (fvf & D3DFVF_PSIZE)
        add(D3DDECLTYPE_FLOAT1, D3DDECLUSAGE_PSIZE, 0);
    if (fvf & D3DFVF_DIFFUSE)
        add(D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, 0);
    if (fvf & D3DFVF_SPECULAR)
        add(D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, 1);
    UINT sets = (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
    if (sets > 8)
        return false;
    for (UINT set = 0; set < sets; ++set) {
        // Two bits per set, from bit 16 up, select the size, and the value 0 means two floats, not
        // one. For set 1 these are bits 18 and 19; the value 1 there gives FLOAT3.
        static const BYTE kSizeTypes[4] = {D3DDECLTYPE_FLOAT2, D3DDECLTYPE_FLOAT3, D3DDECLTYPE_FLOAT4,
                                           D3DDECLTYPE_FLOAT1};
        add(kSizeTypes[(fvf >> (16 + set * 2)) & 3], D3DDECLUSAGE_TEXCOORD, BYTE(set));
    }
    // The end marker is added without moving the offset, so the stride counts vertex data alone.
    // Earlier false returns leave the list without a marker.
    elements->push_back(D3DDECL_END());
    if (stride)
        *stride = offset;
    return true;
}

// A code of 0 is valid but has no elements, so it gives 0 just as an invalid code does.
UINT FvfStride(DWORD fvf) {
    std::vector<D3DVERTEXELEMENT9> elements;
    UINT stride = 0;
    return ElementsFromFvf(fvf, &elements, &stride) ? stride : 0;
}

VertexDeclaration::VertexDeclaration(Device& device, std::vector<D3DVERTEXELEMENT9> elements, VertexLayout layout,
                                     bool implicit)
    : DeviceChild(device, D3DPOOL_MANAGED, implicit), m_elements(std::move(elements)), m_layout(std::move(layout)) {}

HRESULT VertexDeclaration::QueryInterface(REFIID iid, void** object) {
    return QueryAs<IDirect3DVertexDeclaration9>(this, iid, {IID_IUnknown, IID_IDirect3DVertexDeclaration9}, object);
}

HRESULT VertexDeclaration::GetDevice(IDirect3DDevice9** device) { return HandOutDevice(device); }

// Call it with null elements to learn the count, then again with an array of at least that size.
// The count includes the end marker, and the value passed in is not read.
HRESULT VertexDeclaration::GetDeclaration(D3DVERTEXELEMENT9* elements, UINT* count) {
    if (!count)
        return D3DERR_INVALIDCALL;
    if (elements)
        std::copy(m_elements.begin(), m_elements.end(), elements);
    *count = UINT(m_elements.size());
    return D3D_OK;
}

}  // namespace d3d9::gl
