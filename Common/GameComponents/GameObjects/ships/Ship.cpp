/*
 * Sets a ship up together with its turret units, draws it rocking on the waves, lists its orders
 * and writes its records. The turrets sit in the Turrets cargo, and activation, change of owner
 * and the save states are passed on to them from here. The rocking goes into the drawn placement
 * alone and leaves both state records as they are. On loading, serialize puts the ramp's position
 * into the save state, and RestoreFromSaveState later lowers the ramp from there, because
 * ReinitializeFromDesc resets the field.
 */
#include "GameComponents/GameObjects/ships/Ship.h"

#include <algorithm>
#include <cmath>

#include "BaseComponents/Format.h"
#include "BaseComponents/Log.h"
#include "BaseComponents/math/Angles.h"
#include "BaseComponents/math/Constants.h"
#include "Engine/Renderer.h"
#include "GameComponents/GameObjects/core/CommandDescs.h"
#include "GameComponents/GameObjects/ships/Submarine.h"
#include "GameComponents/GameObjects/units/UnitSerialization.h"
#include "GameComponents/map/GameMap.h"

// The serialize functions below test the versions set here, so a new field needs a higher number
// here and a test of its own there.
BOOST_CLASS_EXPORT_KEY2(objects::Ship, "Ship")
BOOST_CLASS_EXPORT_KEY2(objects::ShipSaveState, "ShipSave")
BOOST_CLASS_VERSION(objects::Ship, 2)
BOOST_CLASS_VERSION(objects::ShipState, 2)
BOOST_CLASS_VERSION(objects::ShipSaveState, 0)

