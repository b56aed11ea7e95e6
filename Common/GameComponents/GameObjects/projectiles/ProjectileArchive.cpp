// The records of the projectiles, detonations and effects, for the archives the game reads and
// writes objects with. Each family's state and save record hold their layer's under its item.

#include "BaseComponents/poly/BinaryOArchive.h"
#include "GameComponents/GameObjects/projectiles/ProjectileArchive.h"

namespace objects {

using boost::serialization::base_object;
using boost::serialization::make_nvp;

// The projectiles' states hold the layer from version 1 and, from version 2, the flight's
// "Velocity".
constexpr FamilyStateRule ProjectileStateRule{2, 1};

// Shared body of the three projectile states, which differ only in type and record name. State
// needs a Velocity member and the ShellObjectState layer.
template <class Archive, class State>
void SerializeProjectileState(Archive& archive, State& state, const unsigned int version, const wchar_t* record) {
    SerializeFamilyState<ShellObjectState, ProjectileStateRule>(archive, state, version, record);
    if (version >= 2) {
        // The item is read even when its value is dropped below; left unread, it would put the
        // items after it out of step.
        archive& make_nvp("Velocity", state.Velocity);
        // Outside a saved game a projectile is its placement alone, as the older records held it.
        if (Archive::is_loading::value && !GameObject::Resuming) {
            // A zero velocity makes ShellObject::Live return before it moves anything, so a
            // projectile loaded this way stays where it was placed.
            state.Velocity = math::vec3();
        }
    }
}

template <class Archive>
void serialize(Archive& archive, ShellState& state, const unsigned int version) {
    SerializeProjectileState(archive, state, version, L"ShellState");
}

template <class Archive>
void serialize(Archive& archive, TracerState& state, const unsigned int version) {
    SerializeProjectileState(archive, state, version, L"TracerState");
}

template <class Archive>
void serialize(Archive& archive, TorpedoState& state, const unsigned int version) {
    SerializeProjectileState(archive, state, version, L"TorpedoState");
}

// DetonationState and EffectState add no fields of their own, so the shared layer is the whole
// record. A new field in either needs its own item here and a raised class version.
template <class Archive>
void serialize(Archive& archive, DetonationState& state, const unsigned int version) {
    SerializeFamilyState<GameObjectState, GameObjectStateRule>(archive, state, version, L"DetonationState");
}

template <class Archive>
void serialize(Archive& archive, EffectState& state, const unsigned int version) {
    SerializeFamilyState<GameObjectState, GameObjectStateRule>(archive, state, version, L"EffectState");
}

// The save records follow one pattern: the projectiles' hold the ShellObjectSaveState layer, the
// detonation's and effect's the plain GameObjectSaveState. The string only names the record.
template <class Archive>
void serialize(Archive& archive, ShellSaveState& save, const unsigned int version) {
    SerializeFamilySave<ShellObjectSaveState>(archive, save, version, L"ShellSave");
}

template <class Archive>
void serialize(Archive& archive, TracerSaveState& save, const unsigned int version) {
    SerializeFamilySave<ShellObjectSaveState>(archive, save, version, L"TracerSave");
}

template <class Archive>
void serialize(Archive& archive, TorpedoSaveState& save, const unsigned int version) {
    SerializeFamilySave<ShellObjectSaveState>(archive, save, version, L"TorpedoSave");
}

template <class Archive>
void serialize(Archive& archive, DetonationSaveState& save, const unsigned int version) {
    SerializeFamilySave<GameObjectSaveState>(archive, save, version, L"DetonationSave");
}

template <class Archive>
void serialize(Archive& archive, EffectSaveState& save, const unsigned int version) {
    SerializeFamilySave<GameObjectSaveState>(archive, save, version, L"EffectSave");
}

// Writes or reads the launch values that ShellObject::Live computes the curve from. The version is
// that of the calling class's own record, so Shell, Tracer and Torpedo have to change together
// when an item is added. A version 0 record has none of these items, and the members stay as they
// were.
template <class Archive>
void ShellObject::SerializeFlight(Archive& archive, unsigned int version) {
    if (version < 1) {
        return;
    }
    // Outside a saved game a projectile is its placement alone, as the older records held it.
    const bool kept = !Archive::is_loading::value || Resuming;
    // The copies serve both directions. When writing, they carry the members' values out; when
    // reading, they take the items in, so the archive moves past them even if the values are not
    // wanted.
    std::int32_t launchEpoch = LaunchEpoch;
    math::vec3 startPoint = StartPoint;
    math::vec3 acceleration = Acceleration;
    std::wstring explosionName = ExplosionName;
    archive& make_nvp("LaunchEpoch", launchEpoch);
    archive& make_nvp("StartPoint", startPoint);
    archive& make_nvp("Acceleration", acceleration);
    archive& make_nvp("ExplosionName", explosionName);
    // Members change only when a saved game is read. Writing skips this block, which also leaves
    // the explosion name in place instead of moving it out.
    if (Archive::is_loading::value && kept) {
        LaunchEpoch = launchEpoch;
        StartPoint = startPoint;
        Acceleration = acceleration;
        ExplosionName = std::move(explosionName);
        // Tells RestoreFromSaveState that Acceleration came from the record. With a version 0
        // record it is not set here, and the desc's value stands.
        m_flightRead = true;
    }
}

// Launch stores half the desc's acceleration, and Live counts on the halved value. The value is
// therefore taken aside before the base restore and put back after it; with the desc's full value,
// a resumed shell would be pulled down twice as hard as it was at launch.
void ShellObject::RestoreFromSaveState() {
    const math::vec3 acceleration = Acceleration;
    FamilyBase::RestoreFromSaveState();
    // The desc sets the plain fall; a saved flight keeps the curve it was launched on.
    if (m_flightRead && Resuming) {
        Acceleration = acceleration;
    }
}

// The leaf's record comes first and the flight after it, and reading depends on that order. Tracer
// and Torpedo keep the same layout.
template <class Archive>
void Shell::serialize(Archive& archive, unsigned int version) {
    common::CheckRecordVersion<Shell>(version, L"Shell");
    archive& make_nvp("Leaf", base_object<GameObjectLeaf>(*this));
    SerializeFlight(archive, version);
}

template <class Archive>
void Tracer::serialize(Archive& archive, unsigned int version) {
    common::CheckRecordVersion<Tracer>(version, L"Tracer");
    archive& make_nvp("Leaf", base_object<GameObjectLeaf>(*this));
    SerializeFlight(archive, version);
}

template <class Archive>
void Torpedo::serialize(Archive& archive, unsigned int version) {
    common::CheckRecordVersion<Torpedo>(version, L"Torpedo");
    archive& make_nvp("Leaf", base_object<GameObjectLeaf>(*this));
    SerializeFlight(archive, version);
}

// The two counts are stored as they stand, so a blast saved with 2 epochs to its damage resumes
// with 2, as Activate leaves them alone while resuming. Particles is not stored. A version 0
// record leaves the four members unchanged.
template <class Archive>
void Detonation::serialize(Archive& archive, unsigned int version) {
    common::CheckRecordVersion<Detonation>(version, L"Detonation");
    archive& make_nvp("Leaf", base_object<GameObjectLeaf>(*this));
    if (version >= 1) {
        archive& make_nvp("TimeToDamage", TimeToDamage);
        archive& make_nvp("TimeToLive", TimeToLive);
        archive& make_nvp("TerrainType", TerrainType);
        archive& make_nvp("Caliber", Caliber);
    }
}

// TimeToLive belongs to the record in every version, so the version is not looked at.
template <class Archive>
void Effect::serialize(Archive& archive, unsigned int /*version*/) {
    archive& make_nvp("Leaf", base_object<GameObjectLeaf>(*this));
    archive& make_nvp("TimeToLive", TimeToLive);
}

// The member templates are defined in this source file, so code that sees only the headers cannot
// instantiate them. Each archive type therefore needs a line below, and each new projectile class
// a line in the macro; a missing one shows up as an unresolved symbol at link time.
#define VHT_PROJECTILE_ARCHIVE(Archive)                                  \
    template void Shell::serialize<Archive>(Archive&, unsigned int);      \
    template void Tracer::serialize<Archive>(Archive&, unsigned int);     \
    template void Torpedo::serialize<Archive>(Archive&, unsigned int);    \
    template void Detonation::serialize<Archive>(Archive&, unsigned int); \
    template void Effect::serialize<Archive>(Archive&, unsigned int);

// Three archives that write and two that read; the bodies tell them apart by Archive::is_loading.
VHT_PROJECTILE_ARCHIVE(boost::archive::xml_oarchive)
VHT_PROJECTILE_ARCHIVE(boost::archive::binary_oarchive)
VHT_PROJECTILE_ARCHIVE(poly::BinaryOArchive)
VHT_PROJECTILE_ARCHIVE(poly::CheckedXmlIArchive)
VHT_PROJECTILE_ARCHIVE(poly::CheckedBinaryIArchive)

#undef VHT_PROJECTILE_ARCHIVE

void ExportShellClass() { ExportObjectClasses(poly::ClassList<Shell, ShellSaveState>()); }
// Each function registers one object class together with its save record, and both need an export
// key in the header.
void ExportEffectClass() { ExportObjectClasses(poly::ClassList<Effect, EffectSaveState>()); }
void ExportDetonationClass() { ExportObjectClasses(poly::ClassList<Detonation, DetonationSaveState>()); }
void ExportTracerClass() { ExportObjectClasses(poly::ClassList<Tracer, TracerSaveState>()); }
// A class added to this family needs a function like these as well as its keys and instantiations.
void ExportTorpedoClass() { ExportObjectClasses(poly::ClassList<Torpedo, TorpedoSaveState>()); }

}  // namespace objects
