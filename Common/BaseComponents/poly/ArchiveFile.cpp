#include "BaseComponents/poly/ArchiveFile.h"

#include <boost/archive/binary_oarchive.hpp>
#include <boost/archive/xml_archive_exception.hpp>
#include <boost/archive/xml_iarchive.hpp>
#include <boost/archive/xml_oarchive.hpp>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <type_traits>
#include <exception>
#include <istream>
#include <memory>
#include <optional>
#include <ostream>
#include <streambuf>
#include <string_view>
#include <vector>

#include "BaseComponents/Exception.h"
#include "BaseComponents/IoError.h"
#include "BaseComponents/Log.h"
#include "BaseComponents/poly/BinaryOArchive.h"
#include "BaseComponents/poly/CheckedBinaryIArchive.h"
#include "BaseComponents/poly/CheckedXmlIArchive.h"
#include "BaseComponents/poly/MemoryInputBuffer.h"
#include "Platform/win32/ThreadLocale.h"
#include "Platform/win32/Utf8.h"

namespace poly {

// A stream buffer that gathers the archive's many small writes (a few bytes per primitive) in a
// block of its own and hands the file whole blocks; a long write that finds nothing gathered
// (the blocks of an archive that gathers its own bytes) goes to the file as it is.
class BlockFileBuf : public std::streambuf {
public:
    explicit BlockFileBuf(FileReplacement& file) : m_file(file), m_block(new char[kBlockBytes]) { Reset(); }

protected:
    int_type overflow(int_type c) override {
        if (!Drain()) {
            return traits_type::eof();
        }
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
        }
        return traits_type::not_eof(c);
    }

    std::streamsize xsputn(const char* s, std::streamsize n) override {
        const auto count = static_cast<std::size_t>(n);
        // An empty write may come without its bytes (a null pointer): nothing to copy.
        if (count == 0) {
            return 0;
        }
        if (pptr() == pbase() && count >= kDirectBytes) {
            return m_file.Write(s, count) ? n : 0;
        }
        if (count <= static_cast<std::size_t>(epptr() - pptr())) {
            std::memcpy(pptr(), s, count);
            pbump(static_cast<int>(n));
            return n;
        }
        // Longer than the room left: what is gathered goes first, then a long one as it is.
        if (!Drain()) {
            return 0;
        }
        if (count >= kDirectBytes) {
            return m_file.Write(s, count) ? n : 0;
        }
        std::memcpy(pptr(), s, count);
        pbump(static_cast<int>(n));
        return n;
    }

    int sync() override { return Drain() ? 0 : -1; }

private:
    static constexpr std::size_t kBlockBytes = 64 * 1024;
    static constexpr std::size_t kDirectBytes = 4 * 1024;

    void Reset() { setp(m_block.get(), m_block.get() + kBlockBytes); }

    bool Drain() {
        const auto count = static_cast<std::size_t>(pptr() - pbase());
        Reset();
        return count == 0 || m_file.Write(m_block.get(), count);
    }

    FileReplacement& m_file;
    std::unique_ptr<char[]> m_block;  // written before it is read: left uncleared
};

// The context's replacement of the target, a stream buffer over it and an output stream over
// that; the target is replaced on Commit.
class ReplacementStream {
public:
    ReplacementStream(const std::wstring& path, const PolyContext& context)
        : m_file(context.CreateReplacement(PolyPath(path))), m_buffer(*m_file), m_stream(&m_buffer) {}

    ReplacementStream(const ReplacementStream&) = delete;
    ReplacementStream& operator=(const ReplacementStream&) = delete;

    std::ostream& Stream() { return m_stream; }

    // A write refused on the way, or now, fails the commit (the replacement keeps the first
    // failure).
    void Commit() {
        m_stream.flush();
        m_file->Commit();
    }

    void Discard() { m_file->Discard(); }

private:
    std::unique_ptr<FileReplacement> m_file;
    BlockFileBuf m_buffer;
    std::ostream m_stream;
};

// The whole file's bytes, in place where the context maps them, with an input stream reading
// them where they are: the blocks of an archive are copied once, into their own storage.
class ArchiveInputBuffer {
public:
    ArchiveInputBuffer(FileView bytes, bool text)
        : m_bytes(std::move(bytes)),
          m_buffer(m_bytes.Bytes().data(), m_bytes.Bytes().size()),
          m_stream(&m_buffer) {
        if (text) {
            m_locale.emplace();
        }
    }

