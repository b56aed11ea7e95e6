// The archive records of zones, compiled once for the XML and binary archives.

#include <boost/archive/binary_oarchive.hpp>
#include <boost/archive/xml_iarchive.hpp>
#include <boost/archive/xml_oarchive.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/string.hpp>
#include <boost/serialization/traits.hpp>
#include <boost/serialization/vector.hpp>

#include "BaseComponents/CheckedVector.h"
#include "BaseComponents/Exception.h"
#include "BaseComponents/poly/BinaryOArchive.h"
#include "BaseComponents/poly/CheckedBinaryIArchive.h"
#include "BaseComponents/poly/CheckedXmlIArchive.h"
#include "Engine/RenderTypesSerialization.h"
#include "GameComponents/map/QuadTree.h"
#include "GameComponents/map/ZoneContainer.h"

namespace map {

namespace {

using boost::serialization::make_nvp;

// No zone lists more sectors than the deepest object tree has.
constexpr std::size_t kMaxLeaves = std::size_t(1) << (2 * quadtree::MaxDepth);

// The set of zones as a record of its own: "count", then each zone as "item" in ascending Id.
struct ZoneSetRecord
    : boost::serialization::traits<ZoneSetRecord, boost::serialization::object_class_info,
                                   boost::serialization::track_never, 0> {
    // Only a reference is kept, so reading through a temporary record fills the container's own
    // set.
    explicit ZoneSetRecord(ZoneContainer::ZoneSet& zones) : zones(zones) {}

    template <class Archive>
    void serialize(Archive& archive, unsigned int /*version*/) {
        // Both branches must name and order their fields alike: count first, then that many items,
        // because the reader learns from the count alone how many items follow.
        if constexpr (Archive::is_loading::value) {
            std::int32_t count = 0;
            archive >> make_nvp("count", count);
            // The count is checked before the old zones are cleared, so a refused one leaves the
            // set as it was: -1 and 65537 throw, 0 and 65536 pass.
            if (count < 0 || count > ZoneContainer::MaxZones) {
                throw common::failure(COMMON_HERE, L"Invalid set of %d zones") % count;
            }
            zones.clear();
            for (std::int32_t i = 0; i < count; ++i) {
                Zone item;
                archive >> make_nvp("item", item);
                // A repeated Id keeps the zone read first.
                const auto [zone, inserted] = zones.insert(std::move(item));
                if (inserted) {
                    // The archive noted the address of the local item while reading it. The zone
                    // now lives in a set node, so the archive is told the new address; a rejected
                    // duplicate has no node to point to.
                    archive.reset_object_address(&*zone, &item);
                }
            }
        } else {
            const auto count = static_cast<std::int32_t>(zones.size());
            archive << make_nvp("count", count);
            for (const Zone& zone : zones) {
                archive << make_nvp("item", zone);
            }
        }
    }

    ZoneContainer::ZoneSet& zones;
};

}  // namespace

template <class Archive>
void Zone::serialize(Archive& archive, unsigned int /*version*/) {
    // The order of these records is the stored format: binary archives hold no names to match
    // fields by, so moving a line here breaks the reading of existing data.
    archive& make_nvp("Id", Id);
    archive& make_nvp("Name", Name);
    archive& make_nvp("Color", Color);
    if constexpr (Archive::is_loading::value) {
        // Reading goes through a wrapper that carries the limit, while writing stores the plain
        // vector; both use the name "Leaves", so the two forms have to stay compatible.
        common::CheckedVector<std::int32_t> leaves(Leaves, kMaxLeaves, L"a zone");
        archive >> make_nvp("Leaves", leaves);
    } else {
        archive << make_nvp("Leaves", Leaves);
    }
}

template <class Archive>
void ZoneContainer::serialize(Archive& archive, unsigned int /*version*/) {
    archive& make_nvp("NextFreeId", NextFreeId);
    ZoneSetRecord zones(Zones);
    archive& make_nvp("Zones", zones);
    // The indexes are not stored. They can be rebuilt only here, once the zones they derive from
    // have been read.
    if constexpr (Archive::is_loading::value) {
        RebuildNameIndex();
        RebuildSectorTable();
    }
}

// The template bodies exist only in this source file, so an archive type that is absent from this
// list fails at link time.
#define MAP_ZONE_ARCHIVE_INSTANCES(Archive)                                 \
    template void Zone::serialize<Archive>(Archive&, unsigned int);          \
    template void ZoneContainer::serialize<Archive>(Archive&, unsigned int);

MAP_ZONE_ARCHIVE_INSTANCES(boost::archive::xml_oarchive)
MAP_ZONE_ARCHIVE_INSTANCES(boost::archive::xml_iarchive)
MAP_ZONE_ARCHIVE_INSTANCES(poly::CheckedXmlIArchive)
MAP_ZONE_ARCHIVE_INSTANCES(boost::archive::binary_oarchive)
MAP_ZONE_ARCHIVE_INSTANCES(poly::BinaryOArchive)
MAP_ZONE_ARCHIVE_INSTANCES(poly::CheckedBinaryIArchive)

#undef MAP_ZONE_ARCHIVE_INSTANCES

}  // namespace map
