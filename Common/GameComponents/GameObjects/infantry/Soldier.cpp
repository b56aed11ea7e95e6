// The soldier's record, set-up and stances.

#include "GameComponents/GameObjects/infantry/Soldier.h"

#include <algorithm>

#include "BaseComponents/Exception.h"
#include "BaseComponents/Log.h"
#include "GameComponents/descs/DescRegistry.h"
#include "GameComponents/descs/MineDesc.h"
#include "GameComponents/managers/TimeManager.h"

namespace objects {
namespace {

// The weapon is held across the body: a quarter turn about z at the stance's zone centre.
constexpr float kFireMatrixTurn = 0.7853982f;

common::SourceLocation Source(int line) {
    return common::SourceLocation(std::wstring(L"Common/GameComponents/GameObjects/Soldier"), line);
}

}  // namespace

Soldier::Soldier(const std::wstring& descName, std::int32_t id, const Transformation& placement)
    : Leaf(descName, id, placement) {
    // SoldierState adds no fields to UnitState, so assigning the base part fills the whole record,
    // stamped with the epoch processed last.
    static_cast<UnitState&>(CurrentStateRecord) =
        UnitState::FromPlacement(placement, managers::TimeManager::Instance().ProcessedEpoch);
}

Soldier::~Soldier() = default;

std::int32_t Soldier::StanceOfBehaviour(std::int32_t behaviour) {
    switch (behaviour) {
        case Prone: return Crawling;
        case Crouch: return Sitting;
        default: return Running;
    }
}

// The text must take exactly two arguments, the id first and then the name.
void Soldier::LogLine(const wchar_t* text) const {
    debug::LogFormatLine(common::format(text) % Id % Name);
}

// ---- Set-up -----------------------------------------------------------------------------------

void Soldier::InitializeNew() {
    Leaf::InitializeNew();
    InitSoldier();
}

// MovementState and the stance zones must be set before ApplyMovementState, which uses the one as
// an index into the other; until BindStanceZones has run, each zone is -1.
void Soldier::InitSoldier() {
    AnimationEndEpoch = -1;
    MovementState = Running;
    PickIdleAnimation();
    Experience = GetDesc().Experience;
    BindStanceZones();
    ApplyMovementState();
}

void Soldier::ReinitializeFromDesc() {
    Leaf::ReinitializeFromDesc();
    // Before the hooks are looked up: it stands in for a "CheckDamage" of the desc's script.
    RegisterCheckDamage();
    if (CanPlaceMines()) {
        const std::wstring& mine = GetDesc().SapperDesc.MineDescName;
        if (mine.empty()) {
            throw common::failure(Source(__LINE__), L"Empty MineDesc in %s") % Name;
        }
        // A null desc fails this cast as well, so both a missing and a wrong desc end here, before
        // the capability bit is granted.
        if (dynamic_cast<const MineDesc*>(descs::GetDesc(mine).get()) == nullptr) {
            throw common::failure(Source(__LINE__), L"Incorrect MineDesc %s") % mine;
        }
        Capabilities |= CanLayMinesBit;
    }
    if (CanSearchMines()) {
        Capabilities |= CanSearchMinesBit;
    }
    StanceTimer = 0;
}

// Resolves each stance's damage zone and weapon matrix once, so that a stance change is only a
// table lookup. All the zones are left switched off here; ApplyMovementState then switches on the
// one in use.
void Soldier::BindStanceZones() {
    const SoldierDesc& desc = GetDesc();
    for (std::int32_t i = 0; i < StanceCount; ++i) {
        const std::int32_t index = desc.DamageZones[i];
        if (index < 0) {
            throw common::failure(Source(__LINE__), L"Incorrect DamageZone(\"%s\") in %s") %
                  std::wstring(MovementModes[i].DamageZone) % DescName;
        }
        StanceDamageZones[i] = index;
        math::vec3 origin;
        if (!GetDamageZoneOrigin(index, origin)) {
            origin = GetLocalBoundsOrigin();
        }
        math::mat4x4& fire = StanceFireMatrices[i];
        fire.SetRotationAxis(math::vec3(0.0f, 0.0f, 1.0f), kFireMatrixTurn);
        // Added after the rotation is set, so the turn does not swing the offset: the matrix turns
        // about the zone's own origin.
        fire.m[3][0] += origin.x;
        fire.m[3][1] += origin.y;
        fire.m[3][2] += origin.z;
        if (Model.Model) {
            Model.SetDamageZoneState(index, 0);
        }
    }
}

// ---- Stances ----------------------------------------------------------------------------------

void Soldier::SetMovementState(std::int32_t state) {
    // The state indexes the stance tables from here on, so a bad number from a caller must stop
    // before it is stored.
    if (state < 0 || state >= StanceCount) {
        debug::LogFormatLine(common::format(L"Soldier::MovementState(%i, \"%s\"): Unknown(%i)") % Id % Name % state);
        return;
    }
    if ((Flags & Logged) != 0) {
        debug::LogFormatLine(common::format(L"Soldier::MovementState(%i, \"%s\"): %s") % Id % Name %
                             std::wstring(MovementModes[state].Name));
    }
    // The old zone has to go off while DamageZone still names it, because ApplyMovementState
    // overwrites that index. Otherwise two stances' zones would be on together.
    if (Model.Model) {
        Model.SetDamageZoneState(DamageZone, 0);
    }
    MovementState = state;
    ApplyMovementState();
    RestartAnimation = true;
    Flags |= NextStateChanged;
}

// Derives zone, speed and damage factor from MovementState, which must already be within 0..3. It
// does not switch off the previous zone; that is left to the caller.
void Soldier::ApplyMovementState() {
    DamageZone = StanceDamageZones[MovementState];
    if (Model.Model) {
        Model.SetDamageZoneState(DamageZone, 1);
    }
    SetSpeedScale(MovementModes[MovementState].SpeedFactor);
    StanceDamageFactor = MovementModes[MovementState].DamageFactor;
}

void Soldier::SetSoldierBehaviour(std::int32_t value) {
    Unit::SetSoldierBehaviour(value);
    // The unit's part has run by now, but a soldier stepping aside keeps its stance and its order
    // progress.
    if ((MovingFlags & MoveSteppingAside) != 0) {
        return;
    }
    const bool inTrench = IsInTrench();
    switch (value) {
        case Prone:
            // In a trench Prone changes neither the stance nor OP_TransportMode; Crouch sets that
            // bit there and Stand clears it.
            if (!inTrench) {
                SetMovementState(Crawling);
            }
            break;
        case Crouch:
            SetMovementState(Sitting);
            if (inTrench) {
                OrderProgress |= OP_TransportMode;
            }
            break;
        case Stand:
            SetMovementState(Running);
            if (inTrench) {
                OrderProgress &= ~OP_TransportMode;
            }
            break;
        default:
            break;
    }
}

void Soldier::ReloadStanceTimer() { StanceTimer = GetDesc().MicroAITimeout + RandomInt(15); }

// Lowers the stance by one step each time the countdown ends with enemies counted, and returns to
// the ordered stance once it ends without them. A running soldier under threat sits at once if the
// timer is 0, and crawls after the next full countdown.
void Soldier::ProcessOrderQueue() {
    Unit::ProcessOrderQueue();
    if (IsInTrench()) {
        StanceTimer = 0;
        return;
    }
    // The value before the decrement decides: a timer of 3 passes two calls (3, then 2) and acts
    // on the third, where old is 1.
    const std::int32_t old = StanceTimer--;
    if (old >= 2) {
        return;
    }
    if (EnemyCount > 0) {
        if (MovementState == Slowly || MovementState == Running) {
            SetMovementState(Sitting);
        } else if (MovementState == Sitting) {
            SetMovementState(Crawling);
        }
        // Reloaded even when the soldier already crawls, so it stays down for a whole countdown
        // after the last check that found enemies.
        ReloadStanceTimer();
    } else if (old == 1) {
        // Only the call that ends a countdown restores the stance. Later calls see 0 and leave
        // alone a stance set by other means.
        SetMovementState(StanceOfBehaviour(SoldierBehaviour));
    } else {
        // Undoes the decrement, so that an idle timer rests at 0 instead of running ever further
        // below it.
        StanceTimer = 0;
    }
}

math::vec3 Soldier::GetTopPosition() const {
    if (!Model.Model || !Model.IsValidDamageZone(DamageZone)) {
        return GameObject::GetTopPosition();
    }
    // Size.y is doubled as a half height: 0.9 puts the top 1.8 above the drawn position. The zone
    // is the current stance's, so the top follows the stance.
    const float height = 2.0f * Model.GetDamageZoneBox(DamageZone).Size.y;
    return math::vec3(RenderMatrix.m[3][0], RenderMatrix.m[3][1] + height, RenderMatrix.m[3][2]);
}

math::vec3 Soldier::GetLocalBoundsOrigin() const {
    math::vec3 origin;
    if (!GetDamageZoneOrigin(DamageZone, origin)) {
        return GameObject::GetLocalBoundsOrigin();
    }
    // The lift applies only to the stance zone's origin; the base class's fallback above is
    // returned as it is.
    if (IsInTrench()) {
        origin.y += 0.8f;
    }
    return origin;
}

// Only the upper end is held: 9990 plus 20 gives 10000.
void Soldier::AddExperience(float amount) { Experience = std::min(Experience + amount, MaxExperience); }

}  // namespace objects
