#pragma once
// The archive form of common::SimpleVector: "Size" (the element count), then, only when it is
// not 0, "Data": the elements' bytes as one binary object (raw in binary archives, base64 in
// XML archives).

#include <boost/archive/basic_xml_iarchive.hpp>
#include <boost/serialization/binary_object.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/split_free.hpp>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "BaseComponents/CheckedVector.h"
#include "BaseComponents/Exception.h"
#include "BaseComponents/SimpleVector.h"

namespace common {

// No stored array may claim more than this.
inline constexpr std::uint64_t MaxSimpleVectorBytes = 64u << 20;

// Reads the "Size" of a stored array of `elementSize`-byte elements and gives the byte count of
// its "Data", refusing more than MaxSimpleVectorBytes before anything is allocated.
template <class Archive>
std::uint64_t LoadStoredSize(Archive& archive, std::uint32_t& Size, std::size_t elementSize) {
    archive >> BOOST_SERIALIZATION_NVP(Size);
    const std::uint64_t bytes = std::uint64_t(Size) * elementSize;
    if (bytes > MaxSimpleVectorBytes) {
        throw failure(COMMON_HERE, L"Stored array of %u bytes is larger than allowed") % bytes;
    }
    return bytes;
}

}  // namespace common

namespace boost::serialization {

template <class Archive, class T>
void save(Archive& archive, const common::SimpleVector<T>& v, const unsigned int /*version*/) {
    const std::uint32_t Size = static_cast<std::uint32_t>(v.size());
    archive << BOOST_SERIALIZATION_NVP(Size);
    if (Size != 0) {
        archive << make_nvp("Data", make_binary_object(v.data(), v.size() * sizeof(T)));
    }
}

template <class Archive, class T>
void load(Archive& archive, common::SimpleVector<T>& v, const unsigned int /*version*/) {
    std::uint32_t Size = 0;
    const std::uint64_t bytes = common::LoadStoredSize(archive, Size, sizeof(T));
    if constexpr (std::is_base_of_v<boost::archive::basic_xml_iarchive<Archive>, Archive>) {
        v.resize(Size);
        if (Size != 0) {
            archive >> make_nvp("Data", make_binary_object(v.data(), bytes));
        }
    } else {
        // In blocks, so that a corrupt size cannot claim more memory than the archive holds.
        const std::vector<std::uint8_t> data =
            common::LoadArchiveBlock(archive, "Data", static_cast<std::size_t>(bytes));
        v.resize(Size);
        std::copy(data.begin(), data.end(), reinterpret_cast<unsigned char*>(v.data()));
    }
}

template <class Archive, class T>
void serialize(Archive& archive, common::SimpleVector<T>& v, const unsigned int version) {
    split_free(archive, v, version);
}

}  // namespace boost::serialization
