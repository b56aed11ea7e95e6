// The projectiles: the launch and the closed-form flight with its ray test, the map's edge, the
// shell's explosion, the tracer's and the torpedo's own rules.

#include <gtest/gtest.h>

#include <cmath>

#include "BaseComponents/Exception.h"
#include "GameComponents/GameObjects/projectiles/Torpedo.h"
#include "GameComponents/GameObjects/projectiles/Tracer.h"
#include "GameComponents/map/MapInfo.h"
#include "GameComponents/map/TerrainType.h"
#include "GameObjects/BlastFixture.h"
#include "support/LogCapture.h"

namespace {

using blasttest::BlastWorld;
using math::vec3;
using objects::GameObject;
using objects::Shell;

// Fires shells over a small test map, flies them epoch by epoch and checks where they are, whether
// they died and what their hit queued on the map. A shot goes through Fire, which launches,
// activates and enters the shell in that order, and then through Fly, which steps it until it dies
// or its epochs run out. What a hit makes is read from the map's pending adds, so tests that count
// them clear that queue after the shell has entered. Torpedoes and tracers are made directly and
// checked without a flight.
class Projectiles : public BlastWorld {
protected:
    // A shell at the point, launched by a still shooter at epoch 0 toward the target.
    common::counted_ptr<Shell> Fire(const vec3& from, const vec3& direction, const vec3& target,
                                    const std::wstring& explosion = blasttest::kBlastDesc,
                                    const std::wstring& desc = blasttest::kShellDesc) {
        // Both ids come from the manager's own counter, so the shooter, the shell and shells fired
        // later in the same test do not share one.
        managers::ObjectManager& manager = managers::ObjectManager::Instance();
        const auto shooter = Make<Shell>(desc, ++manager.OIDs);
        const auto shell = Make<Shell>(desc, ++manager.OIDs, managers::GetNullPlayer(),
                                       objects::Transformation(from, math::AxisY, 0.0f));
        shell->Launch(*shooter, 0.0f, 0, explosion, direction, target);
        shell->Activate();
        Enter(shell);
        return shell;
    }

    // Epochs from 1 until the object is dead or `last` is reached; the last epoch run.
    static std::int32_t Fly(GameObject& object, std::int32_t last) {
        std::int32_t epoch = 1;
        for (; epoch <= last && (object.Flags & GameObject::Dead) == 0; ++epoch) {
            Step(object, epoch);
        }
        return epoch - 1;
    }

