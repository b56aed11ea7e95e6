#pragma once
// The unit desc tests: records of their own in archives of their own (a sub-record alone, as the
// unit record holds it).

#include <gtest/gtest.h>

#include <boost/archive/binary_oarchive.hpp>
#include <boost/archive/xml_iarchive.hpp>
#include <boost/archive/xml_oarchive.hpp>
#include <boost/serialization/nvp.hpp>

#include <sstream>
#include <string>

#include "BaseComponents/poly/CheckedBinaryIArchive.h"
#include "GameComponents/descs/DescSerialization.h"
#include "GameComponents/descs/UnitDescSerialization.h"

namespace unittest {

inline constexpr char kXmlHeader[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n<!DOCTYPE boost_serialization>\n"
    "<boost_serialization signature=\"serialization::archive\" version=\"18\">\n";

// The text of an XML archive holding the record under `name`.
template <class T>
std::string WriteXml(const T& record, const char* name) {
    std::ostringstream out;
    {
        boost::archive::xml_oarchive archive(out);
        archive << boost::serialization::make_nvp(name, record);
    }
    return out.str();
}

// An XML archive of the items given (the archive's header and end added).
inline std::string XmlArchive(const std::string& items) {
    return kXmlHeader + items + "</boost_serialization>\n";
}

// Reads the record under `name` from the text of an XML archive.
template <class T>
void ReadXml(const std::string& text, const char* name, T& record) {
    std::istringstream in(text);
    boost::archive::xml_iarchive archive(in);
    archive >> boost::serialization::make_nvp(name, record);
}

// The record written to a binary archive and read back.
template <class T>
void ThroughBinary(const T& record, T& read) {
    std::stringstream bytes;
    {
        boost::archive::binary_oarchive archive(bytes);
        archive << boost::serialization::make_nvp("Record", record);
    }
    poly::CheckedBinaryIArchive archive(bytes);
    archive >> boost::serialization::make_nvp("Record", read);
}

}  // namespace unittest
