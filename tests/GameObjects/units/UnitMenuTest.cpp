// What a unit offers the interface: the context command for the object or the place under the
// cursor with its priority, the order buttons in their order, and the strategic forms.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "GameComponents/GameObjects/core/CommandDescs.h"
#include "GameComponents/descs/DescEnumerations.h"
#include "GameComponents/map/GameMap.h"
#include "GameObjects/UnitFixture.h"
#include "support/TestGameMap.h"

namespace {

using math::vec3;
using objects::GameObject;
using objects::GameObjectPtr;
using objects::SoldierDesc;
using objects::SupplyType;
using objects::Unit;
using objects::VehicleDesc;
using testunits::Soldier;
using testunits::Tank;
using testunits::Vehicle;
using unittest::kRifleman;
using unittest::kTank;
using unittest::kTruck;

// Checks which commands a unit offers by comparing plain ids and priorities with tables of
// expected rows. The fixture builds a map and three players; the tests then place units, set their
// stock, fuel, health or crew, and ask for context, order and strategic offers. Helpers flatten
// the returned descriptions to pairs and tuples, with -1 for no offer. Rows of a table share their
// units, so changing one unit's setup can shift the result of several rows.
constexpr std::int32_t kNone = -1;

class UnitMenu : public unittest::UnitWorld {
protected:
    UnitMenu() : gameMap(map::GameMap::Instance()) {
        // The registry is a singleton and the tests write descs under fixed file names, so descs
        // cached earlier must go before a unit is made.
        descs::DescRegistry::Instance().ClearCaches();
        testsupport::BuildTestMap(gameMap);
        // Every patch must hold at least one cell, since front() on an empty vector is undefined.
        for (std::vector<map::Cell>& patch : gameMap.Paths.Grid.Cells) {
            patch.front().TerrainTypeDecalCount = 7;  // grass everywhere
        }
        // The second number is the side: own and ally share 1, enemy has 2.
        own = AddPlayer(1, 1);
        ally = AddPlayer(2, 1);
        enemy = AddPlayer(3, 2);
    }
    // The map is a singleton that outlives the fixture, so what the constructor built has to be
    // removed here.
    ~UnitMenu() override { gameMap.Clear(); }


    // A truck of the supply type with the stock and fuel given.
    common::counted_ptr<Vehicle> SupplyTruck(std::int32_t type, std::int32_t stock, std::int32_t id, float x) {
        // The file name depends on the type alone, so two trucks of one type share a desc. That is
        // why the stock is set on the unit below and not in the desc.
        const std::wstring name = L"supply" + std::to_wstring(type) + L".dsc";
        WriteVariant<VehicleDesc>(kTruck, name, [&](VehicleDesc& d) {
            d.SupplyType = type;
            d.Ammo = 1000;
        });
        const auto truck = Make<Vehicle>(name, id, own, GroundAt(x, 100.0f));
        truck->Ammo = stock;
        return truck;
    }

    // {command id, priority} of the offer, kNone for none.
    static std::pair<std::int32_t, std::int32_t> Offered(Unit& unit, const GameObjectPtr& target, const vec3& point) {
        // The ray starts 50 above the point and runs straight down. The target is passed
        // separately, so a row may name a unit that does not stand at the point.
        const math::ray cursor(point + vec3(0.0f, 50.0f, 0.0f), vec3(0.0f, -1.0f, 0.0f));
        const objects::GameObjectContextCommandDescPtr desc = unit.GetContextCommandDesc(target, cursor, point);
        return desc ? std::make_pair(desc->CommandId, desc->Priority) : std::make_pair(kNone, kNone);
    }

    using Entry = std::tuple<std::int32_t, std::int32_t, std::int32_t, bool>;  // id, kind, priority, enabled
    static std::vector<Entry> Entries(const objects::OrderCommandDescList& list) {
        std::vector<Entry> entries;
        for (const auto& desc : list) {
            // List order is kept, so comparing the result with a literal vector checks the order
            // of the buttons as well as their contents.
            entries.emplace_back(desc->CommandId, desc->DescKind, desc->Priority, desc->Enabled != 0);
        }
        return entries;
    }

