/*
 * Runs a crewed gun: its switch between march and battle, its hitching to a tower, the short drags
 * by its crew, its death and its drawing. Changes of placement and crew state are written to
 * NextStateRecord and flagged with NextStateChanged, while the checks mostly read
 * CurrentStateRecord. Live drives each epoch and lets the crew's state follow that of gun 0. An
 * order to drag is handed to ChangeDislocation again and again, and the command's status together
 * with the OrderProgress bits carries it from one call to the next. Death has two stages: Die
 * starts the dead animation, and Live finishes the object once that has played.
 */
#include "GameComponents/GameObjects/vehicles/Cannon.h"

#include <cmath>

#include "BaseComponents/Format.h"
#include "BaseComponents/Log.h"
#include "BaseComponents/math/Constants.h"
#include "BaseComponents/math/RandomNG.h"
#include "BaseComponents/math/Segment.h"
#include "GameComponents/GameObjects/core/CommandDescs.h"
#include "GameComponents/GameObjects/core/GameObjectCommands.h"
#include "GameComponents/GameObjects/vehicles/CannonArchive.h"
#include "GameComponents/GameObjects/vehicles/Tank.h"
#include "GameComponents/descs/DescEnumerations.h"
#include "GameComponents/map/GameMap.h"

// The version serialize receives for newly written records. A member added to the record needs a
// higher number here and a version test there, or older saved games no longer read.
BOOST_CLASS_VERSION(objects::Cannon, 1)

BOOST_CLASS_EXPORT_KEY2(objects::Cannon, "Cannon")
BOOST_CLASS_EXPORT_KEY2(objects::CannonSaveState, "CannonSave")

