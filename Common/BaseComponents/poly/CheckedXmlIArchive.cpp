/*
 * Loads try a short path first: over a MemoryInputBuffer, a scan of the bytes ahead takes the item
 * and the buffer skips it. Where the scan declines, the read position has not moved, so the
 * library reads the same bytes itself. Beside the base class's own work, m_tables is told of
 * registrations, objects, pointers and attribute values. Both ways of reading a tag leave its name
 * in gimpl->rv, where load_end finds it.
 */
#include "BaseComponents/poly/CheckedXmlIArchive.h"

#include <boost/archive/impl/archive_serializer_map.ipp>
#include <boost/archive/impl/basic_xml_iarchive.ipp>
#include <boost/archive/impl/xml_iarchive_impl.ipp>

#include <boost/archive/xml_archive_exception.hpp>

#include <algorithm>
#include <cstring>
#include <locale>
#include <string>

#include "BaseComponents/Exception.h"
#include "BaseComponents/poly/XmlTextScan.h"

// The library compiles its archive bodies for its own archive types only.
namespace boost::archive {
template class detail::archive_serializer_map<poly::CheckedXmlIArchive>;
template class basic_xml_iarchive<poly::CheckedXmlIArchive>;
template class xml_iarchive_impl<poly::CheckedXmlIArchive>;
}  // namespace boost::archive

