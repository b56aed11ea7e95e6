// A ship's turrets: units of their own (any unit desc, typically a gun) that the ship makes at
// its model's turret locators, carries as passengers that never enter the map, keeps at their
// locators every epoch and hands its fire orders to. What the ship can fire is what its turrets
// can.

#include "GameComponents/GameObjects/core/CommandDescs.h"
#include "GameComponents/GameObjects/core/GameObjectCommands.h"
#include "GameComponents/GameObjects/core/ObjectManager.h"
#include "GameComponents/GameObjects/ships/Ship.h"

namespace objects {
namespace {

// The turret as a unit; null for a member that is none.
const Unit* AsUnit(const GameObjectPtr& turret) {
    // The Kind test is what makes the static_cast valid, so every caller has to test the result
    // for null before using it.
    return turret->Kind == GameObject::KindUnit ? static_cast<const Unit*>(turret.get()) : nullptr;
}

// Members that are not units add nothing, and an empty cargo sums to 0. Turrets answering 10 and
// 15 beside a non-unit give 25.
template <class Answer>
std::int32_t SumOverTurrets(const Cargo& turrets, Answer answer) {
    std::int32_t sum = 0;
    for (const GameObjectPtr& turret : turrets.Members) {
        if (const Unit* unit = AsUnit(turret)) {
            sum += answer(*unit);
        }
    }
    return sum;
}

// Stops at the first unit that answers yes. With no turrets, or none that is a unit, the answer is
// false.
template <class Answer>
bool AnyTurret(const Cargo& turrets, Answer answer) {
    for (const GameObjectPtr& turret : turrets.Members) {
        if (const Unit* unit = AsUnit(turret); unit != nullptr && answer(*unit)) {
            return true;
        }
    }
    return false;
}

}  // namespace

// Runs the unit's own crew setup and the passengers first, then makes the turrets in two passes:
// create them all, then bind each one to the ship.
void Ship::InitializeCrew() {
    Unit::InitializeCrew();
    CreatePassengers();
    const ShipDesc& desc = GetDesc();
    managers::ObjectManager& manager = managers::ObjectManager::Instance();
    const Transformation& current = CurrentStateRecord.Transformation;
    // All made before any rides in the ship: a turret that fails leaves no other holding it.
    std::vector<GameObjectPtr> made;
    for (std::size_t i = 0; i < desc.ShipTurrets.size(); ++i) {
        Transformation placement = current;
        // Turret i belongs to locator i. Where the locator list is shorter, or holds a negative
        // entry, the turret simply starts at the ship's own placement.
        const std::int32_t locator = i < desc.TurretLocators.size() ? desc.TurretLocators[i] : -1;
        if (locator >= 0 && Model.Model && Model.IsValidLocator(locator)) {
            math::mat4x4 local;
            Model.GetLocatorTransform(locator, local);
            // The locator's transform applies first and the ship's second, which takes the turret
            // from model space into the world. On an unrotated ship at (100, 0, 50), a locator at
            // (2, 1, 0) puts the turret at (102, 1, 50).
            placement.SetMatrix(local * current.Matrix);
        }
        // Each turret takes the next object id. It is created for the null player and gets the
        // ship's player only in the second pass.
        made.push_back(
            manager.CreateObjectByDesc(desc.ShipTurrets[i].DescName, ++manager.OIDs, manager.GetNullPlayer(), placement));
    }
    for (const GameObjectPtr& turret : made) {
        turret->Flags |= Cargo;
        turret->SetPlayer(GetPlayer());
        turret->SetCarrier(GameObjectPtr(this));
        // Turrets go in by desc order because UpdateTurretAnimation pairs Members[i] with
        // TurretLocators[i]; another order would move them to each other's places.
        Turrets.Insert(turret, -1);
    }
}

// Only adds bits and clears none. A turret must have HasGunsBit for its fire bits to count, and of
// its capabilities just the gun bit and the three fire bits pass to the ship. One direct gun and
// one zenith gun together give the ship both kinds of fire.
void Ship::UpdateTurretCapabilities() {
    for (const GameObjectPtr& turret : Turrets.Members) {
        const Unit* unit = AsUnit(turret);
        if (unit == nullptr || (unit->Capabilities & HasGunsBit) == 0) {
            continue;
        }
        Capabilities |= HasGunsBit | (unit->Capabilities & (CanFireDirectBit | CanFireBallisticBit | CanFireZenithBit));
    }
}

// ---- The turrets follow the hull --------------------------------------------------------------

void Ship::ApplyChanges() {
    // The hull goes first, then each turret gets the same call. Detach, AddViewer and RemoveViewer
    // are passed on in the same way, so a turret follows its ship through each of them.
    Leaf::ApplyChanges();
    for (const GameObjectPtr& turret : Turrets.Members) {
        turret->ApplyChanges();
    }
}

void Ship::Live(std::int32_t epoch) {
    Leaf::Live(epoch);
    Turrets.LiveAtLocators(GetDesc().TurretLocators, epoch);
    // The unit's life follows the effects of an unseen unit on water already.
    if ((!IsDrawable() || (Flags & Seen) == 0) && (Flags & (Seen | Water)) != Water) {
        // Two cases get here: a ship that is seen but not drawable, and an unseen one without the
        // Water flag. Unseen with Water is skipped, as is a seen and drawable ship.
        UpdateVisibleState();
    }
}

void Ship::Detach() {
    Leaf::Detach();
    for (const GameObjectPtr& turret : Turrets.Members) {
        turret->Detach();
    }
}

void Ship::AddViewer() {
    Leaf::AddViewer();
    for (const GameObjectPtr& turret : Turrets.Members) {
        turret->AddViewer();
    }
}

void Ship::RemoveViewer() {
    Leaf::RemoveViewer();
    for (const GameObjectPtr& turret : Turrets.Members) {
        turret->RemoveViewer();
    }
}

void Ship::Render() {
    Leaf::Render();
    if (IsDrawable()) {
        Turrets.RenderAtLocators(GetDesc().TurretLocators);
    }
}

void Ship::RenderShadow() {
    Leaf::RenderShadow();
    if (IsDrawable()) {
        Turrets.RenderShadowAtLocators(GetDesc().TurretLocators);
    }
}

void Ship::RenderEditor() {
    Leaf::RenderEditor();
    // There is no IsDrawable test here, unlike in Render and RenderShadow, so the editor pass
    // reaches the turrets even when the hull is not drawable.
    Turrets.RenderEditorAtLocators(GetDesc().TurretLocators);
}

// Hands each turret the ship's RenderMatrix as its carrier, so both callers run the base update
// before this one.
void Ship::UpdateTurretAnimation(float t, bool force) {
    const std::vector<std::int32_t>& locators = GetDesc().TurretLocators;
    // The two lists may differ in length. With three turrets and two locators the third turret is
    // not animated, and no index runs past either list.
    const std::size_t n = std::min(Turrets.Members.size(), locators.size());
    for (std::size_t i = 0; i < n; ++i) {
        if (locators[i] >= 0) {
            Turrets.Members[i]->UpdateAnimation(t, RenderMatrix, force);
        }
    }
}

void Ship::DoUpdateAnimation(float t) {
    // The flag goes up before the base update so that the update already sees it. The turrets are
    // then forced, whatever their own flags say.
    Flags |= RenderPlacementStale;
    Leaf::DoUpdateAnimation(t);
    UpdateTurretAnimation(t, true);
}

void Ship::UpdateAnimation(float t, const math::mat4x4& carrier, bool force) {
    // Worked out before the base call, which may clear these flags; read afterwards, a move of the
    // hull could go unnoticed by the turrets.
    const bool changed = force || (Flags & (PlacementChanged | RenderPlacementStale)) != 0;
    Leaf::UpdateAnimation(t, carrier, force);
    UpdateTurretAnimation(t, changed);
}

void Ship::PlaceCargo() {
    Leaf::PlaceCargo();
    // Turrets are placed from the next state, not the current one, so they move in step with the
    // hull. HoldAtSeaLevel raises PlacementChanged before it calls PlaceCargo, which lets its
    // height fix through this test.
    if ((Flags & (PlacementChanged | RenderPlacementStale | CargoChanged)) != 0) {
        Turrets.PlaceAtLocators(Model, GetDesc().TurretLocators, NextStateRecord.Transformation.Matrix);
    }
}

// ---- Aggregates -------------------------------------------------------------------------------

std::int32_t Ship::GetAmmo1() const {
    // Once there are turrets, the hull's own ammunition no longer counts: turrets with 12 and 8
    // rounds make 20, whatever the base would report. The other ammunition getters follow the same
    // rule.
    return Turrets.IsEmpty() ? Leaf::GetAmmo1() : SumOverTurrets(Turrets, [](const Unit& u) { return u.GetAmmo1(); });
}

std::int32_t Ship::GetAmmo2() const {
    return Turrets.IsEmpty() ? Leaf::GetAmmo2() : SumOverTurrets(Turrets, [](const Unit& u) { return u.GetAmmo2(); });
}

std::int32_t Ship::GetMaxAmmo1() const {
    return Turrets.IsEmpty() ? Leaf::GetMaxAmmo1()
                             : SumOverTurrets(Turrets, [](const Unit& u) { return u.GetMaxAmmo1(); });
}

std::int32_t Ship::GetMaxAmmo2() const {
    return Turrets.IsEmpty() ? Leaf::GetMaxAmmo2()
                             : SumOverTurrets(Turrets, [](const Unit& u) { return u.GetMaxAmmo2(); });
}

bool Ship::HasGunOption() const {
    // One turret with the option is enough. If none has it the answer is false, even where the
    // hull's own would be true.
    return Turrets.IsEmpty() ? Leaf::HasGunOption() : AnyTurret(Turrets, [](const Unit& u) { return u.HasGunOption(); });
}

bool Ship::HasBallisticGun() const {
    return Turrets.IsEmpty() ? Leaf::HasBallisticGun()
                             : AnyTurret(Turrets, [](const Unit& u) { return u.HasBallisticGun(); });
}

// ---- Fire orders ------------------------------------------------------------------------------

void Ship::AttackPlace(GameObjectCommand& command, const math::vec3& position) {
    if (Turrets.IsEmpty()) {
        Leaf::AttackPlace(command, position);
        return;
    }
    // Orders go out only while the command is new. One that arrives in another status is just
    // marked done, so the turrets do not get it twice.
    if (command.Status == GameObjectCommand::StatusNew) {
        for (const GameObjectPtr& turret : Turrets.Members) {
            // A command carries its own Status, so each turret needs a copy; sharing one would let
            // the first turret to finish end the order for the rest.
            command.Clone()->Add(*turret, GameObjectCommand::ModeReplace);
        }
    }
    // The ship's part ends with the handing out. It does not wait for the turrets to fire.
    command.Status = GameObjectCommand::StatusDone;
}

void Ship::AttackObject(GameObjectCommand& command, GameObjectPtr target, const math::vec3& position) {
    if (Turrets.IsEmpty()) {
        Leaf::AttackObject(command, std::move(target), position);
        return;
    }
    if (command.Status == GameObjectCommand::StatusNew) {
        if ((target->Flags & Aerial) != 0) {
            // Only the anti-aircraft guns reach an aircraft.
            for (const GameObjectPtr& turret : Turrets.Members) {
                const Unit* unit = AsUnit(turret);
                if (unit != nullptr && (unit->Capabilities & CanFireZenithBit) != 0) {
                    command.Clone()->Add(*turret, GameObjectCommand::ModeReplace);
                }
            }
        } else {
            // The position is given in the target's own space and turned into a world point once,
            // when the order is given. The turrets then fire at that fixed place and do not follow
            // a target that moves off. An offset of (0, 2, 0) on an unrotated target at (50, 0,
            // 30) becomes (50, 2, 30).
            const math::vec3 point = math::TransformCoord(position, target->CurrentState().Transformation.Matrix);
            for (const GameObjectPtr& turret : Turrets.Members) {
                const GameObjectCommandPtr order(new AttackPlaceCommand(point, command.Origin));
                order->Add(*turret, GameObjectCommand::ModeReplace);
            }
        }
    }
    command.Status = GameObjectCommand::StatusDone;
}

// Moves the point into each turret's own space, where its length is the distance from that turret,
// and asks about gun 0 alone. From a turret at (10, 0, 0), the point (13, 0, 4) is 5 away.
bool Ship::TurretsReach(const math::vec3& point) const {
    return AnyTurret(Turrets, [&point](const Unit& turret) {
        const math::vec3 local = math::TransformCoord(point, turret.CurrentState().Transformation.Inverse);
        return turret.CanGunReach(0, local.Length());
    });
}

GameObjectContextCommandDescPtr Ship::GetContextCommandDesc(const GameObjectPtr& target, const math::ray& cursor,
                                                            const math::vec3& point) {
    if (target.get() == this) {
        return {};
    }
    // Water the ship can sail is a destination; land is a coast to put the cargo ashore on.
    const auto sail = [&]() -> GameObjectContextCommandDescPtr {
        if (IsPositionPassable(point)) {
            return GameObjectContextCommandDescPtr(new ContextChangeDislocationDesc(MenuPriority::Move, point));
        }
        return GameObjectContextCommandDescPtr(new ContextUnloadToDesc(MenuPriority::Move, point));
    };
    // A target with id 0 is treated as a bare place. Moving comes before firing, so only a ship
    // that cannot move is offered an attack on the place.
    if (target->Id == 0) {
        if (CanMove()) {
            return sail();
        }
        if (CanFire() && TurretsReach(point)) {
            return GameObjectContextCommandDescPtr(new ContextAttackPlaceDesc(MenuPriority::AttackPlace, point));
        }
        return {};
    }
    const std::int32_t mine = Player->AllianceId;
    const std::int32_t theirs = target->GetPlayer()->AllianceId;
    // Alliance 0 on either side counts as not hostile, like equal ids. Alliances 0 and 3, or 3 and
    // 3, offer a harbor connection at most; 2 and 3 go on to the attack test.
    if (mine == 0 || theirs == 0 || mine == theirs) {
        if (target->GetLeafId() == TypeHarbor) {
            return GameObjectContextCommandDescPtr(new ContextConnectDesc(MenuPriority::Connect, target));
        }
        return {};
    }
    math::vec3 hit;
    std::int32_t part = -1;
    // The order of the tests matters: IntersectModel fills in hit, which TurretsReach then reads.
    if (CanFire() && target->IntersectModel(math::segment(cursor.Origin, point), part, hit) && TurretsReach(hit)) {
        // Stored in the target's space, because AttackObject turns it back into a world point with
        // the target's matrix at the time of the order.
        const math::vec3 local = math::TransformCoord(hit, target->CurrentState().Transformation.Inverse);
        return GameObjectContextCommandDescPtr(new ContextAttackObjectDesc(MenuPriority::AttackObject, target, local));
    }
    // An enemy that cannot be hit from here is treated like the place under the cursor, so the
    // ship can still sail towards it.
    return CanMove() ? sail() : GameObjectContextCommandDescPtr();
}

}  // namespace objects
