/*
 * Reads a decal description from XML and makes textures from the names in it. Load runs serialize
 * through the archive first, then checks the texture size and creates the textures from the
 * strings just read, so a failed read ends before those steps.
 */
#include "GameComponents/map/DecalDesc.h"

#include <boost/archive/xml_iarchive.hpp>
#include <boost/archive/xml_oarchive.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/string.hpp>

#include "BaseComponents/Format.h"
#include "BaseComponents/Log.h"
#include "BaseComponents/math/MathSerialization.h"
#include "BaseComponents/poly/ArchiveFailure.h"
#include "BaseComponents/poly/ArchiveFile.h"
#include "BaseComponents/poly/CheckedXmlIArchive.h"

namespace map {

using boost::serialization::make_nvp;

template <class Archive>
void DecalDesc::serialize(Archive& archive, unsigned int version) {
    archive& make_nvp("Priority", Priority);
    if constexpr (Archive::is_loading::value) {
        // A 6 read from a file becomes 0, not the nearest layer, 5.
        if (Priority < 0 || Priority > MaxPriority) {
            Priority = 0;
        }
    }
    archive& make_nvp("Texture", Texture);
    if (version >= 1) {
        archive& make_nvp("Bump", Bump);
    } else if constexpr (Archive::is_loading::value) {
        // Version 0 data has no Bump item, so a value left from an earlier read is cleared.
        Bump.clear();
    }
    archive& make_nvp("TexOrigin", TexOrigin);
    archive& make_nvp("TexSize", TexSize);
    archive& make_nvp("DefSize", DefSize);
    archive& make_nvp("SizeRange", SizeRange);
}

// The template's body is in this source file, so each archive type used elsewhere needs its
// instantiation here to link.
template void DecalDesc::serialize<boost::archive::xml_iarchive>(boost::archive::xml_iarchive&, unsigned int);
template void DecalDesc::serialize<poly::CheckedXmlIArchive>(poly::CheckedXmlIArchive&, unsigned int);
template void DecalDesc::serialize<boost::archive::xml_oarchive>(boost::archive::xml_oarchive&, unsigned int);

void DecalDesc::Load(const std::wstring& name) {
    const std::wstring path = L"Decals/" + name;
    poly::ReadMalformedAsFailure(L"Decal description", poly::GetVFS().GetFilePath(poly::PolyPath(path)), [&] {
        poly::XmlIArchiveFile file(path, poly::GetVFS());
        file.archive >> make_nvp("DecalDesc", *this);
    });
    Name = name;
    // The negated form also catches a NaN component, for which the comparison is false.
    if (!(TexSize.x > 0.0f && TexSize.y > 0.0f)) {
        debug::LogFormatLine(common::format(L"Decal desc %s: TexSize (%g, %g) taken as (1, 1)") % name %
                             TexSize.x % TexSize.y);
        TexSize = math::vec2(1.0f, 1.0f);
    }
    BaseTexture = render::TexturePtr(new render::Texture(Texture));
    // Both cases end with an empty Bump and a null BumpTexture, so the NullBump name does not
    // remain after loading.
    if (Bump.empty() || Bump == NullBump) {
        Bump.clear();
        BumpTexture.reset();
    } else {
        BumpTexture = render::TexturePtr(new render::Texture(Bump));
    }
}

}  // namespace map
