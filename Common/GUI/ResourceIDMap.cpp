/*
 * Serializes the id map, writing it as an ordinary library map and reading it through
 * CheckedNames, which walks the same items by hand. This lets the declared count be checked before
 * any name is read, while the file layout stays the library's own. The order and names of the
 * items in CheckedNames must therefore follow that layout.
 */
#include "GUI/ResourceIDMap.h"

#include <boost/serialization/collection_size_type.hpp>
#include <boost/serialization/map.hpp>
#include <boost/serialization/utility.hpp>

#include <utility>

#include "GUI/ResourceSerialization.h"

namespace gui::detail {

namespace {

using NameMap = std::map<unsigned int, std::wstring>;

// The most names an id map may declare.
constexpr std::size_t kMaxNames = std::size_t(1) << 16;

// Stands in for the map that was written, with the map's class information.
struct CheckedNames
    : boost::serialization::traits<CheckedNames, boost::serialization::implementation_level<NameMap>::value,
                                   boost::serialization::tracking_level<NameMap>::value,
                                   boost::serialization::version<NameMap>::value> {
    explicit CheckedNames(NameMap& names) : names(names) {}

    template <class Archive>
    void serialize(Archive& archive, unsigned int /*version*/) {
        using boost::serialization::make_nvp;
        boost::serialization::collection_size_type count;
        archive >> make_nvp("count", count);
        // Exactly 65536 names are still accepted; one more is refused, with the old names
        // untouched.
        if (static_cast<std::size_t>(count) > kMaxNames) {
            throw common::failure(COMMON_HERE, L"Invalid container of %d items in an id map") %
                static_cast<unsigned long long>(count);
        }
        // Archives of library version 4 and later carry this item before the elements. Its value
        // is not used, but it must be read, or the first "item" would be looked for in the wrong
        // place.
        if (boost::archive::library_version_type(3) < archive.get_library_version()) {
            boost::serialization::item_version_type itemVersion(0);
            archive >> make_nvp("item_version", itemVersion);
        }
        names.clear();
        for (std::size_t i = 0; i < count; ++i) {
            // A pair of the map's element type as the map writes it, the key without its const.
            std::pair<unsigned int, std::wstring> item;
            archive >> make_nvp("item", item);
            // insert keeps the name already there, so if an id occurs twice in the file its first
            // name wins.
            names.insert(std::move(item));
        }
    }

    NameMap& names;
};

}  // namespace

// The branch is chosen at compile time, since CheckedNames can only read and would not compile for
// an output archive. Both branches use the item name "IDs", so what one writes the other finds.
template <class Archive>
void ResourceIDMap::serialize(Archive& archive, unsigned int version) {
    common::CheckRecordVersion<ResourceIDMap>(version, L"ResourceManager");
    if constexpr (Archive::is_saving::value) {
        archive << boost::serialization::make_nvp("IDs", IDs);
    } else {
        CheckedNames checked(IDs);
        archive >> boost::serialization::make_nvp("IDs", checked);
    }
}

}  // namespace gui::detail

// The template body is visible only in this source file, so the versions for the XML archives are
// instantiated here, at global scope.
GUI_RESOURCE_ARCHIVE_BODIES(gui::detail::ResourceIDMap)
