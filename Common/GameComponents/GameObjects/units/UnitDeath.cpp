// How a unit dies: what becomes of its crew and passengers, the explosion of its cargo, the
// sinking of a ship; and the bookkeeping that follows the game object's (viewers, links, owner).

#include <exception>
#include <utility>
#include <vector>

#include "BaseComponents/Format.h"
#include "BaseComponents/Log.h"
#include "GameComponents/GameObjects/core/LeaveObject.h"
#include "GameComponents/GameObjects/core/Player.h"
#include "GameComponents/GameObjects/units/Unit.h"
#include "GameComponents/map/GameMap.h"
#include "GameComponents/map/TerrainType.h"

namespace objects {
namespace {

// The bottom test's tolerance: 100 single-precision epsilons.
constexpr float kBottomTolerance = 1.1920929e-5f;
// Past this the normal stops rolling: the hull is nearly upside down.
constexpr float kLastRollDot = -0.9f;

template <class Action>
void ForEachMember(Unit& unit, Action action) {
    for (const objects::Cargo* cargo : {&unit.Crew, &unit.Passengers}) {
        // A copy: a member's operation may reach back into its carrier's lists.
        const std::vector<GameObjectPtr> members = cargo->Members;
        for (const GameObjectPtr& member : members) {
            action(*member);
        }
    }
}

}  // namespace

void Unit::Die(bool createRuin) {
    StopMovingLogged();
    StopEngine();
    StopAllActions();
    const UnitDesc& desc = GetUnitDesc();
    if ((Flags & Water) != 0) {
        KillCargoAtLocators(Passengers, desc.PassengersDescriptors);
    } else {
        EjectPassengers();
    }
    // Between a third and two thirds of the full health, spread over the damage parts.
    const float health = GetMaxHealth();
    const float third = health * 0.33333334f;
    DamagePartsOnDeath(third + RandomHalf(third));
    KillCargoAtLocators(Crew, desc.CrewDescriptors);
    if (!desc.CargoExplosionDesc.empty() && (Ammo > 0 || Fuel > GetMaxFuel() * 0.1f)) {
        SetFuel(0.0f);
        SetAmmo(0);
        UpdateSupplyLevel();
        DamagePartsOnDeath(health);
        try {
            LeaveObject(desc.CargoExplosionDesc, CurrentState().Transformation, map::TerrainDynamic);
        } catch (const std::exception&) {
            debug::LogFormatLine(common::format(L"Incorrect CargoExplosionDesc(%s) in %s!") %
                                 desc.CargoExplosionDesc % Name);
        }
    }
    GameObject::Die(createRuin);
}

void Unit::KillCargoAtLocators(objects::Cargo& cargo, const objects::Cargo::Places& places) {
    const std::vector<GameObjectPtr> members = cargo.Members;
    const GameObjectPtr self(this);
    for (std::size_t i = 0; i < members.size() && i < places.size(); ++i) {
        const std::int32_t locator = places[i].Locator;
        if (Model.Model && Model.IsValidLocator(locator)) {
            math::mat4x4 local;
            Model.GetLocatorTransform(locator, local);
            members[i]->UnloadFrom(local * CurrentState().Transformation.Matrix, self);
        }
    }
    for (const GameObjectPtr& member : members) {
        member->Die(true);
    }
    cargo.Clear();
    Flags |= CargoChanged | StatusChanged;
    AssignCrewLocators();
}

void Unit::EjectPassengers() {
    const std::vector<GameObjectPtr> members = Passengers.Members;
    for (const GameObjectPtr& member : members) {
        EjectUnit(member, false, true, math::vec3());
    }
    Passengers.Clear();
}

void Unit::BeginDeath() {
    if ((Flags & (Dying | Dead)) != 0) {
        return;
    }
    StopAllActions();
    const UnitDesc& desc = GetUnitDesc();
    SinkingRoll = Random(desc.FloodTurnAngle);
    SinkingDrop = RandomHalf(0.02f) + desc.FloodDepth;
    RaiseDieEvent();
    SetUnitFlags(Sinking, true);
}

bool Unit::UpdateSinking() {
    Flags |= PlacementChanged | NextStateChanged;
    Transformation& next = NextState().Transformation;
    math::vec3 position = next.GetPosition();
    position.y -= SinkingDrop;
    // The hull rolls about its own length.
    const math::vec3 axis(next.Matrix.m[0][0], next.Matrix.m[0][1], next.Matrix.m[0][2]);
    math::mat4x4 roll;
    roll.SetRotationAxis(axis, SinkingRoll);
    const math::vec3 normal = math::TransformNormal(next.Normal, roll);
    next.SetPosition(position);
    if (math::Dot(normal, math::AxisY) > kLastRollDot) {
        next.Normal = normal;
        next.Rebuild();
    }
    SyncRenderPlacement();
    RenderMatrix = CurrentState().Transformation.Matrix;
    Model.State.World = RenderMatrix;
    // Without a path grid the water has no depth: the bottom lies at height 0.
    const map::CellPtr cell = GetCell();
    const float depth = cell ? static_cast<float>(cell->WaterDepth) * 0.01f : 0.0f;
    return depth <= kBottomTolerance - position.y;
}

void Unit::AddViewer() {
    GameObject::AddViewer();
    ForEachMember(*this, [](GameObject& member) { member.AddViewer(); });
}

void Unit::RemoveViewer() {
    GameObject::RemoveViewer();
    ForEachMember(*this, [](GameObject& member) { member.RemoveViewer(); });
}

void Unit::Detach() {
    AutoTarget.reset();
    if (m_group) {
        const scripts::GroupPtr group = std::move(m_group);
        group->RemoveUnit(GameObjectPtr(this));
    }
    ResetInteractionTarget();
    ReleaseParent();
    ReleaseChild();
    Blockers.Clear();
    NearbyUnits.Clear();
    NearbyObjects.Clear();
    ForEachMember(*this, [](GameObject& member) { member.Detach(); });
    Armament.ClearTargets();
    Path.reset();
    GameObject::Detach();
}

void Unit::SetGroup(const scripts::GroupPtr& group) {
    if (group == m_group) {
        return;
    }
    // Stored first: the old group's hook may put the unit into yet another group, which then
    // holds it instead.
    const scripts::GroupPtr old = std::exchange(m_group, group);
    if (old) {
        old->RemoveUnit(GameObjectPtr(this));
    }
    if (group && m_group == group) {
        group->AddUnit(GameObjectPtr(this));
    }
    const scripts::GroupPtr joined = m_group;
    Crew.SetGroup(joined);
    Passengers.SetGroup(joined);
}

void Unit::SetPlayer(const PlayerPtr& player) {
    if (player->Id == PlayerId) {
        return;
    }
    if (m_group && m_group->GetPlayer()->Id != player->Id) {
        SetGroup(nullptr);
    }
    map::VisibilityTracker& tracker = map::GameMap::Instance().Visibility;
    const bool tracked = (UnitFlags & TrackedForVisibility) != 0;
    if (tracked) {
        tracker.RemoveObject(*this, true);
    }
    GameObject::SetPlayer(player);
    if (tracked && Model.Model && (Flags & (Drawable | Cargo)) == 0) {
        tracker.AddObject(*this, 2, GetUnitDesc().VisibleRange, 0.0f, CurrentState().Transformation.GetPosition(),
                          2.0f);
    }
    ForEachMember(*this, [&player](GameObject& member) { member.SetPlayer(player); });
    // A side the computer plays moves its units on its own.
    if ((player->Flags & Player::HumanControlled) == 0 && !m_restoringOwner) {
        SetMovingBehaviour(MovingFree);
    }
}

}  // namespace objects
