#include "BaseComponents/poly/CheckedXmlIArchive.h"

#include <boost/archive/impl/archive_serializer_map.ipp>
#include <boost/archive/impl/basic_xml_iarchive.ipp>
#include <boost/archive/impl/xml_iarchive_impl.ipp>

#include <boost/archive/xml_archive_exception.hpp>

#include <cstring>
#include <string>

#include "BaseComponents/Exception.h"

// The library compiles its archive bodies for its own archive types only.
namespace boost::archive {
template class detail::archive_serializer_map<poly::CheckedXmlIArchive>;
template class basic_xml_iarchive<poly::CheckedXmlIArchive>;
template class xml_iarchive_impl<poly::CheckedXmlIArchive>;
}  // namespace boost::archive

namespace poly {

CheckedXmlIArchive::CheckedXmlIArchive(std::istream& in)
    : xml_iarchive_impl(in, boost::archive::no_header), m_tables(boost::archive::no_header),
      m_remainder(*in.rdbuf()) {}

CheckedXmlIArchive::~CheckedXmlIArchive() = default;

void CheckedXmlIArchive::init() {
    gimpl->init(is);
    const unsigned int version = gimpl->rv.version;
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
    const ArchiveTables::PointerScope scope(m_tables, serializer, finder);
    return xml_iarchive_impl::load_pointer(object, serializer, finder);
}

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
    if (name == nullptr) {
        return;
    }
    if (!gimpl->parse_start_tag(is)) {
        throw boost::archive::archive_exception(boost::archive::archive_exception::input_stream_error);
    }
    ++m_depth;
}

void CheckedXmlIArchive::load_end(const char* name) {
    if (name == nullptr) {
        return;
    }
    if (!gimpl->parse_end_tag(is)) {
        throw boost::archive::archive_exception(boost::archive::archive_exception::input_stream_error);
    }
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
