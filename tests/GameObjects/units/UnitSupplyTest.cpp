// One epoch of a supply transaction at a time: how much fuel, ammunition, repair and healing a
// supplier passes on at its rate and the receiver's prices, and when and with which message the
// transaction ends, for supply units and for stands.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "GameComponents/GameObjects/world/Stand.h"
#include "GameComponents/descs/DescEnumerations.h"
#include "GameComponents/descs/StandDesc.h"
#include "GameObjects/UnitFixture.h"

namespace {

using objects::GameObject;
using objects::Stand;
using objects::SupplyType;
using objects::Unit;
using objects::VehicleDesc;
using testunits::Vehicle;
using unittest::kTruck;

// The fixture builds a supplying and a receiving truck from descriptor files written by the test,
// then sets their live counters by hand. A test calls one step function per epoch. The step moves
// fuel, rounds or health between the two, returns true once the transaction is over and leaves the
// closing message in its last argument, empty when it ends silently. A step that ends the
// transaction passes nothing on, so the counters afterwards show the epochs before it.
class UnitSupply : public unittest::UnitWorld {
protected:
    // The variants each test writes are read afresh, in one process or many.
    UnitSupply() { descs::DescRegistry::Instance().ClearCaches(); }

    // A supply truck of the type at the rate, whose acknowledge events are named after
    // themselves; the receiving truck carries 10 rounds of kind 1 at 3 and 20 of kind 2 at 1, and
    // repairs at 3.
    common::counted_ptr<Vehicle> Supplier(std::int32_t type, float rate, std::int32_t id = 1) {
        // The id is part of the file name, so cases with different rates write supplier1.dsc,
        // supplier2.dsc and so on instead of sharing one descriptor within a test.
        const std::wstring name = L"supplier" + std::to_wstring(id) + L".dsc";
        WriteVariant<VehicleDesc>(kTruck, name, [&](VehicleDesc& d) {
            d.SupplyType = type;
            d.SupplyingRate = rate;
            // The reserve of fuel that a supply truck does not give away: with 60 in the tank it
            // can pass on 10.
            d.CriticalSupplying = 50;
            d.Fuel = 500;
            d.Ammo = 1000;
            // The second counter is what a doctor pays with, so the healing test draws on this one
            // and not on Ammo.
            d.ArmamentDesc.Ammo2 = 100;
            d.AcknowledgeSound.EndSupply = L"EndSupply";
            d.AcknowledgeSound.LowFuel = L"LowFuel";
            d.AcknowledgeSound.OutOfAmmo = L"OutOfAmmo";
        });
        return Make<Vehicle>(name, id);
    }
    common::counted_ptr<Vehicle> Receiver(std::int32_t type = SupplyType::Unknown) {
        // The type is part of the name because one test needs a plain receiver and a supplying one
        // side by side, with different descriptors.
        const std::wstring name = L"receiver" + std::to_wstring(type) + L".dsc";
        WriteVariant<VehicleDesc>(kTruck, name, [&](VehicleDesc& d) {
            d.SupplyType = type;
            d.Fuel = 300;
            d.Ammo = 12;
            d.Health = 100.0f;
            d.ArmamentDesc.Ammo1 = 10;
            d.ArmamentDesc.Ammo2 = 20;
            d.SupplyAmmo1Cost = 3;
            d.SupplyAmmo2Cost = 1;
            d.SupplyRepairCost = 3;
        });
        const auto receiver = Make<Vehicle>(name, 9);
        // The descriptor holds the capacities, these are the live values. Starting from empty
        // counters and 10 of 100 health, whatever a test finds here later was passed on by the
        // steps.
        receiver->Fuel = 0.0f;
        receiver->Ammo = 0;
        receiver->Armament.Ammunition1 = 0;
        receiver->Armament.Ammunition2 = 0;
        receiver->Health = 10.0f;
        return receiver;
    }
    common::counted_ptr<Stand> MakeStand(std::int32_t type, float rate) {
        // The file name is fixed, so a test that wants two stands at different rates would write
        // the second descriptor over the first.
        WriteDesc<objects::StandDesc>(L"stand.dsc", [&](objects::StandDesc& desc) {
            desc.Name = L"dump";
            desc.SupplyType = type;
            desc.SupplyingRate = rate;
            desc.Fuel = 100;
            desc.Ammo = 100;
        });
        const auto stand = Stand::Create(L"stand.dsc", 50, managers::GetNullPlayer(), objects::Transformation());
        Keep(stand);
        return stand;
    }

