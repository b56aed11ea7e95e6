/*
 * Gives Direct3D vertex and index buffers one shared body: the base owns the storage and the lock
 * state, a template forwards the interface's Lock and Unlock to it, and two final classes add what
 * differs, the vertex format code or the index format. Code that holds an interface pointer gets
 * back to the concrete class through the two cast helpers at the end.
 */
#pragma once
// Vertex and index buffers: a GL buffer and a CPU copy that locks hand out.

#include <vector>

#include "Platform/d3d9/Resources.h"
#include "Platform/d3d9/gl/DeviceChild.h"
#include "Platform/d3d9/gl/Gl.h"
#include "Platform/d3d9/gl/Query.h"

namespace d3d9::gl {

// Ok() has to be asked after construction, since a failed GL allocation leaves the object alive
// but not usable.
class BufferBase : public DeviceChild {
public:
    // `data` is the CPU copy, already sized: allocating it may fail, constructing may not.
    BufferBase(Device& device, std::vector<BYTE> data, DWORD usage, D3DPOOL pool);
    ~BufferBase() override;

    bool Ok() const { return m_ok; }
    DeviceChild& BindOwner() { return *this; }
    // 0 for a scratch buffer, and after the device has been destroyed.
    GLuint Name() const { return m_name; }
    UINT Size() const { return m_size; }
    DWORD Usage() const { return m_usage; }
    const BYTE* Data() const { return m_data.data(); }

    HRESULT LockRange(UINT offset, UINT size, void** data, DWORD flags);
    HRESULT UnlockRange();
    void OnDeviceDestroyed() override;

private:
    GLuint m_name = 0;
    UINT m_size;
    DWORD m_usage;
    bool m_ok = false;
    bool m_locked = false;
    // The range of the open lock, kept because Unlock takes no arguments and must know what to
    // upload.
    UINT m_lockOffset = 0, m_lockSize = 0;
    DWORD m_lockFlags = 0;
    // Sized once by the constructor; the pointer a lock returns points into it.
    std::vector<BYTE> m_data;
};

// The parts of the two buffer interfaces that are the same.
template <class I>
class BufferInterface : public ResourceInterface<I, BufferBase> {
public:
    using ResourceInterface<I, BufferBase>::ResourceInterface;

    HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags) override {
        // The `this->` is needed: the base depends on I, so the bare name would not be looked up
        // there.
        return this->LockRange(offset, size, data, flags);
    }
    HRESULT Unlock() override { return this->UnlockRange(); }
};

class VertexBuffer final : public BufferInterface<IDirect3DVertexBuffer9> {
public:
    VertexBuffer(Device& device, std::vector<BYTE> data, DWORD usage, DWORD fvf, D3DPOOL pool)
        : BufferInterface(device, std::move(data), usage, pool), m_fvf(fvf) {}

    HRESULT QueryInterface(REFIID iid, void** object) override {
        return QueryAs<IDirect3DVertexBuffer9>(this, iid, {IID_IUnknown, IID_IDirect3DResource9, IID_IDirect3DVertexBuffer9}, object);
    }
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_VERTEXBUFFER; }
    HRESULT GetDesc(D3DVERTEXBUFFER_DESC* desc) override;

private:
    DWORD m_fvf;
};

class IndexBuffer final : public BufferInterface<IDirect3DIndexBuffer9> {
public:
    IndexBuffer(Device& device, std::vector<BYTE> data, DWORD usage, D3DFORMAT format, D3DPOOL pool)
        : BufferInterface(device, std::move(data), usage, pool), m_format(format) {}

    HRESULT QueryInterface(REFIID iid, void** object) override {
        return QueryAs<IDirect3DIndexBuffer9>(this, iid, {IID_IUnknown, IID_IDirect3DResource9, IID_IDirect3DIndexBuffer9}, object);
    }
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_INDEXBUFFER; }
    HRESULT GetDesc(D3DINDEXBUFFER_DESC* desc) override;

    D3DFORMAT Format() const { return m_format; }
    // Bytes per index: 4 for D3DFMT_INDEX32, and 2 for whatever else was passed.
    UINT IndexSize() const { return m_format == D3DFMT_INDEX32 ? 4 : 2; }

private:
    D3DFORMAT m_format;
};

// The casts check nothing, so the pointer must come from this implementation; null stays null.
inline VertexBuffer* AsVertexBuffer(IDirect3DVertexBuffer9* buffer) { return static_cast<VertexBuffer*>(buffer); }
inline IndexBuffer* AsIndexBuffer(IDirect3DIndexBuffer9* buffer) { return static_cast<IndexBuffer*>(buffer); }

}  // namespace d3d9::gl
