// The soldier inside something (crew, passenger, a house's garrison) and on the ground: its poses,
// what it sees on leaving, the garrison's target choice and fire orders, its placement.

#include <algorithm>
#include <cmath>

#include "BaseComponents/math/Plane.h"
#include "BaseComponents/math/Segment.h"
#include "GameComponents/GameObjects/core/ObjectManager.h"
#include "GameComponents/GameObjects/infantry/Soldier.h"
#include "GameComponents/descs/HouseDesc.h"
#include "GameComponents/map/GameMap.h"

namespace objects {
namespace {

// A soldier's eye above its position, as the tracker files it.
constexpr float kEyeOffset = 2.0f;
constexpr std::uint32_t kViewLevel = 2;
// Heights within this of the cell's are left alone.
constexpr float kHeightTolerance = 0.03f;
// The gun flags a garrison fire order arms with, and those it clears.
constexpr std::uint32_t kHouseFireSet = Armament::GF_OwnTransform | Armament::GF_Engaged;
constexpr std::uint32_t kHouseFireCleared =
    Armament::GF_FireMarked | Armament::GF_Returned | Armament::GF_NeedsReturn | Armament::GF_BurstDone;
constexpr std::int32_t kAttackTimer = 100;

const math::vec3 kUp(0.0f, 1.0f, 0.0f);

void MoveTo(Transformation& placement, const math::vec3& position) {
    placement.SetPosition(position);
    // The inverse is built from the matrix, so it has to follow the position change; done earlier
    // it would describe the old place.
    placement.Inverse.SetInverseRigid(placement.Matrix);
}

}  // namespace

// ---- Crew and passengers ----------------------------------------------------------------------

void Soldier::LoadInto(const math::mat4x4& placement, const GameObjectPtr& carrier) {
    Leaf::LoadInto(placement, carrier);
    SetState(SA_Crew);
}

void Soldier::SetCrewPose(std::int32_t pose) {
    SeatRecords::Changed();
    // Stored before the state is set, so that whatever SetState does, it finds the new pose.
    CrewPose = pose;
    SetState(SA_Crew);
}

void Soldier::UnloadFrom(const math::mat4x4& placement, const GameObjectPtr& carrier) {
    SetState(SA_Idle);
    // The tracker is told before the base class unloads, so the position comes from the placement
    // handed in and not from the soldier's own state.
    OnLeaveContainer(placement, carrier);
    Leaf::UnloadFrom(placement, carrier);
}

void Soldier::OnLeaveContainer(const math::mat4x4& placement, const GameObjectPtr& container) {
    map::VisibilityTracker& tracker = map::GameMap::Instance().Visibility;
    // Row 3 of the matrix holds the translation.
    const math::vec3 position(placement.m[3][0], placement.m[3][1], placement.m[3][2]);
    const float range = GetUnitDesc().VisibleRange;
    // Activate has already entered a player's garrison soldier in the tracker, so leaving a house
    // changes that entry: the soldier's own range returns and the near distance drops to 0. From
    // other containers the soldier is added anew, if it has a player and is tracked.
    if (container && container->Kind == KindHouse) {
        tracker.SetObjectViewRange(*this, range, 0.0f, true);
        tracker.UpdateObjectCell(*this, position, kEyeOffset);
    } else if (PlayerId != 0 && (UnitFlags & TrackedForVisibility) != 0) {
        tracker.AddObject(*this, kViewLevel, range, 0.0f, position, kEyeOffset);
    }
}

// ---- The house garrison -----------------------------------------------------------------------

void Soldier::Activate() {
    Leaf::Activate();
    if (!Carrier || Carrier->GetLeafId() != TypeHouse || PlayerId == 0) {
        return;
    }
    map::VisibilityTracker& tracker = map::GameMap::Instance().Visibility;
    tracker.AddObject(*this, kViewLevel, GetUnitDesc().VisibleRange, 0.0f, CurrentState().Transformation.GetPosition(),
                      kEyeOffset);
    // If the carrier's desc is no HouseDesc, the soldier keeps the plain entry just made, with its
    // own range and position.
    const auto* house = dynamic_cast<const HouseDesc*>(Carrier->Desc.get());
    if (house == nullptr) {
        return;
    }
    // Must come before SetObjectViewRange below, which reads the VisibleRange this call adjusts.
    SetVisibleRange(house->AdjustVisibilityRange, true);
    tracker.UpdateObjectCell(*this, Carrier->CurrentState().Transformation.GetPosition(), kEyeOffset);
    // The near distance is twice the house's bounding radius: a radius of 6 gives 12.
    tracker.SetObjectViewRange(*this, VisibleRange, 2.0f * house->BoundingRadius, true);
}

// Scores a target as (cost * priority) squared over squared distance. Cost 10 and priority 2 at
// distance 20 give 400 / 400 = 1; cost 10 and priority 1 at distance 5 give 100 / 25 = 4 and win.
// With no target the answer is the null game object, not an empty pointer.
GameObjectPtr Soldier::SelectHouseTarget() const {
    // A soldier that cannot fire or picks no targets of its own scores none.
    if (!Armament.IsGun(0) || !Player || !CanFire() || (OrderProgress & OP_NoAutoTarget) != 0) {
        return managers::GetNullGameObject();
    }
    const ArmamentDesc::GunDescriptor& gun = Armament.GunDesc(0);
    // The three limits are squared to compare with LengthSq, which spares a square root per enemy.
    const float alarm = GetUnitDesc().AlarmRange * GetUnitDesc().AlarmRange;
    const float deadZone = gun.DirectDeadZone * gun.DirectDeadZone;
    const float maxRadius = gun.DirectMaxRadius * gun.DirectMaxRadius;
    const std::vector<float>& priorities = Armament.Desc->TargetPriorities;
    const math::vec3 here = CurrentState().Transformation.GetPosition();
    const std::int32_t alliance = Player->AllianceId;
    GameObjectPtr best;
    float bestScore = 0.0f;
    // Enemies are told by their kind, not by a cast (the game's classes of the unit kind are all
    // units); the cheap tests come first.
    for (const GameObjectPtr& enemy : Player->VisibleEnemies) {
        const GameObject* unit = enemy.get();
        if (unit == nullptr || unit->Kind != KindUnit || (unit->Flags & (Dead | Dying | Drawable | Cargo)) != 0) {
            continue;
        }
        const float d = (unit->CurrentState().Transformation.GetPosition() - here).LengthSq();
        if (d > alarm || d < deadZone || d > maxRadius || !unit->Player || !unit->Desc) {
            continue;
        }
        const std::int32_t theirs = unit->Player->AllianceId;
        // Alliance 0 on either side rules the target out, so two units that both have 0 do not
        // fight from houses.
        if (theirs == 0 || alliance == 0 || theirs == alliance) {
            continue;
        }
        const std::size_t type = static_cast<std::size_t>(std::max(unit->Desc->TargetType, 0));
        // A negative target type counts as type 0, and one past the end of the table gets priority
        // 0. Such a unit scores 0 but is still taken when no other candidate qualifies, because
        // the first one is accepted whatever its score.
        const float c = static_cast<float>(unit->TargetCost) * (type < priorities.size() ? priorities[type] : 0.0f);
        const float score = c * c / d;
        // Strictly greater, so on equal scores the enemy listed earlier stays.
        if (!best || score > bestScore) {
            best = enemy;
            bestScore = score;
        }
    }
    return best ? best : managers::GetNullGameObject();
}

// A new order is started, arms the gun and completes within one call; it does not wait for the
// shots. With HouseFireCount at 3, the first two calls return and leave 1, and the third fires and
// leaves 0. A player's order leaves the count untouched.
void Soldier::AttackFromHouse(GameObjectCommand& command, const math::mat4x4& fireTransform,
                              const math::vec3& position, std::int32_t shots) {
    switch (command.Status) {
        case GameObjectCommand::StatusNew: {
            // The house's orders wait out the count it drew (one of 0 or less has run out
            // already: it fires at once, like one of 1); the player's fire at once.
            if (command.Origin != GameObjectCommand::OriginPlayer && HouseFireCount-- > 1) {
                return;
            }
            command.Status = GameObjectCommand::StatusStarted;
            if (Armament.IsGun(0)) {
                Armament::Gun& gun = Armament.Guns[0];
                gun.TargetPoint = position;
                gun.ShotsLeft = shots;
                gun.BurstSize = shots;
                Armament.NextMotion(gun).State = Armament::GS_Aimed;
                // The set mask goes in first, so a flag present in both masks would end up
                // cleared.
                gun.Flags = (gun.Flags | kHouseFireSet) & ~kHouseFireCleared;
            }
            // From here on the steps run even when slot 0 holds no gun, so the order still
            // completes.
            AttackTimer = kAttackTimer;
            HouseFireMatrix = fireTransform;
            CompleteCommand(command);
            return;
        }
        case GameObjectCommand::StatusCancelRequested:
            CompleteCommand(command);
            return;
        default:
            return;
    }
}

// ---- Placement --------------------------------------------------------------------------------

void Soldier::FixPlacement() {
    // In a trench the position is kept as it is, with no fitting to cell or ground height.
    if (IsInTrench()) {
        Flags &= ~PlacementPending;
        Flags |= PlacementChanged | NextStateChanged;
        SyncRenderPlacement();
        return;
    }
    map::GameMap& gameMap = map::GameMap::Instance();
    UnitState& next = NextUnitState();
    math::vec3 p = next.Transformation.GetPosition();
    float h = 0.0f;
    // A cell height of 10.02 against a position at 10.00 changes nothing; 10.05 moves the soldier
    // up.
    if (gameMap.GetCellHeight(p, h) && std::fabs(h - p.y) > kHeightTolerance) {
        p.y = h;
        MoveTo(next.Transformation, p);
    }
    float g = 0.0f;
    if (gameMap.GetGroundHeight(p, g)) {
        Flags &= ~PlacementPending;
        // The drawn soldier stands on the ground height while its logical position keeps the cell
        // height. Without a ground height PlacementPending stays set and the drawn placement
        // follows the logical one.
        next.RenderTransform.Set(math::vec3(p.x, g, p.z), kUp, next.Transformation.Angle);
        SeatRecords::Changed();
    } else {
        SyncRenderPlacement();
    }
    Flags |= PlacementChanged | NextStateChanged;
}

void Soldier::PlaceRelative(const math::ray& plane, const math::mat4x4& matrix) {
    map::GameMap& gameMap = map::GameMap::Instance();
    UnitState& next = NextUnitState();
    const math::vec3 p = next.Transformation.GetPosition();
    math::vec3 q = p;
    // The ray serves as a plane, its origin a point on it and its direction the normal. It is cut
    // with the vertical line through the soldier; if they do not meet, q returns to the soldier's
    // position.
    if (!math::plane(plane.Origin, plane.Direction, math::AsGivenTag{}).IntersectLine(q, math::segment(p, p + kUp))) {
        q = p;
    }
    float h = 0.0f;
    // The higher surface wins: cell 3 and plane 5 give 5, cell 3 and plane 2 give 3.
    const math::vec3 position = gameMap.GetCellHeight(p, h) ? math::vec3(p.x, std::max(h, q.y), p.z) : q;
    MoveTo(next.Transformation, position);
    float g = 0.0f;
    if (gameMap.GetGroundHeight(position, g)) {
        Flags &= ~PlacementPending;
        next.RenderTransform.Set(math::vec3(position.x, std::max(g, q.y), position.z), kUp, next.Transformation.Angle);
        SeatRecords::Changed();
        // The extra matrix affects the drawn placement alone; next.Transformation is left without
        // it.
        SetRenderPlacement(next.RenderTransform.Matrix * matrix);
    } else {
        SetRenderPlacement(next.Transformation.Matrix * matrix);
    }
    Flags |= PlacementChanged | NextStateChanged;
}

}  // namespace objects