    // The detonations queued for the map.
    std::vector<objects::Detonation*> Queued() const {
        std::vector<objects::Detonation*> found;
        for (const map::MapObjectPtr& object : gameMap.PendingAdds) {
            if (auto* blast = dynamic_cast<objects::Detonation*>(object.get())) {
                found.push_back(blast);
            }
        }
        return found;
    }
};

TEST_F(Projectiles, AStillShotAtItsOwnHeightRisesAQuarterOfItsFlightAndIsThereWhenItEnds) {
    const vec3 from(0.0f, 50.0f, 0.0f);
    const vec3 target(40.0f, 51.0f, 0.0f);  // 40 m ahead of the start point, at its height
    const auto shell = Fire(from, vec3(1.0f, 0.0f, 0.0f), target);
    const float flight = 4.0f;  // 40 m at 10 m per epoch
    // The height follows start + v*t + a*t*t, with no half before the acceleration. With v = 1 and
    // a = -0.25 the shell is at 51 + 2 - 1 = 52 halfway, at t = 2, and back at 51 + 4 - 4 = 51
    // when the flight ends at t = 4.
    EXPECT_FLOAT_EQ(shell->CurrentState().Velocity.y, 0.25f * flight);
    EXPECT_FLOAT_EQ(shell->CurrentState().Velocity.x, 10.0f);
    EXPECT_EQ(shell->Acceleration, vec3(0.0f, -0.25f, 0.0f));
    // The curve starts one metre above the point the shell was placed at, so a target at height 51
    // is level with a shell fired from 50.
    EXPECT_EQ(shell->StartPoint, from + vec3(0.0f, 1.0f, 0.0f));
    // Live at epoch e reaches the curve at t = e - 1.
    Fly(*shell, 5);
    const vec3 at = shell->NextState().Transformation.GetPosition();
    EXPECT_NEAR(at.x, target.x, 1e-4f);
    EXPECT_NEAR(at.y, target.y, 1e-4f);
    EXPECT_EQ(shell->Flags & GameObject::Dead, 0u);

    // Rebuilt from its desc, it falls at the full rate in the same curve.
    shell->ReinitializeFromDesc();
    // The launch velocity and start point are kept while the acceleration doubles, so the curve
    // bends down at once: at t = 5 the height is 51 + (1 - 2.5) * 5 = 43.5.
    EXPECT_EQ(shell->Acceleration, vec3(0.0f, -0.5f, 0.0f));
    shell->ApplyChanges();
    shell->Live(6);
    EXPECT_NEAR(shell->NextState().Transformation.GetPosition().y, 51.0f + (1.0f - 0.5f * 5.0f) * 5.0f, 1e-4f);
}

TEST_F(Projectiles, WithoutSpeedOrHorizontalDirectionTheFlightStaysFinite) {
    // The flight time is distance over speed, so a speed of 0 leaves none to divide by. Such a
    // shell stays exactly where it was placed, without even the one metre lift of the start point.
    WriteDesc<objects::ShellDesc>(L"still.dsc", [](objects::ShellDesc& desc) { desc.Speed = 0.0f; });
    const vec3 from(0.0f, 50.0f, 0.0f);
    const auto still = Fire(from, vec3(1.0f, 0.0f, 0.0f), vec3(40.0f, 51.0f, 0.0f), blasttest::kBlastDesc, L"still.dsc");
    EXPECT_EQ(Fly(*still, 20), 20);
    EXPECT_EQ(still->NextState().Transformation.GetPosition(), from);

    // Straight up there is no horizontal distance, so the flight counts as one epoch: the climb
    // from 51 to 80 gives 29, and the usual quarter of the flight time adds 0.25.
    const auto up = Fire(vec3(10.0f, 50.0f, 0.0f), vec3(0.0f, 1.0f, 0.0f), vec3(10.0f, 80.0f, 0.0f));
    const vec3 v = up->CurrentState().Velocity;
    EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z));
    EXPECT_FLOAT_EQ(v.y, 29.0f + 0.25f);  // one epoch to the target's height
    Fly(*up, 3);
    const vec3 at = up->NextState().Transformation.GetPosition();
    EXPECT_TRUE(std::isfinite(at.x) && std::isfinite(at.y) && std::isfinite(at.z));
}

TEST_F(Projectiles, AShellOnTheGroundStartsItsBlastOnThatGroundUprightAtTheHit) {
    // The curve meets the ground 36 m on.
    for (const float x : {32.0f, 36.0f, 40.0f}) {
        gameMap.Paths.GetCellForWrite(vec3(x, 0.0f, 0.0f))->TerrainTypeDecalCount =
            static_cast<std::uint8_t>(map::TerrainGrass);
    }
    // The target is 30 m off, three epochs of flight, and 20 m below the start point at 21. The
    // vertical speed is -20 / 3 + 0.75, which brings the curve down to height 1 at t = 3.
    const auto shell = Fire(vec3(0.0f, 20.0f, 0.0f), vec3(1.0f, 0.0f, 0.0f), vec3(30.0f, 1.0f, 0.0f));
    const std::int32_t epochs = Fly(*shell, 10);
    EXPECT_LT(epochs, 10);
    EXPECT_NE(shell->Flags & GameObject::Dead, 0u);
    const auto blasts = Queued();
    ASSERT_EQ(blasts.size(), 1u);
    const objects::Transformation& placed = blasts[0]->CurrentState().Transformation;
    // The last live leaves the point of the hit in the shell's next state, and the blast must take
    // exactly that position. Its normal and angle are its own, upright and unturned, however
    // steeply the shell came in.
    EXPECT_EQ(placed.GetPosition(), shell->NextState().Transformation.GetPosition());
    EXPECT_NEAR(placed.GetPosition().y, 1.0f, 0.05f);
    EXPECT_EQ(placed.Normal, math::AxisY);
    EXPECT_EQ(placed.Angle, 0.0f);
    EXPECT_EQ(blasts[0]->TerrainType, map::TerrainGrass);
    EXPECT_EQ(blasts[0]->TimeToLive, 2);  // activated
}