    std::istream& Stream() { return m_stream; }
    std::string_view Bytes() const { return m_bytes.Bytes(); }

private:
    // Wide text of XML archives is decoded by the runtime library's multibyte functions.
    std::optional<win32::Utf8ThreadLocale> m_locale;
    FileView m_bytes;
    MemoryInputBuffer m_buffer;
    std::istream m_stream;
};

template <class Archive>
OArchiveFile<Archive>::OArchiveFile(const std::wstring& path, const PolyContext& context)
    : m_holder(std::make_unique<ReplacementStream>(path, context)),
      m_archive(std::make_unique<Archive>(m_holder->Stream())),
      m_uncaught(std::uncaught_exceptions()),
      archive(*m_archive) {}

template <class Archive>
OArchiveFile<Archive>::~OArchiveFile() {
    if (!m_holder) {
        return;
    }
    if (std::uncaught_exceptions() > m_uncaught) {
        Discard();
        return;
    }
    try {
        Close();
    } catch (const std::exception& e) {
        debug::WriteLogLine(L"Saving failed: " + win32::Utf8ToWideLossy(e.what()));
    }
}

template <class Archive>
void OArchiveFile<Archive>::Close() {
    if (!m_holder) {
        return;
    }
    if constexpr (std::is_same_v<Archive, BinaryOArchive>) {
        m_archive->Flush();  // a failed write is the library's error, as it is for boost's
    }
    m_archive.reset();  // writes the archive's closing text
    std::unique_ptr<ReplacementStream> holder = std::move(m_holder);
    holder->Commit();
}

template <class Archive>
void OArchiveFile<Archive>::Discard() {
    m_archive.reset();
    m_holder->Discard();
    m_holder.reset();
}

namespace {

// A file that does not start with the signature is refused as the library refuses it, with
// invalid_signature, whatever length it claims for the signature.
void CheckBinarySignature(std::string_view bytes) {
    static const char signature[] = "serialization::archive";
    const std::size_t length = sizeof signature - 1;
    std::size_t stored = 0;
    if (bytes.size() < sizeof stored + length) {
        throw boost::archive::archive_exception(boost::archive::archive_exception::invalid_signature);
    }
    std::memcpy(&stored, bytes.data(), sizeof stored);
    if (stored != length || bytes.compare(sizeof stored, length, signature) != 0) {
        throw boost::archive::archive_exception(boost::archive::archive_exception::invalid_signature);
    }
}

// Whether the eight bytes at `p` are ASCII and none is zero.
bool EightAsciiBytes(const unsigned char* p) {
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    constexpr std::uint64_t high = 0x8080808080808080ull;
    constexpr std::uint64_t low = 0x7F7F7F7F7F7F7F7Full;
    // A byte's top bit is set by the addition exactly when one of its lower bits is.
    return (word & high) == 0 && ((word + low) & high) == high;
}

// The library's XML reader decodes wide text with mbrtowc and never advances past a zero byte
// or a sequence cut short, so such a file would hang the reader: only well-formed UTF-8 without
// zero bytes reaches it. The one exception is C0 80, the form in which records that must keep a
// zero character write it (the reader refuses it as wide text, it does not hang on it).
void CheckXmlText(std::string_view bytes, const std::wstring& path) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t size = bytes.size();
    for (std::size_t i = 0; i < size;) {
        // Runs of ASCII without zero bytes, a word at a time.
        while (i + 8 <= size && EightAsciiBytes(p + i)) {
            i += 8;
        }
        if (i >= size) {
            break;
        }
        if (p[i] == 0) {
            throw common::failure(L"XML archive %s holds a zero byte") % path;
        }
        if (p[i] < 0x80) {
            ++i;
            continue;
        }
        if (p[i] == 0xC0 && i + 1 < size && p[i + 1] == 0x80) {
            i += 2;
            continue;
        }
        char32_t c;
        const std::size_t left = size - i;
        const int n = win32::DecodeUtf8(p + i, left > 4 ? 4 : static_cast<int>(left), c);
        if (n == 0) {
            throw common::failure(L"XML archive %s is not well-formed UTF-8") % path;
        }
        i += static_cast<std::size_t>(n);
    }
}