    // Steps until the transaction is over (at most `limit` epochs); the epochs it ran.
    template <class Step>
    static std::int32_t RunOut(Step step, std::wstring& message, std::int32_t limit = 1000) {
        // Counting starts at 1 and includes the step that ended the transaction, so five portions
        // and a refusal make 6.
        for (std::int32_t epoch = 1; epoch <= limit; ++epoch) {
            if (step(message)) {
                return epoch;
            }
        }
        // The limit ran out without an end. As counts start at 1, no real result can be mistaken
        // for this.
        return -1;
    }
};

TEST_F(UnitSupply, RefuellingStopsAtTheCriticalReserveOrWhenTheReceiverIsFull) {
    const auto truck = Supplier(SupplyType::Refueller, 2.0f);
    // 60 less the reserve of 50 leaves 10 to give, at 2 an epoch: five portions, and the sixth
    // step ends with the tank at 50.
    truck->Fuel = 60.0f;
    const auto receiver = Receiver();
    std::wstring message;
    const auto step = [&](std::wstring& m) { return Unit::RefuelStep(*receiver, *truck, m); };
    EXPECT_EQ(RunOut(step, message), 6);
    EXPECT_EQ(message, L"LowFuel");
    EXPECT_FLOAT_EQ(truck->Fuel, 50.0f) << "it keeps its critical reserve";
    EXPECT_FLOAT_EQ(receiver->Fuel, 10.0f);

    // The truck is still down at its reserve here, yet the message is EndSupply: a full receiver
    // is noticed before a short supplier.
    receiver->Fuel = 300.0f;
    EXPECT_TRUE(Unit::RefuelStep(*receiver, *truck, message));
    EXPECT_EQ(message, L"EndSupply");

    // A stand gives all it has, silently, and knows no reserve.
    const auto stand = MakeStand(SupplyType::Refueller, 2.0f);
    // At rate 2 the stand goes from 5 to 3 to 1. The third step cannot fill a whole portion, so it
    // ends and the last 1 stays behind.
    stand->Fuel = 5.0f;
    receiver->Fuel = 0.0f;
    // Text left over from an earlier call shows that a silent end clears the message and does not
    // merely leave it alone.
    message = L"stale";
    EXPECT_EQ(RunOut([&](std::wstring& m) { return Unit::RefuelStep(*receiver, *stand, m); }, message), 3);
    EXPECT_EQ(message, L"");
    EXPECT_FLOAT_EQ(stand->Fuel, 1.0f);
    receiver->Fuel = 300.0f;
    EXPECT_TRUE(Unit::RefuelStep(*receiver, *stand, message));
    EXPECT_EQ(message, L"");
}

TEST_F(UnitSupply, RoundsComeAtTheRateForTheirPriceAndKindTwoWaitsUnlessTheStockIsShort) {
    // At rate 1, below the price of 3, a round takes three epochs and 3 from the stock. At rate 4
    // a portion of four rounds arrives every epoch for 4. The last portion of kind 1 is paid in
    // full though two rounds complete the load: 4 + 4 + 2 rounds cost 12. In the last case ten
    // rounds at 3 would come to 30, more than the 20 in stock.
    const struct Case {
        float rate;
        std::int32_t stock;
        std::int32_t epochs;
        std::int32_t kind1, kind2, spent;
    } cases[] = {
        {1.0f, 1000, 3, 1, 0, 3},    // one round each three epochs at 3
        {1.0f, 1000, 6, 2, 0, 6},
        {4.0f, 1000, 1, 4, 0, 4},    // four rounds every epoch at 4
        {4.0f, 1000, 3, 10, 0, 12},  // kind 1 full, kind 2 untouched so far
        {4.0f, 1000, 4, 10, 4, 16},  // then kind 2
        {4.0f, 20, 1, 4, 4, 8},      // a stock short of a full load of kind 1 serves both at once
    };
    std::int32_t id = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "rate " << c.rate << ", stock " << c.stock << ", " << c.epochs << " epochs");
        const auto truck = Supplier(SupplyType::Supplier, c.rate, id++);
        truck->Ammo = c.stock;
        // The slow cases rely on counting from the first step of this transaction: the first round
        // at rate 1 is due in epoch 3 and the second in epoch 6.
        truck->RestartAmmo1 = truck->RestartAmmo2 = true;
        const auto receiver = Receiver();
        std::wstring message;
        for (std::int32_t epoch = 0; epoch < c.epochs; ++epoch) {
            // An early end would make the totals below meaningless, so it aborts the test at once
            // instead of letting the loop go on.
            ASSERT_FALSE(Unit::SupplyStep(*receiver, *truck, message)) << epoch;
        }
        EXPECT_EQ(receiver->GetAmmo1(), c.kind1);
        EXPECT_EQ(receiver->GetAmmo2(), c.kind2);
        EXPECT_EQ(c.stock - truck->Ammo, c.spent);
    }
}

