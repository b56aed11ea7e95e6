// A shot-down airplane: it falls along its nose and dies on the ground as a wreck; over water its
// splash rises from the sea and the wreck sinks to the bottom; a desc without smoke or with a bad
// explosion makes no splash; a second death only traces; touching the ground alive, or flying
// into it, brings it down.

#include <gtest/gtest.h>

#include <cmath>

#include "BaseComponents/math/Constants.h"
#include "BaseComponents/math/RandomNG.h"
#include "GameComponents/GameObjects/projectiles/Detonation.h"
#include "GameObjects/aircraft/AirplaneWorld.h"
#include "support/LogCapture.h"

namespace {

using objects::GameObject;
using planetest::Airplane;
using planetest::AirplaneWorld;
using planetest::kFighter;
using planetest::vec3;

class AirplaneFall : public AirplaneWorld {
protected:
    // A fighter shot down at the position while flying along +x.
    common::counted_ptr<Airplane> ShotDown(const vec3& at, const std::wstring& desc = kFighter, std::int32_t id = 1) {
        const auto plane = AddAirplane(id, at, 0.0f, desc);
        plane->NextState().Speed = 2.0f;
        plane->Die(true);
        return plane;
    }
    // The sea under the line z = 1, 3 m deep.
    void SeaAlongX() {
        for (float x = -500.0f; x <= 500.0f; x += 4.0f) {
            MakeSea(vec3(x, 0, 1), -3.0f);
        }
    }
    static bool HistoryHas(const std::wstring& text) {
        for (const std::wstring& line : math::RandomNG::History()) {
            if (line.find(text) != std::wstring::npos) {
                return true;
            }
        }
        return false;
    }
    std::int32_t RunUntilDead(const Airplane& plane) {
        return RunUntil(400, [&] { return (plane.Flags & GameObject::Dead) != 0; });
    }
    // The detonations made on the map, in the order they were added.
    std::vector<objects::GameObjectPtr> Detonations() const {
        std::vector<objects::GameObjectPtr> found;
        gameMap.ObjectIndex.ForKinds(0, 6, [&](const map::MapObjectPtr& object) {
            if (object->GetLeafId() == objects::TypeDetonation) {
                found.emplace_back(dynamic_cast<GameObject*>(object.get()));
            }
        });
        return found;
    }
};

TEST_F(AirplaneFall, ShotDownItFallsAlongItsNoseAndDiesOnTheGround) {
    const auto plane = ShotDown(vec3(-400, 30, 1));
    EXPECT_NE(plane->Flags & GameObject::Dying, 0u);
    EXPECT_EQ(plane->Flags2 & GameObject::Alive, 0u);
    EXPECT_TRUE(plane->FallSmoke && !plane->FallSmoke->IsStopping()) << "the smoke trails";
    vec3 previous = plane->NextState().Transformation.GetPosition();
    float previousY = previous.y;
    bool descending = true;
    const std::int32_t epochs = RunUntil(400, [&] {
        const objects::Transformation& s = plane->NextState().Transformation;
        if ((plane->Flags & GameObject::Dead) == 0) {
            const vec3 step = s.GetPosition() - previous;
            const vec3 nose(s.Matrix.m[0][0], s.Matrix.m[0][1], s.Matrix.m[0][2]);
            if (step.Length() > 1e-3f) {
                EXPECT_NEAR(math::Dot(math::Normalize(step), nose), 1.0f, 1e-3f) << "along the nose";
            }
            descending = descending && s.GetPosition().y <= previousY + 1e-4f;
        }
        previous = s.GetPosition();
        previousY = previous.y;
        return (plane->Flags & GameObject::Dead) != 0;
    });
    ASSERT_GT(epochs, 0);
    EXPECT_TRUE(descending);
    const objects::Transformation& wreck = plane->NextState().Transformation;
    EXPECT_FLOAT_EQ(wreck.GetPosition().y, 1.0f) << "on the cell's height";
    EXPECT_EQ(wreck.Normal, vec3(0, 1, 0));
    EXPECT_EQ(plane->CurrentState().RenderTransform.Matrix.m[3][1], 1.0f);
    EXPECT_FALSE(plane->FallSmoke);
    EXPECT_TRUE(Detonations().empty()) << "no splash on land";
    const models::ModelInstance& model = plane->Model;
    EXPECT_FALSE(model.IsFrameGroupVisible(model.FindFrameGroup(L"body")));
    EXPECT_TRUE(model.IsFrameGroupVisible(model.FindFrameGroup(L"body_destroyed")));
    EXPECT_TRUE(HistoryHas(L"Die 1 (Fighter"));
}

TEST_F(AirplaneFall, OverWaterItsSplashRisesFromTheSeaAndTheWreckSinksToTheBottom) {
    SeaAlongX();
    const auto plane = ShotDown(vec3(-400, 30, 1));
    const std::int32_t epochs = RunUntilDead(*plane);
    ASSERT_GT(epochs, 0);
    const std::vector<objects::GameObjectPtr> splashes = Detonations();
    ASSERT_EQ(splashes.size(), 1u);
    const vec3 splash = splashes[0]->CurrentState().Transformation.GetPosition();
    EXPECT_FLOAT_EQ(splash.y, 0.0f);
    EXPECT_EQ(dynamic_cast<objects::Detonation&>(*splashes[0]).TerrainType, objects::Unit::TerrainWater);
    EXPECT_FLOAT_EQ(plane->NextState().Transformation.GetPosition().y, -3.0f) << "sunk to the bottom";
    EXPECT_GT(plane->NextState().Transformation.GetPosition().x, splash.x) << "it went on after the splash";
}

// The splash goes with the smoke; a desc whose explosion cannot be made logs it and the wreck
// still sinks.
TEST_F(AirplaneFall, WithoutSmokeOrWithABadExplosionThereIsNoSplash) {
    const struct {
        const char* what;
        std::function<void(objects::AirplaneDesc&)> change;
        const char* logged;
    } rows[] = {
        {"no locator", [](objects::AirplaneDesc& d) { d.FallSmokeDesc.Locator = -1; }, nullptr},
        {"no particle system", [](objects::AirplaneDesc& d) { d.FallSmokeDesc.ParticleSystem.clear(); }, nullptr},
        {"unknown explosion", [](objects::AirplaneDesc& d) { d.ExplosionDescName = L"Detonations/none.dsc"; },
         "Incorrect ExplosionDescName(Detonations/none.dsc) in Fighter!"},
    };
    SeaAlongX();
    std::int32_t row = 0;
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        const std::wstring name = L"Units/Air/variant" + std::to_wstring(++row) + L".dsc";
        WriteVariant<objects::AirplaneDesc>(planetest::kFighter, name, r.change);
        const testsupport::LogCapture log(dir / "log.txt");
        const auto plane = ShotDown(vec3(-300, 20, 1), name, 10 + row);
        EXPECT_EQ(static_cast<bool>(plane->FallSmoke), r.logged != nullptr);
        ASSERT_GT(RunUntilDead(*plane), 0);
        EXPECT_TRUE(Detonations().empty());
        EXPECT_FLOAT_EQ(plane->NextState().Transformation.GetPosition().y, -3.0f);
        if (r.logged != nullptr) {
            EXPECT_NE(log.Contents().find(r.logged), std::string::npos) << log.Contents();
        }
        stepped.clear();
    }
}

