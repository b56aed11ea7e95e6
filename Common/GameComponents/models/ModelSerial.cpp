/*
 * Reads model files of either archive form into a model and writes them in the current layout. The
 * public overloads differ only in the archive type and share one template for each direction.
 * Reading goes from the root's records to the legacy textures, the model check and, if needed, a
 * computed box, in that order. LoadModel adds the name check and the opening of the file, and
 * gives the model out only when all of this has succeeded.
 */
#include "GameComponents/models/ModelSerial.h"

#include <boost/archive/archive_exception.hpp>
#include <boost/archive/binary_oarchive.hpp>
#include <boost/archive/xml_iarchive.hpp>
#include <boost/archive/xml_oarchive.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/string.hpp>

#include <cstring>
#include <vector>

#include "BaseComponents/CheckedVector.h"
#include "BaseComponents/Exception.h"
#include "BaseComponents/FileName.h"
#include "BaseComponents/Format.h"
#include "BaseComponents/IoError.h"
#include "BaseComponents/Log.h"
#include "BaseComponents/poly/ArchiveFile.h"
#include "BaseComponents/poly/CheckedBinaryIArchive.h"
#include "BaseComponents/poly/CheckedXmlIArchive.h"
#include "GameComponents/models/ModelCheck.h"
#include "GameComponents/models/ModelSerialization.h"

