#pragma once
// The archive form of common::SimpleArray: "Size" (the element count), then "Data", the
// elements' bytes as one binary object (raw in binary archives, base64 in XML archives), empty
// for an empty array.

#include <boost/serialization/binary_object.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/split_free.hpp>

#include <cstdint>

#include "BaseComponents/CheckedVector.h"
#include "BaseComponents/SimpleArray.h"
#include "BaseComponents/SimpleVectorSerialization.h"

namespace boost::serialization {

template <class Archive, class T>
void save(Archive& archive, const common::SimpleArray<T>& a, const unsigned int /*version*/) {
    const std::uint32_t Size = static_cast<std::uint32_t>(a.GetSize());
    archive << BOOST_SERIALIZATION_NVP(Size);
    archive << make_nvp("Data", make_binary_object(const_cast<T*>(a.GetData()), Size * sizeof(T)));
}

template <class Archive, class T>
void load(Archive& archive, common::SimpleArray<T>& a, const unsigned int /*version*/) {
    std::uint32_t Size = 0;
    // The stored size is checked against the limit first, then read straight into the array's
    // new storage where the archive holds the whole block.
    common::LoadStoredSize(archive, Size, sizeof(T));
    a.Adopt(common::LoadArchiveArray<T>(archive, "Data", Size), Size);
}

template <class Archive, class T>
void serialize(Archive& archive, common::SimpleArray<T>& a, const unsigned int version) {
    split_free(archive, a, version);
}

}  // namespace boost::serialization
