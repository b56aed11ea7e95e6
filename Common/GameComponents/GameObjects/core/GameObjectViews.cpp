// What every object does to be seen and picked: its effects shown with it, the views that hold
// it, the players that see it, and its hit tests.

#include <algorithm>

#include "BaseComponents/Format.h"
#include "BaseComponents/Log.h"
#include "GameComponents/GameObjects/core/GameObject.h"

namespace objects {

void GameObject::UpdateVisibleState() {
    // Nothing to show or hide: the frame's animation pass calls this for every object.
    if (Effects.empty()) {
        return;
    }
    // With Water set the effects run even for an object nobody sees; otherwise it must be both
    // drawable and Seen.
    UpdateEffects((IsDrawable() && (Flags & Seen) != 0) || (Flags & Water) != 0);
}

// Finished effects are dropped before the rest are switched. Once the last one has gone,
// UpdateVisibleState returns early for this object.
void GameObject::UpdateEffects(bool visible) {
    std::erase_if(Effects, [](const partsys::ParticleSystemPtr& effect) { return !effect->IsAlive(); });
    for (const partsys::ParticleSystemPtr& effect : Effects) {
        effect->SetEnabled(visible);
    }
}

void GameObject::AddViewer() {
    // Only the step from 0 to 1 viewers sets Seen; further views just raise the count. Each call
    // needs its own RemoveViewer, or the count never returns to 0 and Seen stays set.
    if (ViewerCount++ == 0) {
        Flags |= Seen;
        UpdateVisibleState();
    }
}

void GameObject::RemoveViewer() {
    if (--ViewerCount == 0) {
        Flags &= ~Seen;
        UpdateVisibleState();
    }
}

void GameObject::AddSeenBy(const PlayerPtr& player, bool reveal) {
    if (IsSeenBy(*player)) {
        // A repeated player is logged and not stored twice, so SeenByCount stays as it was; a
        // reveal asked for with the call still goes ahead below.
        debug::LogFormatLine(common::format(L"Player(%d) should not be in list (%d)") % player->Id % Id);
    } else {
        SeenBy.push_back(player);
        // SeenByCount follows the list for Hideable objects only. RemoveSeenBy makes the same
        // test, so the two balance only if the flag is the same at both calls.
        if ((Flags & Hideable) != 0) {
            ++SeenByCount;
        }
    }
    if (!reveal) {
        return;
    }
    // Other players' detections count too: a hidden object that they detected first is shown
    // all the same.
    if (SeenByCount == 1 || (Flags & (Hideable | Visible)) == Hideable) {
        // For example, a second player reveals an object whose first viewer did not: SeenByCount
        // is 2, but Hideable without Visible still leads here.
        Flags |= Visible;
        UpdateVisibleState();
    }
    if ((Flags & Hideable) != 0) {
        // Each reveal restarts the hold, also when the object was Visible already.
        VisibleHold = VisibleHoldEpochs;
    }
}

bool GameObject::IsSeenBy(const objects::Player& player) const {
    return std::any_of(SeenBy.begin(), SeenBy.end(), [&player](const PlayerPtr& p) { return p.get() == &player; });
}

void GameObject::RemoveSeenBy(const PlayerPtr& player) {
    const auto found = std::find(SeenBy.begin(), SeenBy.end(), player);
    if (found != SeenBy.end()) {
        SeenBy.erase(found);
        if ((Flags & Hideable) != 0) {
            --SeenByCount;
        }
    } else if ((Flags & (Dead | Dying)) == 0) {
        // An object that is Dead or Dying may miss the player without a log line.
        debug::LogFormatLine(common::format(L"Player(%d) should be in list (%d)") % player->Id % Id);
    }
}

void GameObject::ClearSeenBy() {
    std::vector<PlayerPtr> viewers;
    // SeenBy is empty before any player is called, so a call back into this object cannot disturb
    // the loop, and the local list keeps the players alive meanwhile.
    viewers.swap(SeenBy);
    for (const PlayerPtr& viewer : viewers) {
        viewer->RemoveFromViews(this);
    }
    // Set directly, because a RemoveSeenBy made from the loop finds an empty list and lowers
    // nothing.
    SeenByCount = 0;
}

namespace {

math::ray ToObjectSpace(const math::ray& ray, const Transformation& placement) {
    return math::ray(math::TransformCoord(ray.Origin, placement.Inverse),
                     math::TransformNormal(ray.Direction, placement.Inverse), math::AsGivenTag{});
}

}  // namespace

math::box GameObject::GetLocalBounds() const {
    return Model.Model ? Model.GetBoundingBox() : Desc->BoundingBox;
}

math::vec3 GameObject::GetTopPosition() const {
    // With the object at height 10 and Size.y of 1.5 the top is at 13. The rotation is not taken
    // into account.
    return math::vec3(RenderMatrix.m[3][0], RenderMatrix.m[3][1] + 2.0f * GetLocalBounds().Size.y,
                      RenderMatrix.m[3][2]);
}

bool GameObject::IntersectRay(const math::ray& ray, math::vec3& position) {
    if (!IsDrawable() || Kind == KindTransient) {
        return false;
    }
    const Transformation& placement = CurrentState().Transformation;
    // This is the object's own position, not the point hit, and it is written even when the ray
    // then misses.
    position = placement.GetPosition();
    const math::ray local = ToObjectSpace(ray, placement);
    return Model.Model ? Model.IntersectsRay(local) : Desc->BoundingBox.IntersectsRay(local);
}

// Unlike IntersectRay this tests neither IsDrawable nor the kind, and an object without a model is
// tested against one fixed box instead of its desc's.
bool GameObject::IntersectSegment(const math::ray& ray, math::vec3& position) {
    static const math::box unitBox(math::vec3(0.0f, 0.0f, 0.0f), math::vec3(0.5f, 0.5f, 0.5f));
    const Transformation& placement = CurrentState().Transformation;
    position = placement.GetPosition();
    const math::ray local = ToObjectSpace(ray, placement);
    return Model.Model ? Model.IntersectsRay(local) : unitBox.IntersectsRay(local);
}

bool GameObject::IntersectModel(const math::segment& segment, std::int32_t& part, math::vec3& point) {
    if (Kind == KindTransient || !Model.Model) {
        return false;
    }
    const Transformation& placement = CurrentState().Transformation;
    math::vec3 local;
    if (!Model.IntersectSegment(math::TransformSegment(segment, placement.Inverse), part, local)) {
        return false;
    }
    // The hit is found in object space and goes back through the placement's matrix; on a miss
    // `point` is left alone.
    point = math::TransformCoord(local, placement.Matrix);
    return true;
}

bool GameObject::IntersectDamageZones(const math::vec4& sphere, std::vector<models::ZoneHit>& hits) const {
    if (Kind == KindTransient || !Model.Model) {
        return false;
    }
    return Model.IntersectSphere(math::TransformSphere(sphere, CurrentState().Transformation.Inverse), hits);
}

bool GameObject::CollectSplashZones(const math::vec4& sphere, std::vector<models::ZoneHit>& zones) const {
    // IntersectDamageZones does not empty the list itself. Clearing here keeps zones of an earlier
    // call out, also when it returns false at once.
    zones.clear();
    return IntersectDamageZones(sphere, zones);
}

}  // namespace objects
