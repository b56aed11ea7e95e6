#pragma once
// The binary input archive of the game's own files: boost's binary format, read as boost reads
// it, except that damage the library would trust is a common::failure: a string whose stored
// length is more than the input has left (refused before anything is allocated), input that
// ends inside an item, a class id,
// object id, tracking flag or class version that does not fit what has been read so far (see
// ArchiveTables), a container count of more items than the input has bytes left (refused before
// the container is made), wide text holding a value that is no Unicode character, a bool stored as a byte other than 0 or 1, and a header cut off before its
// library version.

#include <boost/archive/binary_iarchive_impl.hpp>
#include <boost/archive/detail/register_archive.hpp>
#include <boost/serialization/array_optimization.hpp>
#include <boost/serialization/collection_size_type.hpp>

#include <cstddef>
#include <ios>
#include <istream>
#include <streambuf>
#include <string>

#include "BaseComponents/poly/ArchiveTables.h"
#include "BaseComponents/poly/MemoryInputBuffer.h"

namespace poly {

namespace detail {

// The input of a checked binary archive: the stream's own buffer, except that a read the input
// cannot complete is a common::failure, where the library would throw its input_stream_error.
class StrictInputBuffer : public std::streambuf {
public:
    explicit StrictInputBuffer(std::streambuf& source)
        : m_source(source), m_memory(dynamic_cast<MemoryInputBuffer*>(&source)) {}

protected:
    int_type underflow() override { return m_source.sgetc(); }
    int_type uflow() override { return m_source.sbumpc(); }
    std::streamsize xsgetn(char* to, std::streamsize count) override;
    std::streamsize showmanyc() override { return m_source.in_avail(); }
    pos_type seekoff(off_type offset, std::ios_base::seekdir from, std::ios_base::openmode which) override {
        return m_source.pubseekoff(offset, from, which);
    }
    pos_type seekpos(pos_type position, std::ios_base::openmode which) override {
        return m_source.pubseekpos(position, which);
    }

private:
    std::streambuf& m_source;
    MemoryInputBuffer* m_memory;  // the same source when its bytes lie in memory, else null
};

// Made before the archive that reads through it.
struct StrictInput {
    explicit StrictInput(std::istream& in) : strictInput(*in.rdbuf()) {}
    StrictInputBuffer strictInput;
};

}  // namespace detail

class CheckedBinaryIArchive
    : private detail::StrictInput,
      public boost::archive::binary_iarchive_impl<CheckedBinaryIArchive, std::istream::char_type,
                                                  std::istream::traits_type> {
public:
    explicit CheckedBinaryIArchive(std::istream& in, unsigned int flags = 0);

    // The bytes the input holds after the read position; where the stream cannot seek, only
    // those it has at hand.
    std::size_t BytesLeft();

    // The library's own calls, through the derived type: each tells the tables first.
    void register_basic_serializer(const boost::archive::detail::basic_iserializer& serializer);
    void load_object(void* object, const boost::archive::detail::basic_iserializer& serializer);
    const boost::archive::detail::basic_pointer_iserializer* load_pointer(
        void*& object, const boost::archive::detail::basic_pointer_iserializer* serializer,
        ArchiveTables::Finder finder);

private:
    using Primitive = boost::archive::basic_binary_iprimitive<CheckedBinaryIArchive, std::istream::char_type,
                                                              std::istream::traits_type>;
    // The library's bodies reach the loads through the derived type.
    friend Primitive;
    friend class boost::archive::detail::interface_iarchive<CheckedBinaryIArchive>;
    friend class boost::archive::basic_binary_iarchive<CheckedBinaryIArchive>;
    friend class boost::archive::load_access;

    using Primitive::load;
    void load(std::string& text);
    void load(std::wstring& text);
    void load(bool& value);

    template <class T>
    void load_override(T& t) {
        binary_iarchive_impl::load_override(t);
    }
    void load_override(boost::archive::class_id_type& id);
    void load_override(boost::archive::class_name_type& name);
    void load_override(boost::archive::tracking_type& tracking);
    void load_override(boost::archive::version_type& version);
    void load_override(boost::archive::object_id_type& id);
    void load_override(boost::serialization::collection_size_type& count);

    // Reads the stored length of a string of `characterSize`-byte characters and checks it.
    std::size_t LoadLength(std::size_t characterSize);

    ArchiveTables m_tables;
    InputRemainder m_remainder;
    bool m_readingHeader = false;
};

}  // namespace poly

BOOST_SERIALIZATION_REGISTER_ARCHIVE(poly::CheckedBinaryIArchive)
BOOST_SERIALIZATION_USE_ARRAY_OPTIMIZATION(poly::CheckedBinaryIArchive)
