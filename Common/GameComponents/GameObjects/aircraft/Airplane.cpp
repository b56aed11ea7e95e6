// The airplane's set-up, its base, its epoch, and how it falls and crashes.

#include "GameComponents/GameObjects/aircraft/Airplane.h"

#include <algorithm>
#include <cmath>

#include "BaseComponents/Exception.h"
#include "BaseComponents/Format.h"
#include "BaseComponents/Log.h"
#include "BaseComponents/math/Constants.h"
#include "GameComponents/GameObjects/core/ObjectManager.h"
#include "GameComponents/GameObjects/projectiles/Detonation.h"
#include "GameComponents/map/GameMap.h"
#include "GameComponents/partsys/PartSysManager.h"

namespace objects {
namespace {

// Above the ground by more than this the airplane is in the air.
constexpr float kGroundContact = 0.03f;

bool HasFallSmoke(const AirplaneDesc& desc) {
    return desc.FallSmokeDesc.Locator != -1 && !desc.FallSmokeDesc.ParticleSystem.empty();
}

}  // namespace

Airplane::Airplane(const std::wstring& descName, std::int32_t id, const Transformation& placement)
    : Leaf(descName, id, placement) {
    // The unit part of the state as a unit made at the placement; the flight fields keep theirs.
    static_cast<UnitState&>(CurrentStateRecord) =
        UnitState::FromPlacement(placement, managers::TimeManager::Instance().ProcessedEpoch);
}

Airplane::~Airplane() {
    FallSmoke.reset();
    Base.reset();
}

// ---- Set-up and activation ----------------------------------------------------------------------

void Airplane::ReinitializeFromDesc() {
    Leaf::ReinitializeFromDesc();
    // The player never selects an airplane: its base launches it.
    Flags2 &= ~Alive;
    const AirplaneDesc& desc = GetDesc();
    FallSmoke.reset();
    if (HasFallSmoke(desc)) {
        // As the exhausts: a missing system costs the smoke, not the airplane.
        try {
            FallSmoke = partsys::PartSysManager::Instance().Create(desc.FallSmokeDesc.ParticleSystem);
            FallSmoke->Stop();
        } catch (const common::exception&) {
            debug::LogFormatLine(common::format(L"Airplane::ReinitializeFromDesc(%s): Unable to load FallSmoke(%s)") %
                                 Name % desc.FallSmokeDesc.ParticleSystem);
        }
    }
    // A falling airplane read back from a saved game falls on; a resumed one is already on
    // its way down: its orders stopped and its death told.
    if ((Flags & Dying) != 0) {
        if (Resuming) {
            StartFallEffects();
        } else {
            BeginFall();
        }
    }
    Capabilities &= ~CanTurnBit;
    UpdateFrameGroups(false);
}

void Airplane::Activate() {
    Unit::Activate();
    std::uint32_t level = ViewLevelFlying;
    if ((Flags & Cargo) != 0) {
        if (!HasBase()) {
            map::GameMap::Instance().ObjectIndex.ForKinds(KindUnit, KindUnit, [&](const map::MapObjectPtr& object) {
                auto* unit = dynamic_cast<Unit*>(object.get());
                if (!HasBase() && unit != nullptr && unit->Passengers.Contains(this)) {
                    SetBase(GameObjectPtr(unit));
                }
            });
        }
        if (!HasBase()) {
            throw common::failure(common::SourceLocation(std::wstring(L"Common/GameComponents/GameObjects/Airplane"), 148),
                                  L"%s - airplane is cargo without airfield") %
                Name;
        }
        StopSounds();
        SetFlightState(NextState(), Parked);
        level = ViewLevelAtBase;
    } else {
        PlaySound(GetUnitDesc().UnitSound.Moving, false);
        // Drawn where it flies from its first frame on (a saved game's where it was saved).
        if (!ResumesSavedStates()) {
            SyncRenderPlacement();
            StoreRenderPlacement();
        }
    }
    map::GameMap::Instance().Visibility.SetObjectViewLevel(*this, level);
    if (!ResumesSavedStates()) {
        ApplyChanges();
    }
    PublishMotion(CurrentStateRecord.Transformation.GetPosition(), math::vec3());
}

void Airplane::SetBase(const GameObjectPtr& base) { Base = base ? base : managers::GetNullGameObject(); }

bool Airplane::HasBase() const { return Base && Base->Id != 0; }

void Airplane::SetFlightState(AirplaneState& state, std::int32_t value) {
    if ((Flags & Logged) != 0) {
        debug::WriteLogLine((common::format(L"Airplane state %d") % value).str());
    }
    state.FlightState = value;
    UpdateFrameGroups(false);
}

// ---- The epoch ----------------------------------------------------------------------------------

void Airplane::Live(std::int32_t epoch) {
    if ((Flags & Dying) != 0) {
        StopAllActions();
    }
    AirplaneState& next = NextState();
    if (HasBase() && CurrentState().FlightState != Parked) {
        // The movement of this epoch runs in the base's model space.
        next.Transformation.SetMatrix(BaseRelativeMatrix);
    }
    if ((Flags & Cargo) == 0) {
        Flags |= NextStateChanged;
    }
    Leaf::Live(epoch);
    const std::int32_t flight = CurrentState().FlightState;
    if (!HasBase() && (flight == AttackRun || flight == Free)) {
        CheckGroundContact();
    }
    // A parked airplane stays silent.
    if (HasBase() && flight != Parked) {
        UpdateRunwaySound();
    }
    // An aircraft is never fitted to the ground: it is drawn where it flies.
    if ((MovingFlags & (MovedThisEpoch | TurnedThisEpoch)) != 0) {
        SyncRenderPlacement();
    }
    if (FallSmoke) {
        math::mat4x4 locator;
        if (Model.Model) {
            Model.GetLocatorTransform(GetDesc().FallSmokeDesc.Locator, locator);
        }
        FallSmoke->Transform = locator * CurrentState().Transformation.Matrix;
    }
}

void Airplane::PlaceOnBase(AirplaneState& state) {
    BaseRelativeMatrix = state.Transformation.Matrix;
    state.Transformation.SetMatrix(BaseRelativeMatrix * Base->CurrentState().Transformation.Matrix);
}

// ---- Falling and crash --------------------------------------------------------------------------

void Airplane::Die(bool createRuin) {
    if ((Flags & Cargo) != 0) {
        Leaf::Die(createRuin);
        return;
    }
    // A wreck on the ground is dead, a falling one dying: neither falls again.
    if (IsDeadOrDying()) {
        if ((Flags & Logged) != 0) {
            debug::WriteLogLine(L"Already dead!!!");
        }
        return;
    }
    BeginFall();
}

void Airplane::BeginFall() {
    SetFlightState(NextState(), Free);
    StopAllActions();
    StartFallEffects();
    RaiseDieEvent();
}

void Airplane::StartFallEffects() {
    if (FallSmoke) {
        // Made stopped: its emission resumes before the idle emitters start.
        FallSmoke->Resume();
        FallSmoke->Start();
    }
    const AirplaneDesc& desc = GetDesc();
    StopSound(desc.UnitSound.Moving);
    PlaySound(desc.Sounds.DeathSound, false);
}

void Airplane::Detach() {
    Unit::Detach();
    SetBase(managers::GetNullGameObject());
}

bool Airplane::UpdateFuel() {
    if (Unit::UpdateFuel()) {
        return true;
    }
    Die(true);
    return false;
}

void Airplane::CheckGroundContact() {
    AirplaneState& next = NextState();
    const math::vec3 position = next.Transformation.GetPosition();
    map::GameMap& gameMap = map::GameMap::Instance();
    float cell = 0.0f;
    if (gameMap.GetCellHeight(position, cell)) {
        Flags &= ~PlacementPending;
    } else {
        cell = 0.0f;
    }
    // Water counts at sea level.
    const float ground = std::max(cell, 0.0f);
    if (position.y > ground + kGroundContact) {
        if (IsDeadOrDying()) {
            return;
        }
        math::vec3 end = position;
        map::MapObjectPtr hit(this);
        std::int32_t part = -1;
        if (gameMap.TraceRay(CurrentState().Transformation.GetPosition(), end, hit, part)) {
            next.Transformation.SetPosition(end);
            MovingFlags |= MovedThisEpoch;
            Die(true);
        }
        return;
    }
    if (FallSmoke) {
        FallSmoke->Stop();
        Effects.push_back(FallSmoke);
        FallSmoke.reset();
        // The splash goes with the smoke: an airplane that trails none makes none.
        if (std::fabs(ground) <= math::Epsilon && !GetDesc().ExplosionDescName.empty()) {
            CreateSplash(math::vec3(position.x, ground, position.z));
        }
    }
    if (!IsDeadOrDying()) {
        // Touching the ground alive brings it down; it is destroyed at its next contact.
        Die(true);
        return;
    }
    // The wreck sinks through the water to the bottom.
    if (position.y > cell + kGroundContact) {
        return;
    }
    Crash(next, cell);
}

void Airplane::Crash(AirplaneState& next, float cell) {
    const math::vec3 position = next.Transformation.GetPosition();
    next.Transformation.Set(math::vec3(position.x, cell, position.z), math::vec3(0.0f, 1.0f, 0.0f),
                            next.Transformation.Angle);
    next.RenderTransform = next.Transformation;
    CurrentState().RenderTransform = next.Transformation;
    UpdateFrameGroups(true);
    Unit::Die(true);
    CreateRuin();
    StopSounds();
}

void Airplane::CreateSplash(const math::vec3& position) {
    const std::wstring& name = GetDesc().ExplosionDescName;
    try {
        const GameObjectPtr made = managers::ObjectManager::Instance().CreateObject(
            name, managers::GetNullPlayer(), Transformation(position, math::vec3(0.0f, 1.0f, 0.0f), 0.0f));
        if (made->GetLeafId() == TypeDetonation) {
            static_cast<Detonation&>(*made).Start(TerrainWater, Detonation::NoCaliber);
        }
        made->Activate();
        map::GameMap::Instance().AddObject(map::MapObjectPtr(made.get()));
    } catch (const std::exception&) {
        debug::WriteLogLine((common::format(L"Incorrect ExplosionDescName(%s) in %s!") % name % Name).str());
    }
}

}  // namespace objects
