#pragma once
// Vertex declarations, FVF codes, and the GL attribute layout both turn into.

#include <vector>

#include "Platform/d3d9/Resources.h"
#include "Platform/d3d9/gl/DeviceChild.h"
#include "Platform/d3d9/gl/Gl.h"

namespace d3d9::gl {

struct VertexAttrib {
    int location;
    UINT stream;
    UINT offset;
    GLint size;  // components, or GL_BGRA for colours
    GLenum type;
    GLboolean normalized;
};

struct VertexLayout {
    std::vector<VertexAttrib> attribs;
    UINT streamMask = 0;  // bit n: stream n is read
    bool pretransformed = false;
    bool hasNormal = false;
    bool hasColor0 = false;
    bool hasColor1 = false;
    bool hasPointSize = false;
};

// False for a declaration with types or usages the device cannot feed to GL, or with two
// elements for one attribute location. The list ends with D3DDECL_END().
bool BuildLayout(const D3DVERTEXELEMENT9* elements, VertexLayout* layout);

// The declaration an FVF code stands for, end marker included; false for an invalid code.
bool ElementsFromFvf(DWORD fvf, std::vector<D3DVERTEXELEMENT9>* elements, UINT* stride);

// Bytes per vertex of an FVF code (0 for an invalid one).
UINT FvfStride(DWORD fvf);

class VertexDeclaration final : public IDirect3DVertexDeclaration9, public DeviceChild {
public:
    // Implicit declarations are the device's own (made for FVF codes).
    VertexDeclaration(Device& device, std::vector<D3DVERTEXELEMENT9> elements, VertexLayout layout, bool implicit);

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override { return AddPublicRef(); }
    ULONG Release() override { return ReleasePublicRef(); }
    HRESULT GetDevice(IDirect3DDevice9** device) override;
    HRESULT GetDeclaration(D3DVERTEXELEMENT9* elements, UINT* count) override;

    DeviceChild& BindOwner() { return *this; }
    const VertexLayout& Layout() const { return m_layout; }

private:
    std::vector<D3DVERTEXELEMENT9> m_elements;
    VertexLayout m_layout;
};

inline VertexDeclaration* AsDeclaration(IDirect3DVertexDeclaration9* declaration) {
    return static_cast<VertexDeclaration*>(declaration);
}

}  // namespace d3d9::gl
