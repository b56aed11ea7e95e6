#pragma once
// Reading a vector in the standard container form boost writes (a count, the item version, then
// the items), but refusing a count beyond a limit before anything is allocated and growing the
// vector piece by piece, so that a count larger than the data left fails at the end of the
// stream before it has cost more memory than the data itself. Saving uses boost's own form.

#include <boost/archive/basic_xml_iarchive.hpp>
#include <boost/serialization/array_wrapper.hpp>
#include <boost/serialization/binary_object.hpp>
#include <boost/serialization/collection_size_type.hpp>
#include <boost/serialization/item_version_type.hpp>
#include <boost/serialization/level.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/tracking.hpp>
#include <boost/serialization/traits.hpp>
#include <boost/serialization/version.hpp>
#include <boost/serialization/vector.hpp>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>
#include <vector>

#include "BaseComponents/Exception.h"

namespace common {

// Binary archives are read in pieces of this size, so that a count larger than the data left
// fails at the end of the stream before it has cost more memory than the data itself.
constexpr std::size_t kArchiveChunkBytes = std::size_t(1) << 20;

// A block of `bytes` bytes stored as one binary object: raw bytes in binary archives, base64
// text in XML ones. Binary archives are read in chunks, so that a size larger than the data
// left fails at the end of the stream before it has cost more memory than the data itself.
template <class Archive>
std::vector<std::uint8_t> LoadArchiveBlock(Archive& archive, const char* name, std::size_t bytes) {
    using boost::serialization::make_binary_object;
    using boost::serialization::make_nvp;
    std::vector<std::uint8_t> block;
    if constexpr (!std::is_base_of_v<boost::archive::basic_xml_iarchive<Archive>, Archive>) {
        for (std::size_t done = 0; done < bytes;) {
            const std::size_t n = std::min(kArchiveChunkBytes, bytes - done);
            block.resize(done + n);
            archive >> make_nvp(name, make_binary_object(block.data() + done, n));
            done += n;
        }
    } else {
        block.resize(bytes);
        archive >> make_nvp(name, make_binary_object(block.data(), bytes));
    }
    return block;
}

// A block of `count` items of T stored as one binary object (as LoadArchiveBlock reads it), in
// new storage of exactly that size, null for none. Where the input is known to hold the whole
// block, it is read at once into that storage; otherwise in chunks, as LoadArchiveBlock reads.
// XML archives read it at once, as LoadArchiveBlock does. `count` × sizeof(T) must not overflow.
template <class T, class Archive>
std::unique_ptr<T[]> LoadArchiveArray(Archive& archive, const char* name, std::size_t count) {
    static_assert(std::is_trivially_copyable_v<T>);
    using boost::serialization::make_binary_object;
    using boost::serialization::make_nvp;
    const std::size_t bytes = count * sizeof(T);
    if constexpr (!std::is_base_of_v<boost::archive::basic_xml_iarchive<Archive>, Archive>) {
        bool whole = false;
        if constexpr (requires { archive.BytesLeft(); }) {
            whole = bytes <= archive.BytesLeft();
        }
        if (!whole) {
            const std::vector<std::uint8_t> block = LoadArchiveBlock(archive, name, bytes);
            std::unique_ptr<T[]> items = count == 0 ? nullptr : std::make_unique_for_overwrite<T[]>(count);
            if (count > 0) {
                std::memcpy(items.get(), block.data(), bytes);
            }
            return items;
        }
        if (count == 0) {
            return nullptr;
        }
    }
    std::unique_ptr<T[]> items = count == 0 ? nullptr : std::make_unique_for_overwrite<T[]>(count);
    archive >> make_nvp(name, make_binary_object(items.get(), bytes));
    return items;
}

// Reads a container's count, refusing one beyond `limit` before anything is made; `record`
// names what holds the container in the error text. (The checked archives refuse a count beyond
// the bytes they have left themselves.)
template <class Archive>
std::size_t ReadContainerCount(Archive& archive, std::size_t limit, const wchar_t* record) {
    boost::serialization::collection_size_type count;
    archive >> boost::serialization::make_nvp("count", count);
    if (static_cast<std::size_t>(count) > limit) {
        throw common::failure(COMMON_HERE, L"Invalid container of %d items in %s") %
            static_cast<unsigned long long>(count) % record;
    }
    return count;
}

// It stands in for the std::vector<T> that was written, with the same class information: none
// for vectors of numbers, the vector's own (tracking and version) for vectors of records. Its
// tracking level is the vector's too: with another one a vector of numbers would take no class
// id where the writer's took one, and every class that first comes after it would be numbered
// apart from the file (its pointers then fail to resolve).
template <class T>
struct CheckedVector
    : boost::serialization::traits<CheckedVector<T>,
                                   boost::serialization::implementation_level<std::vector<T>>::value,
                                   boost::serialization::tracking_level<std::vector<T>>::value,
                                   boost::serialization::version<std::vector<T>>::value> {
    // `record` names what holds the vector in the error text, e.g. L"a geometry record".
    CheckedVector(std::vector<T>& items, std::size_t limit, const wchar_t* record)
        : items(items), limit(limit), record(record) {}

    template <class Archive>
    void serialize(Archive& archive, unsigned int /*version*/) {
        using boost::serialization::make_nvp;
        const std::size_t count = ReadContainerCount(archive, limit, record);
        const auto library = archive.get_library_version();
        items.clear();
        using Optimized = typename boost::serialization::use_array_optimization<
            Archive>::template apply<T>::type;
        if constexpr (Optimized::value) {
            if (BOOST_SERIALIZATION_VECTOR_VERSIONED(library)) {
                unsigned int itemVersion = 0;
                archive >> make_nvp("item_version", itemVersion);
            }
            const std::size_t chunk = std::max<std::size_t>(1, kArchiveChunkBytes / sizeof(T));
            for (std::size_t done = 0; done < count;) {
                const std::size_t n = std::min(chunk, count - done);
                items.resize(done + n);
                archive >> boost::serialization::make_array<T, std::size_t>(items.data() + done, n);
                done += n;
            }
        } else {
            boost::serialization::item_version_type itemVersion(0);
            if (boost::serialization::library_version_type(3) < library) {
                archive >> make_nvp("item_version", itemVersion);
            }
            for (std::size_t i = 0; i < count; ++i) {
                T item{};
                archive >> make_nvp("item", item);
                items.push_back(std::move(item));
            }
        }
    }

    std::vector<T>& items;
    std::size_t limit;
    const wchar_t* record;
};

}  // namespace common