namespace objects {
namespace {

const math::vec3 kUp(0.0f, 1.0f, 0.0f);

// The move status answers of the drag.
constexpr std::int32_t kCannot = 3;
constexpr std::int32_t kBlocked = 5;
constexpr std::int32_t kNoFuel = 6;
// The two outcomes of a move. They are cleared together before a new goal is set, so that the
// result of an earlier move is not taken for the new one's.
constexpr std::uint32_t kMoveBits = Unit::OP_MoveDone | Unit::OP_MoveFailed;
// How far the picking ray looks for the target's model.
constexpr float kPickLength = 10000.0f;

bool IsCarried(const GameObject& object) { return (object.Flags & (GameObject::Drawable | GameObject::Cargo)) != 0; }

}  // namespace

// The assignment goes through the UnitState base, so only that part of the record is replaced;
// what CannonState adds, such as CrewState, keeps its initial value.
Cannon::Cannon(const std::wstring& descName, std::int32_t id, const Transformation& placement)
    : Leaf(descName, id, placement) {
    static_cast<UnitState&>(CurrentStateRecord) =
        UnitState::FromPlacement(placement, managers::TimeManager::Instance().ProcessedEpoch);
}

// MinDragging alone decides the move bit, whatever the base left there, so this must come after
// the base call. With 0 the gun cannot be dragged; with 3 it can, as long as three of the crew are
// left.
void Cannon::ReinitializeFromDesc() {
    Leaf::ReinitializeFromDesc();
    if (GetDesc().MinDragging > 0) {
        Capabilities |= CanMoveBit;
    } else {
        Capabilities &= ~CanMoveBit;
    }
}

// The object is dereferenced unchecked and must not be null.
bool Cannon::CanBeCrew(GameObjectPtr object) const { return (object->Flags & Soldier) != 0; }

// Gives the soldiers a speed of their own while they drag, 1 at the start and 0 at the end. It
// goes into their next state; members that are not units are passed over.
void Cannon::SetCrewSpeed(float speed) {
    for (const GameObjectPtr& member : Crew.Members) {
        if (auto* soldier = dynamic_cast<Unit*>(member.get())) {
            soldier->NextUnitState().SetSpeed(speed);
        }
    }
}

// ---- Battle and march.

void Cannon::PlayMarchToBattleAnimation() { PlayAnimation(GetDesc().MarchToBattleAnimation); }

void Cannon::PlayBattleToMarchAnimation() { PlayAnimation(GetDesc().BattleToMarchAnimation); }

// Puts the model straight into the pose of the animation set without playing it. A negative number
// means the desc has no such animation.
void Cannon::SetFinalPose(std::int32_t animation) {
    if (animation >= 0 && Model.Model) {
        Model.SetPoseFromSet(animation);
    }
}

// The two frame groups are shown in turn, one hidden when the other appears; -1 in the desc means
// there is no such group.
void Cannon::ShowMarch(bool march) {
    const UnitDesc& desc = GetUnitDesc();
    if (desc.MarchFrameGroupId != -1) {
        Model.SetFrameGroupVisible(desc.MarchFrameGroupId, march);
    }
    if (desc.BattleFrameGroupId != -1) {
        Model.SetFrameGroupVisible(desc.BattleFrameGroupId, !march);
    }
}

// More than a question: while the barrel is off its stock elevation, the call starts turning it
// there and answers false. The caller has to ask again until the elevation is within Epsilon.
// Without a gun 0 there is nothing to stow.
bool Cannon::CanCrewDismount() {
    if (!Armament.IsGun(0)) {
        return true;
    }
    Armament::Gun& gun = Armament.Guns[0];
    const float stock = Armament.GunDesc(0).StockDirectAngle;
    if (std::fabs(gun.Current.Elevation - stock) <= math::Epsilon) {
        return true;
    }
    Armament.TurnBarrel(gun, stock, Armament::GS_MoveToDirect);
    return false;
}

void Cannon::StoreSaveState() {
    Leaf::StoreSaveState();
    if (auto* save = dynamic_cast<CannonSaveState*>(SaveState.get())) {
        save->BattleState = BattleState;
    }
}

void Cannon::RestoreFromSaveState() {
    Leaf::RestoreFromSaveState();
    const auto* save = dynamic_cast<const CannonSaveState*>(SaveState.get());
    if (save == nullptr) {
        return;
    }
    // A switch that was under way when the game was saved is not resumed but taken as finished:
    // SwitchingToBattle comes back as Battle, in the last pose of the march-to-battle animation.
    // An unknown value leaves the state as it was.
    switch (save->BattleState) {
        case March:
        case SwitchingToMarch:
            BattleState = March;
            SetFinalPose(GetDesc().BattleToMarchAnimation);
            break;
        case Battle:
        case SwitchingToBattle:
            BattleState = Battle;
            ShowMarch(false);
            SetFinalPose(GetDesc().MarchToBattleAnimation);
            break;
        default:
            break;
    }
}

// ---- Towing.

void Cannon::HitchTo(const UnitPtr& tower) {
    const Transformation& towing = tower->CurrentState().Transformation;
    // The gun faces opposite to the tower, and the half turn is taken in the direction that keeps
    // the angle within -pi and pi: 1.0 becomes about -2.14, -1.0 becomes 2.14.
    const float away = towing.Angle > 0.0f ? towing.Angle - math::Pi : towing.Angle + math::Pi;
    // A model without its connector hitches at its origin.
    const auto connector = [](const Unit& unit) {
        const std::int32_t locator = unit.GetUnitDesc().ConnectorLocator;
        return unit.Model.Model && unit.Model.IsValidLocator(locator) ? unit.Model.GetLocatorPosition(locator)
                                                                      : math::vec3();
    };
    const math::vec3 own = connector(*this);
    // The half turn negates the gun's local x and z, so its own offset is added to the hook's.
    // With the hook at x = -3 and the gun's connector at x = -2, the gun's origin comes to -5 in
    // the tower's frame, and its connector to -5 + 2 = -3.
    const math::vec3 hook = connector(*tower);
    // Turned by a half turn, the gun's connector lies on the tower's.
    const math::vec3 joined = math::TransformCoord(math::vec3(hook.x + own.x, 0.0f, hook.z + own.z), towing.Matrix);
    Transformation& placement = NextStateRecord.Transformation;
    placement.Set(joined, towing.Normal, away);
    NextStateRecord.RenderTransform = placement;
    RenderMatrix = placement.Matrix;
    Model.State.World = RenderMatrix;

    // The crew rides on the tower, in its passenger places after those taken; one past the
    // tower's places rides without a seat.
    const std::vector<GameObjectPtr> crew = Crew.Members;
    // Runs over the copy, so the members stay alive and the loop valid whatever happens to
    // Crew.Members meanwhile. The crew list is emptied after all have been handed over.
    for (const GameObjectPtr& member : crew) {
        tower->InsertPassenger(member, -1);
    }
    Crew.Clear();
    tower->AssignCrewLocators();

    Flags |= CargoChanged | StatusChanged | NextStateChanged;
    tower->PlaceCargo();
    Flags &= ~OwnSelectable;
    // Both ends must be set: when a saved game is loaded, a link that only one of the two units
    // names is dropped.
    tower->SetChild(UnitPtr(this));
    SetParent(tower);

    // Hitching does not wait for the battle-to-march animation; the gun takes its end pose at
    // once.
    ShowMarch(true);
    BattleState = March;
    SetFinalPose(GetDesc().BattleToMarchAnimation);
    ApplyChanges();
    tower->Flags |= PlacementChanged;
}

// ---- The crew's state.

void Cannon::SetCrewState(std::int32_t state) {
    // A state outside CrewIdle to CrewDead is logged and ignored. An accepted one goes into the
    // next state, so a read of CurrentStateRecord right after the call still gives the old one.
    if (state < CannonState::CrewIdle || state > CannonState::CrewDead) {
        debug::LogFormatLine(common::format(L"Soldier::State(%i, \"%s\") : Unknown(%i)") % Id % Name % state);
        return;
    }
    NextStateRecord.CrewState = state;
    if (state == CannonState::CrewDead) {
        PlayAnimation(GetDesc().DeadAnimation);
    }
    Flags |= NextStateChanged;
}

// Passes the state of gun 0 on to the crew. A set latch marks a gun state already passed on, so
// that an unchanged state does not set the crew's state anew in every epoch. A dead crew follows
// nothing.
void Cannon::SyncCrewWithGun() {
    if (CurrentStateRecord.CrewState == CannonState::CrewDead || !Armament.IsGun(0)) {
        return;
    }
    const std::int32_t gun = Armament.Guns[0].State();
    if (gun == Armament::GS_Idle && !Latches[LatchIdle]) {
        SetCrewState(CannonState::CrewIdle);
        Latches[LatchIdle] = true;
    }
    if (gun == Armament::GS_Aiming && !Latches[LatchAiming]) {
        SetCrewState(CannonState::CrewAiming);
        Latches[LatchAiming] = true;
    }
    if (gun == Armament::GS_Reverse && !Latches[LatchReverse]) {
        SetCrewState(CannonState::CrewReverse);
        Latches[LatchReverse] = true;
        Latches[LatchIdle] = false;
        Latches[LatchReady] = false;
        Latches[LatchAiming] = false;
    }
    if (gun == Armament::GS_Ready && !Latches[LatchReady]) {
        SetCrewState(CannonState::CrewReady);
        Latches[LatchReady] = true;
    }
}

// ---- Life and death.

void Cannon::Die(bool /*createRuin*/) {
    if ((Flags & Logged) != 0) {
        debug::LogFormatLine(common::format(L"Cannon::Die(%i, \"%s\")") % Id % Name);
    }
    if (CurrentStateRecord.CrewState == CannonState::CrewDead) {
        debug::LogFormatLine(common::format(L"Already dead!!!"));
        return;
    }
    // First stage of death: the actions stop, the destroyed gun replaces the whole one when the
    // desc names both groups, and the dead animation starts. The die event goes out last, with the
    // next state already showing a dead crew.
    StopAllActions();
    const struct UnitDesc::DamageParts& parts = GetUnitDesc().DamageParts;
    if (parts.GunGroup >= 0 && parts.GunDestroyedGroup >= 0 && Model.Model) {
        Model.SwapFrameGroups(parts.GunGroup, parts.GunDestroyedGroup);
    }
    NextStateRecord.CrewState = CannonState::CrewDead;
    PlayAnimation(GetDesc().DeadAnimation);
    Flags |= NextStateChanged;
    RaiseDieEvent();
}

void Cannon::Live(std::int32_t epoch) {
    // A dying gun only waits for its animation. The base's Live and the crew's sync are left out,
    // and only the epoch of the next state moves on.
    if ((Flags & Dying) != 0) {
        Flags &= ~NextStateChanged;
        NextStateRecord.Epoch = epoch;
        if (IsAnimationFinished()) {
            // Calls the base's version by name, since Cannon::Die would stop at its check for a
            // dead crew and the gun would never be finished.
            Leaf::Die(true);
        }
        return;
    }
    Leaf::Live(epoch);
    SyncCrewWithGun();
}

// ---- Placement and drawing.

void Cannon::FixPlacement() {
    if ((Flags & Dying) != 0) {
        Flags &= ~PlacementPending;
        return;
    }
    UpdatePendingPlacement();
    if ((Flags & PlacementPending) == 0) {
        return;
    }
    map::GameMap& gameMap = map::GameMap::Instance();
    Transformation& placement = NextStateRecord.Transformation;
    const math::vec3 position = placement.GetPosition();
    // Stays upright for a gun without a tower, because the test below then does not ask for the
    // cell's normal. A towed gun takes the slope of its cell, and is not settled when the cell has
    // none.
    math::vec3 normal = kUp;
    const UnitPtr& tower = GetParent();
    float height = 0.0f;
    if (gameMap.GetCellHeight(position, height) && (!tower || gameMap.GetCellNormal(position, normal))) {
        SettlePlacement(placement, height, normal);
    }
    float ground = 0.0f;
    if (gameMap.GetGroundHeight(position, ground)) {
        // Cleared only when the ground height is known; otherwise the placement stays pending, is
        // tried again on the next call, and the gun is drawn at its real placement meanwhile.
        Flags &= ~PlacementPending;
        math::vec3 drawn(position.x, ground, position.z);
        math::vec3 tilt = normal;
        // Shakes a gun towed by a moving unit over rough ground. Only the drawn placement is
        // touched, never the one the game reckons with. The range shrinks with size: a
        // BoundingRadius of 2 gives 0.05, one of 4 gives 0.025.
        if (tower && std::fabs(tower->CurrentUnitState().GetSpeed()) > math::Epsilon && IsDetailedDrawing()) {
            const float shake = GetTerrainRoughness(gameMap.GetTerrainType(position));
            const float range = 0.1f / GetDesc().BoundingRadius;
            math::RandomNG& local = math::RandomNG::Local();
            drawn.y += local.RandomSymmetric(range) * shake;
            tilt.x += local.RandomSymmetric(range) * shake;
            tilt.z += local.RandomSymmetric(range) * shake;
        }
        NextStateRecord.RenderTransform.Set(drawn, tilt, placement.Angle);
    } else {
        NextStateRecord.RenderTransform = placement;
    }
    Flags |= PlacementChanged | NextStateChanged;
    // Comes after the placement is written, as the cargo is placed by it.
    PlaceCargo();
}

void Cannon::DoUpdateAnimation(float t) {
    // The rock changes with time even when the gun stands still, so the drawn placement is marked
    // stale before the base updates.
    if (IsRocking(*this, RecoilEpochs)) {
        Flags |= RenderPlacementStale;
    }
    Leaf::DoUpdateAnimation(t);
}

void Cannon::InterpolateRenderTransformation(float t) {
    // Exactly at the current state there is nothing to interpolate, and no rock is applied.
    if (t == 0.0f) {
        const RenderTransformation& current = CurrentStateRecord.RenderTransform;
        SetDrawnMatrix(*this, math::vec3(current.Matrix.m[3][0], current.Matrix.m[3][1], current.Matrix.m[3][2]),
                       current.Normal, current.Angle);
        return;
    }
    DrawnPlacement drawn = InterpolateDrawn(*this, t);
    float elapsed = 0.0f;
    if (ApplyRock(*this, RecoilEpochs, drawn.Normal, elapsed)) {
        // The kick back and down along the gun's own axes.
        const math::mat4x4& own = CurrentStateRecord.Transformation.Matrix;
        const math::vec3 x(own.m[0][0], own.m[0][1], own.m[0][2]);
        const math::vec3 y(own.m[1][0], own.m[1][1], own.m[1][2]);
        // One full sine wave over the rock. At elapsed 0.25 the kick is Radius * RockPower, and
        // the gun is shifted by a third of it against its x axis and by half of it along y; at 0.5
        // the shift is zero, at 0.75 reversed.
        const float kick = Radius * std::sin(2.0f * math::Pi * elapsed) * RockPower;
        drawn.Position = drawn.Position - (x * (1.0f / 3.0f) - y * 0.5f) * kick;
        Flags |= RenderPlacementStale;
    }
    SetDrawnMatrix(*this, drawn.Position, drawn.Normal, drawn.Angle);
}

// ---- The drag.

void Cannon::EndDrag(GameObjectCommand& command) {
    // Reports where the gun really stands, since the goal announced at the start was not reached.
    OnChangeDislocation(CurrentStateRecord.Transformation.GetPosition());
    Halt();
    OrderProgress &= ~(kMoveBits | OP_Dragging);
    SetCrewSpeed(0.0f);
    CompleteCommand(command);
}

// Called repeatedly with the same command: a new one is checked and started, a started one is
// watched until the move ends, a cancelled one is wound up. Any other status is left alone. A
// radius of 0 stands for the desc's DistanceToDestination.
void Cannon::ChangeDislocation(GameObjectCommand& command, const math::vec3& goal, float radius) {
    ResetIdleOnStart(command, true);
    const CannonDesc& desc = GetDesc();
    const auto& sounds = desc.AcknowledgeSound;
    switch (command.Status) {
        case GameObjectCommand::StatusNew: {
            if (IsCarried(*this)) {
                command.Status = GameObjectCommand::StatusDone;
                return;
            }
            const float reach = Armament.IsGun(0) ? Armament.GunDesc(0).DirectDeadZone : 0.0f;
            // A drag reaches no farther than the direct dead zone of gun 0: with a zone of 20, a
            // goal 25 away is refused. Without a gun only the spot where it stands is accepted.
            if ((CurrentStateRecord.Transformation.GetPosition() - goal).Length() > math::Epsilon + reach) {
                RejectCommand(command, sounds.CommandFailed);
                return;
            }
            OrderProgress &= ~kMoveBits;
            UnitFlags &= ~AssaultBit;
            SetUnitFlags(AcknowledgeBit, command.Origin == GameObjectCommand::OriginPlayer);
            const std::int32_t status = GetMoveStatus();
            if (status == kCannot || status == kBlocked) {
                RejectCommand(command, sounds.CommandFailed);
                return;
            }
            if (status == kNoFuel) {
                RejectCommand(command, sounds.LowFuel);
                return;
            }
            AcceptCommand(command, sounds.CommandAccepted);
            if (command.Origin == GameObjectCommand::OriginPlayer || command.Origin == GameObjectCommand::OriginGroup) {
                OnChangeDislocation(goal);
            }
            SetCrewSpeed(1.0f);
            SetMoveGoal(goal, radius == 0.0f ? desc.DistanceToDestination : radius, &Unit::OnMoveResult);
            OrderState = UOS_ChangingDislocation;
            OrderProgress |= OP_Dragging;
            return;
        }
        case GameObjectCommand::StatusCancelRequested:
            EndDrag(command);
            return;
        case GameObjectCommand::StatusStarted:
            break;
        default:
            return;
    }
    // Tested on every call, as soldiers may be lost on the way: with MinDragging 3, the drag ends
    // as soon as two are left.
    if (CountCrew() < desc.MinDragging) {
        EndDrag(command);
        return;
    }
    if (IsCarried(*this)) {
        OrderProgress &= ~kMoveBits;
        CompleteCommand(command);
        return;
    }
    // While the position is held, the move bits are left untouched, so a result that came in
    // meanwhile is still handled afterwards.
    if ((OrderProgress & OP_HoldPosition) != 0) {
        return;
    }
    if ((OrderProgress & OP_MoveFailed) != 0) {
        // The failure is cleared first and its reason asked for anew. If nothing stands in the way
        // any more, the same goal is simply set again.
        OrderProgress &= ~kMoveBits;
        switch (GetMoveStatus()) {
            case kCannot:
                CompleteCommand(command);
                break;
            case kBlocked:
                // Puts the bit back so that the next call comes here again; the command stays
                // started until the way is free or another reason ends it.
                OrderProgress |= OP_MoveFailed;
                break;
            case kNoFuel:
                RejectCommand(command, sounds.LowFuel);
                break;
            default:
                SetMoveGoal(goal, radius == 0.0f ? desc.DistanceToDestination : radius, &Unit::OnMoveResult);
                break;
        }
        return;
    }
    if ((OrderProgress & OP_MoveDone) != 0) {
        OrderProgress &= ~(kMoveBits | OP_Dragging);
        SetCrewSpeed(0.0f);
        CompleteCommand(command);
    }
}

// ---- Menus.

void Cannon::GetOrderCommandDescs(OrderCommandDescList& list) {
    list.clear();
    if ((Capabilities & CanMoveBit) != 0) {
        // The capability decides whether the entry is listed; the crew count goes in separately,
        // so a gun short of soldiers still lists it.
        list.push_back(GameObjectOrderCommandDescPtr(
            new GameObjectOrderCommandMultiPositionDesc<ChangeDislocationCommand, 12>(
                MenuPriority::Order, CountCrew() >= GetDesc().MinDragging)));
    }
    if ((Capabilities & CanTurnBit) != 0) {
        list.push_back(GameObjectOrderCommandDescPtr(
            new GameObjectOrderCommandPositionDesc<RotateCommand, 14>(MenuPriority::Order, true)));
    }
    if ((Capabilities & HasGunsBit) != 0) {
        if (HasGunOption()) {
            list.push_back(GameObjectOrderCommandDescPtr(
                new GameObjectOrderCommandObjectPositionDesc<AttackObjectCommand, 15>(MenuPriority::Order, CanFire())));
        }
        list.push_back(GameObjectOrderCommandDescPtr(
            new GameObjectOrderCommandPositionDesc<AttackPlaceCommand, 16>(MenuPriority::Order, CanFire())));
    }
    list.push_back(GameObjectOrderCommandDescPtr(
        new GameObjectOrderCommandStateDesc<StopAllCommand, 7>(MenuPriority::Order, true)));
}

// The first match wins: direct attack on an enemy, fire at a place, drag, then supply. With a
// direct dead zone of 10 and a maximum radius of 100, an enemy at 50 gives an attack, while a
// passable point at 6 gives a drag unless ballistic fire reaches it. An empty pointer means no
// command fits.
GameObjectContextCommandDescPtr Cannon::GetContextCommandDesc(const GameObjectPtr& target, const math::ray& cursor,
                                                              const math::vec3& point) {
    if (target.get() == this || !Armament.IsGun(0)) {
        return {};
    }
    const ArmamentDesc::GunDescriptor& gun = Armament.GunDesc(0);
    const float d = (CurrentStateRecord.Transformation.GetPosition() - point).Length();
    const std::int32_t mine = Player->AllianceId;
    std::int32_t part = -1;
    math::vec3 hit;
    // An alliance of 0 on either side rules out an attack. The order of the tests matters:
    // IntersectModel fills in the hit that IsOutsideGunDeadZone then reads.
    if (target && mine != 0 && target->Player->AllianceId != 0 && mine != target->Player->AllianceId && CanFire() &&
        target->IntersectModel(math::segment(cursor.Origin, cursor.At(kPickLength)), part, hit) &&
        IsOutsideGunDeadZone(hit, 0) && HasGunOption() && gun.DirectDeadZone < d && d < gun.DirectMaxRadius) {
        // The hit is kept in the target's own coordinates, so that it stays on the same spot of
        // the model when the target moves.
        const math::vec3 local = math::TransformCoord(hit, target->CurrentState().Transformation.Inverse);
        return GameObjectContextCommandDescPtr(
            new GameObjectContextCommandObjectPositionDesc<AttackObjectCommand, 15>(MenuPriority::AttackObject, target, local));
    }
    if (HasBallisticGun() && gun.BallisticDeadZone < d && d < gun.BallisticMaxRadius) {
        return GameObjectContextCommandDescPtr(
            new GameObjectContextCommandPositionDesc<AttackPlaceCommand, 16>(MenuPriority::AttackPlace, point));
    }
    if (CanMove() && IsPositionPassable(point) && CountCrew() >= GetDesc().MinDragging && d < gun.DirectDeadZone) {
        return GameObjectContextCommandDescPtr(
            new GameObjectContextCommandMultiPositionDesc<ChangeDislocationCommand, 12>(MenuPriority::Move, point));
    }
    // Only a supplier of the player with Id 0 is offered, closer than three bounding radii, and
    // only while the first kind of ammunition is short.
    if (target && target->Id != 0 && target->Player->Id == 0 && target->Desc->SupplyType == SupplyType::Supplier &&
        d < 3.0f * GetDesc().BoundingRadius - math::Epsilon && GetAmmo1() < GetMaxAmmo1()) {
        return GameObjectContextCommandDescPtr(
            new GameObjectContextCommandObjectDesc<SupplyFromCommand, 32>(MenuPriority::SupplyFrom, target));
    }
    return {};
}

template <class Archive>
void Cannon::serialize(Archive& archive, unsigned int version) {
    common::CheckRecordVersion<Cannon>(version, L"Cannon");
    archive& boost::serialization::make_nvp("Leaf", boost::serialization::base_object<Leaf>(*this));
    // From version 1 the marks of the gun states the crew has followed.
    if (version >= 1) {
        // Saved so that a resumed game does not pass on a gun state the crew had already followed.
        // Older records leave the latches as they are.
        for (bool& latch : Latches) {
            archive& boost::serialization::make_nvp("Latch", latch);
        }
    }
}

// The body of the serialize template is visible only here, so its archive code has to be
// instantiated from here.
void Cannon::ExportArchive() { ExportObjectClasses(poly::ClassList<Cannon, CannonSaveState>()); }

}  // namespace objects
