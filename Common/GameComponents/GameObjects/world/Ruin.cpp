/*
 * Takes over a destroyed object's model, tilts it step by step if the object was of the falling
 * kind, and ends it when its time runs out. CopyModelAndTopple prepares the rotation, Live applies
 * it through Fall on each call, and dropping FallRotation both ends the fall and lets the
 * countdown begin.
 */
#include "GameComponents/GameObjects/world/Ruin.h"

#include "BaseComponents/math/Constants.h"
#include "GameComponents/descs/DescEnumerations.h"

namespace objects {
Ruin::Ruin(const std::wstring& descName, std::int32_t id, const Transformation& placement)
    : Leaf(descName, id, placement) {}

Ruin::~Ruin() = default;

void Ruin::InitializeNew() {
    Leaf::InitializeNew();
    TimeToLive = GetDesc().TimeToLive;
}

void Ruin::RestoreFromSaveState() {
    Leaf::RestoreFromSaveState();
    if (FallRotation) {
        Flags |= Indestructible;
    }
}

void Ruin::Live(std::int32_t epoch) {
    Leaf::Live(epoch);
    if (FallRotation) {
        Fall();
    } else if (TimeToLive > 0 && --TimeToLive == 0) {
        // A TimeToLive of 3 ends here on the third call after the fall; a value of 0 or less never
        // gets here.
        Die(true);
    }
}

void Ruin::Fall() {
    Flags |= PlacementChanged | NextStateChanged;
    if (Model.Model) {
        Model.ClearCachedFlags();
    }
    Transformation& placement = NextState().Transformation;
    placement.SetNormal(math::TransformNormal(placement.Normal, *FallRotation));
    // From upright, 24 steps of 3 degrees leave a height of cos 72 = 0.309 and the 25th gives cos
    // 75 = 0.259, so the fall ends there.
    if (math::Dot(placement.Normal, math::AxisY) <= FallEndHeight) {
        FallRotation.reset();
    }
}

void Ruin::FixPlacement() {
    if ((Flags & Dying) != 0) {
        Flags &= ~PlacementPending;
        return;
    }
    UpdatePendingPlacement();
}

void Ruin::CopyModelFrom(const GameObject& destroyed) {
    if (!destroyed.Model.Model) {
        return;
    }
    ModelName = destroyed.GetModelName();
    Model.Assign(destroyed.Model);
    // The damage shown is the destroyed object's, and a saved game keeps it.
    Flags |= destroyed.Flags & (ModelFramesChanged | DamageZonesChanged);
}

void Ruin::CopyModelAndTopple(const GameObject& destroyed, const math::vec3& direction) {
    CopyModelFrom(destroyed);
    if (destroyed.Desc->CollisionType == CollisionType::Falling) {
        // A blow from straight above or below, or none, gives no axis to fall about.
        const math::vec3 axis = math::Cross(math::AxisY, direction);
        if (axis.Length() >= math::Epsilon) {
            FallRotation = std::make_unique<math::mat4x4>();
            FallRotation->SetRotationAxis(math::Normalize(axis), FallStep);
        }
    }
    Flags |= Indestructible;
}

}  // namespace objects
