/*
 * Looks up way points by name and moves the whole set to and from the archives. The manager's
 * serialize wraps its set in StoredWayPoints, whose save and load write and read a count followed
 * by the points. Loading works directly on the live set, so a read that fails part way leaves it
 * empty or partly filled.
 */
#include "GameComponents/GameObjects/world/WayPointManager.h"

#include <boost/archive/binary_oarchive.hpp>
#include <boost/archive/xml_oarchive.hpp>
#include <boost/serialization/level.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/split_free.hpp>
#include <boost/serialization/string.hpp>

#include "BaseComponents/Exception.h"
#include "BaseComponents/RecordVersion.h"
#include "BaseComponents/Singleton.h"
#include "BaseComponents/math/MathSerialization.h"
#include "BaseComponents/poly/BinaryOArchive.h"
#include "BaseComponents/poly/CheckedBinaryIArchive.h"
#include "BaseComponents/poly/CheckedXmlIArchive.h"

namespace {

// The set as the files hold it, without class information of its own.
struct StoredWayPoints {
    // A reference, so load fills the manager's own set and nothing has to be copied back.
    managers::WayPointManager::WayPointSet& points;
};

// Far more than a map names; the checked archives refuse a count beyond their bytes first.
constexpr std::uint32_t kMaxWayPoints = 1u << 20;

}  // namespace

// At this level Boost stores no class id or version with a point, so a field added to it could not
// be told apart by version when older files are read.
BOOST_CLASS_IMPLEMENTATION(scripts::WayPoint, boost::serialization::object_serializable)
BOOST_CLASS_IMPLEMENTATION(StoredWayPoints, boost::serialization::object_serializable)

namespace scripts {

template <class Archive>
void serialize(Archive& archive, WayPoint& point, const unsigned int /*version*/) {
    archive& boost::serialization::make_nvp("Name", point.Name);
    archive& boost::serialization::make_nvp("Coords", point.Coords);
    archive& boost::serialization::make_nvp("Flags", point.Flags);
}

}  // namespace scripts

namespace {

template <class Archive>
void save(Archive& archive, const StoredWayPoints& stored, const unsigned int /*version*/) {
    const std::uint32_t count = static_cast<std::uint32_t>(stored.points.size());
    archive << boost::serialization::make_nvp("count", count);
    for (const scripts::WayPoint& point : stored.points) {
        // Set elements are const, but the one serialize for both directions takes a plain
        // reference. Saving only reads the point, so the set's order is not disturbed.
        archive << boost::serialization::make_nvp("item", const_cast<scripts::WayPoint&>(point));
    }
}

template <class Archive>
void load(Archive& archive, StoredWayPoints& stored, const unsigned int /*version*/) {
    stored.points.clear();
    std::uint32_t count = 0;
    archive >> boost::serialization::make_nvp("count", count);
    bool beyond = count > kMaxWayPoints;
    if constexpr (requires { archive.BytesLeft(); }) {
        // An item takes at least one byte: a count of 5000 with 800 bytes left is refused before
        // the loop starts.
        beyond = beyond || count > archive.BytesLeft();
    }
    if (beyond) {
        throw common::failure(COMMON_HERE, L"Invalid container of %d items in %s") %
            static_cast<unsigned long long>(count) % L"the way points";
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        scripts::WayPoint point;
        archive >> boost::serialization::make_nvp("item", point);
        stored.points.insert(std::move(point));
    }
}

template <class Archive>
void serialize(Archive& archive, StoredWayPoints& stored, const unsigned int version) {
    boost::serialization::split_free(archive, stored, version);
}

}  // namespace

namespace managers {

WayPointManager& WayPointManager::Instance() { return common::Singleton<WayPointManager>::Instance(); }

const scripts::WayPoint* WayPointManager::GetWayPoint(const std::wstring& name) const {
    // The set is searched with a whole WayPoint, but the comparison reads only Name. The returned
    // pointer stays good until that point is erased or the set is cleared, as a new read does.
    scripts::WayPoint key;
    key.Name = name;
    const auto found = WayPoints.find(key);
    return found != WayPoints.end() ? &*found : nullptr;
}

template <class Archive>
void WayPointManager::serialize(Archive& archive, unsigned int version) {
    common::CheckRecordVersion<WayPointManager>(version, L"way point");
    StoredWayPoints stored{WayPoints};
    archive& boost::serialization::make_nvp("WayPoints", stored);
}

// The template's body is in this source file, so an archive type used elsewhere needs its own line
// here to link.
template void WayPointManager::serialize(boost::archive::xml_oarchive&, unsigned int);
template void WayPointManager::serialize(boost::archive::binary_oarchive&, unsigned int);
template void WayPointManager::serialize(poly::BinaryOArchive&, unsigned int);
template void WayPointManager::serialize(poly::CheckedXmlIArchive&, unsigned int);
template void WayPointManager::serialize(poly::CheckedBinaryIArchive&, unsigned int);

}  // namespace managers
