// The records of the projectiles, detonations and effects, for the archives the game reads and
// writes objects with. Each family's state and save record wrap their base's under its key.

#include "GameComponents/GameObjects/ProjectileArchive.h"

#include <type_traits>

namespace objects {
namespace {

using boost::serialization::base_object;
using boost::serialization::make_nvp;

// A projectile family's state: "ShellObjectState", or "GameObjectState" in a version-0 record.
template <class Archive, class State>
void SerializeProjectileState(Archive& archive, State& state, unsigned int version, const wchar_t* record) {
    common::CheckRecordVersion<State>(version, record);
    // A version-0 record has no ShellObjectState level, so the base state is read straight into
    // the GameObjectState part; the key must match what such a record holds.
    if (version >= 1) {
        archive& make_nvp("ShellObjectState", base_object<ShellObjectState>(state));
    } else {
        archive& make_nvp("GameObjectState", base_object<GameObjectState>(state));
    }
}

}  // namespace

template <class Archive>
void serialize(Archive& archive, ShellState& state, const unsigned int version) {
    // The wide name only tells the version check which record it is looking at; it is not a key in
    // the archive.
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

// Each projectile's save record: the projectiles' base record under "ShellSave".
template <class Archive, class Save>
    requires std::is_base_of_v<ShellObjectSaveState, Save>
void serialize(Archive& archive, Save& save, const unsigned int /*version*/) {
    // Tracers and torpedoes use the key "ShellSave" too. It is the element name in XML records, so
    // changing it for one family would make its existing saves unreadable.
    archive& make_nvp("ShellSave", base_object<ShellObjectSaveState>(save));
}

// The detonation's and the effect's state and save records: their bases' under their keys.
template <class Archive, class State>
    requires(std::is_same_v<State, DetonationState> || std::is_same_v<State, EffectState>)
void serialize(Archive& archive, State& state, const unsigned int /*version*/) {
    archive& make_nvp("GameObjectState", base_object<GameObjectState>(state));
}

// The constraints keep this overload and the one above apart: both take the same parameters, and
// without them a call would be ambiguous.
template <class Archive, class Save>
    requires(std::is_same_v<Save, DetonationSaveState> || std::is_same_v<Save, EffectSaveState>)
void serialize(Archive& archive, Save& save, const unsigned int /*version*/) {
    archive& make_nvp("GameObjectSave", base_object<GameObjectSaveState>(save));
}

template <class Archive>
void Shell::serialize(Archive& archive, unsigned int /*version*/) {
    // GameObjectLeaf without arguments names the class's own leaf base. That base writes "_Base"
    // and then "State", which leads on to the state overloads above.
    archive& make_nvp("Leaf", base_object<GameObjectLeaf>(*this));
}

template <class Archive>
void Tracer::serialize(Archive& archive, unsigned int /*version*/) {
    archive& make_nvp("Leaf", base_object<GameObjectLeaf>(*this));
}

template <class Archive>
void Torpedo::serialize(Archive& archive, unsigned int /*version*/) {
    archive& make_nvp("Leaf", base_object<GameObjectLeaf>(*this));
}

template <class Archive>
void Detonation::serialize(Archive& archive, unsigned int version) {
    // The check comes before the leaf, so a record that is too new is refused before anything of
    // the object has been changed.
    common::CheckRecordVersion<Detonation>(version, L"Detonation");
    archive& make_nvp("Leaf", base_object<GameObjectLeaf>(*this));
    // A version-0 record ends after the leaf, and the four fields then keep the values the object
    // had before reading.
    if (version >= 1) {
        // Binary archives store no names, so the order and types of these four items are the
        // format; a new item needs a higher class version and its own check.
        archive& make_nvp("TimeToDamage", TimeToDamage);
        archive& make_nvp("TimeToLive", TimeToLive);
        archive& make_nvp("TerrainType", TerrainType);
        archive& make_nvp("Caliber", Caliber);
    }
}

template <class Archive>
void Effect::serialize(Archive& archive, unsigned int /*version*/) {
    archive& make_nvp("Leaf", base_object<GameObjectLeaf>(*this));
    // Read without a version check, so every effect record must contain it.
    archive& make_nvp("TimeToLive", TimeToLive);
}

// The serialize members are defined in this source file only, so they must be instantiated here
// for other sources to link against them. Five classes for four archives make twenty
// instantiations; a further class needs a line in the macro, a further archive another use of it.
#define VHT_PROJECTILE_ARCHIVE(Archive)                                  \
    template void Shell::serialize<Archive>(Archive&, unsigned int);      \
    template void Tracer::serialize<Archive>(Archive&, unsigned int);     \
    template void Torpedo::serialize<Archive>(Archive&, unsigned int);    \
    template void Detonation::serialize<Archive>(Archive&, unsigned int); \
    template void Effect::serialize<Archive>(Archive&, unsigned int);

// Two writers come first, then the checked readers that match them.
VHT_PROJECTILE_ARCHIVE(boost::archive::xml_oarchive)
VHT_PROJECTILE_ARCHIVE(boost::archive::binary_oarchive)
VHT_PROJECTILE_ARCHIVE(poly::CheckedXmlIArchive)
VHT_PROJECTILE_ARCHIVE(poly::CheckedBinaryIArchive)

#undef VHT_PROJECTILE_ARCHIVE

}  // namespace objects

namespace objects {

void ExportProjectileClasses() {
    // Each class stands beside its save record, as both need pointer readers and writers.
    // ExportObjectClasses goes through the list twice, once for the XML archives and once for the
    // binary ones.
    ExportObjectClasses(poly::ClassList<Detonation, DetonationSaveState, Tracer, TracerSaveState, Torpedo,
                                        TorpedoSaveState>());
}

}  // namespace objects