TEST_F(Projectiles, AShellOnAnObjectStartsADynamicBlastAndNeverMeetsItself) {
    // The box spans x 19.5 to 20.5 and y 9 to 10. The shell starts at 8.5 with a vertical speed of
    // 1, so at x = 19.5, t = 1.95, it is at 8.5 + 1.95 - 0.95 = 9.5 and meets the middle of the
    // near face.
    PlaceTarget(5, vec3(20.0f, 9.0f, 0.0f), {math::box(vec3(0.0f, 0.5f, 0.0f), vec3(0.5f, 0.5f, 0.5f))});
    const auto shell = Fire(vec3(0.0f, 7.5f, 0.0f), vec3(1.0f, 0.0f, 0.0f), vec3(40.0f, 8.5f, 0.0f));
    Fly(*shell, 10);
    const auto blasts = Queued();
    ASSERT_EQ(blasts.size(), 1u);
    EXPECT_EQ(blasts[0]->TerrainType, map::TerrainDynamic);
    // The shell is on the map during its own ray test. A hit on itself would put the blast near
    // the start, not on the face at 19.5.
    EXPECT_NEAR(blasts[0]->CurrentState().Transformation.GetPosition().x, 19.5f, 1e-3f);
}

TEST_F(Projectiles, TheExplosionNameDecidesWhatTheHitMakesAndTheLogSaysWhy) {
    WriteDesc<objects::EffectDesc>(L"flash.dsc", [](objects::EffectDesc& desc) { desc.TimeToLive = 3; });
    struct Case {
        std::wstring explosion;
        std::size_t made;
        std::string logged;
    };
    // A desc name may lead to a plain effect as well as to a detonation. An empty name and one
    // without a file both make nothing, but the shell still dies and the log tells the two apart.
    for (const Case& c : {Case{L"flash.dsc", 1, ""}, Case{L"", 0, "Empty ExplosionDesc"},
                          Case{L"missing.dsc", 0, "Incorrect ExplosionDesc(missing.dsc): "}}) {
        SCOPED_TRACE(testing::Message() << c.logged);
        gameMap.PendingAdds.clear();
        const testsupport::LogCapture log(dir / "log.txt");
        const auto shell = Fire(vec3(0.0f, 20.0f, 0.0f), vec3(1.0f, 0.0f, 0.0f), vec3(30.0f, 1.0f, 0.0f), c.explosion);
        // Cleared again after the shot has entered, so that the count below holds just what the
        // hit adds.
        gameMap.PendingAdds.clear();
        Fly(*shell, 10);
        ASSERT_NE(shell->Flags & GameObject::Dead, 0u);
        EXPECT_EQ(gameMap.PendingAdds.size(), c.made);
        if (c.made != 0) {
            const auto* effect = dynamic_cast<objects::Effect*>(gameMap.PendingAdds[0].get());
            ASSERT_NE(effect, nullptr);
            EXPECT_EQ(effect->TimeToLive, 3);
        }
        if (!c.logged.empty()) {
            EXPECT_NE(log.Contents().find(c.logged), std::string::npos) << log.Contents();
        }
        gameMap.FlushRemovedObjects();
    }
}

