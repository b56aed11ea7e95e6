#include "BaseComponents/poly/CheckedBinaryIArchive.h"

#include <boost/archive/impl/archive_serializer_map.ipp>
#include <boost/archive/impl/basic_binary_iarchive.ipp>
#include <boost/archive/impl/basic_binary_iprimitive.ipp>

#include "BaseComponents/Exception.h"

// The library compiles its archive bodies for its own archive types only.
namespace boost::archive {
template class detail::archive_serializer_map<poly::CheckedBinaryIArchive>;
template class basic_binary_iprimitive<poly::CheckedBinaryIArchive, std::istream::char_type,
                                       std::istream::traits_type>;
template class basic_binary_iarchive<poly::CheckedBinaryIArchive>;
template class binary_iarchive_impl<poly::CheckedBinaryIArchive, std::istream::char_type,
                                    std::istream::traits_type>;
}  // namespace boost::archive

namespace poly {
namespace {

const std::streampos kNoPosition(std::streamoff(-1));

std::streamoff EndOf(std::streambuf& buffer) {
    const std::streampos here = buffer.pubseekoff(0, std::ios::cur, std::ios::in);
    if (here == kNoPosition) {
        return -1;
    }
    const std::streampos end = buffer.pubseekoff(0, std::ios::end, std::ios::in);
    buffer.pubseekpos(here, std::ios::in);
    return end == kNoPosition ? -1 : std::streamoff(end);
}

}  // namespace

CheckedBinaryIArchive::CheckedBinaryIArchive(std::istream& in, unsigned int flags)
    : binary_iarchive_impl(in, flags), m_end(EndOf(m_sb)) {
    m_readingHeader = true;
    init(flags);  // reads the signature, a string too
    m_readingHeader = false;
}

std::size_t CheckedBinaryIArchive::BytesLeft() {
    if (m_end >= 0) {
        const std::streampos here = m_sb.pubseekoff(0, std::ios::cur, std::ios::in);
        if (here != kNoPosition) {
            return std::streamoff(here) < m_end ? static_cast<std::size_t>(m_end - std::streamoff(here)) : 0;
        }
    }
    // Only a lower bound: a string it cannot promise is refused rather than trusted.
    const std::streamsize avail = m_sb.in_avail();
    return avail > 0 ? static_cast<std::size_t>(avail) : 0;
}

std::size_t CheckedBinaryIArchive::LoadLength(std::size_t characterSize) {
    std::size_t length = 0;
    load(length);
    const std::size_t left = BytesLeft();
    if (length > left / characterSize) {
        throw common::failure(COMMON_HERE, L"Invalid string of %d characters in a binary archive with %d bytes left") %
            static_cast<unsigned long long>(length) % static_cast<unsigned long long>(left);
    }
    return length;
}

void CheckedBinaryIArchive::load_override(boost::archive::class_id_type& id) {
    binary_iarchive_impl::load_override(id);
    if (id < boost::archive::class_id_type(-1)) {  // -1 is the null pointer
        throw common::failure(COMMON_HERE, L"Invalid class id %d in a binary archive") % static_cast<int>(id);
    }
}

void CheckedBinaryIArchive::load(std::string& text) {
    const std::size_t length = LoadLength(1);
    text.resize(length);
    if (length > 0) {
        load_binary(text.data(), length);
    }
    // The library takes the end of the input after its signature for a version number that
    // fails its own assertion.
    if (m_readingHeader && m_sb.sgetc() == std::char_traits<char>::eof()) {
        throw common::failure(COMMON_HERE, L"Binary archive cut off after its signature");
    }
}

void CheckedBinaryIArchive::load(bool& value) {
    unsigned char byte = 0;
    load_binary(&byte, 1);
    if (byte > 1) {
        throw common::failure(COMMON_HERE, L"Invalid bool %d in a binary archive") % static_cast<int>(byte);
    }
    value = byte != 0;
}

void CheckedBinaryIArchive::load(std::wstring& text) {
    const std::size_t length = LoadLength(sizeof(wchar_t));
    text.resize(length);
    if (length > 0) {
        load_binary(text.data(), length * sizeof(wchar_t));
    }
}

}  // namespace poly
