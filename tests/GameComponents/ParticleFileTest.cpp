// Particle files: every emitter version from 0 to 6 and both system versions, written by a
// test-only writer per version that follows the documented member table, load into one
// in-memory form; the game's writer writes version 6 (pinned by a golden file); damaged files
// fail with an exception and never crash.

#include <gtest/gtest.h>

#include <boost/archive/binary_oarchive.hpp>
#include <boost/mpl/int.hpp>
#include <boost/serialization/vector.hpp>
#include <boost/serialization/version.hpp>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "BaseComponents/math/BasicFuncSerialization.h"
#include "BaseComponents/math/Constants.h"
#include "BaseComponents/math/MathSerialization.h"
#include "Engine/CountedSerialization.h"
#include "ParticleTestSupport.h"

namespace {

using boost::serialization::make_nvp;
using math::color4;

// An emitter as the files hold it: angles of the emission cone in degrees.
struct EmitterRecord {
    std::wstring Name = L"Old";
    std::int32_t Type = 1, Form = 3;
    std::wstring Texture = L"Textures/Particles/none.dds";
    std::int32_t Technique = 1;
    float Size = 1.25f;
    math::vec3 Center{1, 2, 3}, Orientation{0, 0, 1}, Direction{1, 0, 0}, Force{9, 9, 9};
    std::int32_t MaxParticles = 300;
    float Life = 2.0f, EmitStart = 0.5f;
    bool Loop = false;
    float EmitSpeed = 7.0f, EmitSpreadDegrees = 45.0f, EmitDeviationDegrees = 0.0f;
    float ParticleLife = 3.0f, ParticleSpeed = 4.0f, ParticleMass = 2.5f, ParticleSize = 1.5f;
    math::LinearFunc<float> SizeFunc{1.0f, 2.0f};
    math::LinearFunc<color4> ColorFunc{color4(1, 0.5f, 0.25f, 1), color4(0, 0, 0, 0)};
    math::LinearFunc<float> EmitFunc{1.0f, 0.5f};
    float GravityInfluence = 0.3f, Deceleration = 2.0f;
    float StartAngle = 0.1f, StartAngleSpread = 0.2f, RotateSpeed = 0.3f, RotateSpeedSpread = 0.4f;
    bool RandomDirection = false;
    float ParticleSpeedSpread = 0.5f, ParticleSizeSpread = 0.6f, ParticleLifeSpread = 0.7f, ParticleMassSpread = 0.8f;
    std::int32_t TextureType = 1, ImageId = 2;
    bool Horizontal = true;
    std::int32_t PlaneType = 2;
    bool FixedImage = false;
    math::LinearFunc<float> ImageFunc{0.0f, 1.0f};
};

// V selects the members and is also the class version written to the archive, through the version
// specialization below. One template thus stands for all the emitter versions.
template <int V>
struct OldEmitter : common::basic_counted {
    EmitterRecord r;