TEST_F(Projectiles, AShotOverTheMapsEdgeDiesAndMakesNothing) {
    // The map is centred on the origin, so its edge lies at half its size. The shot starts 15 m
    // inside and covers 10 m per epoch, which takes it across at t = 1.5, and at height 300 it is
    // kept clear of the ground.
    const float edge = map::MapInfo::Instance().MapSize / 2.0f;
    const auto shell = Fire(vec3(edge - 15.0f, 300.0f, 0.0f), vec3(1.0f, 0.0f, 0.0f), vec3(edge + 500.0f, 301.0f, 0.0f));
    gameMap.PendingAdds.clear();
    EXPECT_LT(Fly(*shell, 10), 10);
    EXPECT_NE(shell->Flags & GameObject::Dead, 0u);
    EXPECT_TRUE(gameMap.PendingAdds.empty());
}

TEST_F(Projectiles, ARestoredOrPlacedProjectileIsNotTracedAndAShellThenOnlyDies) {
    const vec3 at(0.0f, 20.0f, 0.0f);
    const auto shell = Make<Shell>(blasttest::kShellDesc, 3, managers::GetNullPlayer(),
                                   objects::Transformation(at, math::AxisY, 0.0f));
    // No Launch comes before this, so the shell has neither a flight to follow nor an explosion
    // name. It rests at its place for all five epochs, and an impact forced on it finds the name
    // empty.
    shell->Activate();
    Enter(shell);
    EXPECT_EQ(Fly(*shell, 5), 5);
    EXPECT_EQ(shell->NextState().Transformation.GetPosition(), at);
    const testsupport::LogCapture log(dir / "log.txt");
    gameMap.PendingAdds.clear();
    shell->OnImpact(true);
    EXPECT_NE(shell->Flags & GameObject::Dead, 0u);
    EXPECT_TRUE(gameMap.PendingAdds.empty());
    EXPECT_NE(log.Contents().find("Empty ExplosionDesc"), std::string::npos);
}

TEST_F(Projectiles, TrailsSitAtTheirLocatorsOfTheDrawnPlacementAndShowWithTheObject) {
    for (const std::int32_t locator : {0, 1}) {
        WriteDesc<objects::ShellDesc>(L"traced" + std::to_wstring(locator) + L".dsc", [locator](objects::ShellDesc& desc) {
            desc.Traces.resize(1);
            desc.Traces[0].Locator = locator;
            desc.Traces[0].ParticleSystem = L"smoke.psy";
        });
    }
    // Made from a desc without traces, because a traced desc fails while the object has no model.
    // The model is set by hand and the traced desc is bound afterwards.
    const auto shell = Make<Shell>(blasttest::kShellDesc, 1, managers::GetNullPlayer(),
                                   objects::Transformation(vec3(5.0f, 20.0f, 5.0f), math::AxisY, 0.0f));
    const models::ModelPtr model(new models::Model(L"one locator"));
    model->Locators.resize(1);
    // The translation is in the matrix's fourth row, so this puts the locator 2 above the model's
    // origin: a shell at height 20 carries its trail at 22.
    model->Locators[0].Transform.m[3][1] = 2.0f;
    shell->Model.SetModel(model, 0);
    shell->DescName = L"traced0.dsc";
    shell->ReinitializeFromDesc();
    ASSERT_EQ(shell->Trails.size(), 1u);
    const auto enabled = [&] { return shell->Trails[0]->Emitters.at(0)->IsEnabled(); };

    shell->DoUpdateAnimation(1.0f);
    EXPECT_FALSE(enabled());  // on the map but seen by no view
    EXPECT_EQ(math::TransformCoord(vec3(), shell->Trails[0]->Transform), vec3(5.0f, 22.0f, 5.0f));
    shell->AddViewer();
    // No ApplyChanges follows, yet the trail moves from x 5 to 7 at the next animation update: it
    // goes by the placement as drawn, not by the applied state.
    shell->SetTransformation(objects::Transformation(vec3(7.0f, 20.0f, 5.0f), math::AxisY, 0.0f).Matrix);
    shell->DoUpdateAnimation(1.0f);
    EXPECT_TRUE(enabled());
    EXPECT_EQ(math::TransformCoord(vec3(), shell->Trails[0]->Transform), vec3(7.0f, 22.0f, 5.0f));

    // A locator the model has not: the trails made before it stay.
    shell->DescName = L"traced1.dsc";
    try {
        shell->ReinitializeFromDesc();
        FAIL() << "rebuilt";
    } catch (const common::failure& e) {
        EXPECT_EQ(e.GetMessage(), L"Common/GameComponents/GameObjects/ShellObject(70): Incorrect TraceLocator(1) in traced1.dsc");
    }
    // The rebuild had already dropped the trail of the first desc when the bad locator stopped it,
    // so the shell is left with none.
    EXPECT_TRUE(shell->Trails.empty());
}

