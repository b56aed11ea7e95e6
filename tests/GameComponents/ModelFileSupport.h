/*
 * Supports round-trip tests: MakeRichModel builds a model in memory, Write turns it into archive
 * bytes, Read loads those bytes into a second model through models::ReadModelFile, and
 * ExpectSameModel compares the two. Write and Read take the archive class as a template argument,
 * so one test body can run for text and binary; the two sides must match, XmlOut with XmlIn and
 * BinaryOut with BinaryIn. The ExpectSame helpers report through gtest and return nothing, and
 * their ASSERT checks guard the loops and memory comparisons that follow. No state is shared
 * between calls.
 */
#pragma once
// Shared pieces of the model file tests: a model that stores one of everything a model file
// holds, a field-by-field comparison of two models, and writing and reading model files in
// memory, with a root of any version (the game itself writes only the current one).

#include <gtest/gtest.h>

#include <boost/archive/binary_oarchive.hpp>
#include <boost/archive/xml_iarchive.hpp>
#include <boost/archive/xml_oarchive.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/string.hpp>
#include <boost/serialization/vector.hpp>

#include <cmath>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "BaseComponents/poly/CheckedBinaryIArchive.h"
#include "GameComponents/models/ModelSerial.h"
#include "GameComponents/models/ModelSerialization.h"
#include "ModelTestSupport.h"