namespace objects {
namespace {

constexpr float kEpochsPerSecond = 10.0f;

math::vec3 PositionOf(const math::mat4x4& m) { return math::vec3(m.m[3][0], m.m[3][1], m.m[3][2]); }

}  // namespace

Ship::Ship(const std::wstring& descName, std::int32_t id, const Transformation& placement)
    : Leaf(descName, id, placement) {
    static_cast<UnitState&>(CurrentStateRecord) =
        UnitState::FromPlacement(placement, managers::TimeManager::Instance().ProcessedEpoch);
    CurrentStateRecord.ShipHarborState = 0;
    NextStateRecord.ShipHarborState = 0;
}

// ---- Set-up -----------------------------------------------------------------------------------

void Ship::InitializeNew() {
    Leaf::InitializeNew();
    // Has to follow the unit's set-up, which makes the turrets whose capabilities are gathered
    // here.
    UpdateTurretCapabilities();
}

void Ship::RestoreFromSaveState() {
    Leaf::RestoreFromSaveState();
    // A saved game's ship goes on with its ramp as it was.
    if (const auto* save = dynamic_cast<const ShipSaveState*>(SaveState.get()); save != nullptr && save->RampLowered) {
        SetRampLowered(true);
    }
    // The turrets were read with the ship; they ride in it again.
    Turrets.AttachTo(GameObjectPtr(this));
    UpdateTurretCapabilities();
}

void Ship::StoreSaveState() {
    Leaf::StoreSaveState();
    Turrets.StoreSaveStates();
}

void Ship::ReleaseSaveState() {
    Leaf::ReleaseSaveState();
    Turrets.ReleaseSaveStates();
}

void Ship::ReinitializeFromDesc() {
    Leaf::ReinitializeFromDesc();
    Turrets.SetCapacity(static_cast<std::int32_t>(GetDesc().ShipTurrets.size()));
    RampLowered = false;
    if (IsCarrier()) {
        Capabilities |= CarrierBit;
    }
    Capabilities &= ~CanTurnBit;
}

bool Ship::IsCarrier() const {
    const ShipDesc& desc = GetDesc();
    // Locator 0 counts as present. One negative number is enough to make an ordinary ship, as with
    // 4, 5 and -1.
    return desc.AirfieldSpawnLocator >= 0 && desc.AirfieldStartLocator >= 0 && desc.AirfieldEndLocator >= 0;
}

void Ship::Activate() {
    Unit::Activate();
    for (const GameObjectPtr& turret : Turrets.Members) {
        turret->Activate();
    }
    const map::GridMap& grid = map::GameMap::Instance().Paths;
    const std::int32_t cellSize = grid.MapSize > 0 ? grid.Grid.CellSize : 0;
    // Without a path grid the ship keeps the smallest step.
    PathStep = 2;
    if (cellSize > 0) {
        // A radius of 35 on cells of 10 gives 3.5, cut to 3; a radius of 12 gives 1, raised to 2.
        PathStep = std::max(2, static_cast<std::int32_t>(std::floor(GetDesc().BoundingRadius / static_cast<float>(cellSize))));
    }
    if (!ResumesSavedStates()) {
        ApplyChanges();
    }
    PublishMotion(CurrentStateRecord.Transformation.GetPosition(), math::vec3());
}

void Ship::SetPlayer(const PlayerPtr& player) {
    Leaf::SetPlayer(player);
    for (const GameObjectPtr& turret : Turrets.Members) {
        turret->SetPlayer(player);
    }
}

// ---- Placement --------------------------------------------------------------------------------

void Ship::FixPlacement() { HoldAtSeaLevel(*this); }

void Ship::Die(bool /*createRuin*/) {
    // Written before the Dying test, so a repeated call for a sinking ship is logged too.
    if ((Flags & Logged) != 0) {
        debug::WriteLogLine((common::format(L"Ship::Die(%i, \"%s\")") % Id % Name).str());
    }
    if ((Flags & Dying) != 0) {
        return;
    }
    BeginDeath();
}

// ---- Drawing --------------------------------------------------------------------------------

void Ship::InterpolateRenderTransformation(float t) {
    const RenderTransformation& c = CurrentStateRecord.RenderTransform;
    const RenderTransformation& n = NextStateRecord.RenderTransform;
    const math::vec3 from = PositionOf(c.Matrix);
    math::vec3 p = from + (PositionOf(n.Matrix) - from) * t;
    math::vec3 up = c.Normal + (n.Normal - c.Normal) * t;
    // Angles wrap round, so they are not blended like the position: a plain blend from 350 to 10
    // degrees would swing back through 180.
    const float angle = math::LerpAngle(c.Angle, n.Angle, t);
    if (render::g_renderer != nullptr && render::g_renderer->GetGraphDetail() != render::Renderer::DetailLow) {
        // Each hull rocks with periods of its own (by its id and size); a docked ship, or one
        // with its ramp down, at half the amplitude.
        const ShipDesc& desc = GetDesc();
        const std::int32_t epoch = CurrentStateRecord.Epoch;
        const float R = desc.BoundingRadius;
        const float L = t / kEpochsPerSecond;
        const float C = CurrentStateRecord.ShipHarborState == HarborDocked || RampLowered ? 0.5f : 1.0f;
        // A radius up to 15 gives the full 0.01, 20 gives 0.0075, and from about 21.4 on it stays
        // at 0.007.
        const float amplitude = 0.01f * std::clamp(15.0f / R, 0.7f, 1.0f);
        // The tilt's period in epochs: id 13 and radius 40 give 5 + 10 + 37 = 52. The radius
        // counts only from 110 on, where a tenth of it exceeds 10.
        const std::int32_t J = Id % 8 + std::max(static_cast<std::int32_t>(R * 0.1f), 10) + 37;
        const float phi = (static_cast<float>(epoch % J) + L) * math::TwoPi / static_cast<float>(J);
        // Sine on one axis and cosine on the other carry the tilt round in a circle instead of to
        // and fro.
        up.x += std::sin(phi) * amplitude * C;
        up.z += std::cos(phi) * amplitude * C;
        // The heave has a period of its own, 3 + 8 + 34 = 45 for the same ship, so tilt and heave
        // drift against each other.
        const std::int32_t Q = Id % 5 + std::max(static_cast<std::int32_t>(R * 0.05f), 8) + 34;
        const float psi = (static_cast<float>(epoch % Q) + L) / static_cast<float>(Q);
        // A lowered ramp damps the heave twice, here and through C, to an eighth. With radius 40
        // and RockPower 1 the hull moves 8 up and down, with the ramp lowered 1.
        const float U = RampLowered ? 0.25f : 1.0f;
        p.y += std::sin(math::TwoPi * psi) * U * desc.RockPower * C * R * 0.2f;
    }
    up = math::Normalize(up);
    Transformation::Compose(RenderMatrix, p, up, angle);
    Model.State.World = RenderMatrix;
    Flags |= RenderPlacementStale;
}

void Ship::UpdateVisibleState() {
    if (IsDrawable() && (Flags & Seen) != 0) {
        Leaf::UpdateVisibleState();
        return;
    }
    // Unseen, the hull is drawn nowhere, but its wake and smoke go on following it.
    UpdateEffects(true);
    PlaceEffectsUnseen(true);
}

// ---- The order menus -------------------------------------------------------------------------

void Ship::GetOrderCommandDescs(OrderCommandDescList& list) {
    list.clear();
    const auto offer = [&list](GameObjectOrderCommandDesc* desc) { list.emplace_back(desc); };
    if ((Capabilities & CanMoveBit) != 0) {
        offer(new OrderChangeDislocationDesc(MenuPriority::Order, CanMove()));
    }
    // Attacking an object takes direct fire as well as guns, so an armed ship without direct fire
    // is offered only a place to attack.
    if ((Capabilities & HasGunsBit) != 0 && (Capabilities & CanFireDirectBit) != 0) {
        offer(new OrderAttackObjectDesc(MenuPriority::Order, CanFire()));
    }
    if ((Capabilities & HasGunsBit) != 0) {
        offer(new OrderAttackPlaceDesc(MenuPriority::Order, CanFire()));
    }
    // Passenger places alone list the order; while CanTransferSoldiers says no, as for a
    // non-carrier in a harbour manoeuvre, it is listed as unavailable.
    if (GetDesc().Passengers > 0) {
        offer(new OrderUnloadAllDesc(MenuPriority::Order, CanTransferSoldiers()));
    }
    if (IsCarrier()) {
        offer(new OrderStartPlaneDesc(MenuPriority::Order, true));
    }
    offer(new OrderStopAllDesc(MenuPriority::Order, true));
}

void Ship::GetStrategicOrderCommandDescs(OrderCommandDescList& list) {
    // Emptied before the test, so a ship that is not strategic returns no entries left by an
    // earlier caller.
    list.clear();
    if ((Flags & Strategic) == 0) {
        return;
    }
    const auto offer = [&list](GameObjectOrderCommandDesc* desc) { list.emplace_back(desc); };
    offer(new OrderStopAllDesc(MenuPriority::Order, true));
    // On the strategic map a ship is moved by its group, never alone.
    if ((Capabilities & CanMoveBit) != 0) {
        offer(new OrderChangeDislocationDesc(MenuPriority::Order, false));
    }
    if ((Capabilities & HasGunsBit) != 0) {
        if (HasGunOption()) {
            offer(new OrderAttackObjectDesc(MenuPriority::Order, CanFire()));
        }
        offer(new OrderAttackPlaceDesc(MenuPriority::Order, CanFire()));
    }
}

// ---- Records ----------------------------------------------------------------------------------

template <class Archive>
void serialize(Archive& archive, ShipState& state, const unsigned int version) {
    SerializeFamilyState<UnitState, ShipStateRule>(archive, state, version, L"ShipState");
    // An older record has no such field, and the state keeps the value it had, 0 in a new one.
    if (version >= 2) {
        archive& boost::serialization::make_nvp("ShipHarborState", state.ShipHarborState);
    }
}

template <class Archive>
void serialize(Archive& archive, ShipSaveState& save, const unsigned int version) {
    SerializeFamilySave<UnitSaveState>(archive, save, version, L"ShipSave");
}

template <class Archive>
void Ship::serialize(Archive& archive, unsigned int version) {
    common::CheckRecordVersion<Ship>(version, L"Ship");
    archive& boost::serialization::make_nvp("Leaf", boost::serialization::base_object<Leaf>(*this));
    if (version >= 1) {
        SerializeCargo(archive, *this, "Turrets", Turrets);
        // A damaged reference can name the ship among its turrets, where it would carry itself.
        if (Archive::is_loading::value && Turrets.Contains(this)) {
            throw common::failure(COMMON_HERE, L"A ship among its own turrets (%s)") % DescName;
        }
    }
    if (version >= 2) {
        // Copies go through the archive, so a loading ship that is not resuming still reads past
        // the three values without taking them.
        bool ramp = RampLowered;
        float nearest = HarborLegNearest;
        std::int32_t progress = HarborLegProgressEpoch;
        archive& boost::serialization::make_nvp("RampLowered", ramp);
        archive& boost::serialization::make_nvp("HarborLegNearest", nearest);
        archive& boost::serialization::make_nvp("HarborLegProgressEpoch", progress);
        if constexpr (Archive::is_loading::value) {
            if (Resuming) {
                HarborLegNearest = nearest;
                HarborLegProgressEpoch = progress;
                if (auto* save = dynamic_cast<ShipSaveState*>(SaveState.get())) {
                    // Kept in the save state because ReinitializeFromDesc resets the field, and
                    // the model's frame group has to be switched as well.
                    save->RampLowered = ramp;
                }
            }
        }
    }
}

void Ship::ExportArchive() { ExportObjectClasses(poly::ClassList<Ship, ShipSaveState>()); }

}  // namespace objects
