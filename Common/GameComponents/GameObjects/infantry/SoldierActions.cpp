// The soldier's action states: one animation at a time, picked by state and stance, driven by the
// per-epoch life and by the gun's phases.

#include "BaseComponents/Log.h"
#include "GameComponents/GameObjects/infantry/Soldier.h"
#include "GameComponents/map/GameMap.h"

namespace objects {
namespace {

// The log line of each action state; none for 4.
constexpr const wchar_t* kStateLines[Soldier::ActionStateCount] = {
    L"Soldier::State(%i, \"%s\") : Move",          L"Soldier::State(%i, \"%s\") : MoveToIdle",
    L"Soldier::State(%i, \"%s\") : Aim",           L"Soldier::State(%i, \"%s\") : Fire",
    nullptr,                                      L"Soldier::State(%i, \"%s\") : Death",
    L"Soldier::State(%i, \"%s\") : FireSecondary", L"Soldier::State(%i, \"%s\") : Mine",
    L"Soldier::State(%i, \"%s\") : Crew",          L"Soldier::State(%i, \"%s\") : Idle",
    L"Soldier::State(%i, \"%s\") : Supply",        L"Soldier::State(%i, \"%s\") : Binocular",
};

// The binocular view's end: lines of sight all round again, the near distance of a soldier.
constexpr std::uint32_t kNormalViewLevel = 2;
constexpr float kNormalNearDistance = 16.0f;

}  // namespace

// The caller must have checked CrewPose and the state first, since both lead straight into table
// lookups. The flag once starts true and is cleared by the states whose animation is kept running,
// so SetState knows whether to call PlayAnimation or SetAnimationSet.
std::int32_t Soldier::ActionAnimation(std::int32_t state, bool& once) {
    const SoldierDesc& desc = GetDesc();
    const SoldierDesc::AnimationDescription& a = desc.Animations;
    const std::int32_t s = MovementState;
    once = true;
    switch (state) {
        case SA_Move: once = false; return a.MoveAnimation[s];
        case SA_MoveToIdle: return a.MoveToIdleAnimation[s];
        case SA_Aim: return a.AimAnimation[s];
        case SA_Fire: return a.FireAnimation[s];
        case SA_Death: return a.DeathAnimation[s];
        case SA_FireSecondary: return a.FireSecondaryAnimations[s].FirstAnimation;
        case SA_Mine:
            return s <= Running ? desc.MineAnimations.SittingMineAnimation : desc.MineAnimations.LyingMineAnimation;
        case SA_Crew:
            once = false;
            // The carrier's table is three by three, so pose 5 reads row 1, column 2.
            return desc.CargoAnimations[CrewPose / 3][CrewPose % 3];
        case SA_Supply: once = false; return a.SupplyingAnimation;
        case SA_Binocular: once = false; return a.BinocularAnimation[s];
        default: once = false; return -1;
    }
}

// Asking for the state that already runs does nothing, so callers may repeat a request each epoch
// without starting the animation over. RestartAnimation lifts that guard, which is how Live
// replays the same state after the flag was set.
void Soldier::SetState(std::int32_t state) {
    if (!RestartAnimation && state == ActionState) {
        return;
    }
    if (state < 0 || state >= ActionStateCount) {
        debug::LogFormatLine(common::format(L"Soldier::State(%i, \"%s\") : Unknown(%i)") % Id % Name % state);
        return;
    }
    // This has to run while ActionState still holds the old state, as nothing else here remembers
    // that the binocular view was on. An unknown state has already returned above and leaves the
    // view as it is.
    if (state != SA_Binocular && ActionState == SA_Binocular) {
        map::VisibilityTracker& tracker = map::GameMap::Instance().Visibility;
        tracker.SetObjectViewLevel(*this, kNormalViewLevel);
        tracker.SetObjectViewRange(*this, GetUnitDesc().VisibleRange, kNormalNearDistance, false);
    }
    if (state != SA_None) {
        if ((Flags & Logged) != 0) {
            LogLine(kStateLines[state]);
        }
        if (state == SA_Idle) {
            PickIdleAnimation();
        } else if (Model.Model && (state != SA_Crew || (CrewPose >= 0 && CrewPose < CrewPoseCount))) {
            // A pose outside the carrier's nine keeps the animation that runs.
            bool once = false;
            const std::int32_t set = ActionAnimation(state, once);
            if (once) {
                PlayAnimation(set);
            } else {
                SetAnimationSet(set);
            }
        }
    }
    // The state changes even when no animation could be set, for lack of a model or because of a
    // crew pose out of range, so the soldier's logic doesn't depend on having a model.
    ActionState = state;
    Flags |= NextStateChanged;
}

void Soldier::PickIdleAnimation() {
    // UpdateAction counts this down by one per epoch of idling, so a pick lasts for 300 epochs
    // plus a random share.
    IdleTimer = RandomInt(300) + 300;
    const SoldierDesc::IdleAnimationGroup& group = GetDesc().Animations.IdleAnimation[MovementState];
    // With an empty group the running animation stays, but the timer above is already set, so the
    // next pick is again a full wait away.
    if (group.Count >= 1) {
        const std::int32_t set = group.Animations[RandomInt(group.Count)];
        if (Model.Model) {
            SetAnimationSet(set);
        }
    }
}

// A dying soldier takes a path of its own: DeathDelay runs out, SA_Death plays, and when its
// animation ends the body is replaced. With a delay of 3 the third call starts the animation.
// Orders, guns and timers get no turn meanwhile, since this path returns before Leaf::Live.
void Soldier::Live(std::int32_t epoch) {
    if ((Flags & Dying) != 0) {
        // The changed mark is cleared before SetState can run, because SetState raises it again
        // for the epoch in which the death animation starts.
        Flags &= ~NextStateChanged;
        NextState().Epoch = epoch;
        if (ActionState == SA_Death) {
            if (IsAnimationFinished()) {
                // The unit's own death, not the family's: the body is made a ruin here.
                Unit::Die(true);
                CreateRuin();
            }
        } else if (--DeathDelay <= 0) {
            SetState(SA_Death);
        }
        return;
    }
    Leaf::Live(epoch);
    UpdateAction();
    // The flag is cleared after the call, since SetState would otherwise see an unchanged state
    // and return at once.
    if (RestartAnimation) {
        SetState(ActionState);
        RestartAnimation = false;
    }
    UpdateSecondaryFire();
    // The count goes on below zero; OnGunIdle takes a negative value as leave to change the stance
    // back.
    --PositionTimer;
}

// Movement wins over whatever action is shown, except supplying, which is held at any speed. At a
// standstill just the move animation gives way to idling, so aiming, firing or mining isn't cut
// short.
void Soldier::UpdateAction() {
    if (NextUnitState().Speed == 0.0f || ActionState == SA_Supply) {
        if (ActionState == SA_Move) {
            SetState(SA_Idle);
        }
    } else {
        SetState(SA_Move);
    }
    if (ActionState == SA_Idle && --IdleTimer <= 0) {
        // SetState(SA_Idle) would return early here because the state is the same, so the next
        // animation is picked directly.
        PickIdleAnimation();
    }
}

// ---- The gun's phases -------------------------------------------------------------------------

void Soldier::OnGunAimWhileMoving(bool engaged) {
    if (!engaged || FirePhase == FP_AimWhileMoving || ActionState == SA_Aim) {
        return;
    }
    SetState(SA_MoveToIdle);
    FirePhase = FP_AimWhileMoving;
}

// Brings the soldier back from fighting to moving or idling, and later undoes the stance taken for
// firing. FirePhase remembers what was shown last, so each change is made once although the call
// may repeat.
void Soldier::OnGunIdle(bool engaged) {
    if (!engaged) {
        return;
    }
    if ((MovingFlags & MoveEngineRunning) != 0) {
        if (FirePhase != FP_Moving) {
            SetState(SA_Move);
            FirePhase = FP_Moving;
        }
        return;
    }
    // A finished move goes to idle at once, while the other phases wait for their animation to
    // end. The binocular state is left out, as switching to idle would reset its wider view.
    if ((FirePhase == FP_Moving || (FirePhase != FP_None && IsAnimationFinished())) && ActionState != SA_Binocular) {
        SetState(SA_Idle);
        FirePhase = FP_None;
    }
    // Until the timer set with the firing stance has run out, the soldier stays in it, so a pause
    // between shots doesn't make him get up and down.
    if (PositionTimer >= 0) {
        return;
    }
    if (IsInTrench()) {
        // This undoes TakeFirePosition: a crouching soldier who rose to shoot over the trench's
        // edge sits down again.
        if (MovementState == Running && SoldierBehaviour == Crouch) {
            SetMovementState(Sitting);
        }
        return;
    }
    const std::int32_t position = GetDesc().FirePosition;
    // Just the stance that this fire position itself asks for is undone. With position 1, a
    // soldier who is crawling after a hit stays down.
    if ((position == 1 && MovementState == Sitting) || (position == 2 && MovementState == Crawling)) {
        SetMovementState(Running);
    }
}

void Soldier::OnGunAiming(bool engaged) {
    if (!engaged || FirePhase == FP_Aiming) {
        return;
    }
    const SoldierDesc& desc = GetDesc();
    if (!IsInTrench() && desc.FirePosition > 0) {
        // The stance comes before SetState because the aim animation is looked up by
        // MovementState. Fire position 2 means crawling, any other positive value sitting, and
        // zero or less keeps the stance.
        SetMovementState(desc.FirePosition == 2 ? Crawling : Sitting);
        PositionTimer = desc.ChangePositionTime;
    }
    SetState(SA_Aim);
    FirePhase = FP_Aiming;
}

void Soldier::TakeFirePosition() {
    if (IsInTrench() && MovementState == Sitting) {
        SetMovementState(Running);
        PositionTimer = GetDesc().ChangePositionTime;
    }
}

void Soldier::OnGunFiring(bool engaged) {
    if (!engaged || FirePhase == FP_Firing) {
        return;
    }
    SetState(SA_Fire);
    FirePhase = FP_Firing;
}

// ---- Orders -----------------------------------------------------------------------------------

namespace {

// A carried soldier refuses a new order; the local player's new order first ends what it shows.
template <class Run>
void NewOrder(Soldier& soldier, GameObjectCommand& command, const Run& run) {
    // A command that is carried on in later epochs is no longer new and skips these checks, so the
    // idle reset and the gun stop happen once per order.
    if (command.Status == GameObjectCommand::StatusNew) {
        if ((soldier.Flags & (GameObject::Drawable | GameObject::Cargo)) != 0) {
            command.Status = GameObjectCommand::StatusFailed;
        } else if (command.Origin == GameObjectCommand::OriginPlayer) {
            soldier.SetState(Soldier::SA_Idle);
            soldier.StopAllGuns();
        }
    }
    // The unit's handler runs on every path, also for a refused order, and learns of the refusal
    // from the command's status.
    run();
}

}  // namespace

void Soldier::ChangeDislocation(GameObjectCommand& command, const math::vec3& goal, float radius) {
    NewOrder(*this, command, [&] { Unit::ChangeDislocation(command, goal, radius); });
}

void Soldier::Rotate(GameObjectCommand& command, const math::vec3& point) {
    NewOrder(*this, command, [&] { Unit::Rotate(command, point); });
}

}  // namespace objects
