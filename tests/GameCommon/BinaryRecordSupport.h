#pragma once
// Records written by the game's binary writer and read back by its checked reader, for the
// tests of the mission's, the players' and the objectives' records.

#include <boost/archive/binary_oarchive.hpp>
#include <boost/serialization/nvp.hpp>

#include <sstream>
#include <string>

#include "BaseComponents/poly/CheckedBinaryIArchive.h"

namespace binaryrecords {

template <class T>
std::string Write(const char* name, const T& value) {
    std::ostringstream bytes;
    {
        boost::archive::binary_oarchive archive(bytes);
        archive << boost::serialization::make_nvp(name, value);
    }
    return bytes.str();
}

template <class T>
void Read(const std::string& bytes, const char* name, T& value) {
    std::istringstream in(bytes);
    poly::CheckedBinaryIArchive archive(in);
    archive >> boost::serialization::make_nvp(name, value);
}

}  // namespace binaryrecords
