#pragma once
// Reading a map in the standard container form boost writes (a count, the item version, then
// "item" pairs of "first" and "second"), but refusing a count beyond a limit (the checked archives
// refuse one beyond the bytes they have left) before the first item is read. Items
// are inserted at the end in file order; an item whose key is already in the map is dropped.
// Saving uses boost's own form.

#include <boost/archive/basic_archive.hpp>
#include <boost/serialization/item_version_type.hpp>
#include <boost/serialization/level.hpp>
#include <boost/serialization/map.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/tracking.hpp>
#include <boost/serialization/traits.hpp>
#include <boost/serialization/utility.hpp>
#include <boost/serialization/version.hpp>

#include <cstddef>
#include <utility>

#include "BaseComponents/CheckedVector.h"
#include "BaseComponents/Exception.h"

namespace common {

// It stands in for the map that was written, with the map's class information.
template <class Map>
struct CheckedMap
    : boost::serialization::traits<CheckedMap<Map>, boost::serialization::implementation_level<Map>::value,
                                   boost::serialization::tracking_level<Map>::value,
                                   boost::serialization::version<Map>::value> {
    // `record` names what holds the map in the error text, e.g. L"the named events".
    CheckedMap(Map& items, std::size_t limit, const wchar_t* record)
        : items(items), limit(limit), record(record) {}

    template <class Archive>
    void serialize(Archive& archive, unsigned int /*version*/) {
        using boost::serialization::make_nvp;
        const std::size_t count = ReadContainerCount(archive, limit, record);
        if (boost::archive::library_version_type(3) < archive.get_library_version()) {
            boost::serialization::item_version_type itemVersion(0);
            archive >> make_nvp("item_version", itemVersion);
        }
        items.clear();
        for (std::size_t i = 0; i < count; ++i) {
            // The map's element type as the map writes it, the key without its const.
            std::pair<typename Map::key_type, typename Map::mapped_type> item;
            archive >> make_nvp("item", item);
            items.emplace_hint(items.end(), std::move(item));
        }
    }

    Map& items;
    std::size_t limit;
    const wchar_t* record;
};

}  // namespace common
