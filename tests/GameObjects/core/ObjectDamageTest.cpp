// The damage formulas, health loss, and an object run over by a unit.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "BaseComponents/math/RandomNG.h"
#include "GameComponents/GameObjects/core/DamageModels.h"
#include "GameComponents/descs/RuinDesc.h"
#include "GameComponents/descs/VehicleDesc.h"
#include "GameObjects/ObjectFixture.h"

namespace {

using objects::GameObject;
using testsupport::Ruin;
using testsupport::Vehicle;

class ObjectDamage : public objtest::ObjectWorld {};

TEST(DamageModels, EachModelsFormulasGiveTheirValues) {
    struct Row {
        std::int32_t model;
        float damage, protection, factor;
        float splash, direct;
    };
    // Direct damage divides by log10 of the attenuation, but never by less than 1.
    const Row rows[] = {
        {0, 100.0f, 0.0f, 0.5f, 25.0f, 50.0f},
        {0, 100.0f, 50.0f, 5.0f, 250.0f, 50.0f},
        {0, 100.0f, 0.0f, 100.0f, 5000.0f, 25.0f},
        // Protection 20 bends the splash by log10(40) and the direct damage by its curve;
    // protection 1 is none for direct damage.
        {1, 100.0f, 20.0f, 0.5f, 10.403273f, 17.320509f},
        {1, 100.0f, 1.0f, 0.5f, 16.666667f, 50.0f},
        // Below the knee, only the quadratic part; above it, the blend; far above, capped at v.
        {1, 5.0f, 10.0f, 10.0f, 50.0f / 3.0f, 0.0739645f},
        {1, 8.0f, 10.0f, 10.0f, 80.0f / 3.0f, 0.3068986f},
        {1, 100.0f, 2.0f, 10.0f, 1000.0f / 3.0f, 40.0f},
        {5, 100.0f, 0.0f, 0.5f, 0.0f, 0.0f},
        {-1, 100.0f, 0.0f, 0.5f, 0.0f, 0.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "model " << row.model << " damage " << row.damage);
        EXPECT_NEAR(objects::SplashDamageModel(row.model, row.damage, row.protection, row.factor),
                    row.splash, 1e-4f);
        EXPECT_NEAR(objects::DirectDamageModel(row.model, row.damage, row.protection, row.factor),
                    row.direct, 1e-5f);
    }
    // The soldiers' splash ignores the damage.
    EXPECT_FLOAT_EQ(objects::SplashDamageModel(2, 1000.0f, 3.0f, 0.5f), 65.0f);
}

TEST(DamageModels, TheSoldiersDirectDamageDrawsOnceFromTheSynchronousGenerator) {
    math::RandomNG& generator = math::RandomNG::Synchronous();
    const std::int32_t saved = generator.GetSeed();
    bool sawLow = false;
    bool sawHigh = false;
    // Seeds spread over the range, so that the first draws fall on both sides of 30.
    for (std::int32_t seed = 1; seed < 2000000000 && !(sawLow && sawHigh); seed += 104729 * 97) {
        math::RandomNG copy(seed);
        const float f = static_cast<float>(copy.Next(32767)) * 0.0030518509f + 1.0f;
        generator.SetSeed(seed);
        const float result = objects::DirectDamageModel(2, 40.0f, 0.0f, 100.0f);
        EXPECT_EQ(generator.GetSeed(), copy.GetSeed()) << seed;
        if (f > 30.0f) {
            sawHigh = true;
            EXPECT_FLOAT_EQ(result, f * 20.0f + 50.0f) << seed;
        } else {
            sawLow = true;
            EXPECT_FLOAT_EQ(result, 20.0f) << seed;
        }
    }
    generator.SetSeed(saved);
    EXPECT_TRUE(sawLow && sawHigh);
}

TEST(DamageModels, ABlastReachesAPointByItsDistanceFromTheCentre) {
    struct Row {
        float x, radius, factor;
    };
    // An explosion without a radius reaches nothing, not even its own centre.
    for (const Row& row : {Row{0.0f, 4.0f, 1.0f}, Row{1.0f, 4.0f, 0.75f}, Row{4.0f, 4.0f, 0.0f},
                           Row{9.0f, 4.0f, 0.0f}, Row{0.0f, 0.0f, 0.0f}, Row{1.0f, 0.0f, 0.0f},
                           Row{0.0f, -2.0f, 0.0f}}) {
        EXPECT_FLOAT_EQ(objects::SplashDistanceFactor(math::vec3(2.0f + row.x, 1.0f, 0.0f),
                                                      math::vec4(2.0f, 1.0f, 0.0f, row.radius)),
                        row.factor)
            << row.x << " from the centre, radius " << row.radius;
    }
}

TEST_F(ObjectDamage, HealthBelowOneBecomesNoneAndTheBaseUsesModelZero) {
    const auto ruin = Make<Ruin>(objtest::kRuinDesc, 1);
    struct Row {
        float health, damage, left;
    };
    for (const Row& row : {Row{10.0f, 9.1f, 0.0f}, Row{10.0f, 9.0f, 1.0f}, Row{5.0f, 7.0f, 0.0f},
                           Row{10.0f, -2.0f, 12.0f}}) {
        ruin->Health = row.health;
        ruin->Flags &= ~GameObject::StatusChanged;
        ruin->ApplyDamage(row.damage);
        EXPECT_NEAR(ruin->Health, row.left, 1e-5f) << row.health << " - " << row.damage;
        EXPECT_NE(ruin->GetFlags() & GameObject::StatusChanged, 0u);
    }
    float protection = 7.0f;
    EXPECT_EQ(ruin->GetProtection(3, protection), 0.0f);
    EXPECT_EQ(protection, 0.0f);
    EXPECT_FLOAT_EQ(ruin->ScaleByHalf(100.0f, 30.0f, 0.5f), 25.0f);
    EXPECT_FLOAT_EQ(ruin->DamageFactor(100.0f, 30.0f, 5.0f), 50.0f);
}

// A tree-like obstacle, run over by a vehicle: hindering vehicles by 40, infantry by 60.
class Collisions : public ObjectDamage {
protected:
    Collisions() {
        WriteDesc<objects::RuinDesc>(kObstacle, [](objects::RuinDesc& desc) { desc.Health = 10.0f; });
        WriteDesc<objects::VehicleDesc>(kVehicle, [](objects::VehicleDesc& desc) {
            desc.Health = 10.0f;
            desc.MaxPassability = 50;
        });
    }