    map::GameMap& gameMap;
    objects::PlayerPtr own, ally, enemy;
};

TEST_F(UnitMenu, TheContextOfferFollowsWhatLiesUnderTheCursor) {
    WriteVariant<SoldierDesc>(kRifleman, L"fuelman.dsc", [](SoldierDesc& d) {
        d.SupplyType = SupplyType::Refueller;
        d.Fuel = 100;
    });
    WriteVariant<VehicleDesc>(kTruck, L"neutral_refueller.dsc", [](VehicleDesc& d) { d.SupplyType = SupplyType::Refueller; });
    const auto doctor = SupplyTruck(SupplyType::Doctor, 10, 1, 100.0f);
    const auto supplier = SupplyTruck(SupplyType::Supplier, 10, 2, 110.0f);
    const auto emptySupplier = SupplyTruck(SupplyType::Supplier, 0, 3, 120.0f);
    const auto wounded = Make<Soldier>(kRifleman, 4, own, GroundAt(130.0f, 100.0f));
    wounded->Health = 20.0f;
    const auto damaged = Make<Vehicle>(kTruck, 5, own, GroundAt(140.0f, 100.0f));
    damaged->Health = 20.0f;
    const auto rifleman = Make<Soldier>(kRifleman, 6, own, GroundAt(150.0f, 100.0f));
    const auto fuelman = Make<Soldier>(L"fuelman.dsc", 7, own, GroundAt(160.0f, 100.0f));
    fuelman->Fuel = 100.0f;
    const auto tank = Make<Tank>(kTank, 8, own, GroundAt(170.0f, 100.0f));
    // Makes the supplier's row give 29. The attack row uses the same tank and still expects 15
    // with this ammunition at zero.
    tank->Armament.Ammunition1 = 0;
    const auto allied = Make<Vehicle>(kTruck, 9, ally, GroundAt(180.0f, 100.0f));
    const auto stranded = Make<Vehicle>(kTruck, 10, own, GroundAt(190.0f, 100.0f));
    stranded->KillCrewMembers(2);
    const auto neutral = Make<Vehicle>(L"neutral_refueller.dsc", 11, managers::GetNullPlayer(), GroundAt(200.0f, 100.0f));
    neutral->Fuel = 50.0f;
    const auto foe = Make<Vehicle>(kTruck, 12, enemy, GroundAt(170.0f, 140.0f));
    const auto thirsty = Make<Vehicle>(kTruck, 13, own, GroundAt(210.0f, 100.0f));
    thirsty->Fuel = 1.0f;
    // This truck serves several rows. Full fuel is what turns the neutral refueller's offer into a
    // plain move, while the thirsty truck with 1 left gets 33.
    damaged->Fuel = damaged->GetMaxFuel();
    const GameObjectPtr ground = managers::GetNullGameObject();
    // Clear of all units: the nearest is the foe at (170, 140), about 22 away.
    const vec3 grass(160.0f, 0.0f, 160.0f);

    // The rows hold references, so the units above must outlive the table. 12 with priority 22 is
    // the move a unit falls back on when it has nothing better to do with a target. The fuelman
    // could both board and refuel the thirsty truck, so his row fixes which of the two wins.
    const struct Case {
        const char* what;
        Unit& unit;
        GameObjectPtr target;
        vec3 point;
        std::int32_t id, priority;
    } cases[] = {
        {"a doctor at a wounded soldier heals", *doctor, wounded, grass, 30, 17},
        {"a doctor at a damaged vehicle moves", *doctor, damaged, grass, 12, 22},
        {"a soldier at an own vehicle with a seat boards", *rifleman, damaged, grass, 21, 15},
        {"board comes before refuel", *fuelman, thirsty, grass, 21, 15},
        {"a supplier at a tank short of rounds supplies", *supplier, tank, grass, 29, 20},
        {"an empty supplier moves", *emptySupplier, tank, grass, 12, 22},
        {"an allied vehicle of another player is not boarded", *rifleman, allied, grass, 12, 22},
        {"a vehicle without crew offers nothing at the ground", *stranded, ground, grass, kNone, kNone},
        {"at the ground a mobile unit moves", *rifleman, ground, grass, 12, 22},
        {"nothing at itself", *rifleman, rifleman, grass, kNone, kNone},
        {"a neutral refueller for a full tank: move", *damaged, neutral, grass, 12, 22},
        {"a neutral refueller for a thirsty truck: refuel from", *thirsty, neutral, grass, 33, 12},
        {"a tank at an enemy it can hit attacks it", *tank, foe, foe->CurrentState().Transformation.GetPosition(), 15, 23},
        {"a truck at an enemy offers nothing", *damaged, foe, foe->CurrentState().Transformation.GetPosition(), kNone, kNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto [id, priority] = Offered(c.unit, c.target, c.point);
        EXPECT_EQ(id, c.id);
        EXPECT_EQ(priority, c.priority);
    }

    // The attack's point lies in the target's own frame; the move's is the point.
    const math::ray down(foe->CurrentState().Transformation.GetPosition() + vec3(0.0f, 50.0f, 0.0f), vec3(0.0f, -1.0f, 0.0f));
    const auto attack = tank->GetContextCommandDesc(foe, down, foe->CurrentState().Transformation.GetPosition());
    ASSERT_TRUE(attack);
    // The cast is valid only for an attack offer; the table has already checked that this same
    // query yields id 15.
    const auto& aimed = static_cast<const objects::ContextAttackObjectDesc&>(*attack);
    EXPECT_EQ(aimed.Target, foe);
    // The point given is the target's own position, so its offset in the target's frame is zero.
    // The height is left unchecked.
    EXPECT_NEAR(aimed.Position.x, 0.0f, 1e-3f);
    EXPECT_NEAR(aimed.Position.z, 0.0f, 1e-3f);
    // The ray still points at the foe while the point is on the grass, which shows that the move
    // takes its position from the point and not from the ray.
    const auto move = rifleman->GetContextCommandDesc(ground, down, grass);
    ASSERT_TRUE(move);
    EXPECT_EQ(static_cast<const objects::ContextChangeDislocationDesc&>(*move).Position, grass);
}

TEST_F(UnitMenu, TheOrderButtonsComeInTheirOrderEnabledByWhatTheUnitCanDoNow) {
    using E = Entry;
    const auto supplier = SupplyTruck(SupplyType::Supplier, 0, 1, 100.0f);
    const auto tank = Make<Tank>(kTank, 2, own, GroundAt(120.0f, 100.0f));
    const auto stranded = Make<Tank>(kTank, 3, own, GroundAt(140.0f, 100.0f));
    stranded->KillCrewMembers(2);
    // Whole lists are compared, so a missing, extra or swapped button fails the row. Losing the
    // crew disables everything except 7, which stays enabled.
    const struct Case {
        const char* what;
        Unit& unit;
        std::vector<Entry> entries;
    } cases[] = {
        {"an empty supply truck without passengers", *supplier,
         {E{12, 3, 10, true}, E{13, 3, 10, true}, E{14, 2, 10, true}, E{19, 0, 8, false}, E{29, 1, 10, false},
          E{24, 0, 10, false}, E{7, 0, 10, true}}},
        {"a tank", *tank,
         {E{12, 3, 10, true}, E{13, 3, 10, true}, E{14, 2, 10, true}, E{15, 4, 10, true}, E{16, 2, 10, true},
          E{7, 0, 10, true}}},
        {"a tank without crew", *stranded,
         {E{12, 3, 10, false}, E{13, 3, 10, false}, E{14, 2, 10, false}, E{15, 4, 10, false}, E{16, 2, 10, false},
          E{7, 0, 10, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        objects::OrderCommandDescList list;
        c.unit.GetOrderCommandDescs(list);
        EXPECT_EQ(Entries(list), c.entries);
    }

    // Stock and a passenger enable supply and unload-all.
    supplier->Ammo = 5;
    supplier->InsertPassenger(Make<Soldier>(kRifleman, 9), -1);
    objects::OrderCommandDescList list;
    supplier->GetOrderCommandDescs(list);
    // Counting from zero in the truck's row above, index 4 is id 29 (supply) and index 5 is id 24
    // (unload-all); both were disabled there.
    EXPECT_EQ(std::get<3>(Entries(list)[4]), true);
    EXPECT_EQ(std::get<3>(Entries(list)[5]), true);

    // The strategic list is empty without the flag.
    objects::OrderCommandDescList strategic;
    tank->GetStrategicOrderCommandDescs(strategic);
    EXPECT_TRUE(strategic.empty());
    tank->Flags |= GameObject::Strategic;
    tank->GetStrategicOrderCommandDescs(strategic);
    // The order differs from the ordinary buttons: 7 comes first instead of last, and 13 and 14
    // are absent. The same list can be reused because the first call left it empty.
    EXPECT_EQ(Entries(strategic),
              (std::vector<Entry>{E{7, 0, 10, true}, E{12, 3, 10, true}, E{15, 4, 10, true}, E{16, 2, 10, true}}));
}

TEST_F(UnitMenu, StrategicOffersNeedTheFlagAndComeAtPriorityTen) {
    const auto tank = Make<Tank>(kTank, 1, own, GroundAt(100.0f, 100.0f));
    const auto foe = Make<Vehicle>(kTruck, 2, enemy, GroundAt(100.0f, 140.0f));
    // The friend stands between the tank and the enemy, at z = 120, and the enemy's row still
    // expects an attack.
    const auto friendly = Make<Vehicle>(kTruck, 3, own, GroundAt(100.0f, 120.0f));
    const vec3 grass(130.0f, 0.0f, 130.0f);
    EXPECT_FALSE(tank->GetStrategicContextCommandDesc(foe, grass)) << "no strategic flag";
    tank->Flags |= GameObject::Strategic;
    const struct Case {
        const char* what;
        GameObjectPtr target;
        std::int32_t id;
    } cases[] = {
        {"an enemy", foe, 15},
        {"the ground", managers::GetNullGameObject(), 12},
        {"a friend", friendly, kNone},
        {"itself", tank, kNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto desc = tank->GetStrategicContextCommandDesc(c.target, grass);
        EXPECT_EQ(desc ? desc->CommandId : kNone, c.id);
        // Rows without an offer return a null pointer, which has no priority to read.
        if (desc) {
            EXPECT_EQ(desc->Priority, 10);
        }
    }
}

}  // namespace