    // The version argument is ignored since V is known at compile time. Binary archives do not
    // store the names, so the order and types of these lines are the format: moving one line
    // shifts everything after it.
    template <class Archive>
    void serialize(Archive& ar, unsigned int) {
        const auto bare = [&](const char* name, math::vec3& v) {
            // The wrapper is a named local because make_nvp takes its value by non-const reference
            // and would not accept a temporary.
            math::BareValue<math::vec3> b(v);
            ar& make_nvp(name, b);
        };
        ar& make_nvp("Name", r.Name);
        ar& make_nvp("Type", r.Type);
        ar& make_nvp("Form", r.Form);
        ar& make_nvp("Texture", r.Texture);
        ar& make_nvp("Technique", r.Technique);
        ar& make_nvp("Size", r.Size);
        bare("Center", r.Center);
        bare("Orientation", r.Orientation);
        bare("Direction", r.Direction);
        if (V == 0) bare("Force", r.Force);
        ar& make_nvp("MaxParticles", r.MaxParticles);
        ar& make_nvp("Life", r.Life);
        ar& make_nvp("EmitStart", r.EmitStart);
        ar& make_nvp("Loop", r.Loop);
        ar& make_nvp("EmitSpeed", r.EmitSpeed);
        ar& make_nvp("EmitSpread", r.EmitSpreadDegrees);
        ar& make_nvp("EmitDeviation", r.EmitDeviationDegrees);
        ar& make_nvp("ParticleLife", r.ParticleLife);
        ar& make_nvp("ParticleSpeed", r.ParticleSpeed);
        // Version 1 alone has no mass: version 0 holds it and version 2 holds it again, so the
        // test is for inequality and not for a minimum.
        if (V != 1) ar& make_nvp("ParticleMass", r.ParticleMass);
        ar& make_nvp("ParticleSize", r.ParticleSize);
        ar& make_nvp("SizeFunc", r.SizeFunc);
        ar& make_nvp("ColorFunc", r.ColorFunc);
        ar& make_nvp("EmitFunc", r.EmitFunc);
        if (V >= 1) {
            ar& make_nvp("GravityInfluence", r.GravityInfluence);
            ar& make_nvp("Deceleration", r.Deceleration);
        }
        if (V >= 3) {
            ar& make_nvp("StartAngle", r.StartAngle);
            ar& make_nvp("StartAngleSpread", r.StartAngleSpread);
            ar& make_nvp("RotateSpeed", r.RotateSpeed);
            ar& make_nvp("RotateSpeedSpread", r.RotateSpeedSpread);
            ar& make_nvp("RandomDirection", r.RandomDirection);
            ar& make_nvp("ParticleSpeedSpread", r.ParticleSpeedSpread);
            ar& make_nvp("ParticleSizeSpread", r.ParticleSizeSpread);
            ar& make_nvp("ParticleLifeSpread", r.ParticleLifeSpread);
            ar& make_nvp("ParticleMassSpread", r.ParticleMassSpread);
            ar& make_nvp("TextureType", r.TextureType);
            ar& make_nvp("ImageId", r.ImageId);
        }
        // Versions 4 and 5 hold a flag in the place where version 6 holds the plane type, so a
        // file has one or the other but not both.
        if (V == 4 || V == 5) ar& make_nvp("Horizontal", r.Horizontal);
        if (V >= 6) ar& make_nvp("PlaneType", r.PlaneType);
        if (V >= 5) {
            ar& make_nvp("FixedImage", r.FixedImage);
            ar& make_nvp("ImageFunc", r.ImageFunc);
        }
    }
};

// Version 1 systems hold counted pointers, version 0 raw ones.
template <int SV, int EV>
struct OldSystem {
    std::vector<boost::intrusive_ptr<OldEmitter<EV>>> Emitters;
    float TimeScale = 1.5f;

    template <class Archive>
    void serialize(Archive& ar, unsigned int) {
        if constexpr (SV >= 1) {
            ar& make_nvp("Emitters", Emitters);
        } else {
            std::vector<OldEmitter<EV>*> raw;
            // raw only borrows the pointers while writing; the emitters stay owned by the counted
            // pointers in Emitters.
            for (const auto& e : Emitters) raw.push_back(e.get());
            ar& make_nvp("Emitters", raw);
        }
        ar& make_nvp("TimeScale", TimeScale);
    }
};

}  // namespace

namespace boost::serialization {
// Written out as partial specializations because BOOST_CLASS_VERSION takes one concrete type, not
// a template. They have to stand before the first use of an archive with these types, or the
// default version 0 would be used.
template <int V>
struct version<OldEmitter<V>> {
    using tag = mpl::integral_c_tag;
    using type = mpl::int_<V>;
    static constexpr int value = V;
};
template <int SV, int EV>
struct version<OldSystem<SV, EV>> {
    using tag = mpl::integral_c_tag;
    using type = mpl::int_<SV>;
    static constexpr int value = SV;
};
}  // namespace boost::serialization

