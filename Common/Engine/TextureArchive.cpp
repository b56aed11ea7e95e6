// Archive forms of textures and their data, for the XML and binary archives the game uses.
// Kept in one place so that the serialization headers are compiled once.

#include <boost/archive/binary_oarchive.hpp>
#include <boost/archive/xml_iarchive.hpp>
#include <boost/archive/xml_oarchive.hpp>
#include <boost/serialization/base_object.hpp>
#include <boost/serialization/binary_object.hpp>
#include <boost/serialization/split_member.hpp>
#include <boost/serialization/string.hpp>
#include <boost/serialization/vector.hpp>

#include <algorithm>
#include <cstring>

#include "BaseComponents/CheckedVector.h"
#include "BaseComponents/Exception.h"
#include "BaseComponents/poly/BinaryOArchive.h"
#include "BaseComponents/poly/CheckedBinaryIArchive.h"
#include "BaseComponents/poly/CheckedXmlIArchive.h"
#include "Engine/TextureSerialization.h"

// Export registers the derived classes, so that a pointer to _TextureData is saved and loaded as
// the object's real class. It has to come after the archive headers, because Boost instantiates
// the code for the archives known at this point.
BOOST_CLASS_EXPORT_IMPLEMENT(render::_StaticTextureData)
BOOST_CLASS_EXPORT_IMPLEMENT(render::_DynamicTextureData)

