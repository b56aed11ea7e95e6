/*
 * Keeps a current and a next state, as the map expects of its objects. MoveNextTo changes the next
 * state and raises two flags; ApplyChanges consumes those flags, re-filing the object in its map
 * and copying the next state over the current one. The picking tests read only the current state,
 * so a pending move does not affect them until then.
 */
#include "TestMapObject.h"

#include <utility>

#include "GameComponents/map/GameMap.h"

namespace testsupport {

namespace {

constexpr std::uint32_t kPlacementPending = 0x40000;
constexpr std::int32_t kTransientKind = 1;

// The inverse is refreshed with the matrix because picking relies on it: a move to x = 5 gives an
// inverse that shifts by -5.
void Place(map::ObjectState& state, const math::vec3& position) {
    math::mat4x4& world = state.Transformation.Matrix;
    world = math::mat4x4();
    world.m[3][0] = position.x;
    world.m[3][1] = position.y;
    world.m[3][2] = position.z;
    state.Transformation.Inverse.SetInverseRigid(world);
}

// The origin is moved as a point, the direction only turned: for an unrotated object at x = 10, an
// origin at x = 12 becomes x = 2 and the direction stays.
math::ray ToObjectSpace(const math::ray& ray, const map::ObjectTransform& placement) {
    return math::ray(math::TransformCoord(ray.Origin, placement.Inverse),
                     math::TransformNormal(ray.Direction, placement.Inverse));
}

}  // namespace

TestMapObject::TestMapObject(std::int32_t id, std::int32_t kind, std::wstring name)
    : m_id(id), m_kind(kind), m_name(std::move(name)) {}

void TestMapObject::SetFlags(std::uint32_t mask, bool on) {
    Flags = on ? Flags | mask : Flags & ~mask;
}

void TestMapObject::FixPlacement() {
    Calls.push_back("FixPlacement");
    Flags = (Flags | map::ObjectPlacementChanged | map::ObjectNextStateChanged) &
            ~kPlacementPending;
}

void TestMapObject::ForceFixPlacement() {
    Calls.push_back("ForceFixPlacement");
    Flags |= kPlacementPending;
    FixPlacement();
}

void TestMapObject::UpdateAnimationNow() { Calls.push_back("UpdateAnimationNow"); }

void TestMapObject::ApplyChanges() {
    Calls.push_back("ApplyChanges");
    if ((Flags & map::ObjectPlacementChanged) != 0) {
        if ((Flags & map::ObjectCargo) == 0 && Map != nullptr) {
            // Runs before the copy below, so during this call State still holds the old placement
            // and Next the new one.
            Map->UpdateObject(map::MapObjectPtr(this));
        }
        // Cleared for cargo and for objects without a map too, so the change is not re-filed
        // later.
        Flags &= ~map::ObjectPlacementChanged;
    }
    if ((Flags & map::ObjectNextStateChanged) != 0) {
        State = Next;
        Flags &= ~map::ObjectNextStateChanged;
    }
}

bool TestMapObject::IntersectRay(const math::ray& ray, math::vec3& position) {
    // Any one of these three flags is enough.
    const std::uint32_t drawable = map::ObjectDrawable | map::ObjectCargo | map::ObjectVisible;
    if ((Flags & drawable) == 0 || (Flags & map::ObjectRemoved) != 0 ||
        m_kind == kTransientKind) {
        return false;
    }
    // Reports the object's own position rather than the hit point, and writes it even when the
    // bounds are then missed.
    position = State.Transformation.GetPosition();
    return LocalBounds.IntersectsRay(ToObjectSpace(ray, State.Transformation));
}

bool TestMapObject::IntersectSegment(const math::ray& ray, math::vec3& position) {
    position = State.Transformation.GetPosition();
    const math::box unit(math::vec3(0.0f, 0.0f, 0.0f), math::vec3(0.5f, 0.5f, 0.5f));
    return unit.IntersectsRay(ToObjectSpace(ray, State.Transformation));
}

bool TestMapObject::IntersectModel(const math::segment& segment, std::int32_t& part,
                                   math::vec3& point) {
    if (m_kind == kTransientKind || !HasModel) {
        return false;
    }
    const math::segment local = math::TransformSegment(segment, State.Transformation.Inverse);
    math::vec3 entry;
    // The ray runs on past the segment's end, so the segment test is what rejects bounds lying
    // beyond it.
    if (!LocalBounds.IntersectsSegment(local) ||
        !LocalBounds.IntersectRay(entry, math::ray(local.Start, local.End - local.Start))) {
        return false;
    }
    part = ModelPart;
    point = math::TransformCoord(entry, State.Transformation.Matrix);
    return true;
}

void TestMapObject::MoveTo(const math::vec3& position) {
    Place(State, position);
    Place(Next, position);
}

void TestMapObject::MoveNextTo(const math::vec3& position) {
    // Without these flags ApplyChanges would leave the new placement in Next.
    Place(Next, position);
    Flags |= map::ObjectPlacementChanged | map::ObjectNextStateChanged;
}

}  // namespace testsupport