TEST_F(UnitSupply, SupplyEndsFullOrOutOfStockAndAStandSaysNothing) {
    const auto truck = Supplier(SupplyType::Supplier, 4.0f);
    // A stock of 2 does not pay for a single round of kind 1 at 3, so the first step already ends
    // without passing one on.
    truck->Ammo = 2;
    const auto receiver = Receiver();
    std::wstring message;
    EXPECT_TRUE(Unit::SupplyStep(*receiver, *truck, message));
    EXPECT_EQ(message, L"OutOfAmmo");
    EXPECT_EQ(receiver->GetAmmo1(), 0);

    const auto stand = MakeStand(SupplyType::Supplier, 4.0f);
    stand->Ammo = 2;
    EXPECT_TRUE(Unit::SupplyStep(*receiver, *stand, message));
    EXPECT_EQ(message, L"");

    // The truck still has its 2 in stock, too few to serve anyone, but the full receiver decides
    // the message.
    receiver->Armament.Ammunition1 = 10;
    receiver->Armament.Ammunition2 = 20;
    EXPECT_TRUE(Unit::SupplyStep(*receiver, *truck, message));
    EXPECT_EQ(message, L"EndSupply");

    // A supply unit takes stock for kind 1.
    const auto depot = Receiver(SupplyType::Supplier);
    // With kind 2 full, what arrives can be put down to kind 1 alone.
    depot->Armament.Ammunition2 = 20;
    truck->Ammo = 100;
    EXPECT_FALSE(Unit::SupplyStep(*depot, *truck, message));
    // The portion of 4 goes into the stock that the depot hands on, which holds up to 12, and its
    // own rounds stay at 0.
    EXPECT_EQ(depot->Ammo, 4);
    EXPECT_EQ(depot->GetAmmo1(), 0);
}

