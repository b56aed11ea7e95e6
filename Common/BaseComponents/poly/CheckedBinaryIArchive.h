#pragma once
// The binary input archive of the game's own files: boost's binary format, read as boost reads
// it, except that damage the library would trust is a common::failure: a string whose stored
// length is more than the input has left (refused before anything is allocated), a pointer's
// class id below the null pointer's (-1), with which the library would index its class table, a
// bool stored as a byte other than 0 or 1, and a header cut off before its library version. What
// is left is measured from the end of a seekable stream (memory or file: all our readers load the
// whole file first); a stream that cannot seek counts only what it has at hand.

#include <boost/archive/binary_iarchive_impl.hpp>
#include <boost/archive/detail/register_archive.hpp>
#include <boost/serialization/array_optimization.hpp>

#include <cstddef>
#include <istream>
#include <string>

namespace poly {

class CheckedBinaryIArchive
    : public boost::archive::binary_iarchive_impl<CheckedBinaryIArchive, std::istream::char_type,
                                                  std::istream::traits_type> {
public:
    explicit CheckedBinaryIArchive(std::istream& in, unsigned int flags = 0);

    // The bytes the input holds after the read position; where the stream cannot seek, only
    // those it has at hand.
    std::size_t BytesLeft();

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

    // Reads the stored length of a string of `characterSize`-byte characters and checks it.
    std::size_t LoadLength(std::size_t characterSize);

    std::streamoff m_end;  // the stream position of the input's end; -1 when it cannot seek
    bool m_readingHeader = false;
};

}  // namespace poly

BOOST_SERIALIZATION_REGISTER_ARCHIVE(poly::CheckedBinaryIArchive)
BOOST_SERIALIZATION_USE_ARRAY_OPTIMIZATION(poly::CheckedBinaryIArchive)
