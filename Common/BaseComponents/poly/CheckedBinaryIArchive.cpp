#include "BaseComponents/poly/CheckedBinaryIArchive.h"

#include <boost/archive/impl/archive_serializer_map.ipp>
#include <boost/archive/impl/basic_binary_iarchive.ipp>
#include <boost/archive/impl/basic_binary_iprimitive.ipp>

#include <cstdint>
#include <cstring>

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

std::streamsize detail::StrictInputBuffer::xsgetn(char* to, std::streamsize count) {
    if (m_memory != nullptr && count > 0 && static_cast<std::size_t>(count) <= m_memory->Ahead().size()) {
        std::memcpy(to, m_memory->Ahead().data(), static_cast<std::size_t>(count));
        m_memory->Skip(static_cast<std::size_t>(count));
        return count;
    }
    const std::streamsize read = m_source.sgetn(to, count);
    if (read < count) {
        throw common::failure(COMMON_HERE, L"Binary archive cut off %d bytes short") % static_cast<long long>(count - read);
    }
    return read;
}

CheckedBinaryIArchive::CheckedBinaryIArchive(std::istream& in, unsigned int flags)
    : StrictInput(in), binary_iarchive_impl(strictInput, flags), m_tables(flags), m_remainder(m_sb) {
    m_readingHeader = true;
    init(flags);  // reads the signature, a string too
    m_readingHeader = false;
}

std::size_t CheckedBinaryIArchive::BytesLeft() { return m_remainder.BytesLeft(); }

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

void CheckedBinaryIArchive::register_basic_serializer(const boost::archive::detail::basic_iserializer& serializer) {
    m_tables.Register(serializer);
    binary_iarchive_impl::register_basic_serializer(serializer);
}

void CheckedBinaryIArchive::load_object(void* object, const boost::archive::detail::basic_iserializer& serializer) {
    m_tables.LoadObject(serializer);
    binary_iarchive_impl::load_object(object, serializer);
}

const boost::archive::detail::basic_pointer_iserializer* CheckedBinaryIArchive::load_pointer(
    void*& object, const boost::archive::detail::basic_pointer_iserializer* serializer,
    ArchiveTables::Finder finder) {
    const ArchiveTables::PointerScope scope(m_tables, serializer, finder);
    return binary_iarchive_impl::load_pointer(object, serializer, finder);
}

void CheckedBinaryIArchive::load_override(boost::archive::class_id_type& id) {
    binary_iarchive_impl::load_override(id);
    m_tables.ClassId(static_cast<int>(id));
}

void CheckedBinaryIArchive::load_override(boost::archive::class_name_type& name) {
    binary_iarchive_impl::load_override(name);
    m_tables.ClassName(name);
}

void CheckedBinaryIArchive::load_override(boost::archive::tracking_type& tracking) {
    // One byte in every library version, which the library would take into a bool unchecked.
    unsigned char byte = 0;
    load_binary(&byte, 1);
    if (byte > 1) {
        throw common::failure(COMMON_HERE, L"Invalid tracking flag %d in a binary archive") % static_cast<int>(byte);
    }
    tracking = boost::archive::tracking_type(byte != 0);
    m_tables.Tracking(byte != 0);
}

void CheckedBinaryIArchive::load_override(boost::archive::version_type& version) {
    binary_iarchive_impl::load_override(version);
    m_tables.Version(static_cast<unsigned int>(version));
}

void CheckedBinaryIArchive::load_override(boost::archive::object_id_type& id) {
    binary_iarchive_impl::load_override(id);
    m_tables.ObjectId(static_cast<unsigned int>(id));
}

void CheckedBinaryIArchive::load_override(boost::serialization::collection_size_type& count) {
    binary_iarchive_impl::load_override(count);
    // Every item takes at least a byte: a larger count is damage, and the library would make
    // that many items before it found the data missing.
    const std::size_t left = BytesLeft();
    if (static_cast<std::size_t>(count) > left) {
        throw common::failure(COMMON_HERE, L"Invalid container of %d items in a binary archive with %d bytes left") %
            static_cast<unsigned long long>(count) % static_cast<unsigned long long>(left);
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
    // Wide text is stored as raw characters: one that is no Unicode character (a surrogate, or
    // past U+10FFFF) has no form in any code page, and would fail far from here where the text
    // is converted.
    for (const wchar_t c : text) {
        const auto code = static_cast<std::uint32_t>(c);
        if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            throw common::failure(COMMON_HERE, L"Invalid character %d in the text of a binary archive") % code;
        }
    }
}

}  // namespace poly