namespace render {
namespace {

using boost::serialization::make_nvp;

// Sane limits of a texture record; a record claiming more is corrupt.
constexpr std::int32_t kMaxSurfaceBytes = std::int32_t(256) << 20;
// Halving the largest permitted edge, 65536, down to 1 takes 17 levels, so a full chain fits
// within 32.
constexpr std::size_t kMaxLevels = 32;
constexpr std::size_t kMaxSurfaces = 8192;
constexpr std::int32_t kMaxEdge = 1 << 16;

// A loaded level must describe its own surfaces: every lock and upload addresses Height rows
// of Pitch bytes in each surface.
void CheckLevel(const TextureMipLevelData& level) {
    // Counted in 64 bits: 65536 x 65536 texels of 4 bytes are 2^34 bytes, too many for 32. A level
    // of 4 x 2 at 4 bytes per pixel has 16 bytes a row and 32 a surface.
    const std::int64_t rowBytes = std::int64_t(level.Width) * std::max(level.BPP, 0);
    const std::int64_t surfaceBytes = rowBytes * level.Height;
    // The edges and the bytes per pixel are tested before the pitch, so the 32-bit product in the
    // last test is only formed from values already accepted.
    bool valid = level.Width >= 0 && level.Height >= 0 && level.Width <= kMaxEdge &&
                 level.Height <= kMaxEdge && level.BPP == GetFormatBytesPerPixel(level.Format) &&
                 level.Pitch == level.Width * level.BPP;
    // Size 0 is accepted because save writes it for a surface without memory; any other size must
    // match exactly.
    for (const TextureMipLevelData::SurfaceData& surface : level.Surfaces) {
        valid = valid && (surface.Size == 0 || surface.Size == surfaceBytes);
    }
    if (!valid) {
        throw common::failure(COMMON_HERE,
                              L"Invalid texture level record: %d x %d, %d bytes per pixel, "
                              L"pitch %d, format %d") %
            level.Width % level.Height % level.BPP % level.Pitch % level.Format;
    }
}

}  // namespace

template <class Archive>
void serialize(Archive& archive, TextureDesc& description, unsigned int /*version*/) {
    // The order of these fields is the stored format. Boost's binary archives keep no names, so a
    // reordered field would be read into the wrong member; XML archives also depend on the names.
    archive& make_nvp("Type", description.Type);
    archive& make_nvp("Usage", description.Usage);
    archive& make_nvp("Width", description.Width);
    archive& make_nvp("Height", description.Height);
    archive& make_nvp("MipLevels", description.MipLevels);
    archive& make_nvp("Depth", description.Depth);
    archive& make_nvp("Format", description.Format);
}

template <class Archive>
void TextureMipLevelData::SurfaceData::serialize(Archive& archive, unsigned int version) {
    // Saving and loading take different steps, so this forwards to save or load by the direction
    // of the archive.
    boost::serialization::split_member(archive, *this, version);
}

template <class Archive>
void TextureMipLevelData::SurfaceData::save(Archive& archive, unsigned int /*version*/) const {
    // Without memory the size is written as 0 whatever Size says, so the count always agrees with
    // the block of bytes after it.
    const std::int32_t size = Data ? Size : 0;
    archive << make_nvp("Size", size);
    archive << make_nvp("Data", boost::serialization::make_binary_object(
                                    Data.get(), static_cast<std::size_t>(size)));
}

template <class Archive>
void TextureMipLevelData::SurfaceData::load(Archive& archive, unsigned int version) {
    // Version 0 holds the bytes as a vector with no size field of its own. They are read into a
    // temporary vector and copied to the surface's array. Later versions hold Size and then the
    // raw block, as save writes them.
    if (version == 0) {
        std::vector<std::uint8_t> bytes;
        common::CheckedVector<std::uint8_t> old(bytes, kMaxSurfaceBytes, L"a texture surface");
        archive >> make_nvp("Data", old);
        Size = static_cast<std::int32_t>(bytes.size());
        Data = Size ? std::make_unique_for_overwrite<std::uint8_t[]>(bytes.size()) : nullptr;
        if (Size) {
            std::memcpy(Data.get(), bytes.data(), bytes.size());
        }
    } else {
        std::int32_t size = 0;
        archive >> make_nvp("Size", size);
        // Tested before the conversion to size_t, where -1 would turn into an enormous length. The
        // upper limit is 268435456 bytes.
        if (size < 0 || size > kMaxSurfaceBytes) {
            throw common::failure(COMMON_HERE, L"Invalid texture surface of %d bytes") % size;
        }
        Data = common::LoadArchiveArray<std::uint8_t>(archive, "Data", static_cast<std::size_t>(size));
        Size = size;
    }
    // Neither field is archived. A loaded surface counts as modified and starts unlocked, whatever
    // its state was when saved.
    Modified = true;
    LockState = 0;
}

template <class Archive>
void TextureMipLevelData::serialize(Archive& archive, unsigned int /*version*/) {
    archive& make_nvp("Width", Width);
    archive& make_nvp("Height", Height);
    archive& make_nvp("BPP", BPP);
    archive& make_nvp("Pitch", Pitch);
    archive& make_nvp("Format", Format);
    // Only loading needs the limited wrapper around the vector; saving writes the vector directly.
    if constexpr (Archive::is_loading::value) {
        common::CheckedVector<SurfaceData> surfaces(Surfaces, kMaxSurfaces, L"a texture level");
        archive >> make_nvp("Surfaces", surfaces);
        // The check needs the sizes of the surfaces, so it can only follow them. When it throws,
        // this level is already filled with the rejected values.
        CheckLevel(*this);
    } else {
        archive << make_nvp("Surfaces", Surfaces);
    }
}

// Stores no fields, but the derived classes still go through it with base_object, which also makes
// the base and derived relation known to Boost.
template <class Archive>
void _TextureData::serialize(Archive&, unsigned int) {}

template <class Archive>
void _StaticTextureData::serialize(Archive& archive, unsigned int /*version*/) {
    archive& make_nvp("_TextureData", boost::serialization::base_object<_TextureData>(*this));
    // Only the name is stored: a file texture gets its picture from the file again when it is
    // realized.
    archive& make_nvp("Name", Name);
}

template <class Archive>
void _DynamicTextureData::serialize(Archive& archive, unsigned int /*version*/) {
    archive& make_nvp("_TextureData", boost::serialization::base_object<_TextureData>(*this));
    // Read field by field, not through SetDescription, which would build empty levels; the levels
    // come from the archive below, each checked by its own serialize.
    archive& make_nvp("Description", Description);
    if constexpr (Archive::is_loading::value) {
        common::CheckedVector<TextureMipLevelData> levels(Levels, kMaxLevels, L"a texture");
        archive >> make_nvp("Levels", levels);
    } else {
        archive << make_nvp("Levels", Levels);
    }
}

template <class Archive>
void Texture::serialize(Archive& archive, unsigned int /*version*/) {
    archive& make_nvp("Data", Data);
    if constexpr (Archive::is_loading::value) {
        // Realizing may swap the data for the renderer's shared one; the loaded object must
        // outlive the archive, whose later references to it resolve to its address.
        m_loadedData = Data;
        // A TextureError is caught inside, and without a renderer nothing happens, so neither
        // interrupts the reading of the archive.
        RealizeIfNeeded();
    }
}

// The template bodies exist only in this source, so every archive type in use needs its instances
// here; another type would compile against the headers and then fail to link.
#define RENDER_TEXTURE_ARCHIVE_INSTANCES(Archive)                                         \
    template void serialize<Archive>(Archive&, TextureDesc&, unsigned int);              \
    template void TextureMipLevelData::SurfaceData::serialize<Archive>(Archive&, unsigned int); \
    template void TextureMipLevelData::serialize<Archive>(Archive&, unsigned int);       \
    template void _TextureData::serialize<Archive>(Archive&, unsigned int);              \
    template void _StaticTextureData::serialize<Archive>(Archive&, unsigned int);        \
    template void _DynamicTextureData::serialize<Archive>(Archive&, unsigned int);       \
    template void Texture::serialize<Archive>(Archive&, unsigned int);

RENDER_TEXTURE_ARCHIVE_INSTANCES(boost::archive::xml_oarchive)
RENDER_TEXTURE_ARCHIVE_INSTANCES(boost::archive::xml_iarchive)
RENDER_TEXTURE_ARCHIVE_INSTANCES(poly::CheckedXmlIArchive)
RENDER_TEXTURE_ARCHIVE_INSTANCES(boost::archive::binary_oarchive)
RENDER_TEXTURE_ARCHIVE_INSTANCES(poly::BinaryOArchive)
RENDER_TEXTURE_ARCHIVE_INSTANCES(poly::CheckedBinaryIArchive)

#undef RENDER_TEXTURE_ARCHIVE_INSTANCES

}  // namespace render
