#pragma once
// The XML input archive of the game's own files: boost's XML format, read as boost reads it,
// except that the class ids, object ids, tracking flags and class versions of its attributes are
// checked against what has been read so far (see ArchiveTables), and a container count of more
// items than the input has bytes left is refused before the container is made, each with a
// common::failure; an element's end tag is compared with the name expected over the whole of
// both, so a longer tag in the file is a mismatch rather than a read past the name. Over a
// MemoryInputBuffer it reads the plain forms of tags, text and numbers in place, as the library
// would read them (see XmlTextScan). It reads no
// header itself: the caller calls init() (IArchiveFile does), and
// it never checks the closing tag, which the library would do in its destructor and throw from.

#include <boost/archive/detail/register_archive.hpp>
#include <boost/archive/xml_iarchive.hpp>
#include <boost/serialization/collection_size_type.hpp>

#include <cstddef>
#include <istream>
#include <string>
#include <string_view>
#include <type_traits>

#include "BaseComponents/poly/ArchiveTables.h"
#include "BaseComponents/poly/MemoryInputBuffer.h"

namespace poly {

class CheckedXmlIArchive : public boost::archive::xml_iarchive_impl<CheckedXmlIArchive> {
public:
    explicit CheckedXmlIArchive(std::istream& in);
    ~CheckedXmlIArchive() override;

    // Reads the header as the library does, but refuses a library version newer than its own
    // (the library would take one past 65535 for its own version type unchecked).
    void init();

    // The library's own calls, through the derived type: each tells the tables first.
    void register_basic_serializer(const boost::archive::detail::basic_iserializer& serializer);
    void load_object(void* object, const boost::archive::detail::basic_iserializer& serializer);
    const boost::archive::detail::basic_pointer_iserializer* load_pointer(
        void*& object, const boost::archive::detail::basic_pointer_iserializer* serializer,
        ArchiveTables::Finder finder);
    // Binary objects are base64 text, whose damage the library reports as its iterators' own
    // exception: it is a common::failure here, as all damage is.
    void load_binary(void* address, std::size_t count);

private:
    friend class boost::archive::detail::interface_iarchive<CheckedXmlIArchive>;
    friend class boost::archive::basic_xml_iarchive<CheckedXmlIArchive>;
    friend class boost::archive::load_access;

    using xml_iarchive_impl::load;
    void load(boost::serialization::collection_size_type& count);
    // Numbers and text in their plain forms are read from memory in place, the rest by the
    // library (see XmlTextScan).
    template <class T>
    void load(T& t) {
        if constexpr (IsQuickNumber<T>) {
            if (LoadQuickly(t)) {
                return;
            }
        }
        xml_iarchive_impl::load(t);
    }
    void load(std::string& text);
    void load(std::wstring& text);

    // The tags of every name-value pair, in place of the library's.
    void load_start(const char* name);
    void load_end(const char* name);

    template <class T>
    void load_override(T& t) {
        xml_iarchive_impl::load_override(t);
    }
    void load_override(boost::archive::class_id_type& id);
    void load_override(boost::archive::class_name_type& name);
    void load_override(boost::archive::tracking_type& tracking);
    void load_override(boost::archive::version_type& version);
    void load_override(boost::archive::object_id_type& id);

    template <class T>
    static constexpr bool IsQuickNumber =
        std::is_same_v<T, bool> || std::is_same_v<T, short> || std::is_same_v<T, unsigned short> ||
        std::is_same_v<T, int> || std::is_same_v<T, unsigned int> || std::is_same_v<T, long> ||
        std::is_same_v<T, unsigned long> || std::is_same_v<T, long long> ||
        std::is_same_v<T, unsigned long long> || std::is_same_v<T, float> || std::is_same_v<T, double>;
    template <class T>
    bool LoadQuickly(T& value);
    // The input's bytes ahead, when the input is memory and the stream has met no failure.
    bool Ahead(std::string_view& bytes) const;

    ArchiveTables m_tables;
    InputRemainder m_remainder;
    MemoryInputBuffer* m_memory;
    // Whether the stream's numbers are the plain ones: decimal, '.' for the point, no grouping.
    bool m_plainNumbers;
    // Elements open; the outermost one's end tag is not compared.
    unsigned int m_depth = 0;
};

}  // namespace poly

BOOST_SERIALIZATION_REGISTER_ARCHIVE(poly::CheckedXmlIArchive)
