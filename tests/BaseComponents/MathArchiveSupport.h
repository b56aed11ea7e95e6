/*
 * Write helpers turn a value into a string, read helpers load that string into an existing object,
 * and the round trips chain the two.
 */
#pragma once
// Round trips of values through the XML and binary archives on string streams.

#include <boost/archive/binary_oarchive.hpp>
#include <boost/archive/xml_iarchive.hpp>
#include <boost/archive/xml_oarchive.hpp>
#include <boost/serialization/nvp.hpp>
#include <sstream>
#include <string>

#include "BaseComponents/poly/CheckedBinaryIArchive.h"

namespace mathtest {

template <class T>
std::string WriteXml(const char* name, const T& value) {
    std::ostringstream out;
    {
        // The archive writes its closing tag on destruction, so it has to be gone before the
        // string is taken.
        boost::archive::xml_oarchive ar(out);
        ar << boost::serialization::make_nvp(name, value);
    }
    return out.str();
}

template <class T>
void ReadXml(const std::string& text, const char* name, T& value) {
    std::istringstream in(text);
    boost::archive::xml_iarchive ar(in);
    ar >> boost::serialization::make_nvp(name, value);
}

// A caller may pass a filled target to see that loading overwrites it.
template <class T>
T XmlRoundTrip(const T& value, T target = T()) {
    ReadXml(WriteXml("value", value), "value", target);
    return target;
}

template <class T>
std::string WriteBinary(const T& value) {
    std::ostringstream out;
    {
        boost::archive::binary_oarchive ar(out);
        ar << value;
    }
    return out.str();
}

template <class T>
void ReadBinary(const std::string& bytes, T& value) {
    std::istringstream in(bytes);
    // Boost's own writer is paired with this reader, so the round trip also shows that it accepts
    // Boost's format.
    poly::CheckedBinaryIArchive ar(in);
    ar >> value;
}

template <class T>
T BinaryRoundTrip(const T& value, T target = T()) {
    ReadBinary(WriteBinary(value), target);
    return target;
}

}  // namespace mathtest
