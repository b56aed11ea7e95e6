// The particle files: binary archives whose root item "ParticleSystem" is the system itself,
// holding its emitters through counted pointers (raw pointers in version 0 systems). Emitters
// are written at version 6 and read from every version since 0; members an older version lacks
// keep the constructor's defaults.

#include <boost/archive/binary_oarchive.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/split_member.hpp>
#include <boost/serialization/vector.hpp>
#include <boost/serialization/version.hpp>

#include <algorithm>
#include <istream>
#include <ostream>

#include "BaseComponents/AngleSerialization.h"
#include "BaseComponents/CheckedVector.h"
#include "BaseComponents/Exception.h"
#include "BaseComponents/RecordVersion.h"
#include "BaseComponents/math/BasicFuncSerialization.h"
#include "BaseComponents/math/MathSerialization.h"
#include "BaseComponents/poly/ArchiveFailure.h"
#include "BaseComponents/poly/ArchiveFile.h"
#include "BaseComponents/poly/CheckedBinaryIArchive.h"
#include "Engine/CountedSerialization.h"
#include "GameComponents/partsys/PartTechnique.h"
#include "GameComponents/partsys/ParticleSystem.h"

// New files carry these numbers, and serialize is given the number found in the file. A new member
// needs a higher number and a branch on it, or older files would be read out of step.
BOOST_CLASS_VERSION(partsys::ParticleSystem, 1)
BOOST_CLASS_VERSION(partsys::Emitter, 6)
RENDER_COUNTED_LOAD_CONSTRUCT(partsys::Emitter)

