/*
 * Sets a unit up from its desc and answers small questions about its state. ReinitializeFromDesc
 * does most of the work: it resets timers and capabilities, checks the desc against the model's
 * locators, and then prepares damage parts, guns and armament. Desc errors that would leave the
 * unit unusable are thrown as failures naming it, while a missing exhaust effect is only logged.
 * The remaining methods read the desc and the current state, or update a few fields.
 */
#include "GameComponents/GameObjects/units/Unit.h"

#include <cmath>

#include "BaseComponents/Exception.h"
#include "BaseComponents/Format.h"
#include "BaseComponents/Log.h"
#include "BaseComponents/math/Angles.h"
#include "Engine/Renderer.h"
#include "GameComponents/GameObjects/core/ObjectManager.h"
#include "GameComponents/descs/DescRegistry.h"
#include "GameComponents/descs/SoldierDesc.h"
#include "GameComponents/map/GameMap.h"
#include "GameComponents/partsys/PartSysManager.h"

namespace objects {
namespace {

common::SourceLocation Source(int line) {
    return common::SourceLocation(std::wstring(L"Common/GameComponents/GameObjects/Unit"), line);
}

// Path searches a unit makes for one goal before it gives up (a desc constant no file sets).
constexpr std::int32_t kPathfindAttempts = 5;

// The particle effects are the local drawing's only: at the lowest detail the unit makes none,
// which no peer's simulation sees.
bool MakesEmitters() {
    // Without a renderer the answer is yes; only a renderer set to the lowest detail turns the
    // effects off.
    return render::g_renderer == nullptr ||
           render::g_renderer->GetGraphDetail() != render::Renderer::DetailLow;
}

}  // namespace

// The families always add Hideable to the flags and the relation bits and Alive to flags2.
Unit::Unit(std::int32_t kind, std::uint32_t flags, std::uint32_t flags2)
    : GameObject(kind, flags | Hideable, flags2 | Relation1 | Alive | Relation4) {
    KeepsSphere = true;
}

Unit::Unit(const std::wstring& descName, std::int32_t id, std::int32_t kind, std::uint32_t flags,
           std::uint32_t flags2)
    : GameObject(descName, id, kind, flags | Hideable, flags2 | Relation1 | Alive | Relation4) {
    KeepsSphere = true;
}

// The members go in reverse order of declaration, the game object part last.
Unit::~Unit() = default;

void Unit::InitializeNew() {
    GameObject::InitializeNew();
    InitializeCrew();
}

void Unit::ReinitializeFromDesc() {
    GameObject::ReinitializeFromDesc();
    const UnitDesc& desc = GetUnitDesc();
    UnitState& current = CurrentUnitState();
    current.ResetMoving();
    // Stays zero unless the unit has a model and a supplying type, see the end of the model block.
    SupplyLevel = 0;
    BattleState = desc.UnitBattleState != 0 ? Battle : March;
    MicroAITimer = RandomInt(desc.MicroAITimeout);
    SupplyTimer = RandomInt(150);

    // A speed on either surface is enough: a boat with 0 on asphalt and 8 on water can move. Bits
    // are only added here, never taken away.
    if (desc.TerrainDescriptors[TerrainAsphalt].MaxSpeed > 0.0f ||
        desc.TerrainDescriptors[TerrainWater].MaxSpeed > 0.0f) {
        Capabilities |= CanMoveBit;
    }
    if (desc.MaxTurnSpeed > 0.0f) {
        Capabilities |= CanTurnBit;
    }
    // The epochs start at the present one, so that intervals are not counted from epoch zero.
    NeighbourRefreshEpoch = current.Epoch;
    RetryEpoch = current.Epoch;
    SmoothingEpoch = current.Epoch;
    ObstacleRefreshEpoch = current.Epoch;
    CachedPosition = GetLocalBounds().Origin;
    Radius = desc.BoundingRadius;
    // Marked after the position and the radius are set, as both make up the sphere.
    MarkSphereChanged();
    // A locator of -1 means no connector. With one, a cannon can be towed and any other unit can
    // tow.
    if (desc.ConnectorLocator != -1) {
        Capabilities |= GetLeafId() == TypeCannon ? CanBeTowedBit : CanTowBit;
    }

    // The desc gives the number twice, as a count and as a list of places, and both must agree: a
    // crew of 4 with 3 places is refused. The size is widened to a signed type so that a negative
    // count is not turned into a huge unsigned one.
    if (static_cast<std::int64_t>(desc.CrewDescriptors.size()) != desc.Crew) {
        throw common::failure(Source(__LINE__), L"Incorrect CrewLocators size in %s") % Name;
    }
    Crew.SetCapacity(desc.Crew);
    if (static_cast<std::int64_t>(desc.PassengersDescriptors.size()) != desc.Passengers) {
        throw common::failure(Source(__LINE__), L"Incorrect PassengersLocators size in %s") % Name;
    }
    Passengers.SetCapacity(desc.Passengers);

    // Everything in this block needs the model's locators, so a unit without a model gets no
    // waterline, traces, exhausts or supply from here.
    if (Model.Model) {
        if (desc.IsAmphibian) {
            if (!Model.IsValidLocator(desc.WaterlineLocator)) {
                throw common::failure(Source(__LINE__), L"Incorrect WaterlineLocator(%i) in %s") %
                    desc.WaterlineLocator % Name;
            }
            WaterlineHeight = Model.GetLocatorPosition(desc.WaterlineLocator).y;
        }
        for (const UnitDesc::TraceDescriptor& trace : desc.Traces) {
            if (!Model.IsValidLocator(trace.Locator)) {
                throw common::failure(Source(__LINE__), L"Incorrect TraceLocator(%i) in %s") %
                    trace.Locator % Name;
            }
        }
        // One empty entry for each trace of the desc, so that both lists share their indices.
        Traces.assign(desc.Traces.size(), partsys::ParticleSystemPtr());
        Exhausts.clear();
        Exhausts.reserve(desc.Exhausts.size());
        const bool emitters = MakesEmitters();
        for (const UnitDesc::ExhaustDescriptor& exhaust : desc.Exhausts) {
            // Checked before the detail setting is looked at, so a wrong locator fails alike on
            // every machine, whatever it draws.
            if (!Model.IsValidLocator(exhaust.Locator)) {
                throw common::failure(Source(__LINE__), L"Incorrect ExhaustLocator(%i) in %s") %
                    exhaust.Locator % Name;
            }
            if (!emitters) {
                continue;
            }
            try {
                const partsys::ParticleSystemPtr system =
                    partsys::PartSysManager::Instance().Create(exhaust.ParticleSystem);
                system->Stop();
                // Effects that are skipped or fail to load leave no entry, so an index here need
                // not match the one in the desc's list.
                Exhausts.push_back(system);
            } catch (const std::exception&) {
                debug::LogFormatLine(common::format(L"Unit::ReinitializeFromDesc(%s): Unable to load Exhaust(%s)") %
                                     Name % exhaust.ParticleSystem);
            }
        }
        if (desc.SupplyType == 1 || desc.SupplyType == 3) {
            SupplyLevel = desc.BoxCount;
        }
    }

    SetUpDamageParts();
    SetUpGuns();
    Armament.Init(*this);

    // A member of a cargo is drawn from its carrier's placement, which the carrier's animation
    // gives it; a unit on the map at its own.
    if ((Flags & (Drawable | Cargo)) == 0) {
        InterpolateRenderTransformation(0.0f);
    }
}

// ---- Small operations.

void Unit::PlaySelectionSound() { PlayCountrySound(GetUnitDesc().AcknowledgeSound.UnitSelected); }

bool Unit::CanUnloadHere() const {
    if (!GetUnitDesc().IsAmphibian) {
        return true;
    }
    const map::CellPtr cell = GetCell();
    // Only an amphibian can be refused, and only over water: a stored depth of 250 becomes 2.5 and
    // gives false, a depth of 0 gives true. Where there is no cell, unloading is allowed.
    return !cell || static_cast<float>(cell->WaterDepth) * 0.01f <= 0.0f;
}

map::CellPtr Unit::GetCell() const {
    return map::GameMap::Instance().Paths.GetCell(CurrentState().Transformation.GetPosition());
}

std::int32_t Unit::GetGunFireLocator(std::int32_t gun) const {
    const std::vector<ArmamentDesc::GunDescriptor>& guns = GetUnitDesc().ArmamentDesc.GunDescs;
    // A gun index out of range and a gun without fire locators both give -1; otherwise the first
    // locator stands for the gun.
    if (gun < 0 || static_cast<std::size_t>(gun) >= guns.size() || guns[gun].FireLocators.empty()) {
        return -1;
    }
    return guns[gun].FireLocators.front();
}

void Unit::SetVisibleRange(float factor, bool apply) {
    // Starts from the desc's value each time, so factors do not pile up: with a range of 100, a
    // factor of 1.5 applied twice gives 150, and a call without apply returns to 100.
    VisibleRange = GetUnitDesc().VisibleRange;
    if (apply) {
        VisibleRange *= factor;
    }
}

void Unit::SetStateTimer(std::int32_t locator, float power) {
    RockEpoch = CurrentState().Epoch;
    RockLocator = locator;
    RockPower = power;
}

// Counts first and compares then: starting from zero, four failures give false and the fifth gives
// true. The counter is not reset here.
bool Unit::CountPathfindFailure() { return ++PathfindFailures >= kPathfindAttempts; }

bool Unit::IsAlly(const GameObject& other) const {
    const std::int32_t mine = Player->AllianceId;
    // Alliance 0 means none, so two players who both have 0 are not allies.
    return mine != 0 && mine == other.GetPlayer()->AllianceId;
}

float GetTerrainRoughness(std::int32_t terrainType) {
    // No_pasaran, Heavy_going, Asphalt, Rut, Sand, Swampland, Dirt, Grass, Stones, Water.
    static constexpr float roughness[10] = {1.0f, 1.5f, 0.2f, 1.0f, 0.5f, 0.6f, 0.6f, 0.8f, 2.0f, 0.0f};
    // The type is the index in the order listed above: 7, Grass, gives 0.8. A type outside 0 to 9
    // gives 0, the same as Water.
    return terrainType >= 0 && terrainType < 10 ? roughness[terrainType] : 0.0f;
}

}  // namespace objects
