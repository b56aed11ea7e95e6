#pragma once
// The base of the projectiles: shells, torpedoes and tracer rounds. A projectile flies a curve
// evaluated in closed form from its launch data (no step-by-step integration, so no error
// builds up), tests each epoch's piece of it with one ray test against the ground and the map's
// objects, and at the first hit calls OnImpact. Its trails are particle systems at locators of
// its model, moved with its drawn placement. Hidden from hostile players unless seen.
//
// The flight data is not saved: a projectile restored from a saved game has a zero Velocity.
// A projectile whose Velocity is zero is never traced; it keeps where it is until something
// ends it.

#include <cstdint>
#include <string>
#include <vector>

#include "BaseComponents/math/Vector.h"
#include "GameComponents/GameObjects/core/GameObjectSaveState.h"
#include "GameComponents/GameObjects/core/GameObjectState.h"
#include "GameComponents/GameObjects/core/ObjectFamilies.h"
#include "GameComponents/partsys/ParticleSystem.h"

namespace objects {

class ShellObject : public FamilyBase<GameObject::Hideable, 0> {
public:
    // The fall of every projectile, metres per epoch squared (50 m/s² at 10 epochs a second).
    static constexpr float Gravity = -0.5f;

    // The states of the families: each is a ShellObjectState.
    const ShellObjectState& CurrentState() const override = 0;
    const ShellObjectState& NextState() const override = 0;
    ShellObjectState& CurrentState() override = 0;
    ShellObjectState& NextState() override = 0;

    // Gives the projectile its flight from a shooter moving along its own x axis at
    // `shooterSpeed` (metres per epoch, its unit state's current speed) toward the target.
    // Only the x and z of the direction count: the horizontal velocity is the desc's Speed times
    // them. The curve passes the target's height after the epochs the horizontal speed needs to
    // cover the distance; a direction or distance with no horizontal length takes one epoch.
    // The weapon index is not used. Called once, before the projectile is activated.
    void Launch(const GameObject& shooter, float shooterSpeed, std::int32_t weapon,
                const std::wstring& explosionName, const math::vec3& direction, const math::vec3& target);

    // Acceleration back to the plain fall, and a trail system per trace of the desc; "%s should
    // be model object" for traces without a model, "Incorrect TraceLocator(%i) in %s" for a
    // locator the model has not (the systems made before it stay).
    void ReinitializeFromDesc() override;
    // The base's part, then the object re-filed in the map every epoch.
    void ApplyChanges() override;
    // One flight step: the piece of the curve from the current position to the one at the
    // current state's epoch, traced through the map. A hit ends the step at the hit point and
    // calls OnImpact; a next position off the map's square kills the projectile (never a shot
    // falling for ever beyond the edge).
    void Live(std::int32_t epoch) override;
    void DoUpdateAnimation(float t) override;
    // At the first hit, the next state at the hit point; `ground` when no object was met. The
    // base only dies.
    virtual void OnImpact(bool ground);

    std::vector<partsys::ParticleSystemPtr> Trails;
    std::int32_t LaunchEpoch = 0;
    math::vec3 StartPoint;
    // Halved by Launch: the curve below is StartPoint + (Velocity + Acceleration t) t.
    math::vec3 Acceleration;
    std::wstring ExplosionName;

    // A saved game's projectile keeps the curve its record held.
    void RestoreFromSaveState() override;

protected:
    using FamilyBase::FamilyBase;

    // The flight of the projectile records from version 1: "LaunchEpoch", "StartPoint",
    // "Acceleration", "ExplosionName" (ProjectileArchive.cpp).
    template <class Archive>
    void SerializeFlight(Archive& archive, unsigned int version);
    bool m_flightRead = false;

    // The trails shown with the object at locator x drawn placement.
    virtual void UpdateTrails();
    // Whether the object's effects show: the rule of UpdateVisibleState.
    bool EffectsShown() const { return (IsDrawable() && (Flags & Seen) != 0) || (Flags & Water) != 0; }
};

}  // namespace objects
