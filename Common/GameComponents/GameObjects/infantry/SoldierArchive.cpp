// The soldier's records: the object (version 2), its state (the unit's, under "UnitState") and its
// save record "SoldierSave", and what the save record keeps and gives back.

#include "BaseComponents/Log.h"
#include "BaseComponents/poly/BinaryOArchive.h"
#include "GameComponents/managers/TimeManager.h"
#include "GameComponents/GameObjects/infantry/SoldierSerialization.h"


namespace objects {

namespace {

// The soldier's callbacks a saved game's running state names, after the unit's own.
[[maybe_unused]] const bool kSoldierCallbacksKnown = [] {
    SavedResultCallbacks().push_back(static_cast<Unit::ResultCallback>(&Soldier::OnTrenchMoveResult));
    SavedAimCallbacks().push_back(static_cast<Unit::AimResultCallback>(&Soldier::OnGrenadeEvent));
    return true;
}();

}  // namespace

template <class Archive>
void serialize(Archive& archive, SoldierState& state, const unsigned int version) {
    SerializeFamilyState<UnitState, SoldierStateRule>(archive, state, version, L"SoldierState");
}

template <class Archive>
void serialize(Archive& archive, SoldierSaveState& save, const unsigned int version) {
    using boost::serialization::make_nvp;
    SerializeFamilySave<UnitSaveState>(archive, save, version, L"SoldierSave");
    archive& make_nvp("Experience", save.Experience);
    archive& make_nvp("SoldierMovementState", save.SoldierMovementState);
    archive& make_nvp("SoldierActionState", save.SoldierActionState);
    archive& make_nvp("AnimationTrack", save.AnimationTrack);
    archive& make_nvp("AnimationStart", save.AnimationStart);
    archive& make_nvp("AnimationEnd", save.AnimationEnd);
    archive& make_nvp("IdleTimer", save.IdleTimer);
}

template <class Archive>
void Soldier::serialize(Archive& archive, unsigned int version) {
    using boost::serialization::make_nvp;
    common::CheckRecordVersion<Soldier>(version, L"Soldier");
    archive& make_nvp("Leaf", boost::serialization::base_object<Leaf>(*this));
    if (version >= 1) {
        archive& make_nvp("Experience", Experience);
    }
    if (version >= 2) {
        // The stance countdown runs on in a saved game; a mission's soldier starts it anew.
        std::int32_t stanceTimer = StanceTimer;
        archive& make_nvp("StanceTimer", stanceTimer);
        if constexpr (Archive::is_loading::value) {
            if (Resuming) {
                m_readStanceTimer = stanceTimer;
            }
        }
    }
}

#define VHT_SOLDIER_RECORD_ARCHIVE(Archive)                                               \
    template void serialize<Archive>(Archive&, SoldierState&, const unsigned int);     \
    template void serialize<Archive>(Archive&, SoldierSaveState&, const unsigned int); \
    template void Soldier::serialize<Archive>(Archive&, unsigned int);

VHT_SOLDIER_RECORD_ARCHIVE(boost::archive::xml_oarchive)
VHT_SOLDIER_RECORD_ARCHIVE(boost::archive::binary_oarchive)
VHT_SOLDIER_RECORD_ARCHIVE(poly::BinaryOArchive)
VHT_SOLDIER_RECORD_ARCHIVE(poly::CheckedXmlIArchive)
VHT_SOLDIER_RECORD_ARCHIVE(poly::CheckedBinaryIArchive)

#undef VHT_SOLDIER_RECORD_ARCHIVE

void Soldier::ExportArchive() { ExportObjectClasses(poly::ClassList<Soldier, SoldierSaveState>()); }

void Soldier::StoreSaveState() {
    // A soldier's model state is its animation, kept below.
    Flags &= ~(ModelFramesChanged | DamageZonesChanged);
    Leaf::StoreSaveState();
    SoldierSaveState* save = dynamic_cast<SoldierSaveState*>(SaveState.get());
    if (save == nullptr) {
        return;
    }
    save->Experience = Experience;
    save->SoldierMovementState = MovementState;
    save->SoldierActionState = ActionState;
    save->AnimationTrack = -1;
    save->AnimationStart = 0.0f;
    if (Model.Model) {
        Model.GetAnimationState(save->AnimationTrack, save->AnimationStart);
        // A looping animation is stored by the loop it is in, as the first update after a load
        // would place it: the same phase whether frames have drawn it since or not.
        save->AnimationStart = Model.GetAnimationStartAt(managers::TimeManager::Instance().GetTime());
    }
    save->AnimationEnd = AnimationEndEpoch;
    save->IdleTimer = IdleTimer;
}

void Soldier::RestoreFromSaveState() {
    Leaf::RestoreFromSaveState();
    // The desc's set-up above started the countdown anew.
    if (m_readStanceTimer) {
        StanceTimer = *m_readStanceTimer;
        m_readStanceTimer.reset();
    }
    const auto* save = dynamic_cast<const SoldierSaveState*>(SaveState.get());
    if (save != nullptr) {
        Experience = save->Experience;
        // A record's stance and action index the tables: either out of range, the soldier runs
        // idle.
        MovementState = save->SoldierMovementState;
        ActionState = save->SoldierActionState;
        const bool badStance = MovementState < 0 || MovementState >= StanceCount;
        const bool badAction = ActionState < 0 || ActionState >= ActionStateCount;
        if (badStance) {
            debug::LogFormatLine(common::format(L"Soldier::MovementState(%i, \"%s\"): Unknown(%i)") % Id % Name %
                                 MovementState);
        }
        if (badAction) {
            debug::LogFormatLine(common::format(L"Soldier::State(%i, \"%s\") : Unknown(%i)") % Id % Name %
                                 ActionState);
        }
        if (badStance || badAction) {
            MovementState = Running;
            ActionState = SA_Idle;
        }
        if (Model.Model) {
            Model.RestoreAnimation(save->AnimationTrack, save->AnimationStart);
        }
        AnimationEndEpoch = save->AnimationEnd;
        IdleTimer = save->IdleTimer;
        BindStanceZones();
        ApplyMovementState();
    } else {
        InitSoldier();
        const bool inTrench = IsInTrench();
        SetMovementState(StanceOfBehaviour(SoldierBehaviour));
        if (inTrench && SoldierBehaviour == Crouch) {
            OrderProgress |= OP_TransportMode;
        } else if (inTrench && SoldierBehaviour == Stand) {
            OrderProgress &= ~OP_TransportMode;
        }
    }
    Flags |= NextStateChanged;
}

}  // namespace objects
