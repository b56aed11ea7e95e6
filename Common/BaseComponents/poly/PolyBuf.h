#pragma once
// A counted byte buffer: a whole file read into memory.

#include <cstddef>
#include <string>

#include "BaseComponents/Counted.h"

namespace poly {

class PolyBuf {
public:
    class Impl : public common::basic_counted {
    public:
        virtual std::size_t GetSize() const = 0;
        virtual char* GetData() = 0;
    };

    PolyBuf() = default;
    explicit PolyBuf(common::counted_ptr<Impl> impl) : m_impl(std::move(impl)) {}

    std::size_t GetSize() const { return m_impl->GetSize(); }
    char* GetData() const { return m_impl->GetData(); }
    Impl* GetImpl() const { return m_impl.get(); }
    explicit operator bool() const { return m_impl != nullptr; }

private:
    common::counted_ptr<Impl> m_impl;
};

// n bytes on the heap followed by one zero byte, so that a text read into it is terminated.
class PolyBuf_Impl_HeapMem : public PolyBuf::Impl {
public:
    explicit PolyBuf_Impl_HeapMem(std::size_t n);
    ~PolyBuf_Impl_HeapMem() override;
    PolyBuf_Impl_HeapMem(const PolyBuf_Impl_HeapMem&) = delete;
    PolyBuf_Impl_HeapMem& operator=(const PolyBuf_Impl_HeapMem&) = delete;

    std::size_t GetSize() const override { return m_size; }
    char* GetData() override { return m_data; }

private:
    char* m_data;
    std::size_t m_size;
};

// The bytes of a string, which keeps its own zero byte after its end.
class PolyBuf_Impl_String : public PolyBuf::Impl {
public:
    explicit PolyBuf_Impl_String(std::string bytes) : m_bytes(std::move(bytes)) {}

    std::size_t GetSize() const override { return m_bytes.size(); }
    char* GetData() override { return m_bytes.data(); }

private:
    std::string m_bytes;
};

}  // namespace poly