namespace modelfiles {

using modeltest::Narrow;

// A turn by an angle in radians about z has the half angle in its quaternion: (0, 0, sin(a/2),
// cos(a/2)). An angle of 0 gives (0, 0, 0, 1), and 1.5 gives about (0, 0, 0.68, 0.73). The length
// is 1 for every finite angle, up to rounding.
inline math::quaternion RotationZ(float angle) {
    return math::quaternion(0.0f, 0.0f, std::sin(angle * 0.5f), std::cos(angle * 0.5f));
}

inline models::AnimationTrack Track(std::int32_t target, std::vector<models::AnimationKey> keys) {
    models::AnimationTrack track;
    track.Target = target;
    // The keys are sized first because std::copy overwrites existing elements and does not grow
    // the container.
    track.Keys.resize(keys.size());
    std::copy(keys.begin(), keys.end(), track.Keys.begin());
    return track;
}

inline models::AnimationSet Set(const std::wstring& name, bool loop, std::vector<models::AnimationTrack> tracks) {
    models::AnimationSet set;
    set.Name = name;
    set.Loop = loop;
    set.Sets = std::move(tracks);
    // Worked out from the set's own tracks, so it has to come after they are moved in; before that
    // the set is still empty. ExpectSameModel compares this value as well.
    set.TrackTime = models::GetLongestTrackTime(set);
    return set;
}

// The test model with materials and textures, a mesh kept in system memory, two animation sets,
// a box, a path surface, a locator of no bone and a zone with a locator.
inline models::ModelPtr MakeRichModel() {
    // The lines below index into what the test model already holds: it must come with at least one
    // mesh, two subsets and one damage zone.
    models::ModelPtr model = modeltest::MakeTestModel(L"rich.mdl");
    model->Meshes[0].Location = 3;
    render::Material& first = model->Subsets[0].Material;
    first.Diffuse = render::ColorValue{0.5f, 0.25f, 1.0f, 1.0f};
    first.Specular = render::ColorValue{0.1f, 0.2f, 0.3f, 0.4f};
    first.Power = 8.0f;
    // Has to follow the color changes: ExpectSameModel compares the packed DiffuseARGB and
    // SpecularARGB besides the float colors.
    first.UpdatePackedColors();
    // One subset gets a material texture and the other a damage texture, under different names, so
    // a reader that swaps the two fields or the two subsets fails the comparison.
    model->Subsets[0].SetTexture(render::TexturePtr(new render::Texture(L"ModelTextures/rich.dds")));
    model->Subsets[1].SetDamageTexture(render::TexturePtr(new render::Texture(L"ModelTextures/rich_damage.dds")));
    model->Subsets[1].EffectClass = 1;
    // The two sets differ in name, loop flag, number of tracks, targets and key times, so data
    // read into the wrong set or track shows up as a mismatch.
    model->Animation.Tracks.push_back(Set(
        L"walk", true,
        {Track(1, {{0.0f, math::vec3(1, 0, 0), math::quaternion()}, {1.0f, math::vec3(1, 0.5f, 0), RotationZ(0.5f)}}),
         Track(2, {{0.5f, math::vec3(0, 0, 2), RotationZ(-0.25f)}})}));
    model->Animation.Tracks.push_back(
        Set(L"die", false, {Track(0, {{0.0f, math::vec3(0, 1, 0), math::quaternion()}, {2.0f, math::vec3(0, 0.2f, 0), RotationZ(1.5f)}})}));
    model->Box = math::box(math::vec3(0, 1, 0), math::vec3(2, 2, 2));
    // A vertex of this format is a bare position of three floats, so each row of corners is one
    // whole vertex. Three vertices and three indices make one triangle.
    model->PathSurface.Reset(geometry::FVF_XYZ, geometry::PrimitiveTriangleList, 3, 3);
    const float corners[3][3] = {{0, 2, 0}, {1, 2, 0}, {0, 2, 1}};
    for (const auto& corner : corners) model->PathSurface.Vertices.Append(corner);
    for (std::uint16_t i : {0, 1, 2}) model->PathSurface.Indices.PushBack(i);
    model->PathSurface.ResetSubset();
    models::Locator muzzle;
    muzzle.Name = L"muzzle";
    muzzle.Transform = modeltest::Translation(3, 0, 0);
    model->Locators.push_back(muzzle);
    model->DamageZones[0].Locator = 0;
    return model;
}

inline std::string TextureName(const render::TexturePtr& texture) {
    return modeltest::TextureName(texture);
}

// Walks both trees together, parent before children, and the order of the children counts. Two
// null bones are equal and end the walk; one null against a bone is a failure.
inline void ExpectSameBones(const models::Bone* a, const models::Bone* b) {
    ASSERT_EQ(a == nullptr, b == nullptr);
    if (!a) return;
    EXPECT_EQ(a->Name, b->Name);
    EXPECT_EQ(a->Id, b->Id);
    EXPECT_TRUE(a->DefTransform.Equals(b->DefTransform));
    EXPECT_EQ(a->Animated, b->Animated);
    // The loop below tests only the end of the first list, so equal sizes are what keeps the
    // second iterator in range.
    ASSERT_EQ(a->Childs.size(), b->Childs.size());
    for (auto i = a->Childs.begin(), j = b->Childs.begin(); i != a->Childs.end(); ++i, ++j) ExpectSameBones(*i, *j);
}

inline void ExpectSameGeometry(const geometry::Mesh& a, const geometry::Mesh& b) {
    EXPECT_EQ(a.Type, b.Type);
    EXPECT_EQ(a.Vertices.GetFVF(), b.Vertices.GetFVF());
    ASSERT_EQ(a.Vertices.GetCount(), b.Vertices.GetCount());
    // Both sizes must agree before memcmp, which would otherwise read past the shorter buffer.
    // Indices are two bytes each, hence the factor below: 3 indices compare 6 bytes.
    ASSERT_EQ(a.Vertices.GetByteSize(), b.Vertices.GetByteSize());
    EXPECT_EQ(std::memcmp(a.Vertices.GetData(), b.Vertices.GetData(), std::size_t(a.Vertices.GetByteSize())), 0);
    ASSERT_EQ(a.Indices.GetCount(), b.Indices.GetCount());
    EXPECT_EQ(std::memcmp(a.Indices.GetData(), b.Indices.GetData(), std::size_t(a.Indices.GetCount()) * 2), 0);
}

// Exact float equality without tolerance: a value that loses digits on its way through the text
// form fails here.
inline void ExpectSameBox(const math::box& a, const math::box& b) {
    EXPECT_EQ(a.Origin, b.Origin);
    EXPECT_EQ(a.Size, b.Size);
}

inline void ExpectSameColor(const render::ColorValue& a, const render::ColorValue& b) {
    EXPECT_EQ(a.R, b.R);
    EXPECT_EQ(a.G, b.G);
    EXPECT_EQ(a.B, b.B);
    EXPECT_EQ(a.A, b.A);
}

// Every stored field of `read` is that of `written`; read meshes have their render meshes.
inline void ExpectSameModel(const models::Model& written, const models::Model& read) {
    // An ASSERT that fails inside a helper returns from that helper alone, so the comparison goes
    // on here with the next field. The ASSERTs in this function itself do end it, before a loop
    // could index past the shorter list.
    ExpectSameBones(written.RootBone, read.RootBone);
    EXPECT_EQ(written.BoneCount, read.BoneCount);
    ASSERT_EQ(written.Frames.size(), read.Frames.size());
    for (std::size_t i = 0; i < written.Frames.size(); ++i) {
        const models::Frame &a = written.Frames[i], &b = read.Frames[i];
        EXPECT_EQ(a.FrameName, b.FrameName);
        EXPECT_EQ(a.BoneName, b.BoneName);
        EXPECT_EQ(a.BoneId, b.BoneId);
        EXPECT_EQ(a.BonePaletteId, b.BonePaletteId);
        EXPECT_EQ(a.DefFrameState.Damage, b.DefFrameState.Damage);
        EXPECT_EQ(a.DefFrameState.Visible, b.DefFrameState.Visible);
        ExpectSameBox(a.Box, b.Box);
    }
    ASSERT_EQ(written.Meshes.size(), read.Meshes.size());
    for (std::size_t i = 0; i < written.Meshes.size(); ++i) {
        ExpectSameGeometry(written.Meshes[i], read.Meshes[i]);
        EXPECT_EQ(written.Meshes[i].Location, read.Meshes[i].Location);
        modeltest::ExpectRenderMeshHolds(read.Meshes[i]);
    }
    ASSERT_EQ(written.Subsets.size(), read.Subsets.size());
    for (std::size_t i = 0; i < written.Subsets.size(); ++i) {
        const models::Subset &a = written.Subsets[i], &b = read.Subsets[i];
        const geometry::MeshSubset &ra = a.GeometryMeshSubset, &rb = b.GeometryMeshSubset;
        // The five numbers of the range are compared as one list, so a failure prints both ranges
        // in full.
        EXPECT_EQ(std::vector<int>({ra.Type, ra.StartIndex, ra.PrimitiveCount, ra.StartVertex, ra.VertexCount}),
                  std::vector<int>({rb.Type, rb.StartIndex, rb.PrimitiveCount, rb.StartVertex, rb.VertexCount}));
        EXPECT_EQ(a.MeshId, b.MeshId);
        ExpectSameColor(a.Material.Ambient, b.Material.Ambient);
        ExpectSameColor(a.Material.Diffuse, b.Material.Diffuse);
        ExpectSameColor(a.Material.Specular, b.Material.Specular);
        ExpectSameColor(a.Material.Emissive, b.Material.Emissive);
        EXPECT_EQ(a.Material.Power, b.Material.Power);
        EXPECT_EQ(a.Material.DiffuseARGB, b.Material.DiffuseARGB);
        EXPECT_EQ(a.Material.SpecularARGB, b.Material.SpecularARGB);
        // Textures are compared by name, so the two models need not share texture objects.
        EXPECT_EQ(TextureName(a.Material.Texture), TextureName(b.Material.Texture));
        EXPECT_EQ(TextureName(a.DamageTexture), TextureName(b.DamageTexture));
        EXPECT_EQ(a.StartFrame, b.StartFrame);
        EXPECT_EQ(a.FrameCount, b.FrameCount);
        EXPECT_EQ(a.BonePalette, b.BonePalette);
        EXPECT_EQ(a.EffectClass, b.EffectClass);
    }
    ASSERT_EQ(written.Groups.size(), read.Groups.size());
    for (std::size_t i = 0; i < written.Groups.size(); ++i) {
        EXPECT_EQ(written.Groups[i].Name, read.Groups[i].Name);
        EXPECT_EQ(written.Groups[i].SubFrames, read.Groups[i].SubFrames);
    }
    ASSERT_EQ(written.Locators.size(), read.Locators.size());
    for (std::size_t i = 0; i < written.Locators.size(); ++i) {
        const models::Locator &a = written.Locators[i], &b = read.Locators[i];
        EXPECT_EQ(a.Name, b.Name);
        EXPECT_TRUE(a.Transform.Equals(b.Transform));
        EXPECT_EQ(a.ParentBone, b.ParentBone);
        EXPECT_EQ(a.Type, b.Type);
        // Checked against a fixed value and not against a: what the written locator holds in
        // SourceName plays no part.
        EXPECT_EQ(b.SourceName, L"");
    }
    ASSERT_EQ(written.Animation.Tracks.size(), read.Animation.Tracks.size());
    for (std::size_t i = 0; i < written.Animation.Tracks.size(); ++i) {
        const models::AnimationSet &a = written.Animation.Tracks[i], &b = read.Animation.Tracks[i];
        EXPECT_EQ(a.Name, b.Name);
        EXPECT_EQ(a.Loop, b.Loop);
        EXPECT_EQ(a.TrackTime, b.TrackTime);
        ASSERT_EQ(a.Sets.size(), b.Sets.size());
        for (std::size_t t = 0; t < a.Sets.size(); ++t) {
            EXPECT_EQ(a.Sets[t].Target, b.Sets[t].Target);
            ASSERT_EQ(a.Sets[t].Keys.size(), b.Sets[t].Keys.size());
            // Keys are compared as raw bytes, so a difference in the last bit of a time, position
            // or rotation fails. The equal key counts asserted above keep memcmp inside both
            // arrays.
            EXPECT_EQ(std::memcmp(a.Sets[t].Keys.data(), b.Sets[t].Keys.data(),
                                  a.Sets[t].Keys.size() * sizeof(models::AnimationKey)),
                      0);
        }
    }
    ExpectSameBox(written.Box, read.Box);
    // Just the geometry is compared; unlike the meshes above, the path surface is not asked for a
    // render mesh.
    ExpectSameGeometry(written.PathSurface, read.PathSurface);
    ASSERT_EQ(written.DamageZones.size(), read.DamageZones.size());
    for (std::size_t i = 0; i < written.DamageZones.size(); ++i) {
        EXPECT_EQ(written.DamageZones[i].Name, read.DamageZones[i].Name);
        ExpectSameBox(written.DamageZones[i].Box, read.DamageZones[i].Box);
        EXPECT_EQ(written.DamageZones[i].Locator, read.DamageZones[i].Locator);
    }
}

// A model file in memory with a root of the given layout version, and the legacy texture list
// when one is given.
template <class OArchive>
std::string Write(const models::Model& model, std::uint8_t version = models::kModelFileVersion,
                  const std::vector<std::wstring>* textures = nullptr) {
    std::ostringstream out;
    {
        // The archive lives in its own block because its destructor finishes the output; the XML
        // archive writes its closing tag there. Taking out.str() while it is still alive would
        // give a truncated file.
        OArchive archive(out);
        archive << boost::serialization::make_nvp("Version", version);
        archive << boost::serialization::make_nvp("Model", model);
        // A null pointer leaves the element out altogether, while a pointer to an empty vector
        // still writes a list of no items. It comes after the model, and a reader has to take the
        // parts in this same order.
        if (textures) archive << boost::serialization::make_nvp("Textures", *textures);
    }
    return out.str();
}

// The stream is declared before the archive, which holds a reference to it. Nothing is caught
// here, so an exception from opening the archive or from ReadModelFile reaches the calling test.
// The path does not name a file to open: the content comes from bytes.
template <class IArchive>
void Read(models::Model& model, const std::string& bytes, const std::wstring& path = L"Models/units/test.mdl") {
    std::istringstream in(bytes);
    IArchive archive(in);
    models::ReadModelFile(model, path, archive);
}

using XmlOut = boost::archive::xml_oarchive;
using XmlIn = boost::archive::xml_iarchive;
using BinaryOut = boost::archive::binary_oarchive;
using BinaryIn = poly::CheckedBinaryIArchive;

}  // namespace modelfiles
