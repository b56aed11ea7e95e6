/*
 * Maps a cursor description to and from its XML archive and loads it from the file system. The
 * fields are read straight into the caller's object, so a load that fails midway leaves those
 * already read changed.
 */
#include "Engine/CursorDesc.h"

#include <boost/archive/xml_iarchive.hpp>
#include <boost/archive/xml_oarchive.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/string.hpp>

#include "BaseComponents/poly/ArchiveFailure.h"
#include "BaseComponents/poly/ArchiveFile.h"
#include "BaseComponents/poly/CheckedXmlIArchive.h"

namespace render {

template <class Archive>
void CursorDesc::serialize(Archive& archive, unsigned int /*version*/) {
    using boost::serialization::make_nvp;
    // The archive is read in sequence, so the order and names of these items are the file format.
    archive& make_nvp("Size", Size);
    archive& make_nvp("HotSpotX", HotSpotX);
    archive& make_nvp("HotSpotY", HotSpotY);
    archive& make_nvp("Texture", Texture);
    archive& make_nvp("AnimationFrames", AnimationFrames);
    archive& make_nvp("AnimationSpeed", AnimationSpeed);
    archive& make_nvp("AnimationPeriod", AnimationPeriod);
    archive& make_nvp("LoopAnimation", LoopAnimation);
    if constexpr (Archive::is_loading::value) {
        // A negative period asks for one derived from the frames: 8 frames of 0.5 give 4.0. Saving
        // writes the stored value as it is.
        if (AnimationPeriod < 0.0f) {
            AnimationPeriod = static_cast<float>(AnimationFrames) * AnimationSpeed;
        }
    }
}

// The template's body is visible only here, so each archive type that serializes a cursor needs
// its instantiation in this list.
template void CursorDesc::serialize(boost::archive::xml_oarchive&, unsigned int);
template void CursorDesc::serialize(boost::archive::xml_iarchive&, unsigned int);
template void CursorDesc::serialize(poly::CheckedXmlIArchive&, unsigned int);

void LoadCursorDesc(CursorDesc& description, const std::wstring& path) {
    poly::ReadMalformedAsFailure(L"Cursor description", poly::GetVFS().GetFilePath(path), [&] {
        poly::XmlIArchiveFile file(path, poly::GetVFS());
        file.archive >> boost::serialization::make_nvp("Cursor", description);
    });
}

}  // namespace render
