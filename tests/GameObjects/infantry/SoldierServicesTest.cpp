// The medic's and the engineer's work on foot: the service step's pace and price, and the heal
// and repair orders from the refusals to the end.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameComponents/GameObjects/ObjectClasses.h"
#include "GameComponents/GameObjects/core/GameObjectCommands.h"
#include "GameComponents/GameObjects/infantry/Soldier.h"
#include "GameComponents/GameObjects/vehicles/Vehicle.h"
#include "GameComponents/descs/DescEnumerations.h"
#include "GameComponents/managers/TimeManager.h"
#include "GameObjects/UnitFixture.h"

namespace {

using math::vec3;
using objects::GameObjectCommand;
using objects::Soldier;
using unittest::kRifleman;

const std::wstring kMedic = L"Units/Infantry/test_medic.dsc";
const std::wstring kEngineer = L"Units/Infantry/test_engineer.dsc";

class SoldierServices : public unittest::UnitWorld {
protected:
    SoldierServices() {
        managers::RegisterObjectClasses();
        managers::TimeManager::Instance().ProcessedEpoch = 0;
        for (const auto& [name, type] : {std::pair{kMedic, objects::SupplyType::Doctor},
                                         std::pair{kEngineer, objects::SupplyType::Repairer}}) {
            const std::int32_t supplyType = type;
            WriteVariant<objects::SoldierDesc>(kRifleman, name, [&](objects::SoldierDesc& desc) {
                desc.SupplyType = supplyType;
                desc.SupplyingRate = 0.5f;
                desc.ArmamentDesc.Ammo2 = 20;
                desc.AcknowledgeSound.OutOfAmmo = L"OutOfAmmo";
                desc.AcknowledgeSound.EndSupply = L"EndSupply";
            });
        }
    }

    common::counted_ptr<Soldier> Medic(std::int32_t supplies) {
        const auto medic = Make<Soldier>(kMedic, 1, managers::GetNullPlayer(), GroundAt(0.0f, 0.0f));
        medic->Armament.Ammunition2 = supplies;
        return medic;
    }
    // A rifleman of repair cost `cost` at `health` of 100.
    common::counted_ptr<Soldier> Patient(std::int32_t cost, float health, float x = 0.5f) {
        const auto patient = Make<Soldier>(kRifleman, 2, managers::GetNullPlayer(), GroundAt(x, 0.0f));
        const_cast<objects::SoldierDesc&>(patient->GetDesc()).SupplyRepairCost = cost;
        patient->Health = health;
        return patient;
    }

