#pragma once
// ID3DXBuffer: a counted block of bytes, as the effect compiler and the image writers hand back.

#include "Platform/d3d9/Resources.h"

namespace d3d9 {

class ID3DXBuffer : public IUnknown {
public:
    virtual void* GetBufferPointer() = 0;
    virtual DWORD GetBufferSize() = 0;

protected:
    ~ID3DXBuffer() = default;
};

// A new buffer of `size` zero bytes with one reference.
HRESULT D3DXCreateBuffer(DWORD size, ID3DXBuffer** buffer);

}  // namespace d3d9