// An empty tank brings a flying airplane down as a shot would.
TEST_F(AirplaneFall, AnEmptyTankBringsItDown) {
    const std::wstring name = L"Units/Air/thirsty.dsc";
    WriteVariant<objects::AirplaneDesc>(planetest::kFighter, name, [](objects::AirplaneDesc& desc) {
        desc.Fuel = 1;
        desc.FuelRate = 1.0f;
    });
    const auto plane = AddAirplane(1, vec3(0, 100, 0), 0.0f, name);
    plane->SetMoveGoal(vec3(2000, 100, 0), 0.0f, nullptr);
    const std::int32_t epochs = RunUntil(100, [&] { return (plane->Flags & GameObject::Dying) != 0; });
    ASSERT_GT(epochs, 0);
    EXPECT_LE(plane->Fuel, 0.0f);
    EXPECT_EQ(plane->NextState().FlightState, Airplane::Free);
}

TEST_F(AirplaneFall, ASecondDeathOnlyTraces) {
    const auto plane = ShotDown(vec3(0, 60, 0));
    plane->Flags |= GameObject::Logged;
    const std::size_t history = math::RandomNG::History().size();
    const testsupport::LogCapture log(dir / "log.txt");
    const std::uint32_t flags = plane->Flags;
    plane->Die(true);
    EXPECT_NE(log.Contents().find("Already dead!!!"), std::string::npos);
    EXPECT_EQ(plane->Flags, flags);
    EXPECT_EQ(math::RandomNG::History().size(), history);
}

// Alive at the ground it starts to fall and is a wreck at its next contact; flying into an
// object it stops where the ray met it and falls.
TEST_F(AirplaneFall, TheGroundBringsAFlyingAirplaneDown) {
    const auto low = AddAirplane(1, vec3(0, 1.02f, 0));
    RunEpoch();
    EXPECT_NE(low->Flags & GameObject::Dying, 0u);
    RunEpoch();
    EXPECT_NE(low->Flags & GameObject::Dead, 0u);
    stepped.clear();

    // A truck in the way of a low flight: the segment of the epoch meets it.
    const auto truck = Make<testunits::Vehicle>(unittest::kTruck, 5, managers::GetNullPlayer(),
                                                objects::Transformation(vec3(0, 1, 0), math::AxisY, 0.0f));
    gameMap.AddObject(map::MapObjectPtr(truck.get()));
    gameMap.FlushAddedObjects();
    const auto hedgeHopper = AddAirplane(2, vec3(-8.0f, 1.8f, 0.0f));
    hedgeHopper->NextState().Transformation.SetPosition(vec3(2.0f, 1.8f, 0.0f));
    hedgeHopper->CheckGroundContact();
    EXPECT_NE(hedgeHopper->Flags & GameObject::Dying, 0u);
    const vec3 stopped = hedgeHopper->NextState().Transformation.GetPosition();
    EXPECT_LT(stopped.x, -1.0f) << "where the ray met the truck";
    EXPECT_GT(stopped.x, -8.0f);
    EXPECT_NE(hedgeHopper->MovingFlags & objects::Unit::MovedThisEpoch, 0u);
}

}  // namespace
