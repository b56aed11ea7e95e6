#pragma once
// Instance streams on the device: dynamic, write-only default-pool vertex buffers of per-instance
// records, and the renderer's pool of them, reused by exact size and remade after a device reset.

#include <cstdint>
#include <map>
#include <memory>

#include "Engine/InstanceStreamImpl.h"
#include "Platform/d3d9/d3d9.h"

namespace render::d3dRender {

class d3dInstanceStream final : public InstanceStreamImpl {
public:
    explicit d3dInstanceStream(std::int32_t size) : m_size(size) {}
    ~d3dInstanceStream() override;
    d3dInstanceStream(const d3dInstanceStream&) = delete;
    d3dInstanceStream& operator=(const d3dInstanceStream&) = delete;

    // Locks the whole buffer with D3DLOCK_DISCARD unless it is locked; a stream without a
    // buffer, or whose buffer refuses the lock, throws.
    std::uint8_t* Lock() override;
    std::int32_t GetOffset() const override;
    std::int32_t Allocate(std::int32_t n) override;
    bool CanFit(std::int32_t n) const override;

    void Unlock();
    bool IsLocked() const { return m_base != nullptr; }
    // A new buffer of the stream's size (the old one released); throws "Can't create instance
    // stream" when the device refuses it.
    void CreateBuffer(d3d9::IDirect3DDevice9* device);
    // Unlocks and releases the buffer: the device was lost.
    void ReleaseBuffer();

    d3d9::IDirect3DVertexBuffer9* GetBuffer() const { return m_buffer; }
    std::int32_t GetSize() const { return m_size; }

private:
    d3d9::IDirect3DVertexBuffer9* m_buffer = nullptr;
    std::uint8_t* m_cursor = nullptr;
    std::uint8_t* m_base = nullptr;
    std::int32_t m_size;
};

class InstanceStreamPool {
public:
    InstanceStreamPool() = default;
    ~InstanceStreamPool() { Clear(); }
    InstanceStreamPool(const InstanceStreamPool&) = delete;
    InstanceStreamPool& operator=(const InstanceStreamPool&) = delete;

    // A free stream of exactly `size` bytes, else a new one; throws when its buffer cannot be
    // made.
    d3dInstanceStream* Acquire(d3d9::IDirect3DDevice9* device, std::int32_t size);
    // Unlocks the stream and marks it free; a stream of another pool is ignored.
    void Release(InstanceStreamImpl* stream);
    void OnDeviceLost();
    void OnDeviceReset(d3d9::IDirect3DDevice9* device);
    // Destroys every stream.
    void Clear();

    // Whether the pool made the stream and it is handed out.
    bool IsHandedOut(const InstanceStreamImpl* stream) const;
    std::size_t GetCount() const { return m_streams.size(); }

private:
    enum State : std::int32_t { HandedOut = 0, Free = 1 };
    struct Entry {
        std::unique_ptr<d3dInstanceStream> Stream;
        std::int32_t State;
    };

    // By the streams' addresses.
    std::map<const InstanceStreamImpl*, Entry> m_streams;
};

}  // namespace render::d3dRender