namespace poly {

namespace {

// The library reads numbers through the stream, whose settings change their meaning: with hex set,
// 10 is 16. A cleared basefield is refused as well, because the stream then goes by the prefix and
// reads 010 as 8.
bool PlainNumbers(const std::istream& in) {
    const auto& punctuation = std::use_facet<std::numpunct<char>>(in.getloc());
    return (in.flags() & std::ios::basefield) == std::ios::dec && punctuation.decimal_point() == '.' &&
           punctuation.grouping().empty();
}

}  // namespace

// With no_header the base class neither reads a header here nor looks for the closing tag in its
// destructor. The number format is sampled once, so the stream's flags and locale must be set
// before this.
CheckedXmlIArchive::CheckedXmlIArchive(std::istream& in)
    : xml_iarchive_impl(in, boost::archive::no_header), m_tables(boost::archive::no_header),
      m_remainder(*in.rdbuf()), m_memory(dynamic_cast<MemoryInputBuffer*>(in.rdbuf())),
      m_plainNumbers(PlainNumbers(in)) {}

bool CheckedXmlIArchive::Ahead(std::string_view& bytes) const {
    // A stream that has already failed must go to the library, which reports it; a scan in memory
    // would read on regardless. The stream may also have been given another buffer since
    // construction.
    if (m_memory == nullptr || is.rdstate() != std::ios::goodbit || is.rdbuf() != m_memory) {
        return false;
    }
    bytes = m_memory->Ahead();
    return true;
}

template <class T>
bool CheckedXmlIArchive::LoadQuickly(T& value) {
    std::string_view bytes;
    std::size_t used = 0;
    if (!m_plainNumbers || !Ahead(bytes) || !xmltext::ScanNumber(bytes, value, used)) {
        return false;
    }
    m_memory->Skip(used);
    return true;
}

// The template's body is visible only here, so these lines and IsQuickNumber in the header must
// name the same types; one added there alone fails to link.
template bool CheckedXmlIArchive::LoadQuickly(bool&);
template bool CheckedXmlIArchive::LoadQuickly(short&);
template bool CheckedXmlIArchive::LoadQuickly(unsigned short&);
template bool CheckedXmlIArchive::LoadQuickly(int&);
template bool CheckedXmlIArchive::LoadQuickly(unsigned int&);
template bool CheckedXmlIArchive::LoadQuickly(long&);
template bool CheckedXmlIArchive::LoadQuickly(unsigned long&);
template bool CheckedXmlIArchive::LoadQuickly(long long&);
template bool CheckedXmlIArchive::LoadQuickly(unsigned long long&);
template bool CheckedXmlIArchive::LoadQuickly(float&);
template bool CheckedXmlIArchive::LoadQuickly(double&);

void CheckedXmlIArchive::load(std::string& text) {
    std::string_view bytes;
    std::string_view found;
    if (Ahead(bytes) && xmltext::ScanText(bytes, found)) {
        text.assign(found);
        m_memory->Skip(found.size());
        return;
    }
    xml_iarchive_impl::load(text);
}

// The cast to unsigned char matters where char is signed: the byte 0xC3 would be -61 there, pass
// as below 0x80 and be widened wrongly.
void CheckedXmlIArchive::load(std::wstring& text) {
    std::string_view bytes;
    std::string_view found;
    // ASCII text is the same wide; other text is decoded by the library.
    if (Ahead(bytes) && xmltext::ScanText(bytes, found) &&
        std::all_of(found.begin(), found.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        text.assign(found.begin(), found.end());
        m_memory->Skip(found.size());
        return;
    }
    xml_iarchive_impl::load(text);
}

CheckedXmlIArchive::~CheckedXmlIArchive() = default;

void CheckedXmlIArchive::init() {
    gimpl->init(is);
    const unsigned int version = gimpl->rv.version;
    // Compared at full width, before library_version_type narrows it to 16 bits: 65541 would
    // become 5 and pass.
    if (version > static_cast<unsigned int>(boost::archive::BOOST_ARCHIVE_VERSION())) {
        throw boost::archive::archive_exception(boost::archive::archive_exception::unsupported_version);
    }
    set_library_version(boost::serialization::library_version_type(version));
}

void CheckedXmlIArchive::register_basic_serializer(const boost::archive::detail::basic_iserializer& serializer) {
    m_tables.Register(serializer);
    xml_iarchive_impl::register_basic_serializer(serializer);
}

void CheckedXmlIArchive::load_object(void* object, const boost::archive::detail::basic_iserializer& serializer) {
    m_tables.LoadObject(serializer);
    xml_iarchive_impl::load_object(object, serializer);
}

const boost::archive::detail::basic_pointer_iserializer* CheckedXmlIArchive::load_pointer(
    void*& object, const boost::archive::detail::basic_pointer_iserializer* serializer,
    ArchiveTables::Finder finder) {
    // Named so that it lives until the library's call has returned or thrown; a temporary would
    // end before the call began.
    const ArchiveTables::PointerScope scope(m_tables, serializer, finder);
    return xml_iarchive_impl::load_pointer(object, serializer, finder);
}

// The count is read first, so BytesLeft covers only what follows it. The limit is loose, one byte
// for an item: with 200 bytes left, 201 items are refused and 200 pass.
void CheckedXmlIArchive::load(boost::serialization::collection_size_type& count) {
    xml_iarchive_impl::load(count);
    // Every item is an element of several bytes: a larger count is damage.
    const std::size_t left = m_remainder.BytesLeft();
    if (static_cast<std::size_t>(count) > left) {
        throw common::failure(COMMON_HERE, L"Invalid container of %d items in an XML archive with %d bytes left") %
            static_cast<unsigned long long>(count) % static_cast<unsigned long long>(left);
    }
}

void CheckedXmlIArchive::load_start(const char* name) {
    // Without a name there is no tag to read; load_end returns early likewise, which keeps m_depth
    // balanced.
    if (name == nullptr) {
        return;
    }
    std::string_view bytes;
    std::size_t used = 0;
    if (Ahead(bytes) && xmltext::ScanStartTag(bytes, gimpl->rv, used)) {
        m_memory->Skip(used);
    } else if (!gimpl->parse_start_tag(is)) {
        throw boost::archive::archive_exception(boost::archive::archive_exception::input_stream_error);
    }
    ++m_depth;
}

void CheckedXmlIArchive::load_end(const char* name) {
    if (name == nullptr) {
        return;
    }
    std::string_view bytes;
    std::size_t used = 0;
    if (Ahead(bytes) && xmltext::ScanEndTag(bytes, gimpl->rv, used)) {
        m_memory->Skip(used);
    } else if (!gimpl->parse_end_tag(is)) {
        throw boost::archive::archive_exception(boost::archive::archive_exception::input_stream_error);
    }
    // The zero test keeps the unsigned depth from wrapping, and the decrement precedes the flag
    // test so that depth is counted even with tag checking off. Closing a nested element takes 2
    // to 1 and goes on to the comparison; the outermost takes 1 to 0 and returns.
    if (m_depth == 0 || --m_depth == 0 || (get_flags() & boost::archive::no_xml_tag_checking) != 0) {
        return;
    }
    const std::string& tag = gimpl->rv.object_name;
    if (tag.size() != std::strlen(name) || tag.compare(0, tag.size(), name) != 0) {
        throw boost::archive::xml_archive_exception(boost::archive::xml_archive_exception::xml_archive_tag_mismatch,
                                                    name);
    }
}

void CheckedXmlIArchive::load_binary(void* address, std::size_t count) {
    try {
        xml_iarchive_impl::load_binary(address, count);
    } catch (const boost::archive::iterators::dataflow_exception&) {
        throw common::failure(COMMON_HERE, L"Invalid base64 data in an XML archive");
    }
}

// In this and the overrides below the library reads first, since the tables need the value; a
// refusal then stops the load before the library acts on it.
void CheckedXmlIArchive::load_override(boost::archive::class_id_type& id) {
    xml_iarchive_impl::load_override(id);
    m_tables.ClassId(static_cast<int>(id));
}

void CheckedXmlIArchive::load_override(boost::archive::class_name_type& name) {
    xml_iarchive_impl::load_override(name);
    m_tables.ClassName(name);
}

void CheckedXmlIArchive::load_override(boost::archive::tracking_type& tracking) {
    xml_iarchive_impl::load_override(tracking);
    m_tables.Tracking(tracking);
}

void CheckedXmlIArchive::load_override(boost::archive::version_type& version) {
    xml_iarchive_impl::load_override(version);
    m_tables.Version(static_cast<unsigned int>(version));
}

void CheckedXmlIArchive::load_override(boost::archive::object_id_type& id) {
    xml_iarchive_impl::load_override(id);
    m_tables.ObjectId(static_cast<unsigned int>(id));
}

}  // namespace poly