    // What the collision did: whether the obstacle died, and the history it wrote.
    struct Outcome {
        bool dead;
        std::vector<std::wstring> history;
    };
    // The obstacle's desc is shared by the objects made of it: each collision starts it afresh.
    Outcome Collide(std::int32_t collisionType, const std::function<void(Ruin&, Vehicle&)>& prepare) {
        const auto obstacle = Make<Ruin>(kObstacle, ++lastId);
        const auto vehicle = Make<Vehicle>(kVehicle, ++lastId);
        obstacle->Desc->CollisionType = collisionType;
        obstacle->Desc->VehiclePassability = 40;
        obstacle->Desc->HumanPassability = 60;
        prepare(*obstacle, *vehicle);
        math::RandomNG::ClearHistory();
        obstacle->OnCollision(*vehicle);
        return {(obstacle->GetFlags() & GameObject::Dead) != 0, math::RandomNG::History()};
    }

    const std::wstring kObstacle = L"obstacle.dsc";
    const std::wstring kVehicle = L"truck.dsc";
    std::int32_t lastId = 0;
};

TEST_F(Collisions, AVehicleThatPassesKillsTheObstacleWithOneTopplingRuin) {
    for (const std::int32_t type : {0, 1}) {
        const Outcome outcome = Collide(type, [](Ruin&, Vehicle&) {});
        EXPECT_TRUE(outcome.dead) << type;
        // Die makes no ruin whatever the type; the one ruin made topples.
        const std::wstring id = std::to_wstring(lastId - 1);
        const std::vector<std::wstring> expected = {L"Die " + id + L" ( - Ruin) 0",
                                                    L"CreateRuinGameObject " + id + L" () 1"};
        std::vector<std::wstring> named;
        for (const std::wstring& line : outcome.history) {
            if (line.rfind(L"Die ", 0) == 0 || line.rfind(L"CreateRuinGameObject", 0) == 0) {
                named.push_back(line);
            }
        }
        EXPECT_EQ(named, expected) << type;
    }
}

TEST_F(Collisions, NothingHappensWhenTheObstacleOrTheUnitRefuses) {
    struct Row {
        const char* why;
        std::function<void(Ruin&, Vehicle&)> prepare;
    };
    const Row rows[] = {
        {"dead", [](Ruin& o, Vehicle&) { o.Flags |= GameObject::Dying; }},
        {"indestructible", [](Ruin& o, Vehicle&) { o.Flags |= GameObject::Indestructible; }},
        {"script decides", [](Ruin& o, Vehicle&) { o.ScriptFlags |= GameObject::ScriptChecksCollision; }},
        {"not a unit", [](Ruin&, Vehicle& u) { u.Kind = GameObject::KindSpecial; }},
        {"soldier below infantry hindrance", [](Ruin&, Vehicle& u) { u.Flags |= GameObject::Soldier; }},
        {"vehicle below vehicle hindrance",
         [](Ruin& o, Vehicle&) { o.Desc->VehiclePassability = 51; }},
    };
    for (const Row& row : rows) {
        const Outcome outcome = Collide(1, row.prepare);
        EXPECT_FALSE(outcome.dead) << row.why;
        EXPECT_TRUE(outcome.history.empty()) << row.why;
    }
    EXPECT_FALSE(Collide(2, [](Ruin&, Vehicle&) {}).dead);
    // A soldier passes where infantry is hindered less than it can bear.
    EXPECT_TRUE(Collide(1, [](Ruin& o, Vehicle& u) {
                    u.Flags |= GameObject::Soldier;
                    o.Desc->HumanPassability = 50;
                }).dead);
}

}  // namespace
