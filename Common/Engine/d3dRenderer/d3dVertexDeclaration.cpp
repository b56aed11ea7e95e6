/*
 * Translates a renderer vertex declaration into a Direct3D one and keeps it in a holder that the
 * descriptor points to through its handle. Create and Release manage the holder's lifetime, and
 * its destructor gives up the one API reference it owns.
 */
#include "Engine/d3dRenderer/d3dVertexDeclaration.h"

#include <memory>
#include <vector>

#include "BaseComponents/Trace.h"

namespace render::d3dRender {
namespace {

using namespace d3d9;

// Indexed by VertexElement::Type, so the order is fixed by that enumeration's values.
constexpr BYTE kApiTypes[] = {D3DDECLTYPE_FLOAT1, D3DDECLTYPE_FLOAT2, D3DDECLTYPE_FLOAT3,
                              D3DDECLTYPE_FLOAT4, D3DDECLTYPE_D3DCOLOR, D3DDECLTYPE_UBYTE4};

// Indexed by VertexElement::Usage; indices 7 and 10 both give TEXCOORD.
constexpr BYTE kApiUsages[] = {D3DDECLUSAGE_POSITION,    D3DDECLUSAGE_POSITIONT, D3DDECLUSAGE_NORMAL,
                               D3DDECLUSAGE_BLENDWEIGHT, D3DDECLUSAGE_BLENDINDICES, D3DDECLUSAGE_PSIZE,
                               D3DDECLUSAGE_COLOR,       D3DDECLUSAGE_TEXCOORD,  D3DDECLUSAGE_BINORMAL,
                               D3DDECLUSAGE_TANGENT,     D3DDECLUSAGE_TEXCOORD};

}  // namespace

d3dVertexDeclaration::~d3dVertexDeclaration() {
    if (Declaration) {
        Declaration->Release();
    }
}

void d3dVertexDeclaration::Create(IDirect3DDevice9* device, VertexDeclaration& descriptor) {
    auto holder = std::make_unique<d3dVertexDeclaration>();
    std::vector<D3DVERTEXELEMENT9> elements;
    elements.reserve(descriptor.Elements.size() + 1);
    for (const VertexElement& e : descriptor.Elements) {
        // The element's constructor keeps type and usage inside the tables.
        elements.push_back({static_cast<WORD>(e.Stream), static_cast<WORD>(e.Offset),
                            kApiTypes[e.Type], D3DDECLMETHOD_DEFAULT, kApiUsages[e.Usage],
                            static_cast<BYTE>(e.UsageIndex)});
    }
    // Direct3D finds the end of the array by this terminator, as no count is passed.
    elements.push_back(D3DDECL_END());
    const HRESULT result = device->CreateVertexDeclaration(elements.data(), &holder->Declaration);
    if (FAILED(result)) {
        holder->Declaration = nullptr;
        debug::trace(L"Failed to create declaration (%x)\n") % static_cast<unsigned>(result);
    }
    // The old handle is overwritten, not freed, so a descriptor that already has a holder must go
    // through Release first.
    descriptor.Handle = holder.release();
}

void d3dVertexDeclaration::Release(VertexDeclaration& descriptor) {
    // A null handle is fine here, so releasing twice does nothing more.
    std::unique_ptr<d3dVertexDeclaration> holder(descriptor.Handle);
    descriptor.Handle = nullptr;
}

IDirect3DVertexDeclaration9* d3dVertexDeclaration::ApiDeclaration(const VertexDeclaration* descriptor) {
    // The pointer is borrowed: no reference is added, and it is valid only while the holder lives.
    return descriptor && descriptor->Handle ? descriptor->Handle->Declaration : nullptr;
}

}  // namespace render::d3dRender
