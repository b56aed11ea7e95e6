#pragma once
// Model files: "Models/" + name, an XML archive for the extension ".xmdl" (exactly), a binary
// archive otherwise. The root holds "Version" (one byte: the file layout), "Model" (the body)
// and, up to layout 2, "Textures" (three names per subset: base, damage and an unused one, found
// beside the model file). Reading ends with the model check and, for a model stored without a
// box, the computed box.

#include <cstdint>
#include <string>

#include "BaseComponents/poly/PolyContext.h"
#include "BaseComponents/poly/PolyPath.h"
#include "Engine/Texture.h"
#include "GameComponents/models/Model.h"

namespace boost::archive {
class xml_iarchive;
class xml_oarchive;
class binary_oarchive;
}  // namespace boost::archive

namespace poly {
class CheckedBinaryIArchive;
class CheckedXmlIArchive;
}

namespace models {

// The layout this game writes: the model body alone.
constexpr std::uint8_t kModelFileVersion = 3;

// `result` := the model of that name (relative to "Models/"), named after its file. A name that
// leaves the model folder is a common::access_violation_error; missing files fail as the file
// system does, malformed ones and models that fail the check with a common::failure. On failure
// `result` keeps what it held.
void LoadModel(ModelPtr& result, const std::wstring& name);

// Fills `model` from an open archive of the file `path` (named in messages; legacy textures are
// found in its folder).
void ReadModelFile(Model& model, const std::wstring& path, boost::archive::xml_iarchive& archive);
void ReadModelFile(Model& model, const std::wstring& path, poly::CheckedXmlIArchive& archive);
void ReadModelFile(Model& model, const std::wstring& path, poly::CheckedBinaryIArchive& archive);

// A texture of a legacy texture list: the name as one more component of the model's folder. An
// empty name gives the empty texture; one that would leave the folder shows as a missing file.
render::TexturePtr LoadModelTexture(const std::wstring& name, const poly::PolyPath& folder);

// The root of a file of the current layout, for the tools and tests.
void WriteModelFile(const Model& model, boost::archive::xml_oarchive& archive);
void WriteModelFile(const Model& model, boost::archive::binary_oarchive& archive);
// Writes `path` in `context` in the form its extension asks for.
void SaveModel(const Model& model, const std::wstring& path, const poly::PolyContext& context);

}  // namespace models