namespace partsys {
namespace {

using boost::serialization::make_nvp;

// Far more than any effect has; the count is refused before anything is read.
constexpr std::size_t kMaxEmitters = 1024;

template <class Archive>
void Vector(Archive& ar, const char* name, math::vec3& v) {
    math::BareValue<math::vec3> bare(v);
    ar& make_nvp(name, bare);
}

// The constexpr branch keeps each helper from being compiled for an archive of the wrong
// direction.
template <class Archive>
void Angle(Archive& ar, const char* name, float& radians) {
    if constexpr (Archive::is_loading::value) {
        common::LoadAngleInDegreesBinary(ar, name, radians);
    } else {
        common::SaveAngleInDegreesBinary(ar, name, radians);
    }
}

// Version 0 systems hold raw pointers. The archive leaves what it made to nobody when a load
// fails, and the counted references take the emitters only once every one is read.
template <class Archive>
void LoadRawEmitters(Archive& ar, std::vector<EmitterPtr>& emitters) {
    // Notes the position in the pending list, so that a failure deletes only the emitters made
    // after this point.
    const std::size_t mark = render::PendingCountedLoads::Mark();
    std::vector<Emitter*> raw;
    try {
        common::CheckedVector<Emitter*> items(raw, kMaxEmitters, L"a particle system");
        ar >> make_nvp("Emitters", items);
    } catch (...) {
        render::PendingCountedLoads::DeleteSince(mark);
        throw;
    }
    // Reached only after a complete read, so a failed load leaves the earlier list as it was.
    emitters.clear();
    for (Emitter* emitter : raw) {
        // The counted pointer takes the emitter first, and then its pending entry is settled, so
        // that a later cleanup does not delete it a second time. A null pointer passes through
        // here and is refused by ParticleSystem::serialize.
        emitters.push_back(EmitterPtr(emitter));
        render::PendingCountedLoads::Adopted(emitter);
    }
}

}  // namespace

// One body serves both directions, which keeps reading and writing in the same order. A binary
// archive stores no member names, so the order of these statements is the file format: moving one
// breaks existing files. When saving, the version is 6, and the branches for older versions do not
// run.
template <class Archive>
void Emitter::serialize(Archive& ar, unsigned int version) {
    constexpr bool loading = Archive::is_loading::value;
    if (loading) {
        common::CheckRecordVersion<Emitter>(version, L"particle emitter");
    }
    ar& make_nvp("Name", Name);
    ar& make_nvp("Type", Type);
    ar& make_nvp("Form", Form);
    ar& make_nvp("Texture", TextureName);
    ar& make_nvp("Technique", Technique);
    // Refused here, where the emitter can be named; otherwise GetPartTechnique would throw for it
    // only when its row is looked up.
    if (loading && (Technique < 0 || Technique >= kPartTechniqueCount)) {
        throw common::failure(L"Particle emitter %s: technique %d is none of the %d") % Name % Technique %
            kPartTechniqueCount;
    }
    ar& make_nvp("Size", Size);
    Vector(ar, "Center", Center);
    Vector(ar, "Orientation", Orientation);
    Vector(ar, "Direction", Direction);
    if (version == 0) {
        // Version 0 files still hold this vector, and it must be read so that MaxParticles starts
        // at the right byte.
        math::vec3 force;  // no longer used
        Vector(ar, "Force", force);
    }
    ar& make_nvp("MaxParticles", MaxParticles);
    if (loading) {
        // Exactly kMaxParticles passes and more is an error, while a negative count such as -5
        // becomes 0.
        if (MaxParticles > kMaxParticles) {
            throw common::failure(L"Particle emitter %s: %d particles, more than %d") % Name % MaxParticles %
                kMaxParticles;
        }
        MaxParticles = std::max(MaxParticles, 0);
    }
    ar& make_nvp("Life", Life);
    ar& make_nvp("EmitStart", EmitStart);
    ar& make_nvp("Loop", Loop);
    ar& make_nvp("EmitSpeed", EmitSpeed);
    Angle(ar, "EmitSpread", EmitSpread);
    Angle(ar, "EmitDeviation", EmitDeviation);
    ar& make_nvp("ParticleLife", ParticleLife);
    ar& make_nvp("ParticleSpeed", ParticleSpeed);
    // Versions 0 and 2 onwards hold the mass and only version 1 lacks it, so the test is not a
    // plain minimum.
    if (version != 1) {
        ar& make_nvp("ParticleMass", ParticleMass);
    } else {
        ParticleMass = 1.0f;
    }
    ar& make_nvp("ParticleSize", ParticleSize);
    if (loading && version < 3) {
        // A 0.5 in a version 2 file becomes 1.0. ParticleSizeSpread needs no such step, because
        // files hold it only from version 3 on.
        ParticleSize *= 2.0f;  // the older files hold half sizes
    }
    ar& make_nvp("SizeFunc", SizeFunc);
    ar& make_nvp("ColorFunc", ColorFunc);
    ar& make_nvp("EmitFunc", EmitFunc);
    if (version >= 1) {
        ar& make_nvp("GravityInfluence", GravityInfluence);
        ar& make_nvp("Deceleration", Deceleration);
    }
    if (version >= 3) {
        ar& make_nvp("StartAngle", StartAngle);
        ar& make_nvp("StartAngleSpread", StartAngleSpread);
        ar& make_nvp("RotateSpeed", RotateSpeed);
        ar& make_nvp("RotateSpeedSpread", RotateSpeedSpread);
        ar& make_nvp("RandomDirection", RandomDirection);
        ar& make_nvp("ParticleSpeedSpread", ParticleSpeedSpread);
        ar& make_nvp("ParticleSizeSpread", ParticleSizeSpread);
        ar& make_nvp("ParticleLifeSpread", ParticleLifeSpread);
        ar& make_nvp("ParticleMassSpread", ParticleMassSpread);
        ar& make_nvp("TextureType", TextureType);
        ar& make_nvp("ImageId", ImageId);
    }
    if (version == 4 || version == 5) {
        // These two versions hold a flag in place of the plane type: true gives Horizontal, false
        // gives Billboard, and Vertical cannot come from them.
        bool horizontal = PlaneType == Horizontal;
        ar& make_nvp("Horizontal", horizontal);
        PlaneType = horizontal ? Horizontal : Billboard;
    }
    if (version >= 6) {
        ar& make_nvp("PlaneType", PlaneType);
    }
    // Tested after version 6 because the file order counts, not the version order: the image
    // members follow the Horizontal flag in version 5 and PlaneType in version 6.
    if (version >= 5) {
        ar& make_nvp("FixedImage", FixedImage);
        ar& make_nvp("ImageFunc", ImageFunc);
    }
    if (loading) {
        // Neither the texture nor the axes are read from the file. They are made last, when the
        // name and the vectors they may need are in place.
        m_texture = render::TexturePtr(new render::Texture(TextureName));
        UpdateAxes();
    }
}

template <class Archive>
void ParticleSystem::serialize(Archive& ar, unsigned int version) {
    // Must be constexpr: the input operators below do not exist on an output archive, and the
    // output ones do not exist on an input archive.
    if constexpr (Archive::is_loading::value) {
        common::CheckRecordVersion<ParticleSystem>(version, L"particle system");
        if (version >= 1) {
            common::CheckedVector<EmitterPtr> items(Emitters, kMaxEmitters, L"a particle system");
            ar >> make_nvp("Emitters", items);
        } else {
            LoadRawEmitters(ar, Emitters);
        }
        // Both ways of loading end in this check. Start, Stop and the copy constructor call
        // through each pointer without a test, so a null must not get past here.
        for (const EmitterPtr& emitter : Emitters) {
            if (!emitter) {
                throw common::failure(L"A particle system holds a null emitter");
            }
            emitter->SetOwner(this);
        }
        // Transform is not part of the file; a load leaves it as it was.
        ar >> make_nvp("TimeScale", TimeScale);
    } else {
        ar << make_nvp("Emitters", Emitters);
        ar << make_nvp("TimeScale", TimeScale);
    }
}

// The template bodies are visible only in this file, so each archive type used elsewhere needs its
// instantiation here, or the program does not link.
template void Emitter::serialize(boost::archive::binary_oarchive&, unsigned int);
template void Emitter::serialize(poly::CheckedBinaryIArchive&, unsigned int);
template void ParticleSystem::serialize(boost::archive::binary_oarchive&, unsigned int);
template void ParticleSystem::serialize(poly::CheckedBinaryIArchive&, unsigned int);

void ParticleSystem::Load(const std::wstring& name) {
    const std::wstring path = L"Particles/" + name;
    // Opening and reading both happen inside the lambda, so errors from either arise within the
    // wrapper, which is also given the file path.
    poly::ReadMalformedAsFailure(L"Particle system", poly::GetVFS().GetFilePath(path), [&] {
        poly::BinaryIArchiveFile file(path, poly::GetVFS());
        file.archive >> make_nvp("ParticleSystem", *this);
    });
}

void ReadParticleSystem(std::istream& in, ParticleSystem& system) {
    // Unlike Load, this has no wrapper around it: exceptions of the archive reach the caller as
    // they are.
    poly::CheckedBinaryIArchive archive(in);
    archive >> make_nvp("ParticleSystem", system);
}

void WriteParticleSystem(std::ostream& out, const ParticleSystem& system) {
    boost::archive::binary_oarchive archive(out);
    // Writes the system at version 1 with its emitters at version 6, the newest forms that the two
    // readers above accept.
    archive << make_nvp("ParticleSystem", system);
}

}  // namespace partsys
