// The archive form of fonts, for the binary archives of font files and the XML archives of
// tests and tools.

#include "Engine/font/FontArchive.h"

#include <boost/archive/binary_oarchive.hpp>
#include <boost/archive/xml_iarchive.hpp>
#include <boost/archive/xml_oarchive.hpp>
#include <boost/serialization/split_member.hpp>
#include <boost/serialization/string.hpp>
#include <boost/serialization/vector.hpp>
#include <boost/serialization/version.hpp>

#include <istream>
#include <ostream>

#include "BaseComponents/CheckedVector.h"
#include "BaseComponents/math/MathSerialization.h"
#include "BaseComponents/poly/ArchiveFailure.h"
#include "BaseComponents/poly/ArchiveFile.h"
#include "BaseComponents/poly/CheckedBinaryIArchive.h"
#include "BaseComponents/poly/CheckedXmlIArchive.h"
#include "Engine/TextureSerialization.h"

// Stamps saved fonts with class version 1, the number that serialize receives again on loading. It
// stands at global scope because the macro specializes a Boost template, and ahead of the
// instantiations that use it.
BOOST_CLASS_VERSION(render::FontResource, 1)

namespace render {
namespace {

using boost::serialization::make_nvp;

// More glyphs than 16-bit glyph numbers can name, or more pages than high bytes, is corrupt.
constexpr std::size_t kMaxGlyphs = 65536;
constexpr std::size_t kMaxTables = 256;

}  // namespace

template <class Archive>
void FontResource::Table::serialize(Archive& archive, unsigned int /*version*/) {
    archive& make_nvp("Table", Entries);
}

// One body serves both directions, with the branch chosen at compile time because an output
// archive has no >> operator. Binary archives store no item names, so the order of the items is
// the format: both branches must keep the same one.
template <class Archive>
void FontResource::serialize(Archive& archive, unsigned int version) {
    archive& make_nvp("Texture", Texture);
    archive& make_nvp("SizeFactor", SizeFactor);
    if constexpr (Archive::is_loading::value) {
        common::CheckedVector<math::vec4> glyphs(Glyphs, kMaxGlyphs, L"a font");
        archive >> make_nvp("Glyphs", glyphs);
        archive >> make_nvp("MainTable", MainTable);
        common::CheckedVector<Table> tables(Tables, kMaxTables, L"a font");
        archive >> make_nvp("Tables", tables);
        // Version 0 data ends after the tables. Reading on would consume bytes that belong to no
        // field, so the three TTF fields get fixed values instead.
        if (version >= 1) {
            archive >> make_nvp("TTF", TTF);
            archive >> make_nvp("TTFSize", TTFSize);
            archive >> make_nvp("TTFStyle", TTFStyle);
        } else {
            TTF = L"Unknown";
            TTFSize = 0;
            TTFStyle = 0;
        }
    } else {
        archive << make_nvp("Glyphs", Glyphs);
        archive << make_nvp("MainTable", MainTable);
        archive << make_nvp("Tables", Tables);
        archive << make_nvp("TTF", TTF);
        archive << make_nvp("TTFSize", TTFSize);
        archive << make_nvp("TTFStyle", TTFStyle);
    }
}

// The template bodies are visible in this file alone, so each archive type that other files use
// needs its instance here; one left out fails at link time.
#define RENDER_FONT_ARCHIVE_INSTANCES(Archive)                                  \
    template void FontResource::Table::serialize(Archive&, unsigned int); \
    template void FontResource::serialize(Archive&, unsigned int);

RENDER_FONT_ARCHIVE_INSTANCES(boost::archive::xml_oarchive)
RENDER_FONT_ARCHIVE_INSTANCES(boost::archive::xml_iarchive)
RENDER_FONT_ARCHIVE_INSTANCES(poly::CheckedXmlIArchive)
RENDER_FONT_ARCHIVE_INSTANCES(boost::archive::binary_oarchive)
RENDER_FONT_ARCHIVE_INSTANCES(poly::CheckedBinaryIArchive)

#undef RENDER_FONT_ARCHIVE_INSTANCES

void ReadFont(std::istream& in, FontResource& font) {
    // Does not call Validate, so the tables may still name pages or glyphs that do not exist;
    // ReadFontFile adds that check.
    poly::CheckedBinaryIArchive archive(in);
    archive >> make_nvp("FontResource", font);
}

void WriteFont(std::ostream& out, const FontResource& font) {
    boost::archive::binary_oarchive archive(out);
    archive << make_nvp("FontResource", font);
}

// Reads straight into the caller's font: a failure midway, or in Validate, leaves it changed.
void ReadFontFile(FontResource& font, const poly::PolyContext& folder, const std::wstring& file) {
    poly::ReadMalformedAsFailure(L"Font", folder.GetFilePath(file), [&] {
        poly::BinaryIArchiveFile archiveFile(file, folder);
        archiveFile.archive >> make_nvp("FontResource", font);
    });
    // Stays outside the wrapper because the failures of Validate already carry the path it is
    // given.
    font.Validate(folder.GetFilePath(file));
}

}  // namespace render
