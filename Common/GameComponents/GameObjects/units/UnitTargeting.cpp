// The automatic target search of a free unit that may fire by itself: the hostile objects its
// owner sees, within the alarm range, scored by their target cost and the unit's weight for
// their target type over the squared distance; the current target is kept unless another
// scores more than one and a half times as much. A unit with a zenith gun looks at the aircraft
// first, three alarm ranges out.

#include <cstddef>

#include "GameComponents/GameObjects/core/Player.h"
#include "GameComponents/GameObjects/units/Unit.h"

namespace objects {

namespace {

constexpr float kKeepFactor = 1.5f;
constexpr float kAircraftRangeFactor = 3.0f;
// Gone, riding as crew or passenger.
constexpr std::uint32_t kSkipped = GameObject::Dead | GameObject::Dying | GameObject::Drawable | GameObject::Cargo;
constexpr std::uint32_t kNoSearch = Unit::OP_SupplyAnimation | Unit::OP_TransportMode | Unit::OP_NoAutoTarget;
// A scan reads every object its owner sees, each in a record of its own: it asks for the front
// of the object this many places ahead (its flags, and the owner's pointer beside them), and
// for the position in the current state of the one half as far ahead (whose front is in the
// cache by then). Hints only: what the scan reads and decides stays as it is.
constexpr std::size_t kFrontAhead = 8;
constexpr std::size_t kStateAhead = kFrontAhead / 2;

}  // namespace

bool Unit::HasAmmoForAutoBurst(std::int32_t gun) const {
    const ArmamentDesc::GunDescriptor& d = Armament.GunDesc(gun);
    const std::int32_t shots =
        d.BurstShots < 2 || d.BurstDispersion < 1 ? d.BurstShots : d.BurstShots + d.BurstDispersion;
    return Armament.AmmunitionOf(d.UseAmmo) >= d.AmmoAmount * shots;
}

void Unit::ScanTargets(const std::vector<GameObjectPtr>& list, float radius, GameObjectPtr& best, float& bestScore,
                       std::int32_t& bestGun) {
    const std::vector<float>& weights = GetUnitDesc().ArmamentDesc.TargetPriorities;
    const math::vec3 position = CurrentState().Transformation.GetPosition();
    const float reach = radius * radius;
    const objects::Player& owner = *Player;
    const GameObject* current = AutoTarget.get();
    // What the guns are doing does not change during the scan: the gun choice only measures.
    const std::uint32_t ready = GetReadyGuns();
    std::int32_t counted = 0;
    const std::size_t n = list.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (i + kFrontAhead < n && list[i + kFrontAhead]) {
            const GameObject* ahead = list[i + kFrontAhead].get();
            __builtin_prefetch(ahead);
            __builtin_prefetch(&ahead->Player);
        }
        if (i + kStateAhead < n && list[i + kStateAhead]) {
            if (const GameObjectState* state = list[i + kStateAhead]->PlacedCurrentState()) {
                __builtin_prefetch(&state->Transformation.Matrix.m[3][0]);
            }
        }
        const GameObjectPtr& object = list[i];
        // The nearness before the owner: both tests only read, and an object out of reach is
        // left without a look at its owner.
        if (!object || (object->Flags & kSkipped) != 0) {
            continue;
        }
        const float distance = (object->CurrentState().Transformation.GetPosition() - position).LengthSq();
        if (distance > reach || !object->IsHostileTo(owner)) {
            continue;
        }
        ++counted;
        const std::int32_t type = object->Desc->TargetType;
        const float w = type >= 0 && static_cast<std::size_t>(type) < weights.size()
                            ? weights[static_cast<std::size_t>(type)]
                            : 0.0f;
        const float value = static_cast<float>(object->Desc->TargetCost) * w;
        const bool kept = object.get() == current;
        float score = value * value / distance;
        if (kept) {
            score *= kKeepFactor;
        }
        // A tie keeps the current target.
        if (score > bestScore || (kept && score == bestScore && best)) {
            const std::int32_t gun = ChooseReadyGun(ready, *object, object->GetLocalBoundsOrigin());
            if (gun >= 0) {
                best = object;
                bestScore = score;
                bestGun = gun;
            }
        }
    }
    EnemyCount += counted;
}

void Unit::SelectAutoTarget() {
    if (MicroAITimer != 0 || (Flags & (Drawable | Cargo)) != 0 || (MovingFlags & MoveHeldByLink) != 0 ||
        (OrderProgress & kNoSearch) != 0 || !CanFire() || FiringBehaviour != FiringFree || !Player) {
        return;
    }
    EnemyCount = 0;
    GameObjectPtr best;
    float bestScore = 0.0f;
    std::int32_t bestGun = -1;
    const float range = GetUnitDesc().AlarmRange;
    if ((Capabilities & CanFireZenithBit) != 0) {
        ScanTargets(Player->VisibleAircraft, kAircraftRangeFactor * range, best, bestScore, bestGun);
    }
    if (!best) {
        ScanTargets(Player->VisibleEnemies, range, best, bestScore, bestGun);
    }
    if (best && HasAmmoForAutoBurst(bestGun)) {
        AutoTarget = best;
        AimGunAt(best, best->GetLocalBoundsOrigin(), bestGun, &Unit::OnAutoAimResult);
    } else {
        AutoTarget.reset();
    }
}

}  // namespace objects
