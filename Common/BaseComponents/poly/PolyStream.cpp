#include "BaseComponents/poly/PolyStream.h"

#include "BaseComponents/CodePage.h"
#include "BaseComponents/IoError.h"

namespace poly {

PolyBuf PolyStream::ReadWhole(const std::wstring& name) const {
    if (PolyBuf whole = m_impl->GetBuffer()) {
        return whole;
    }
    const std::int64_t size = GetSize();
    if (size < 0) {
        throw common::read_write_error(name, 0);
    }
    PolyBuf buffer(common::counted_ptr<PolyBuf::Impl>(
        new PolyBuf_Impl_HeapMem(static_cast<std::size_t>(size))));
    if (Read(buffer.GetData(), buffer.GetSize()) != buffer.GetSize()) {
        throw common::read_write_error(name, 0);
    }
    return buffer;
}

std::size_t PolyStream::ReadLine(std::wstring& out, const TextFormat& format) const {
    std::string kept;
    std::size_t consumed = 0;
    const int mode = format.lineMode;
    if (mode == TextFormat::LineLF || mode == TextFormat::LineCR ||
        mode == TextFormat::LineCRLF) {
        const char end = mode == TextFormat::LineCR ? '\x0D' : '\x0A';
        char c;
        while (Read(&c, 1) == 1) {
            ++consumed;
            if (c == end) {
                if (mode != TextFormat::LineCRLF) {
                    break;
                }
                if (!kept.empty() && kept.back() == '\x0D') {
                    kept.pop_back();
                    break;
                }
            }
            kept.push_back(c);
        }
    }
    if (kept.empty()) {
        out.clear();
    } else {
        common::NarrowToWide(kept.data(), kept.size(), out, format.codePage);
    }
    return consumed;
}

std::wstring PolyStream::ReadText(std::wstring& out, const TextFormat& format) const {
    std::string bytes;
    char block[1024];
    std::size_t n;
    while ((n = Read(block, sizeof block)) == sizeof block) {
        bytes.append(block, sizeof block);
    }
    if (n > 0 && n < sizeof block) {
        bytes.append(block, n);
    }
    common::NarrowToWide(bytes.data(), bytes.size(), out, format.codePage);
    return out;
}

std::wstring PolyStream::ReadText(unsigned codePage) const {
    std::wstring out;
    TextFormat format;
    format.codePage = codePage;
    return ReadText(out, format);
}

}  // namespace poly
