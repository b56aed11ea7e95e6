/*
 * Implements the byte buffer as a reference-counted object over a zero-filled vector, which
 * D3DXCreateBuffer hands out with one reference already owned by the caller.
 */
#include "Platform/d3d9/d3dx/D3DXBuffer.h"

#include <atomic>
#include <new>
#include <vector>

namespace d3d9 {

namespace {

class Buffer final : public ID3DXBuffer {
public:
    explicit Buffer(DWORD size) : m_bytes(size) {}

    HRESULT QueryInterface(REFIID iid, void** object) override {
        if (!object) return E_INVALIDARG;
        if (iid == IID_IUnknown) {
            AddRef();
            *object = static_cast<IUnknown*>(this);
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++m_references; }
    ULONG Release() override {
        // The count is copied first because the member is gone once the object deletes itself.
        const ULONG left = --m_references;
        if (left == 0) delete this;
        return left;
    }
    void* GetBufferPointer() override { return m_bytes.empty() ? nullptr : m_bytes.data(); }
    DWORD GetBufferSize() override { return static_cast<DWORD>(m_bytes.size()); }

private:
    ~Buffer() = default;

    std::vector<unsigned char> m_bytes;
    std::atomic<ULONG> m_references{1};
};

}  // namespace

HRESULT D3DXCreateBuffer(DWORD size, ID3DXBuffer** buffer) {
    if (!buffer) return D3DERR_INVALIDCALL;
    *buffer = nullptr;
    try {
        *buffer = new Buffer(size);
    } catch (const std::bad_alloc&) {
        // A failed allocation becomes a result code here, and the caller's pointer stays null.
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

}  // namespace d3d9
