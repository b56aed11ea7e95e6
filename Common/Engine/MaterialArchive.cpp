// Archive forms of materials, for the XML and binary archives the game uses. Kept in one place so
// that the serialization headers are compiled once.

#include <boost/archive/binary_oarchive.hpp>
#include <boost/archive/xml_iarchive.hpp>
#include <boost/archive/xml_oarchive.hpp>
#include <boost/serialization/nvp.hpp>

#include <cstdint>

#include "BaseComponents/poly/CheckedBinaryIArchive.h"
#include "BaseComponents/poly/CheckedXmlIArchive.h"

#include "Engine/MaterialSerialization.h"
#include "Engine/TextureSerialization.h"

namespace render {
namespace {

using boost::serialization::make_nvp;

// Both the record form and the inline form go through this list. A binary archive stores no names,
// so the order and types here are the layout itself: moving or adding a field makes existing data
// load wrongly.
template <class Archive>
void SerializeColors(Archive& archive, Material& material) {
    archive& make_nvp("Ambient", material.Ambient);
    archive& make_nvp("Diffuse", material.Diffuse);
    archive& make_nvp("Specular", material.Specular);
    archive& make_nvp("Emissive", material.Emissive);
    archive& make_nvp("Power", material.Power);
}

// Loading writes the float colours directly, which leaves the packed words stale until they are
// recomputed here.
void FinishLoad(Material& material) {
    material.UpdatePackedColors();
    if (!material.Texture) {
        material.Texture = TexturePtr(new Texture());
    }
}

}  // namespace

template <class Archive>
void serialize(Archive& archive, ColorValue& color, unsigned int /*version*/) {
    archive& make_nvp("R", color.R);
    archive& make_nvp("G", color.G);
    archive& make_nvp("B", color.B);
    archive& make_nvp("A", color.A);
}

template <class Archive>
void serialize(Archive& archive, Material& material, unsigned int /*version*/) {
    SerializeColors(archive, material);
    // The branch is chosen at compile time because an input archive has no << and an output
    // archive no >>; an ordinary if would not compile.
    if constexpr (Archive::is_loading::value) {
        archive >> make_nvp("Texture", material.Texture);
        // Runs after the texture is read, since a stored null would otherwise overwrite the
        // replacement texture.
        FinishLoad(material);
    } else {
        // The empty texture is stored as none: loading gives it back, sharing the renderer's
        // default data again instead of a copy of it.
        const bool empty = material.Texture && material.Texture->Data == DefaultTextureData();
        // A null texture is stored as null too, so both cases come back as a new empty texture.
        // The named local is needed because make_nvp binds a reference.
        const TexturePtr stored = empty ? TexturePtr() : material.Texture;
        archive << make_nvp("Texture", stored);
    }
}

template <class Archive>
void LoadInlineMaterial(Archive& archive, Material& material) {
    std::uint8_t version = 0;
    // The value goes unused, but the byte must be consumed first or the colours would be read one
    // byte off in a binary archive.
    archive >> make_nvp("Version", version);
    SerializeColors(archive, material);
    FinishLoad(material);
}

// The template bodies are visible only in this source file, so an archive type left out of these
// instances fails at link time.
#define RENDER_MATERIAL_ARCHIVE_INSTANCES(Archive)                          \
    template void serialize<Archive>(Archive&, ColorValue&, unsigned int); \
    template void serialize<Archive>(Archive&, Material&, unsigned int);

RENDER_MATERIAL_ARCHIVE_INSTANCES(boost::archive::xml_oarchive)
RENDER_MATERIAL_ARCHIVE_INSTANCES(boost::archive::xml_iarchive)
RENDER_MATERIAL_ARCHIVE_INSTANCES(poly::CheckedXmlIArchive)
RENDER_MATERIAL_ARCHIVE_INSTANCES(boost::archive::binary_oarchive)
RENDER_MATERIAL_ARCHIVE_INSTANCES(poly::CheckedBinaryIArchive)
template void LoadInlineMaterial<boost::archive::xml_iarchive>(boost::archive::xml_iarchive&, Material&);
template void LoadInlineMaterial<poly::CheckedXmlIArchive>(poly::CheckedXmlIArchive&, Material&);
template void LoadInlineMaterial<poly::CheckedBinaryIArchive>(poly::CheckedBinaryIArchive&, Material&);

#undef RENDER_MATERIAL_ARCHIVE_INSTANCES

}  // namespace render
