/*
 * Flies a projectile along a curve fixed at launch. ReinitializeFromDesc sets the full
 * acceleration and makes the trails, and Launch then derives the velocity, halves the acceleration
 * and records the start point and epoch. Live computes each position from those values, not from
 * the previous position, and tests the step for hits. The order matters, since Launch needs the
 * desc's acceleration in place and Live needs it halved.
 */
#include "GameComponents/GameObjects/projectiles/ShellObject.h"

#include <cmath>

#include "BaseComponents/Exception.h"
#include "BaseComponents/math/Constants.h"
#include "GameComponents/descs/ShellObjectDesc.h"
#include "GameComponents/map/GameMap.h"
#include "GameComponents/partsys/PartSysManager.h"

namespace objects {
namespace {

common::SourceLocation Source(int line) {
    return common::SourceLocation(std::wstring(L"Common/GameComponents/GameObjects/ShellObject"), line);
}

// The cast is unchecked: the object must already have a desc, and it must be a ShellObjectDesc.
const ShellObjectDesc& DescOf(const GameObject& object) {
    return static_cast<const ShellObjectDesc&>(*object.Desc);
}

}  // namespace

void ShellObject::Launch(const GameObject& shooter, float shooterSpeed, std::int32_t /*weapon*/,
                         const std::wstring& explosionName, const math::vec3& direction,
                         const math::vec3& target) {
    // The shooter's forward direction is its local x axis, turned into the world by its matrix.
    const math::vec3 shooterVelocity =
        math::TransformNormal(math::vec3(1.0f, 0.0f, 0.0f), shooter.CurrentState().Transformation.Matrix) *
        shooterSpeed;
    StartPoint = CurrentState().Transformation.GetPosition() + math::vec3(0.0f, 1.0f, 0.0f);
    const float speed = DescOf(*this).Speed;
    const float horizontal = std::sqrt(direction.x * speed * direction.x * speed +
                                       direction.z * speed * direction.z * speed);
    const float distance = math::Distance(StartPoint, target);
    // Without a horizontal speed or distance the flight would take no time or for ever.
    const float epochs = horizontal > math::Epsilon && distance > math::Epsilon ? distance / horizontal : 1.0f;
    math::vec3 velocity;
    velocity.x = direction.x * speed + shooterVelocity.x;
    velocity.z = direction.z * speed + shooterVelocity.z;
    // Solves the vertical motion for the target's height after the flight time. With a rise of 10,
    // 20 epochs, an acceleration of -0.1 and a shooter at rest, it gives 0.5 + 1 = 1.5.
    velocity.y = shooterVelocity.y + (target.y - StartPoint.y) / epochs - Acceleration.y * epochs / 2.0f;
    // Halved only after the line above has used the full value. Live can then write the curve as
    // (v + a * t) * t: in the same example, (1.5 - 0.05 * 20) * 20 = 10, the wanted rise.
    Acceleration = Acceleration / 2.0f;
    NextState().Velocity = velocity;
    LaunchEpoch = shooter.CurrentState().Epoch;
    ExplosionName = explosionName;
    Flags |= NextStateChanged;
}

void ShellObject::ReinitializeFromDesc() {
    GameObject::ReinitializeFromDesc();
    Acceleration = math::vec3(0.0f, Gravity, 0.0f);
    const ShellObjectDesc& desc = DescOf(*this);
    // Traces hang on the model's locators, so a desc with traces needs a model; one without traces
    // may do without.
    if (!Model.Model && !desc.Traces.empty()) {
        throw common::failure(Source(61), L"%s should be model object") % DescName;
    }
    // Cleared first so that a rebuild does not double the trails. They are added in the order of
    // the desc's traces, and UpdateTrails pairs the two lists by index.
    Trails.clear();
    Trails.reserve(desc.Traces.size());
    for (const ShellObjectDesc::TraceDescriptor& trace : desc.Traces) {
        if (!Model.IsValidLocator(trace.Locator)) {
            throw common::failure(Source(70), L"Incorrect TraceLocator(%i) in %s") % trace.Locator % DescName;
        }
        Trails.push_back(partsys::PartSysManager::Instance().Create(trace.ParticleSystem));
    }
}

void ShellObject::ApplyChanges() {
    // Read before the base runs, so the test below knows whether the base has already re-filed the
    // object.
    const bool refiled = (Flags & PlacementChanged) != 0;
    GameObject::ApplyChanges();
    // Re-filed every epoch, whether the placement changed or not, as the base re-files a moved
    // object: not while carried, and only once the map holds it (its flush files a new one).
    map::GameMap& gameMap = map::GameMap::Instance();
    if (!refiled && (Flags & Cargo) == 0 && gameMap.ObjectIndex.Find(Id).get() == this) {
        gameMap.UpdateObject(map::MapObjectPtr(this));
    }
}

void ShellObject::Live(std::int32_t epoch) {
    GameObject::Live(epoch);
    const ShellObjectState& current = CurrentState();
    const math::vec3 velocity = current.Velocity;
    // A projectile that was placed and never launched has no velocity and stays where it is.
    if (DescOf(*this).Speed <= 0.0f || velocity == math::vec3()) {
        return;
    }
    ShellObjectState& next = NextState();
    const math::vec3 from = current.Transformation.GetPosition();
    // Measured from the current epoch, so the step taken in the launch epoch has t = 0 and leads
    // to StartPoint itself.
    const float t = static_cast<float>(current.Epoch - LaunchEpoch);
    const math::vec3 forward = math::Normalize(velocity);
    const math::vec3 side = math::Cross(current.Transformation.Normal, forward);
    math::vec3 to = StartPoint + (velocity + Acceleration * t) * t;

    map::GameMap& gameMap = map::GameMap::Instance();
    // Goes in as the projectile itself and comes back as what was hit; id 0 is reported to
    // OnImpact as ground.
    map::MapObjectPtr met(this);
    std::int32_t part = -1;
    const bool hit = gameMap.TraceRay(from, to, met, part);
    if (hit) {
        // Set before OnImpact, because Shell::OnImpact reads the next state's position to place
        // the explosion.
        next.Transformation.SetPosition(to);
        OnImpact(met->GetId() == 0);
    } else if (!gameMap.IsInside(to)) {
        // Nothing beyond the map's edge could ever stop it.
        next.Transformation.SetPosition(to);
        Die(true);
    } else {
        next.Velocity = velocity;
        // The two cross products take out of the old normal its part along the flight, leaving it
        // at right angles to forward.
        next.Transformation.Normal = math::Cross(forward, side);
        next.Transformation.Build(to);
    }
    // Set for a hit and for leaving the map too, so the final position is also marked for
    // applying.
    Flags |= PlacementChanged | NextStateChanged;
}

// The plain projectile's end; Shell overrides it to add the explosion.
void ShellObject::OnImpact(bool /*ground*/) { Die(true); }

void ShellObject::DoUpdateAnimation(float t) {
    GameObject::DoUpdateAnimation(t);
    UpdateTrails();
}

void ShellObject::UpdateTrails() {
    const bool shown = EffectsShown();
    const std::vector<ShellObjectDesc::TraceDescriptor>& traces = DescOf(*this).Traces;
    for (std::size_t i = 0; i < Trails.size() && i < traces.size(); ++i) {
        math::mat4x4 locator;
        Model.GetLocatorTransform(traces[i].Locator, locator);
        // The locator is relative to the model, so RenderMatrix carries it to where the object is
        // drawn.
        Trails[i]->Transform = locator * RenderMatrix;
        Trails[i]->SetEnabled(shown);
    }
}

}  // namespace objects
