/*
 * Hands out dynamic vertex buffers that are filled front to back with per-instance records. A
 * caller acquires a stream from the pool, locks it, reserves bytes with Allocate and writes there;
 * Unlock or the pool's Release ends the bracket. The base pointer doubles as the lock flag, and
 * the cursor marks the next unreserved byte. On a device loss only the buffers go; the stream
 * objects and their hand-out state stay.
 */
#include "Engine/d3dRenderer/d3dInstStream.h"

#include "BaseComponents/Exception.h"

namespace render::d3dRender {

using namespace d3d9;

d3dInstanceStream::~d3dInstanceStream() {
    ReleaseBuffer();
}

std::uint8_t* d3dInstanceStream::Lock() {
    // A repeated Lock must not discard records already written, so it returns the cursor, not the
    // base: after Allocate(64) that is 64 bytes in.
    if (m_base) {
        return m_cursor;
    }
    void* data = nullptr;
    const HRESULT result = m_buffer ? m_buffer->Lock(0, 0, &data, D3DLOCK_DISCARD) : D3DERR_INVALIDCALL;
    if (FAILED(result) || !data) {
        throw common::failure(COMMON_HERE, L"Can't lock instance stream (%X)") % static_cast<unsigned>(result);
    }
    m_base = m_cursor = static_cast<std::uint8_t*>(data);
    return m_cursor;
}

std::int32_t d3dInstanceStream::GetOffset() const {
    return static_cast<std::int32_t>(m_cursor - m_base);
}

// Moves the cursor without checking the size, so ask CanFit first. From offset 0, Allocate(48)
// returns 0 and a following Allocate(16) returns 48.
std::int32_t d3dInstanceStream::Allocate(std::int32_t n) {
    const std::int32_t offset = GetOffset();
    m_cursor += n;
    return offset;
}

bool d3dInstanceStream::CanFit(std::int32_t n) const {
    return GetOffset() + n < m_size;
}

void d3dInstanceStream::Unlock() {
    if (m_base) {
        m_buffer->Unlock();
        m_base = m_cursor = nullptr;
    }
}

void d3dInstanceStream::CreateBuffer(IDirect3DDevice9* device) {
    ReleaseBuffer();
    const HRESULT result = device->CreateVertexBuffer(static_cast<UINT>(m_size), D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY,
                                                      0, D3DPOOL_DEFAULT, &m_buffer, nullptr);
    if (result != D3D_OK) {
        m_buffer = nullptr;
        throw common::failure(common::SourceLocation(std::wstring(L"Common/Engine/d3dInstStream"), 21),
                              L"Can't create instance stream");
    }
}

void d3dInstanceStream::ReleaseBuffer() {
    // Unlock comes first: it calls through m_buffer and clears the pointers into the locked
    // memory.
    Unlock();
    if (m_buffer) {
        m_buffer->Release();
        m_buffer = nullptr;
    }
}

d3dInstanceStream* InstanceStreamPool::Acquire(IDirect3DDevice9* device, std::int32_t size) {
    for (auto& [key, entry] : m_streams) {
        if (entry.State > HandedOut && entry.Stream->GetSize() == size) {
            entry.State = HandedOut;
            return entry.Stream.get();
        }
    }
    auto stream = std::make_unique<d3dInstanceStream>(size);
    stream->CreateBuffer(device);
    d3dInstanceStream* made = stream.get();
    m_streams.emplace(made, Entry{std::move(stream), HandedOut});
    return made;
}

void InstanceStreamPool::Release(InstanceStreamImpl* stream) {
    const auto found = m_streams.find(stream);
    if (found != m_streams.end()) {
        // Unlocking also drops the cursor, so the next holder starts at offset 0.
        found->second.Stream->Unlock();
        found->second.State = Free;
    }
}

void InstanceStreamPool::OnDeviceLost() {
    for (auto& [key, entry] : m_streams) {
        entry.Stream->ReleaseBuffer();
    }
}

void InstanceStreamPool::OnDeviceReset(IDirect3DDevice9* device) {
    for (auto& [key, entry] : m_streams) {
        entry.Stream->CreateBuffer(device);
    }
}

void InstanceStreamPool::Clear() {
    m_streams.clear();
}

bool InstanceStreamPool::IsHandedOut(const InstanceStreamImpl* stream) const {
    const auto found = m_streams.find(stream);
    return found != m_streams.end() && found->second.State == HandedOut;
}

}  // namespace render::d3dRender