TEST_F(Projectiles, TracesNeedAModel) {
    WriteDesc<objects::ShellDesc>(L"traced.dsc", [](objects::ShellDesc& desc) {
        desc.Traces.resize(1);
        desc.Traces[0].ParticleSystem = L"smoke.psy";
    });
    try {
        Make<Shell>(L"traced.dsc", 1);
        FAIL() << "made";
    } catch (const common::failure& e) {
        EXPECT_EQ(e.GetMessage(), L"Common/GameComponents/GameObjects/ShellObject(61): traced.dsc should be model object");
    }
}

TEST_F(Projectiles, ATorpedoKeepsToTheSeaLevelUnlessDyingAndItsHitMakesNothing) {
    WriteDesc<objects::TorpedoDesc>(L"torpedo.dsc", [](objects::TorpedoDesc& desc) { desc.Speed = 10.0f; });
    map::MapInfo::Instance().SeaLevel = 2.0f;
    struct Case {
        float height;
        bool dying;
        float fixed;
    };
    // With the sea level at 2, a height 0.03 off is left alone and one 0.05 off is set to the
    // level, from above or below. A dying torpedo keeps its height however far off it is.
    for (const Case c : {Case{2.03f, false, 2.03f}, Case{1.97f, false, 1.97f}, Case{2.05f, false, 2.0f},
                         Case{-4.0f, false, 2.0f}, Case{5.0f, true, 5.0f}}) {
        SCOPED_TRACE(c.height);
        const auto torpedo = Make<objects::Torpedo>(L"torpedo.dsc", 1, managers::GetNullPlayer(),
                                                    objects::Transformation(vec3(0.0f, c.height, 0.0f), math::AxisY, 0.0f));
        EXPECT_EQ(torpedo->Kind, GameObject::KindTransient);
        EXPECT_EQ(torpedo->Flags, 0x200101u);
        torpedo->Flags |= GameObject::PlacementPending | (c.dying ? GameObject::Dying : 0u);
        torpedo->FixPlacement();
        EXPECT_FLOAT_EQ(torpedo->NextState().Transformation.GetPosition().y, c.fixed);
        EXPECT_EQ(torpedo->Flags & GameObject::PlacementPending, 0u);
        // The next state is marked as changed even where the height was close enough to stay, and
        // left unmarked just for the dying one. The pending flag is cleared in both cases.
        EXPECT_EQ((torpedo->Flags & GameObject::NextStateChanged) != 0, !c.dying);
    }
    const auto torpedo = Make<objects::Torpedo>(L"torpedo.dsc", 2);
    gameMap.PendingAdds.clear();
    torpedo->OnImpact(true);
    EXPECT_NE(torpedo->Flags & GameObject::Dead, 0u);
    EXPECT_TRUE(gameMap.PendingAdds.empty());

    WriteDesc<objects::TracerDesc>(L"tracer.dsc", [](objects::TracerDesc&) {});
    const auto tracer = Make<objects::Tracer>(L"tracer.dsc", 3);
    EXPECT_EQ(tracer->Flags, 0x200081u);
    EXPECT_TRUE(tracer->Trails.empty());
}

}  // namespace