TEST_F(UnitSupply, RepairsRestoreAPointEachCostOverRateEpochsOrTheRateEachEpoch) {
    // At rate 1 a point of health takes 3 / 1 = 3 epochs and costs 3, so after two epochs nothing
    // has been mended or spent. At rate 4 the price is met in every epoch: two epochs restore 8
    // points for 2 x 3 = 6. Unlike rounds, repairs at a high rate cost the price and not the rate.
    const struct Case {
        float rate;
        std::int32_t epochs;
        float health;
        std::int32_t spent;
    } cases[] = {{1.0f, 2, 10.0f, 0}, {1.0f, 3, 11.0f, 3}, {1.0f, 6, 12.0f, 6}, {4.0f, 2, 18.0f, 6}};
    std::int32_t id = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "rate " << c.rate << ", " << c.epochs << " epochs");
        const auto truck = Supplier(SupplyType::Repairer, c.rate, id++);
        truck->Ammo = 100;
        truck->RestartRepair = true;
        const auto receiver = Receiver();
        // A damaged part mends by what the health gains.
        receiver->DamageParts.resize(1);
        receiver->DamageParts[0].Threshold = 50.0f;
        receiver->DamageParts[0].Damage = 20.0f;
        std::wstring message;
        for (std::int32_t epoch = 0; epoch < c.epochs; ++epoch) {
            ASSERT_FALSE(Unit::RepairStep(*receiver, *truck, message)) << epoch;
        }
        EXPECT_FLOAT_EQ(receiver->Health, c.health);
        // Health rising from 10 to 18 takes the same 8 off the part, from 20 to 12.
        EXPECT_FLOAT_EQ(receiver->DamageParts[0].Damage, 20.0f - (c.health - 10.0f));
        EXPECT_EQ(100 - truck->Ammo, c.spent);
    }
    const auto poor = Supplier(SupplyType::Repairer, 4.0f, 9);
    // One below the repair price of 3, so the very first step finds the stock too small.
    poor->Ammo = 2;
    const auto receiver = Receiver();
    std::wstring message;
    EXPECT_TRUE(Unit::RepairStep(*receiver, *poor, message));
    EXPECT_EQ(message, L"OutOfAmmo");
    // The stock is still too small, but full health is looked at first. This end is silent, where
    // refuelling and rounds report EndSupply.
    receiver->Health = 100.0f;
    EXPECT_TRUE(Unit::RepairStep(*receiver, *poor, message));
    EXPECT_EQ(message, L"") << "nothing to repair";
}

TEST_F(UnitSupply, AHealerPaysTheRateFromItsSecondCounterAndStopsBeforeItIsEmpty) {
    const auto doctor = Supplier(SupplyType::Doctor, 3.0f);
    const auto patient = Receiver();
    std::wstring message;
    // Healing at rate 3 takes 3 from the counter and adds 3 to the health: 7 becomes 4, and 10
    // becomes 13.
    doctor->Armament.Ammunition2 = 7;
    EXPECT_FALSE(doctor->HealStep(*patient, message));
    EXPECT_EQ(doctor->GetAmmo2(), 4);
    EXPECT_FLOAT_EQ(patient->Health, 13.0f);
    // Exactly one portion is left. Paying it would bring the counter to 0, so the step refuses: a
    // doctor needs more than the rate to go on.
    doctor->Armament.Ammunition2 = 3;
    EXPECT_TRUE(doctor->HealStep(*patient, message));
    EXPECT_EQ(message, L"OutOfAmmo");
    EXPECT_FLOAT_EQ(patient->Health, 13.0f) << "no healing for the last rounds";
    patient->Health = 100.0f;
    EXPECT_TRUE(doctor->HealStep(*patient, message));
    EXPECT_EQ(message, L"EndSupply");
}

TEST_F(UnitSupply, ASupplierWithoutARateEndsEveryTransactionAtOnceAndSilently) {
    const auto truck = Supplier(SupplyType::Supplier, 0.0f);
    // Ample stocks and a receiver in need of everything leave the zero rate as the one reason to
    // end.
    truck->Fuel = 500.0f;
    truck->Ammo = 1000;
    truck->Armament.Ammunition2 = 100;
    truck->RestartRepair = truck->RestartAmmo1 = truck->RestartAmmo2 = true;
    const auto receiver = Receiver();
    std::wstring message;
    // The wrappers capture by reference and so work on the same truck, receiver and message. That
    // is sound because none of them may change a counter, which the checks after the loop confirm.
    const std::vector<std::function<bool()>> steps = {
        [&] { return Unit::RefuelStep(*receiver, *truck, message); },
        [&] { return Unit::RepairStep(*receiver, *truck, message); },
        [&] { return Unit::SupplyStep(*receiver, *truck, message); },
        [&] { return truck->HealStep(*receiver, message); },
    };
    for (std::size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(i);
        message = L"stale";
        EXPECT_TRUE(steps[i]());
        EXPECT_EQ(message, L"");
    }
    EXPECT_EQ(receiver->Fuel, 0.0f);
    EXPECT_EQ(receiver->Health, 10.0f);
    EXPECT_EQ(receiver->GetAmmo1(), 0);
    EXPECT_EQ(truck->Ammo, 1000);
}

}  // namespace
