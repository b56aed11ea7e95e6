/*
 * Backs a Direct3D buffer with a CPU copy and, outside the scratch pool, a GL buffer of equal
 * size. A lock checks its range, notes it and hands out a pointer into the CPU copy; the unlock
 * uploads that same range, so GL sees the writes only then. Lock and unlock must therefore come in
 * pairs.
 */
#include "Platform/d3d9/gl/Buffer.h"

#include "Platform/d3d9/gl/Device.h"

namespace d3d9::gl {

BufferBase::BufferBase(Device& device, std::vector<BYTE> data, DWORD usage, D3DPOOL pool)
    : DeviceChild(device, pool), m_size(UINT(data.size())), m_usage(usage), m_data(std::move(data)) {
    UINT size = m_size;
    // System-memory buffers can be drawn from too (the slow path of Direct3D); scratch ones cannot.
    if (pool != D3DPOOL_SCRATCH) {
        // Drains older errors so that the check after the allocation speaks of this buffer alone.
        while (glGetError() != GL_NO_ERROR) {
        }
        glCreateBuffers(1, &m_name);
        glNamedBufferData(m_name, size, nullptr, (usage & D3DUSAGE_DYNAMIC) ? GL_STREAM_DRAW : GL_STATIC_DRAW);
        if (glGetError() != GL_NO_ERROR)
            return;
    }
    m_ok = true;
}

BufferBase::~BufferBase() {
    // Goes before the deletion: the device finds its records by GL name, and GL may hand that name
    // out again.
    Owner().ForgetBuffer(this);
    if (m_name)
        glDeleteBuffers(1, &m_name);
}

void BufferBase::OnDeviceDestroyed() {
    if (m_name)
        glDeleteBuffers(1, &m_name);
    // Keeps the destructor from deleting the name a second time.
    m_name = 0;
}

HRESULT BufferBase::LockRange(UINT offset, UINT size, void** data, DWORD flags) {
    if (!data || m_locked)
        return D3DERR_INVALIDCALL;
    if (IsLost())
        return D3DERR_DEVICELOST;
    if (offset > m_size)
        return D3DERR_INVALIDCALL;
    if (size == 0)
        size = m_size - offset;
    // Written as a subtraction because offset + size could wrap: at offset 40 of 100 bytes, a size
    // of 0xFFFFFFF0 would sum to 24 and pass.
    if (size > m_size - offset)
        return D3DERR_INVALIDCALL;
    // Discarding hands out a fresh buffer; GL gets new storage so that draws in flight keep theirs.
    if ((flags & D3DLOCK_DISCARD) && (m_usage & D3DUSAGE_DYNAMIC) && m_name)
        glNamedBufferData(m_name, m_size, nullptr, GL_STREAM_DRAW);
    m_locked = true;
    m_lockOffset = offset;
    m_lockSize = size;
    m_lockFlags = flags;
    *data = m_data.data() + offset;
    return D3D_OK;
}

HRESULT BufferBase::UnlockRange() {
    if (!m_locked)
        return D3DERR_INVALIDCALL;
    m_locked = false;
    if (!(m_lockFlags & D3DLOCK_READONLY) && m_name && m_lockSize > 0)
        glNamedBufferSubData(m_name, m_lockOffset, m_lockSize, m_data.data() + m_lockOffset);
    return D3D_OK;
}

HRESULT VertexBuffer::GetDesc(D3DVERTEXBUFFER_DESC* desc) {
    if (!desc)
        return D3DERR_INVALIDCALL;
    *desc = D3DVERTEXBUFFER_DESC{D3DFMT_VERTEXDATA, D3DRTYPE_VERTEXBUFFER, Usage(), Pool(), Size(), m_fvf};
    return D3D_OK;
}

HRESULT IndexBuffer::GetDesc(D3DINDEXBUFFER_DESC* desc) {
    if (!desc)
        return D3DERR_INVALIDCALL;
    *desc = D3DINDEXBUFFER_DESC{m_format, D3DRTYPE_INDEXBUFFER, Usage(), Pool(), Size()};
    return D3D_OK;
}

}  // namespace d3d9::gl
