// The archive records of the map camera and its settings, compiled once for the XML and binary
// archives.

#include <boost/archive/binary_oarchive.hpp>
#include <boost/archive/xml_iarchive.hpp>
#include <boost/archive/xml_oarchive.hpp>
#include <boost/serialization/base_object.hpp>
#include <boost/serialization/nvp.hpp>

#include "BaseComponents/poly/CheckedBinaryIArchive.h"
#include "BaseComponents/poly/BinaryOArchive.h"
#include "BaseComponents/poly/CheckedXmlIArchive.h"
#include "Engine/CameraSerialization.h"
#include "GameComponents/map/MapCamera.h"
#include "GameComponents/map/MapCameraSettings.h"

namespace map {

using boost::serialization::make_nvp;

// One function both saves and loads, so the two cannot drift apart. Boost's binary archives store
// no names, only values in this order: moving or inserting a field breaks saved data unless a new
// class version guards it.
template <class Archive>
void MapCameraSettings::serialize(Archive& archive, unsigned int version) {
    archive& make_nvp("FovY", FovY);
    archive& make_nvp("MinZ", MinZ);
    archive& make_nvp("MaxZ", MaxZ);
    archive& make_nvp("MoveSpeed", MoveSpeed);
    archive& make_nvp("RotateSpeed", RotateSpeed);
    archive& make_nvp("ZoomSpeed", ZoomSpeed);
    archive& make_nvp("MinAltitude", MinAltitude);
    archive& make_nvp("MaxAltitude", MaxAltitude);
    archive& make_nvp("MinAngle", MinAngle);
    archive& make_nvp("MaxAngle", MaxAngle);
    archive& make_nvp("RealMaxAngle", RealMaxAngle);
    archive& make_nvp("MinDistance", MinDistance);
    archive& make_nvp("MaxDistance", MaxDistance);
    // Saving uses the current class version, 1, so the other branch runs only when loading version
    // 0. Equal pairs make SetDistanceBlend give the same range for every t.
    if (version >= 1) {
        archive& make_nvp("MinDistance2", MinDistance2);
        archive& make_nvp("MaxDistance2", MaxDistance2);
    } else {
        MinDistance2 = MinDistance;
        MaxDistance2 = MaxDistance;
    }
    archive& make_nvp("BorderSize", BorderSize);
    archive& make_nvp("Bounds", Bounds);
}

// Flight, follow, inertia and queued commands are not stored.
template <class Archive>
void MapCamera::serialize(Archive& archive, unsigned int /*version*/) {
    archive& make_nvp("RenderCamera", boost::serialization::base_object<render::Camera>(*this));
    archive& make_nvp("Settings", Settings);
    archive& make_nvp("Id", Id);
    if constexpr (Archive::is_loading::value) {
        // The loaded camera has aspect 1 until its owner sets the real one, for instance through
        // SetSettings.
        SetAspect(1.0f);
        UpdateFrustum();
    }
}

// The headers only declare the serialize templates, so an archive type missing from this list
// fails at link time.
#define MAP_CAMERA_ARCHIVE_INSTANCES(Archive)                                    \
    template void MapCameraSettings::serialize<Archive>(Archive&, unsigned int); \
    template void MapCamera::serialize<Archive>(Archive&, unsigned int);

MAP_CAMERA_ARCHIVE_INSTANCES(boost::archive::xml_oarchive)
MAP_CAMERA_ARCHIVE_INSTANCES(boost::archive::xml_iarchive)
MAP_CAMERA_ARCHIVE_INSTANCES(poly::CheckedXmlIArchive)
MAP_CAMERA_ARCHIVE_INSTANCES(boost::archive::binary_oarchive)
MAP_CAMERA_ARCHIVE_INSTANCES(poly::BinaryOArchive)
MAP_CAMERA_ARCHIVE_INSTANCES(poly::CheckedBinaryIArchive)

#undef MAP_CAMERA_ARCHIVE_INSTANCES

}  // namespace map