    // The health after each of `epochs` service steps, and where the service ended (0 for not).
    static std::vector<float> Steps(Soldier& medic, objects::GameObject& partner, int epochs, bool pay,
                                    int& endedAt, std::wstring& message) {
        std::vector<float> health;
        endedAt = 0;
        for (int i = 1; i <= epochs && endedAt == 0; ++i) {
            if (medic.ServiceStep(partner, message, pay)) {
                endedAt = i;
            }
            health.push_back(partner.Health);
        }
        return health;
    }
};

TEST_F(SoldierServices, TheStepsPaceAndPriceFollowTheRateAndTheRepairCost) {
    struct Case {
        const char* name;
        std::int32_t cost;
        float rate;
        std::int32_t supplies;
        bool pay;
        std::vector<float> health;
        int endedAt;
        std::int32_t suppliesLeft;
        const wchar_t* message;
    } const cases[] = {
        // Cost 2 at 0.5 an epoch: 4 epochs a step, +1 each, 2 supplies each.
        {"rate 0.5, cost 2", 2, 0.5f, 20, true, {51, 51, 51, 51, 52, 52, 52, 52, 53}, 0, 14, L""},
        // A cost below the rate: the rate every epoch.
        {"cost below the rate", 0, 0.5f, 20, true, {50.5f, 51, 51.5f}, 0, 20, L""},
        // 3 supplies at 2 a step: one step, then out of supplies.
        {"three supplies", 2, 0.5f, 3, true, {51, 51, 51, 51, 51}, 5, 1, L"OutOfAmmo"},
        // A repairer pays nothing.
        {"no pay", 2, 0.5f, 0, false, {51, 51, 51, 51, 52}, 0, 0, L""},
        // Without a rate the service is over at once, and silently.
        {"rate 0", 2, 0.0f, 20, true, {50}, 1, 20, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto medic = Medic(c.supplies);
        const_cast<objects::SoldierDesc&>(medic->GetDesc()).SupplyingRate = c.rate;
        const auto patient = Patient(c.cost, 50.0f);
        int endedAt = 0;
        std::wstring message = L"stale";
        EXPECT_EQ(Steps(*medic, *patient, static_cast<int>(c.health.size()), c.pay, endedAt, message), c.health);
        EXPECT_EQ(endedAt, c.endedAt);
        EXPECT_EQ(medic->GetAmmo2(), c.suppliesLeft);
        EXPECT_EQ(message, c.message);
    }
    const auto medic = Medic(20);
    const auto healthy = Patient(2, 100.0f);
    std::wstring message;
    EXPECT_TRUE(medic->ServiceStep(*healthy, message, true));
    EXPECT_TRUE(message.empty());
}

TEST_F(SoldierServices, TheMedicWalksUpHealsAndEndsWhenThePatientIsWell) {
    const auto medic = Medic(20);
    const auto patient = Patient(0, 99.0f);
    objects::HealCommand heal(patient, GameObjectCommand::OriginPlayer);
    medic->Heal(heal, patient);
    ASSERT_EQ(heal.Status, GameObjectCommand::StatusStarted);
    EXPECT_EQ(medic->OrderState, objects::Unit::UOS_Servicing);
    EXPECT_EQ(medic->GetInteractionTarget(), patient);
    std::int32_t epochs = RunToEnd(heal, 10, [&] { medic->Heal(heal, patient); });
    EXPECT_EQ(heal.Status, GameObjectCommand::StatusDone);
    // 0.5 an epoch: two steps from 99 to 100, ending in the third when nothing is left to do.
    EXPECT_EQ(epochs, 3);
    EXPECT_FLOAT_EQ(patient->Health, 100.0f);
    EXPECT_EQ(medic->ActionState, Soldier::SA_Idle);
    EXPECT_EQ(medic->OrderState, objects::Unit::UOS_Free);
    EXPECT_EQ(medic->GetInteractionTarget(), nullptr);
}

TEST_F(SoldierServices, RefusalsAndEarlyEnds) {
    const auto medic = Medic(20);
    const auto engineer = Make<Soldier>(kEngineer, 3, managers::GetNullPlayer(), GroundAt(0.0f, 1.0f));
    const auto rifleman = Patient(2, 40.0f);
    const auto truck = Make<objects::Vehicle>(unittest::kTruck, 4, managers::GetNullPlayer(), GroundAt(5.0f, 0.0f));
    truck->Health = 10.0f;
    const auto order = [](Soldier& soldier, bool heal, const objects::GameObjectPtr& target) {
        objects::HealCommand command(target, GameObjectCommand::OriginPlayer);
        if (heal) {
            soldier.Heal(command, target);
        } else {
            soldier.Repair(command, target);
        }
        return command.Status;
    };
    // A repairer does not repair soldiers, a medic heals nothing but soldiers, a rifleman
    // serves nobody.
    EXPECT_EQ(order(*engineer, false, rifleman), GameObjectCommand::StatusFailed);
    EXPECT_EQ(order(*medic, true, truck), GameObjectCommand::StatusFailed);
    EXPECT_EQ(order(*rifleman, true, medic), GameObjectCommand::StatusFailed);
    EXPECT_EQ(order(*engineer, false, truck), GameObjectCommand::StatusStarted);
    // A medic without room for supplies has none.
    const_cast<objects::SoldierDesc&>(medic->GetDesc()).ArmamentDesc.Ammo2 = 0;
    EXPECT_EQ(order(*medic, true, rifleman), GameObjectCommand::StatusFailed);
    const_cast<objects::SoldierDesc&>(medic->GetDesc()).ArmamentDesc.Ammo2 = 20;
    // At full health the order is done at once.
    rifleman->Health = 100.0f;
    EXPECT_EQ(order(*medic, true, rifleman), GameObjectCommand::StatusDone);

    // A patient that walks off ends the service in the next epoch.
    rifleman->Health = 40.0f;
    objects::HealCommand heal(rifleman, GameObjectCommand::OriginPlayer);
    medic->Heal(heal, rifleman);
    ASSERT_EQ(heal.Status, GameObjectCommand::StatusStarted);
    rifleman->MovingFlags |= objects::Unit::MoveEngineRunning;
    medic->Heal(heal, rifleman);
    EXPECT_EQ(heal.Status, GameObjectCommand::StatusDone);
    EXPECT_FLOAT_EQ(rifleman->Health, 40.0f);
    EXPECT_EQ(medic->OrderState, objects::Unit::UOS_Free);
}

TEST_F(SoldierServices, TheAutomaticServiceStepsInReachAndEndsWhenThePartnerIsLost) {
    const auto medic = Medic(20);
    const auto patient = Patient(0, 99.0f);
    medic->ServicePartner = patient;
    medic->OrderState = objects::Unit::UOS_Servicing;
    medic->OnServiceEvent(2);
    EXPECT_EQ(medic->ActionState, Soldier::SA_Supply);
    EXPECT_FLOAT_EQ(patient->Health, 99.5f);
    // Out of reach but still its player's and near the post: the service goes on.
    medic->OnServiceEvent(1);
    EXPECT_EQ(medic->ServicePartner, patient);
    patient->Flags |= objects::GameObject::Dying;
    medic->OnServiceEvent(1);
    EXPECT_EQ(medic->ServicePartner, nullptr);
    EXPECT_EQ(medic->OrderState, objects::Unit::UOS_Free);
    EXPECT_EQ(medic->ActionState, Soldier::SA_Idle);
    patient->Flags &= ~objects::GameObject::Dying;
}

}  // namespace
