// The damage parts of a unit: one zone record per damage zone of its model with that zone's
// armour, and for the zones a vehicle is made of (front, back, tracks, turret, chassis, crew,
// cargo) a part that accumulates damage, passes shares of it to the crew, the passengers or the
// front, and once past its threshold shows its destroyed model parts, sets the engine burning or
// immobilises the unit until its timer runs out. A towed gun has two parts of its own.

#include <algorithm>

#include "BaseComponents/Format.h"
#include "BaseComponents/Log.h"
#include "BaseComponents/math/Constants.h"
#include "GameComponents/GameObjects/core/ObjectManager.h"
#include "GameComponents/GameObjects/units/Unit.h"
#include "GameComponents/descs/ObjectTypeNames.h"
#include "GameComponents/map/GameMap.h"

namespace objects {

namespace {

// Thresholds as shares of the desc's health.
constexpr float kSmallPartShare = 0.02f;
// For a desc health of 500 the chassis gives way past 50, a track or the back past 10.
constexpr float kChassisShare = 0.1f;
// A crew hit by ratio: each member draws up to amount / health x this.
constexpr float kCrewRatioScale = 166.0f;
// A towed gun's crew behind the shield: amount x this, plus the bonus.
constexpr float kFlatCrewScale = 100.0f;
// Added to each member's draw in full: an amount of 0.5 costs each man between 20 and 70.
constexpr float kFlatCrewBonus = 20.0f;
// A burning engine costs 1 health every this many epochs.
constexpr std::int32_t kBurnPeriod = 10;
constexpr float kBurnDamage = 1.0f;

// One row of the set-up tables.
struct PartRow {
    std::int32_t Kind;
    // Gives the part a place in PartOrder, the list GetProtection reads.
    bool Listed;
    // Zero means the part neither stores damage nor can be destroyed; it just hands shares on.
    float Threshold;
    // Scales a blast before anything else sees it, and also the damage PassDamageToFront brings
    // in.
    float SplashFactor;
    // Multiplied by the desc's DamageToInside before it reaches the crew; the passenger factor is
    // treated the same way.
    float CrewFactor;
    float PassengerFactor;
    // Used for direct hits alone; blasts have no passed-on effect.
    float EffectFactor;
    // The share of the final blow this part takes in DamagePartsOnDeath; 0 leaves it as it was.
    float DeathFactor;
    Unit::PartHandler Crew;
    Unit::PartHandler Passenger;
    Unit::PartHandler Effect;
    Unit::PartDestroyedHandler Destroyed;
};

}  // namespace

// ---- The part -------------------------------------------------------------------------------

void Unit::DamagePart::Absorb(Unit& unit, float x) {
    if (Threshold > 0.0f) {
        Damage += x;
        // Every hit past the threshold: the handlers do their one-time work only once.
        if (Damage > Threshold && DestroyedHandler != nullptr) {
            (unit.*DestroyedHandler)(*this);
        }
    }
    // Crew and passengers suffer from this hit, not from the stored total, and do so even on a
    // part without a threshold. A hit of 30 with a factor of 0.2 and DamageToInside of 0.5 sends 3
    // to the crew handler.
    const float inside = unit.GetUnitDesc().DamageToInside;
    if (CrewFactor > 0.0f && CrewHandler != nullptr) {
        (unit.*CrewHandler)(*this, CrewFactor * inside * x);
    }
    if (PassengerFactor > 0.0f && PassengerHandler != nullptr) {
        (unit.*PassengerHandler)(*this, PassengerFactor * inside * x);
    }
}

// A blast of 40 on a turret with a splash factor of 0.5 counts as 20 throughout. A direct 40
// counts in full, and its effect factor of 0.5 then sends 20 on to the front.
void Unit::DamagePart::TakeDamage(Unit& unit, float x, bool splash) {
    if (splash) {
        x *= SplashFactor;
    }
    Absorb(unit, x);
    if (!splash && EffectFactor > 0.0f && EffectHandler != nullptr) {
        (unit.*EffectHandler)(*this, EffectFactor * x);
    }
}

// ---- Set-up ---------------------------------------------------------------------------------

void Unit::SetUpDamageParts() {
    // Clearing comes before the early return, so soldiers and indestructible units end with empty
    // tables and have no parts to look up.
    std::fill(std::begin(PartOrder), std::end(PartOrder), -1);
    PartOrderCount = 0;
    DamageParts.clear();
    DamageZones.clear();
    if ((Flags & (Indestructible | Soldier)) != 0) {
        return;
    }
    const UnitDesc& desc = GetUnitDesc();
    const std::int32_t zones = Model.Model ? Model.GetDamageZoneCount() : 0;
    DamageZones.reserve(static_cast<std::size_t>(zones));
    for (std::int32_t i = 0; i < zones; ++i) {
        // Each zone starts with the default armour and part -1, meaning none; the bindings below
        // override the zones the desc names.
        DamageZones.push_back({i, desc.Armor.Default, -1});
    }
    LeftTrackTimer = RightTrackTimer = BackTimer = ChassisTimer = 0;
    LeftTrackPart = RightTrackPart = BackPart = ChassisPart = -1;
    AshAmount = 0.0f;
    DisabledParts = 0;
    PartDisabledCapabilities = 0;
    UnitFlags &= ~(LeftTrackDownBit | RightTrackDownBit | BurningBit | ChassisDownBit);

    const std::int32_t leaf = GetLeafId();
    // An airfield keeps these plain zones and gets no parts.
    if (leaf == TypeAirfield) {
        return;
    }
    // Sets the zone's armour and, with a row, appends its part; the new part's index, or -1
    // when the model lacks the zone.
    auto zone = [this](std::int32_t z, float armour, const PartRow* row, std::int32_t intact,
                       std::int32_t destroyed) -> std::int32_t {
        // The desc may name a zone the model does not have, or none at all; that binding is then
        // left out.
        if (z < 0 || static_cast<std::size_t>(z) >= DamageZones.size()) {
            return -1;
        }
        ZoneRecord& record = DamageZones[static_cast<std::size_t>(z)];
        record.Armour = armour;
        // Armour is set even without a part, so a zone that cannot break still protects.
        if (row == nullptr) {
            return -1;
        }
        DamagePart part;
        part.Kind = row->Kind;
        part.Threshold = row->Threshold;
        part.SplashFactor = row->SplashFactor;
        part.CrewFactor = row->CrewFactor;
        part.PassengerFactor = row->PassengerFactor;
        part.EffectFactor = row->EffectFactor;
        part.DeathFactor = row->DeathFactor;
        part.IntactGroup = part.CurrentGroup = intact;
        part.DestroyedGroup = destroyed;
        part.CrewHandler = row->Crew;
        part.PassengerHandler = row->Passenger;
        part.EffectHandler = row->Effect;
        part.DestroyedHandler = row->Destroyed;
        const auto index = static_cast<std::int32_t>(DamageParts.size());
        DamageParts.push_back(part);
        // If the desc binds two parts to one zone, the later binding takes over both armour and
        // part. The earlier part stays in DamageParts but hits on the zone no longer reach it.
        record.Part = index;
        // When the list is full, further parts still take damage; they are just not listed.
        if (row->Listed && static_cast<std::size_t>(PartOrderCount) < MaxListedParts) {
            PartOrder[PartOrderCount++] = index;
        }
        return index;
    };

    const auto& bound = desc.DamageParts;
    const auto& armor = desc.Armor;
    // A gun leaves here with two parts, neither of them listed, so GetProtection has nothing to
    // report for it.
    if (leaf == TypeCannon) {
        const PartRow gun{PartTurret, false, Health, 1.0f, 0.1f, 0.0f, 0.0f, 1.0f,
                          &Unit::DamageCrewFlat, nullptr, nullptr, &Unit::OnPartDestroyed};
        // With no threshold the crew part cannot be destroyed; it exists to pass half of each hit,
        // scaled by DamageToInside, to the men.
        const PartRow crew{PartCrew, false, 0.0f, 1.0f, 0.5f, 0.0f, 0.0f, 1.0f,
                           &Unit::DamageCrewFlat, nullptr, nullptr, nullptr};
        zone(bound.FrontZone, armor.Front, &gun, bound.GunGroup, bound.GunDestroyedGroup);
        zone(bound.BackZone, armor.Front, &crew, -1, -1);
        return;
    }
    const float health = desc.Health;
    const PartRow front{PartFront, true, Health, 1.0f, 0.1f, 0.0f, 0.0f, 1.0f,
                        &Unit::DamageCrewByRatio, nullptr, nullptr, &Unit::OnPartDestroyed};
    // The engine side. With a desc health of 500 the threshold is 10: a direct 12 sets it burning
    // and sends 6 to the front, while a blast of 12 counts as 1.2.
    const PartRow back{PartBack, true, health * kSmallPartShare, 0.1f, 0.0f, 0.0f, 0.5f, 1.0f,
                       nullptr, nullptr, &Unit::PassDamageToFront, &Unit::OnBackDestroyed};
    // A death factor of 0 means the final blow adds no damage to the tracks, while the turret
    // below takes one and a half times that blow.
    const PartRow left{PartLeftTrack, true, health * kSmallPartShare, 0.1f, 0.1f, 0.0f, 0.5f, 0.0f,
                       &Unit::DamageCrewByRatio, nullptr, &Unit::PassDamageToFront, &Unit::OnLeftTrackDestroyed};
    PartRow right = left;
    right.Kind = PartRightTrack;
    right.Destroyed = &Unit::OnRightTrackDestroyed;
    const PartRow turret{PartTurret, true, health, 0.5f, 0.2f, 0.0f, 0.5f, 1.5f,
                         &Unit::DamageCrewByRatio, nullptr, &Unit::PassDamageToFront, &Unit::OnPartDestroyed};
    const PartRow chassis{PartChassis, true, health * kChassisShare, 1.0f, 0.1f, 0.0f, 0.0f, 1.0f,
                          &Unit::DamageCrewByRatio, nullptr, nullptr, &Unit::OnChassisDestroyed};
    const PartRow crew{PartCrew, true, Health, 1.0f, 2.0f, 0.0f, 0.0f, 1.0f,
                       &Unit::DamageCrewByRatio, nullptr, nullptr, &Unit::OnPartDestroyed};
    // Cargo has no threshold: it stores nothing and passes twice the hit, scaled by
    // DamageToInside, to the passengers.
    const PartRow cargo{PartCargo, false, 0.0f, 1.0f, 0.0f, 2.0f, 0.0f, 1.0f,
                        nullptr, &Unit::DamagePassengers, nullptr, nullptr};

    zone(bound.FrontZone, armor.Front, &front, bound.BodyGroup, bound.BodyDestroyedGroup);
    // The index is kept because the timer code must find this part again to reset it.
    BackPart = zone(bound.BackZone, armor.Back, &back, -1, -1);
    // A track can break only if the model has both the intact and the first wrecked group; the
    // second wreck is optional. The part's destroyed group stays -1 because DestroyTrack picks the
    // wreck when it breaks.
    const bool leftTrack = bound.LeftTrackGroup >= 0 && bound.LeftTrackDestroyedGroup >= 0;
    LeftTrackPart = zone(bound.LeftZone, armor.Side, leftTrack ? &left : nullptr, bound.LeftTrackGroup, -1);
    const bool rightTrack = bound.RightTrackGroup >= 0 && bound.RightTrackDestroyedGroup >= 0;
    RightTrackPart = zone(bound.RightZone, armor.Side, rightTrack ? &right : nullptr, bound.RightTrackGroup, -1);
    zone(bound.TurretZone, armor.Turret, &turret, bound.TurretGroup, bound.TurretDestroyedGroup);
    ChassisPart = zone(bound.ChassisZone, armor.Default, &chassis, -1, -1);
    zone(bound.CrewZone, armor.Default, &crew, bound.BodyGroup, bound.BodyDestroyedGroup);
    zone(bound.CargoZone, armor.Default, &cargo, -1, -1);
}

// ---- Queries, death and repair ----------------------------------------------------------------

float Unit::GetProtection(std::int32_t index, float& ratio) const {
    ratio = 0.0f;
    if (index < 0 || index >= PartOrderCount) {
        return 0.0f;
    }
    const DamagePart& part = DamageParts[static_cast<std::size_t>(PartOrder[index])];
    if (part.Threshold != 0.0f) {
        ratio = part.Damage / part.Threshold;
    }
    return static_cast<float>(part.Kind);
}

// The argument indexes DamageParts, not the zone table, and the state carries that index plus one.
GameObject::DamageZoneState Unit::GetDamageZoneState(std::int32_t zone) const {
    if (zone < 0 || static_cast<std::size_t>(zone) >= DamageParts.size()) {
        return {};
    }
    const DamagePart& part = DamageParts[static_cast<std::size_t>(zone)];
    return {zone + 1, part.Threshold > 0.0f ? part.Damage / part.Threshold : 0.0f};
}

void Unit::DamagePartsOnDeath(float amount) {
    for (std::size_t i = 0; i < DamageParts.size(); ++i) {
        // Delivered as a direct hit, so effect handlers run too and the front also receives the
        // shares passed on by other parts.
        DamageParts[i].TakeDamage(*this, amount * DamageParts[i].DeathFactor, false);
    }
}

void Unit::RepairDamageParts(float amount) {
    for (DamagePart& part : DamageParts) {
        if (part.Threshold > 0.0f) {
            // Stored damage shrinks but Destroyed is left alone: a broken part is not mended by
            // this, it is just further from its threshold.
            part.Damage = std::max(part.Damage - amount, 0.0f);
        }
    }
}

// ---- Crew and passengers --------------------------------------------------------------------

void Unit::DamageMember(objects::Cargo& cargo, std::size_t index, float damage) {
    // The copy keeps the member alive after Remove takes away the list's own pointer, so a dead
    // one can still be put outside.
    const GameObjectPtr member = cargo.Members[index];
    member->ReceiveDamage(damage);
    if ((member->Flags & (Dead | Dying)) != 0) {
        cargo.Remove(member.get());
        EjectUnit(member, true, true, math::vec3());
    }
}

void Unit::DamageMembers(objects::Cargo& cargo, float amount, float scale, float bonus) {
    // From the last: a member put outside leaves the indices below it as they were; should a
    // member's end take others along, those are passed over.
    for (std::size_t i = cargo.Members.size(); i-- > 0;) {
        if (i < cargo.Members.size()) {
            // Each member gets his own draw, so one hit can kill one man and barely touch the
            // next.
            DamageMember(cargo, i, RandomHalf(amount * scale) + bonus);
        }
    }
}

void Unit::DoCrewDamage(std::int32_t index, float damage) {
    // A bad index returns before the crew check, so it cannot cause the unit to be abandoned.
    if (index < 0 || index >= Crew.GetCount()) {
        return;
    }
    DamageMember(Crew, static_cast<std::size_t>(index), damage);
    if (!IsCrewMissing()) {
        return;
    }
    Abandon();
    // A ground unit that loses its last man stays on the map abandoned; one flagged Aerial or
    // Water is lost with its crew.
    if ((Flags & (Aerial | Water)) != 0) {
        Die(true);
    }
}

void Unit::DoPassengerDamage(std::int32_t index, float damage) {
    if (index >= 0 && index < Passengers.GetCount()) {
        DamageMember(Passengers, static_cast<std::size_t>(index), damage);
    }
}

// A unit dying has no health left to measure its crew's share by: the crew dies with it.
void Unit::DamageCrewByRatio(DamagePart& /*part*/, float amount) {
    if (Health > math::Epsilon) {
        // The hit is measured against the unit's remaining health: 10 at health 200 is 0.05, so
        // each member draws up to 8.3. The same hit at health 100 doubles that.
        DamageMembers(Crew, amount / Health, kCrewRatioScale, 0.0f);
    }
}

void Unit::DamageCrewFlat(DamagePart& /*part*/, float amount) {
    // Health plays no part here, so the men of a gun suffer the same whether it is whole or nearly
    // wrecked.
    DamageMembers(Crew, amount, kFlatCrewScale, kFlatCrewBonus);
}

void Unit::DamagePassengers(DamagePart& /*part*/, float amount) {
    // The test keeps the division from running on a health of zero or close to it.
    if (Health > math::Epsilon) {
        DamageMembers(Passengers, amount / Health, kCrewRatioScale, 0.0f);
    }
}

void Unit::PassDamageToFront(DamagePart& /*part*/, float amount) {
    const std::int32_t z = GetUnitDesc().DamageParts.FrontZone;
    if (z < 0 || static_cast<std::size_t>(z) >= DamageZones.size()) {
        return;
    }
    const std::int32_t p = DamageZones[static_cast<std::size_t>(z)].Part;
    if (p >= 0) {
        DamagePart& front = DamageParts[static_cast<std::size_t>(p)];
        // Absorb is called, not TakeDamage, so the front runs no effect handler of its own and the
        // damage is not passed round again.
        front.Absorb(*this, amount * front.SplashFactor);
    }
}

// ---- Destroyed parts --------------------------------------------------------------------------

void Unit::OnPartDestroyed(DamagePart& part) {
    // Absorb calls this on each hit past the threshold; a second swap would bring the intact group
    // back.
    if (part.Destroyed) {
        return;
    }
    const std::int32_t shown = part.CurrentGroup;
    part.CurrentGroup = part.DestroyedGroup;
    part.Destroyed = true;
    // The part counts as destroyed even when the model lacks one of the groups; it just looks
    // unchanged.
    if (shown >= 0 && part.DestroyedGroup >= 0 && Model.Model) {
        Model.SwapFrameGroups(shown, part.DestroyedGroup);
    }
}

void Unit::DisablePart() {
    // A count, not a switch: the first disabled part stops the unit. With both tracks down the
    // count is 2, mending one leaves it standing, and mending the other frees it.
    if (++DisabledParts == 1) {
        StopMovingLogged();
        // Remembers just the abilities taken away, so a unit that could not turn before does not
        // gain turning when mended.
        PartDisabledCapabilities = Capabilities & (CanMoveBit | CanTurnBit);
        Capabilities &= ~(CanMoveBit | CanTurnBit);
    }
}

void Unit::MendDisabledPart() {
    // Must be paired with DisablePart; the test for zero keeps a stray call from pushing the count
    // negative.
    if (DisabledParts > 0 && --DisabledParts == 0) {
        Capabilities |= PartDisabledCapabilities;
        PartDisabledCapabilities = 0;
    }
}

void Unit::DestroyTrack(DamagePart& part, std::int32_t& timer, std::int32_t track, std::int32_t wreck,
                        std::int32_t secondWreck, std::uint32_t flag) {
    // Set before the destroyed test on purpose of order: each further hit past the threshold
    // starts the repair time over, while the wreck and the disabling below happen once.
    timer = TrackRepairEpochs;
    if (part.Destroyed) {
        return;
    }
    // One of the two numbered wrecks when the model has both, drawn from the unit's generator.
    const std::int32_t shown = secondWreck < 0 || RandomInt(2) < 1 ? wreck : secondWreck;
    if (Model.Model) {
        Model.SwapFrameGroups(track, shown);
    }
    // The drawn wreck is remembered because MendPart must swap that very group back.
    part.CurrentGroup = shown;
    part.Destroyed = true;
    UnitFlags |= flag;
    DisablePart();
}

void Unit::OnLeftTrackDestroyed(DamagePart& part) {
    const auto& bound = GetUnitDesc().DamageParts;
    DestroyTrack(part, LeftTrackTimer, bound.LeftTrackGroup, bound.LeftTrackDestroyedGroup,
                 bound.LeftTrackDestroyedGroup2, LeftTrackDownBit);
}

void Unit::OnRightTrackDestroyed(DamagePart& part) {
    const auto& bound = GetUnitDesc().DamageParts;
    DestroyTrack(part, RightTrackTimer, bound.RightTrackGroup, bound.RightTrackDestroyedGroup,
                 bound.RightTrackDestroyedGroup2, RightTrackDownBit);
}

void Unit::OnBackDestroyed(DamagePart& part) {
    // More hits on a burning engine restart the fire's clock. There is no DisablePart here, so the
    // fire alone does not immobilise the unit.
    BackTimer = BurningEpochs;
    if (part.Destroyed) {
        return;
    }
    UnitFlags |= BurningBit;
    part.CurrentGroup = part.DestroyedGroup;
    part.Destroyed = true;
}

void Unit::OnChassisDestroyed(DamagePart& part) {
    // As with the tracks, a new hit past the threshold restarts the repair time, but the disabling
    // is counted once.
    ChassisTimer = ChassisRepairEpochs;
    if (part.Destroyed) {
        return;
    }
    part.CurrentGroup = GetUnitDesc().DamageParts.BodyGroup;
    part.Destroyed = true;
    UnitFlags |= ChassisDownBit;
    DisablePart();
}

void Unit::ResetPart(DamagePart& part) {
    part.CurrentGroup = part.IntactGroup;
    part.Destroyed = false;
    // The stored damage goes back to zero, so the part must take its whole threshold again before
    // it breaks.
    part.Damage = 0.0f;
}

// ---- The timers -------------------------------------------------------------------------------

void Unit::MendPart(std::int32_t partIndex, std::int32_t intactGroup, std::uint32_t flag) {
    if (partIndex >= 0 && static_cast<std::size_t>(partIndex) < DamageParts.size()) {
        DamagePart& part = DamageParts[static_cast<std::size_t>(partIndex)];
        if (Model.Model && part.CurrentGroup >= 0 && intactGroup >= 0) {
            Model.SwapFrameGroups(part.CurrentGroup, intactGroup);
        }
        ResetPart(part);
    }
    UnitFlags &= ~flag;
    // Answers the one DisablePart made when the part broke. The end of a fire must not come
    // through here, as OnBackDestroyed disabled nothing.
    MendDisabledPart();
}

void Unit::UpdateDamageParts() {
    const UnitDesc& desc = GetUnitDesc();
    if ((UnitFlags & BurningBit) != 0) {
        // A fire set to 100 epochs and not restarted burns at 100, 90 and so on down to 10,
        // costing 10 health in all.
        if (BackTimer % kBurnPeriod == 0) {
            if (!desc.EngineEffectDesc.empty()) {
                // A wrong effect name is logged and the fire goes on hurting the unit without its
                // effect.
                try {
                    Transformation at = CurrentState().Transformation;
                    // Without a valid engine locator the effect appears at the unit's own
                    // placement.
                    if (Model.Model && Model.IsValidLocator(desc.EngineLocator)) {
                        at.SetMatrix(GetLocatorMatrix(desc.EngineLocator));
                    }
                    const GameObjectPtr effect =
                        managers::ObjectManager::Instance().CreateObject(desc.EngineEffectDesc, managers::GetNullPlayer(), at);
                    effect->Activate();
                    map::GameMap::Instance().AddObject(map::MapObjectPtr(effect.get()));
                } catch (const std::exception&) {
                    debug::LogFormatLine(common::format(L"Incorrect EngineEffectDesc(%s) in %s!") %
                                         desc.EngineEffectDesc % DescName);
                }
            }
            // Taken straight from health: this goes round ReceiveDamage, so no damage script is
            // asked and the model is not darkened.
            ApplyDamage(kBurnDamage);
            // The fire that takes the last health kills, as a hit would.
            if (Health < 1.0f && (Flags & (Dead | Dying)) == 0) {
                Die(true);
                // A unit killed by its fire leaves at once, so its repair timers do not run in
                // this epoch.
                return;
            }
        }
        // Compared before the decrement, so a timer of N lasts N calls, the last being the one
        // that finds 1.
        if (BackTimer-- <= 1) {
            if (BackPart >= 0 && static_cast<std::size_t>(BackPart) < DamageParts.size()) {
                ResetPart(DamageParts[static_cast<std::size_t>(BackPart)]);
            }
            UnitFlags &= ~BurningBit;
        }
    }
    // The flag is tested first, so the timer runs down only while the track is broken. The checks
    // are independent, and several parts can be mended in one call.
    if ((UnitFlags & LeftTrackDownBit) != 0 && LeftTrackTimer-- <= 1) {
        MendPart(LeftTrackPart, desc.DamageParts.LeftTrackGroup, LeftTrackDownBit);
    }
    if ((UnitFlags & RightTrackDownBit) != 0 && RightTrackTimer-- <= 1) {
        MendPart(RightTrackPart, desc.DamageParts.RightTrackGroup, RightTrackDownBit);
    }
    if ((UnitFlags & ChassisDownBit) != 0 && ChassisTimer-- <= 1) {
        // The chassis shows no groups of its own: nothing to swap back.
        MendPart(ChassisPart, -1, ChassisDownBit);
    }
}

}  // namespace objects
