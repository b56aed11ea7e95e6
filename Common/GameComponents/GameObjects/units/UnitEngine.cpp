// The effects that go with driving: the engine (exhausts and the moving sound), fuel while the
// engine runs with its two warnings, and the traces of the terrain under the unit.

#include "BaseComponents/Exception.h"
#include "BaseComponents/Format.h"
#include "BaseComponents/Log.h"
#include "BaseComponents/math/Constants.h"
#include "Engine/Renderer.h"
#include "GameComponents/GameObjects/units/Unit.h"
#include "GameComponents/partsys/PartSysManager.h"

namespace objects {

namespace {

// Fuel is taken once every this many epochs of running engine.
constexpr std::int32_t kFuelPeriod = 10;

}  // namespace

void Unit::StartEngine() {
    MovingFlags |= MoveEngineRunning;
    for (const partsys::ParticleSystemPtr& exhaust : Exhausts) {
        exhaust->Resume();
    }
    if ((Flags & Aerial) == 0) {
        PlaySound(GetUnitDesc().UnitSound.Moving, false);
    }
}

void Unit::StopEngine() {
    MovingFlags &= ~(MoveBackwards | MoveEngineRunning);
    for (const partsys::ParticleSystemPtr& exhaust : Exhausts) {
        exhaust->Stop();
    }
    StopTraces();
    if ((Flags & Aerial) == 0) {
        StopSound(GetUnitDesc().UnitSound.Moving);
    }
}

void Unit::OnUnloadRamp(bool starting) {
    if (starting) {
        StartEngine();
    } else if (!CanMove()) {
        StopEngine();
    }
}

void Unit::StopTraces() {
    TraceTerrain = -1;
    for (partsys::ParticleSystemPtr& trace : Traces) {
        if (trace) {
            RetireParticleSystem(trace);
            trace->Stop();
            trace.reset();
        }
    }
}

bool Unit::EffectsVisible() const { return (IsDrawable() && (Flags & Seen) != 0) || (Flags & Water) != 0; }

void Unit::RetireParticleSystem(const partsys::ParticleSystemPtr& system) {
    system->SetEnabled(EffectsVisible());
    // It plays out and dies, even from a looping file: a shot's smoke or a left trace kept for
    // ever would pile up over a long fight.
    system->PlayOnce();
    system->Start();
    Effects.push_back(system);
    SeatRecords::Changed();
}

void Unit::UpdateTraces(std::int32_t terrainType) {
    if (terrainType == TraceTerrain) {
        return;
    }
    TraceTerrain = terrainType;
    SeatRecords::Changed();
    const bool visible = EffectsVisible();
    const UnitDesc& desc = GetUnitDesc();
    // At the lowest detail no unit makes emitters: particles are local, peers stay alike.
    const bool emitters = render::g_renderer == nullptr || render::g_renderer->GetGraphDetail() > 0;
    const math::mat4x4& placement = CurrentState().Transformation.Matrix;
    for (std::size_t i = 0; i < desc.Traces.size() && i < Traces.size(); ++i) {
        partsys::ParticleSystemPtr& slot = Traces[i];
        if (slot) {
            RetireParticleSystem(slot);
            slot->Stop();
            slot.reset();
        }
        const UnitDesc::TraceDescriptor& entry = desc.Traces[i];
        if (!emitters || terrainType < 0 || terrainType >= static_cast<std::int32_t>(UnitDesc::TerrainCount)) {
            continue;
        }
        const std::wstring& name = entry.ParticleSystems[terrainType];
        if (name.empty()) {
            continue;
        }
        try {
            partsys::ParticleSystemPtr system = partsys::PartSysManager::Instance().Create(name);
            math::mat4x4 locator;
            if (Model.Model) {
                Model.GetLocatorTransform(entry.Locator, locator);
            }
            system->Transform = locator * placement;
            system->SetEnabled(visible);
            slot = system;
        } catch (const common::exception&) {
            debug::WriteLogLine((common::format(L"Incorrect Trace(%s) for %s") % name % DescName).str());
        }
    }
}

bool Unit::UpdateFuel() {
    const UnitDesc& desc = GetUnitDesc();
    if (desc.Fuel <= 0) {
        return true;
    }
    if ((MovingFlags & MoveEngineRunning) != 0 && --FuelCountdown <= 0) {
        FuelCountdown = kFuelPeriod;
        ConsumeFuel(desc.FuelRate);
    }
    if (Fuel <= static_cast<float>(desc.CriticalSupplying) + math::Epsilon && (FireFlags & LowFuelAnnounced) == 0) {
        PlayCountrySound(desc.AcknowledgeSound.LowFuel);
        FireFlags |= LowFuelAnnounced;
    }
    if (Fuel > math::Epsilon || (FireFlags & EmptyTankHandled) != 0) {
        return true;
    }
    StopMoving();
    FireFlags |= EmptyTankHandled;
    return false;
}

}  // namespace objects
