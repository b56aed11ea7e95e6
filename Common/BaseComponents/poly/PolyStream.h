#pragma once
// Byte streams opened by the file contexts, and the two text readers over them.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "BaseComponents/Counted.h"
#include "BaseComponents/poly/PolyBuf.h"

namespace poly {

// Open modes: the low byte is the access, bits 8 to 11 the sharing.
struct PolyStreamDefs {
    static constexpr unsigned OpenRead = 0;       // "rb"
    static constexpr unsigned OpenReadWrite = 1;  // "r+b": the file must exist
    static constexpr unsigned OpenWrite = 2;      // "wb": created or truncated (3 is the same)
    static constexpr unsigned ShareDenyNone = 0x000;
    static constexpr unsigned ShareDenyRead = 0x100;
    static constexpr unsigned ShareDenyWrite = 0x200;
    static constexpr unsigned ShareDenyAll = 0x300;

    static constexpr int SeekBegin = 0;
    static constexpr int SeekCurrent = 1;
    static constexpr int SeekEnd = 2;

    static unsigned Access(unsigned mode) { return mode & 0xFF; }
    static bool IsRead(unsigned mode) { return Access(mode) == OpenRead; }
};

struct TextFormat {
    static constexpr int LineLF = 1;
    static constexpr int LineCR = 2;
    static constexpr int LineCRLF = 3;

    int lineMode = LineCRLF;
    unsigned codePage = 65001;  // UTF-8
};

class PolyStream : public PolyStreamDefs {
public:
    class Impl : public common::basic_counted, public PolyStreamDefs {
    public:
        virtual std::size_t Read(void* buffer, std::size_t count) = 0;
        virtual std::size_t Write(const void* buffer, std::size_t count) = 0;
        // What the result means depends on the back end.
        virtual std::int64_t Seek(std::int64_t offset, int origin) = 0;
        virtual std::int64_t Tell() = 0;
        virtual std::int64_t GetSize() = 0;
        // The runtime-library stream behind this one, or null.
        virtual std::FILE* GetFile() = 0;
        // The whole content in one buffer when the back end can give it more cheaply than
        // sized reads through the stream, else an empty handle. Whole-file reads take it.
        virtual PolyBuf GetBuffer() { return PolyBuf(); }
    };

    PolyStream() = default;
    explicit PolyStream(common::counted_ptr<Impl> impl) : m_impl(std::move(impl)) {}

    std::size_t Read(void* buffer, std::size_t count) const { return m_impl->Read(buffer, count); }
    std::size_t Write(const void* buffer, std::size_t count) const {
        return m_impl->Write(buffer, count);
    }
    std::int64_t Seek(std::int64_t offset, int origin) const { return m_impl->Seek(offset, origin); }
    std::int64_t Tell() const { return m_impl->Tell(); }
    std::int64_t GetSize() const { return m_impl->GetSize(); }
    std::FILE* GetFile() const { return m_impl->GetFile(); }

    // The whole content of a stream not yet read from, in one buffer; common::read_write_error
    // (name, 0) when it cannot be read whole.
    PolyBuf ReadWhole(const std::wstring& name) const;
    // Reads one line, byte by byte, and converts it with the format's code page. Returns the
    // bytes consumed, the line end included: 0 only at the end of the stream.
    std::size_t ReadLine(std::wstring& out, const TextFormat& format) const;
    // Reads the rest of the stream and converts it with the format's code page.
    std::wstring ReadText(std::wstring& out, const TextFormat& format) const;
    std::wstring ReadText(unsigned codePage) const;

    Impl* GetImpl() const { return m_impl.get(); }
    explicit operator bool() const { return m_impl != nullptr; }

private:
    common::counted_ptr<Impl> m_impl;
};

}  // namespace poly