// Every end tag must close the element it ends, and no element name may be longer than the
// longest names our records use by much: a damaged file is refused before any record is read.
constexpr std::size_t MaxXmlNameLength = 64;

bool IsCSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

void CheckXmlTags(std::string_view bytes) {
    std::vector<std::string_view> open;
    auto nameEnd = [&](std::size_t at) {
        while (at < bytes.size() && bytes[at] != '>' && bytes[at] != '/' && !IsCSpace(bytes[at])) {
            ++at;
        }
        return at;
    };
    for (std::size_t at = bytes.find('<'); at != std::string_view::npos; at = bytes.find('<', at)) {
        const std::size_t close = bytes.find('>', at);
        if (close == std::string_view::npos) {
            break;  // cut short: the reader finds that itself
        }
        if (at + 1 < bytes.size() && (bytes[at + 1] == '?' || bytes[at + 1] == '!')) {
            at = close;
            continue;
        }
        if (at + 1 < bytes.size() && bytes[at + 1] == '/') {
            const std::string_view name = bytes.substr(at + 2, nameEnd(at + 2) - at - 2);
            if (open.empty() || open.back() != name) {
                throw boost::archive::xml_archive_exception(
                    boost::archive::xml_archive_exception::xml_archive_tag_mismatch);
            }
            open.pop_back();
        } else if (bytes[close - 1] != '/') {
            open.push_back(bytes.substr(at + 1, nameEnd(at + 1) - at - 1));
            if (open.back().size() > MaxXmlNameLength) {
                throw boost::archive::xml_archive_exception(
                    boost::archive::xml_archive_exception::xml_archive_parsing_error);
            }
        }
        at = close;
    }
}

// The reader leaves out the library's check of the closing tag (see CheckedXmlIArchive): a
// file that does not end with it is refused here instead, as the reader refuses a file cut
// short. Items after the last one read (a newer writer's) are no damage.
void CheckXmlEnd(std::string_view bytes) {
    static const std::string_view closing = "</boost_serialization>";
    const std::size_t last = bytes.find_last_not_of(" \t\r\n");
    if (last == std::string_view::npos || last + 1 < closing.size() ||
        bytes.compare(last + 1 - closing.size(), closing.size(), closing) != 0) {
        throw boost::archive::archive_exception(boost::archive::archive_exception::input_stream_error);
    }
}

template <class Archive>
std::unique_ptr<ArchiveInputBuffer> ReadArchive(const std::wstring& path, const PolyContext& context) {
    FileView bytes = context.ViewFile(PolyPath(path));
    if constexpr (std::is_same_v<Archive, CheckedBinaryIArchive>) {
        CheckBinarySignature(bytes.Bytes());
    } else {
        CheckXmlText(bytes.Bytes(), path);
    }
    return std::make_unique<ArchiveInputBuffer>(std::move(bytes), !std::is_same_v<Archive, CheckedBinaryIArchive>);
}

template <class Archive>
std::unique_ptr<Archive> OpenInputArchive(std::istream& in) {
    if constexpr (std::is_same_v<Archive, CheckedXmlIArchive>) {
        auto archive = std::make_unique<CheckedXmlIArchive>(in);
        archive->init();
        return archive;
    } else {
        return std::make_unique<Archive>(in);
    }
}

}  // namespace

template <class Archive>
IArchiveFile<Archive>::IArchiveFile(const std::wstring& path, const PolyContext& context)
    : m_holder(ReadArchive<Archive>(path, context)),
      m_archive(OpenInputArchive<Archive>(m_holder->Stream())),
      archive(*m_archive) {
    // After the header, so that a file that is no archive at all is refused as the reader does.
    if constexpr (!std::is_same_v<Archive, CheckedBinaryIArchive>) {
        CheckXmlEnd(m_holder->Bytes());
        CheckXmlTags(m_holder->Bytes());
    }
}

template <class Archive>
IArchiveFile<Archive>::~IArchiveFile() = default;

template class OArchiveFile<boost::archive::xml_oarchive>;
template class OArchiveFile<boost::archive::binary_oarchive>;
template class OArchiveFile<BinaryOArchive>;
template class IArchiveFile<CheckedXmlIArchive>;
template class IArchiveFile<CheckedBinaryIArchive>;

}  // namespace poly
