#pragma once
// The API declaration behind a render::VertexDeclaration.

#include "Engine/VertexDeclaration.h"
#include "Platform/d3d9/d3d9.h"

namespace render::d3dRender {

class d3dVertexDeclaration {
public:
    d3dVertexDeclaration() = default;
    ~d3dVertexDeclaration();
    d3dVertexDeclaration(const d3dVertexDeclaration&) = delete;
    d3dVertexDeclaration& operator=(const d3dVertexDeclaration&) = delete;

    // Makes a holder for the descriptor's elements and stores it in the descriptor's handle, also
    // when the device refuses the declaration (traced; the holder then has none).
    static void Create(d3d9::IDirect3DDevice9* device, VertexDeclaration& descriptor);
    // Frees the descriptor's holder and API declaration and nulls the handle; the elements stay.
    static void Release(VertexDeclaration& descriptor);

    // The API declaration of a descriptor, null for none (a null descriptor included).
    static d3d9::IDirect3DVertexDeclaration9* ApiDeclaration(const VertexDeclaration* descriptor);

    d3d9::IDirect3DVertexDeclaration9* Declaration = nullptr;
};

}  // namespace render::d3dRender