namespace {

using namespace particletest;

// The records are taken by value, so they can be moved into the emitters and a caller may pass the
// same record to several versions.
template <int SV, int EV>
std::string Write(std::vector<EmitterRecord> records, float timeScale = 1.5f) {
    OldSystem<SV, EV> system;
    system.TimeScale = timeScale;
    for (EmitterRecord& r : records) {
        boost::intrusive_ptr<OldEmitter<EV>> e(new OldEmitter<EV>());
        e->r = std::move(r);
        system.Emitters.push_back(e);
    }
    std::ostringstream out;
    {
        // The inner scope ends the archive before the stream is read, since its destructor may
        // still flush output.
        boost::archive::binary_oarchive archive(out);
        // Boost checks at compile time that tracked objects are saved through const, hence the
        // reference.
        const OldSystem<SV, EV>& saved = system;
        archive << make_nvp("ParticleSystem", saved);
    }
    return out.str();
}

// The same name for the game's own writer, so that a test can compare its bytes directly with
// those of the writer above.
std::string Write(const partsys::ParticleSystem& system) {
    std::ostringstream out;
    partsys::WriteParticleSystem(out, system);
    return out.str();
}

class ParticleFileTest : public ParticleFixture {
protected:
    // Goes through a real file in the test directory and the constructor that takes a name, as
    // opposed to ReadParticleSystem on a stream. The name is widened character by character, so it
    // has to be plain ASCII.
    partsys::ParticleSystemPtr Load(const std::string& bytes, const std::string& name = "test.psy") {
        dir.Write("Particles/" + name, bytes);
        return partsys::ParticleSystemPtr(new partsys::ParticleSystem(std::wstring(name.begin(), name.end())));
    }
};

TEST_F(ParticleFileTest, EveryVersionLoadsWhatItHoldsAndKeepsTheDefaultsOfWhatItLacks) {
    const EmitterRecord r;
    struct Loaded {
        int version;
        partsys::ParticleSystemPtr system;
    };
    const Loaded loaded[] = {{0, Load(Write<0, 0>({r}))}, {1, Load(Write<1, 1>({r}))}, {2, Load(Write<1, 2>({r}))},
                             {3, Load(Write<1, 3>({r}))}, {4, Load(Write<1, 4>({r}))}, {5, Load(Write<1, 5>({r}))},
                             {6, Load(Write<1, 6>({r}))}};
    const partsys::Emitter defaults;
    for (const Loaded& l : loaded) {
        SCOPED_TRACE(l.version);
        const int v = l.version;
        ASSERT_EQ(l.system->Emitters.size(), 1u);
        const partsys::Emitter& e = *l.system->Emitters[0];
        EXPECT_EQ(e.GetOwner(), l.system.get());
        EXPECT_EQ(l.system->TimeScale, 1.5f);
        // The transform is not among the stored members, so a loaded system starts without one.
        EXPECT_TRUE(l.system->Transform.Equals(math::mat4x4::Identity));
        EXPECT_EQ(e.Name, L"Old");
        EXPECT_EQ(e.Type, 1);
        EXPECT_EQ(e.Form, 3);
        EXPECT_EQ(e.TextureName, r.Texture);
        EXPECT_EQ(e.Technique, 1);
        EXPECT_TRUE(e.Center == r.Center);
        EXPECT_TRUE(e.Direction == r.Direction);
        EXPECT_EQ(e.MaxParticles, 300);
        EXPECT_EQ(e.EmitStart, 0.5f);
        EXPECT_FALSE(e.Loop);
        EXPECT_EQ(e.EmitSpread, 0.78539819f);  // 45 degrees
        EXPECT_EQ(e.ParticleSpeed, 4.0f);
        // Version 1 has no mass to read and gets 1. Version 0, although older, does store one.
        EXPECT_EQ(e.ParticleMass, v == 1 ? 1.0f : 2.5f);
        // Before version 3 the stored size is doubled on loading: 1.5 becomes 3.
        EXPECT_EQ(e.ParticleSize, v < 3 ? 3.0f : 1.5f);
        EXPECT_EQ(e.SizeFunc.Nodes[1].Value, 2.0f);
        EXPECT_TRUE(e.ColorFunc.Nodes[0].Value == color4(1, 0.5f, 0.25f, 1));
        EXPECT_EQ(e.EmitFunc.Nodes[1].Value, 0.5f);
        EXPECT_EQ(e.GravityInfluence, v >= 1 ? 0.3f : defaults.GravityInfluence);
        EXPECT_EQ(e.Deceleration, v >= 1 ? 2.0f : defaults.Deceleration);
        EXPECT_EQ(e.RotateSpeed, v >= 3 ? 0.3f : 0.0f);
        EXPECT_EQ(e.ParticleMassSpread, v >= 3 ? 0.8f : 0.0f);
        // The record holds false, which is read from version 3 on. Older files lack the member and
        // come out as true.
        EXPECT_EQ(e.RandomDirection, v < 3);
        EXPECT_EQ(e.TextureType, v >= 3 ? 1 : 0);
        EXPECT_EQ(e.ImageId, v >= 3 ? 2 : 0);
        // Version 6 reads the 2 directly, versions 4 and 5 turn the Horizontal flag into 1, and
        // older files get 0.
        EXPECT_EQ(e.PlaneType, v >= 6 ? 2 : v >= 4 ? 1 : 0);
        EXPECT_EQ(e.FixedImage, v < 5);
        EXPECT_EQ(e.ImageFunc.Nodes[1].Value, v >= 5 ? 1.0f : 0.0f);
        // The axes follow the stored Orientation (the Y axis turned onto Z) and Direction.
        EXPECT_NEAR(math::Dot(e.GetOrientationRight(), r.Orientation), 0.0f, 1e-6f);
        EXPECT_NEAR(math::Dot(e.GetOrientationForward(), r.Orientation), 0.0f, 1e-6f);
        EXPECT_NEAR(math::Dot(e.GetDirectionForward(), r.Direction), 0.0f, 1e-6f);
        ASSERT_TRUE(e.GetTexture());
        EXPECT_EQ(e.GetTexture()->Data->GetName(), r.Texture);
    }
}

TEST_F(ParticleFileTest, AVersion4FileIsWrittenAgainAsVersion6) {
    EmitterRecord r;
    partsys::ParticleSystemPtr old = Load(Write<1, 4>({r}));
    // What a version 6 file of the same emitter holds: the converted plane type and the
    // defaults of the members version 4 lacks.
    r.PlaneType = 1;
    r.FixedImage = true;
    r.ImageFunc = math::LinearFunc<float>(0.0f, 0.0f);
    // Comparing whole files also covers members no other check names. It needs the 45 degrees to
    // survive the way to radians and back exactly.
    EXPECT_EQ(Write(*old), (Write<1, 6>({r})));
}

TEST_F(ParticleFileTest, AVersion0SystemOfRawPointersLoadsLikeVersion1) {
    EmitterRecord a, b;
    b.Name = L"Second";
    const partsys::ParticleSystemPtr raw = Load(Write<0, 6>({a, b}));
    const partsys::ParticleSystemPtr counted = Load(Write<1, 6>({a, b}));
    ASSERT_EQ(raw->Emitters.size(), 2u);
    EXPECT_EQ(raw->Emitters[1]->Name, L"Second");
    // The system's list must be the only owner after the raw pointers are taken over. A count of 2
    // would mean the emitter is not freed with its system.
    EXPECT_EQ(raw->Emitters[1]->RefCount(), 1);
    // Both are written by the same writer, so any difference must come from how they were loaded.
    EXPECT_EQ(Write(*raw), Write(*counted));
}

TEST_F(ParticleFileTest, TheGameWritesTheGoldenFile) {
    EmitterRecord a, b;
    b.Name = L"Second";
    b.Technique = 0;
    // The second emitter differs in name, technique and number of colour nodes, so the golden file
    // also covers a curve longer than two nodes.
    b.ColorFunc.Nodes.push_back({0.5f, color4(0.5f, 0.5f, 0.5f, 0.5f)});
    const std::string written = Write(*Load(Write<1, 6>({a, b}), "golden.psy"));
    const std::string path = std::string(VHT_TEST_DATA_DIR) + "/particles/golden.psy";
    // With the variable set the file is rewritten first and the check below compares it with
    // itself, so only a run without it tests anything. The temporary stream closes at the end of
    // the statement, before the file is read back.
    if (std::getenv("VHT_UPDATE_GOLDEN") != nullptr) std::ofstream(path, std::ios::binary) << written;
    EXPECT_EQ(written, testsupport::ReadFileBytes(path));
}

TEST_F(ParticleFileTest, BadSettingsFailTheLoad) {
    // Each case spoils one member of an otherwise good record, so the failure can only come from
    // that member.
    struct BadCase {
        const char* name;
        void (*spoil)(EmitterRecord&);
    };
    const BadCase cases[] = {
        {"technique 2", [](EmitterRecord& r) { r.Technique = 2; }},
        {"technique -1", [](EmitterRecord& r) { r.Technique = -1; }},
        {"65537 particles", [](EmitterRecord& r) { r.MaxParticles = 65537; }},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.name);
        EmitterRecord r;
        c.spoil(r);
        EXPECT_THROW(Load(Write<1, 6>({r})), common::failure);
    }
    EmitterRecord r;
    // The largest count still accepted, one below the refused case above. A negative count is not
    // refused but raised to 0.
    r.MaxParticles = 65536;
    EXPECT_EQ(Load(Write<1, 6>({r}))->Emitters[0]->MaxParticles, 65536);
    r.MaxParticles = -5;
    EXPECT_EQ(Load(Write<1, 6>({r}))->Emitters[0]->MaxParticles, 0);
}