namespace models {
namespace {

using boost::serialization::make_nvp;

// Where the texture-list failure has always been reported from.
const common::SourceLocation kTextureListSource(std::wstring(L"Common/GameComponents/ModelSerial"), 158);

// Three names go to a subset, so the limit of 65536 leaves room for the lists of 21845 subsets
// (65535 names).
constexpr std::size_t kMaxTextureNames = std::size_t(1) << 16;

// The file and what its archive refused.
common::failure Malformed(const std::wstring& path, const std::wstring& reason) {
    return common::failure(COMMON_HERE, L"Model %s is malformed: %s") % path % reason;
}

bool IsXmlName(const std::wstring& name) {
    return common::GetExtension(name) == L".xmdl";
}

// What the archive holds: the layout version, the body and, up to layout 2, the texture list.
template <class Archive>
std::uint8_t ReadArchive(Model& model, const std::wstring& path, Archive& archive, std::vector<std::wstring>& names) {
    std::uint8_t version = 0;
    try {
        // The records are read in the order they were written. The version has to come first,
        // because it alone tells whether a texture list follows the body; for layout 3 `names`
        // stays empty.
        archive >> make_nvp("Version", version);
        archive >> make_nvp("Model", model);
        if (version <= 2) {
            common::CheckedVector<std::wstring> checked(names, kMaxTextureNames, L"a model");
            archive >> make_nvp("Textures", checked);
        }
    } catch (const boost::archive::archive_exception& e) {
        throw Malformed(path, common::FromAnsi(e.what(), std::strlen(e.what())));
    } catch (const common::failure& e) {
        // Thrown again with the path, which the code that raised it may not know.
        throw Malformed(path, e.GetMessage());
    }
    return version;
}

template <class Archive>
void ReadRoot(Model& model, const std::wstring& path, Archive& archive) {
    std::vector<std::wstring> names;
    // The version returned, not an empty list, decides whether textures are applied: a file of
    // layout 2 with subsets but no names must fail the size test below.
    if (ReadArchive(model, path, archive, names) <= 2) {
        // Two subsets need exactly six names. This test is what lets the loop below index the list
        // without further checks.
        if (names.size() != model.Subsets.size() * 3) {
            throw common::failure(kTextureListSource, L"Model %s: incorrect TextureNames size") % path;
        }
        // Applied after the body, so an empty damage name overrides the null damage texture.
        const poly::PolyPath folder(common::GetDirectory(path));
        for (std::size_t i = 0; i < model.Subsets.size(); ++i) {
            // Subset 1 takes names 3 and 4 as its base and damage textures; name 5, the unused
            // one, is passed over.
            model.Subsets[i].SetTexture(LoadModelTexture(names[3 * i], folder));
            model.Subsets[i].SetDamageTexture(LoadModelTexture(names[3 * i + 1], folder));
        }
    }
    // The check runs before ComputeBox, so the box is computed only from a model that passed it.
    CheckModel(model, path);
    // A width of exactly zero stands for a box that was not stored.
    if (model.Box.Size.x == 0.0f) {
        debug::LogFormatLine(common::format(L"Model \"%s\" has no Bounding box. Used default") % model.ModelName);
        model.ComputeBox();
    }
}

// No texture list is written: the version stored is above 2, so ReadArchive will not look for one.
template <class Archive>
void WriteRoot(const Model& model, Archive& archive) {
    const std::uint8_t version = kModelFileVersion;
    archive << make_nvp("Version", version);
    archive << make_nvp("Model", model);
}

}  // namespace

void ReadModelFile(Model& model, const std::wstring& path, boost::archive::xml_iarchive& archive) {
    ReadRoot(model, path, archive);
}

void ReadModelFile(Model& model, const std::wstring& path, poly::CheckedXmlIArchive& archive) {
    ReadRoot(model, path, archive);
}

void ReadModelFile(Model& model, const std::wstring& path, poly::CheckedBinaryIArchive& archive) {
    ReadRoot(model, path, archive);
}

void LoadModel(ModelPtr& result, const std::wstring& name) {
    const std::wstring path = L"Models/" + name;
    // Tested before a file is opened; the name is what the caller gave, without the folder put
    // before it.
    if (!poly::IsDataPath(name)) {
        throw common::access_violation_error(path, 0);
    }
    // Filled apart from `result`, which is replaced only by the move at the end; a throw on the
    // way frees the half-read model.
    ModelPtr model(new Model(L"Model"));
    try {
        if (IsXmlName(name)) {
            // Opening the archive can already throw, outside the try block of ReadArchive, so this
            // function has its own.
            poly::XmlIArchiveFile file(path, poly::GetVFS());
            ReadModelFile(*model, path, file.archive);
        } else {
            poly::BinaryIArchiveFile file(path, poly::GetVFS());
            ReadModelFile(*model, path, file.archive);
        }
    } catch (const boost::archive::archive_exception& e) {
        // The archive library's own failures (a bad header) reach the game as its failures.
        throw Malformed(path, common::FromAnsi(e.what(), std::strlen(e.what())));
    }
    model->ModelName = common::GetFileName(name);
    result = std::move(model);
}

render::TexturePtr LoadModelTexture(const std::wstring& name, const poly::PolyPath& folder) {
    if (name.empty()) {
        return render::TexturePtr(new render::Texture());
    }
    poly::PolyPath path = folder;
    path.Append(name);
    // The test is on the name alone, while the path made from it serves only to label the refused
    // texture.
    if (!poly::IsDataPath(name)) {
        // Never handed to the file system: it shows as a texture whose file is missing.
        render::TexturePtr refused(new render::Texture());
        refused->Data = new render::_StaticTextureData(path.ToString(L"/"));
        return refused;
    }
    return render::TexturePtr(new render::Texture(path.ToString(L"/")));
}

void WriteModelFile(const Model& model, boost::archive::xml_oarchive& archive) {
    WriteRoot(model, archive);
}

void WriteModelFile(const Model& model, boost::archive::binary_oarchive& archive) {
    WriteRoot(model, archive);
}

void SaveModel(const Model& model, const std::wstring& path, const poly::PolyContext& context) {
    if (IsXmlName(path)) {
        poly::XmlOArchiveFile file(path, context);
        WriteModelFile(model, file.archive);
        // Reached only once the whole root has been written; a throw on the way skips it.
        file.Close();
    } else {
        poly::BinaryOArchiveFile file(path, context);
        WriteModelFile(model, file.archive);
        file.Close();
    }
}

}  // namespace models