TEST_F(ParticleFileTest, NewerVersionsAndMissingFilesAreRefused) {
    // The library itself would read them as the current version.
    EXPECT_THROW(Load(Write<1, 7>({EmitterRecord()})), common::failure);
    EXPECT_THROW(Load(Write<2, 6>({EmitterRecord()})), common::failure);
    EXPECT_THROW(partsys::ParticleSystem(L"absent.psy"), common::io_error);
    EXPECT_THROW(Load("not an archive at all"), common::failure);
}

TEST_F(ParticleFileTest, TruncatedAndDamagedFilesThrowAndNeverCrash) {
    EmitterRecord a, b;
    b.Name = L"Second";
    const std::string good = Write<1, 6>({a, b});
    // Reads straight from memory, since the loops below load the data several times for every byte
    // of it.
    const auto read = [](const std::string& bytes) {
        std::istringstream in(bytes);
        partsys::ParticleSystem system;
        partsys::ReadParticleSystem(in, system);
    };
    // Without this check a reader that refused everything would pass the truncation loop.
    ASSERT_NO_THROW(read(good));
    // The archive's own header (signature, library version, type sizes) is the archive
    // layer's to check; what follows it is the particle file's.
    const std::size_t header = 8 + 22 + 2 + 5;
    for (std::size_t length = header; length < good.size(); ++length) {
        // Even a file short of its last byte has to throw. A reader that filled in defaults for a
        // missing tail would fail here.
        EXPECT_ANY_THROW(read(good.substr(0, length))) << length;
    }
    // Every byte spoilt in turn: the load either fails with an exception or gives a system.
    for (std::size_t at = header; at < good.size(); ++at) {
        // In the top byte of a count 0x7F gives a huge positive number and 0xFF a negative one if
        // it is signed, while 0x00 clears whatever was there.
        for (unsigned char value : {0x00, 0x7F, 0xFF}) {
            std::string bad = good;
            bad[at] = static_cast<char>(value);
            // Neither outcome is asserted, because a spoilt float or letter can still be a valid
            // file and some bytes already hold the value. Anything thrown that is not a
            // std::exception still fails the test.
            try {
                read(bad);
            } catch (const std::exception&) {
            }
        }
    }
}

}  // namespace
