// Every epoch of three runs on the demo map (500 tanks driving to and fro, a train of 20 cars,
// 400 ruins counting down) sums up to the same state hash as in the trace recorded from the
// code before it was made faster: nothing an epoch computes may change. With
// VHT_RECORD_EPOCH_TRACES set, the tests write the traces anew instead (tests/data/determinism/).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "support/EpochTraces.h"

namespace {

constexpr std::int32_t kEpochs = 1000;

void ExpectSameTrace(const std::vector<std::uint64_t>& expected, const std::vector<std::uint64_t>& trace,
                     const std::string& name) {
    ASSERT_EQ(expected.size(), trace.size()) << name;
    for (std::size_t e = 0; e < trace.size(); ++e) {
        ASSERT_EQ(expected[e], trace[e]) << "the state first differs after epoch " << e + 1 << " of " << name;
    }
}

template <class Run>
void ExpectTrace(Run& run, const std::string& name) {
    const std::vector<std::uint64_t> trace = testsupport::TraceEpochs(run, kEpochs);
    const std::filesystem::path file = testsupport::TraceFile(name);
    if (std::getenv("VHT_RECORD_EPOCH_TRACES") != nullptr) {
        testsupport::WriteTrace(file, trace);
        return;
    }
    ExpectSameTrace(testsupport::ReadTrace(file), trace, name);
}

TEST(EpochTracesTest, FiveHundredTanksDriveAsRecorded) {
    testsupport::TankField field(500, true);
    ExpectTrace(field, "tanks500.txt");
    // The run is no standstill: many tanks are away from their places.
    std::size_t away = 0;
    for (std::size_t i = 0; i < field.Tanks.size(); ++i) {
        away += math::Distance(field.Tanks[i]->CurrentState().Transformation.GetPosition(), field.Starts[i]) > 1.0f;
    }
    EXPECT_GT(away, field.Tanks.size() / 5);
}

// A peer that draws frames and shows units between the epochs computes what one that does
// neither does: frames animate turrets and take the drawn placement's marks off, the unit panel
// takes the cargo change, and nothing the simulation decides may hang on them (the crews of
// tanks standing still are placed all the same, a turning turret re-files nothing).
TEST(EpochTracesTest, FramesDrawnBetweenEpochsChangeNoEpoch) {
    constexpr std::int32_t kTanks = 200;
    constexpr std::int32_t kDrawnEpochs = 300;
    std::vector<std::uint64_t> undrawn;
    {
        testsupport::TankField field(kTanks, true);
        undrawn = testsupport::TraceEpochs(field, kDrawnEpochs, testsupport::HashScope::Simulated, [] {});
    }
    testsupport::TankField field(kTanks, true);
    const std::vector<std::uint64_t> drawn =
        testsupport::TraceEpochs(field, kDrawnEpochs, testsupport::HashScope::Simulated, [] {
            testsupport::AnimateMapObjects(0.5f);
            testsupport::AnimateMapObjects(1.0f);
            testsupport::ShowMapUnits();
        });
    ExpectSameTrace(undrawn, drawn, "the drawn run");
    // The frames did take the marks off: after one, most tanks bear none.
    testsupport::AnimateMapObjects(1.0f);
    std::size_t unmarked = 0;
    for (const objects::UnitPtr& tank : field.Tanks) {
        unmarked += (tank->Flags & objects::GameObject::RenderPlacementStale) == 0;
    }
    EXPECT_GT(unmarked, field.Tanks.size() / 2);
}

// The commit skips an armament with no write of a next value pending: every writer marks it,
// so an unmarked one holds in each next value exactly what its last commit gave the current
// one. The tanks and their crews turn, aim, fire and recoil in this fight.
TEST(EpochTracesTest, AnArmamentWithNoWritePendingHoldsWhatItsLastCommitGave) {
    testsupport::TankField field(200, true);
    std::size_t pending = 0;
    std::size_t recoiled = 0;
    const auto same = [](float a, float b) { return std::memcmp(&a, &b, sizeof(float)) == 0; };
    for (std::int32_t e = 0; e < 400; ++e) {
        field.RunEpoch();
        for (const objects::UnitPtr& tank : field.Tanks) {
            std::vector<const objects::Unit*> units{tank.get()};
            for (const objects::GameObjectPtr& member : tank->Crew.Members) {
                if (const auto* soldier = dynamic_cast<const objects::Unit*>(member.get())) {
                    units.push_back(soldier);
                }
            }
            for (const objects::Unit* unit : units) {
                const objects::Armament& armament = unit->Armament;
                for (const objects::Armament::Gun& gun : armament.Guns) {
                    recoiled += gun.Next.RecoilOffset != 0.0f;
                }
                if (armament.MotionPending) {
                    ++pending;
                    continue;
                }
                for (const objects::Armament::Turret& turret : armament.Turrets) {
                    ASSERT_TRUE(same(turret.CurrentAngle, turret.NextAngle)) << "epoch " << e;
                }
                for (const objects::Armament::Gun& gun : armament.Guns) {
                    const objects::Armament::GunMotion& a = gun.Current;
                    const objects::Armament::GunMotion& b = gun.Next;
                    ASSERT_TRUE(a.State == b.State && same(a.RecoilVelocity, b.RecoilVelocity) &&
                                same(a.RecoilOffset, b.RecoilOffset) && same(a.Elevation, b.Elevation) &&
                                a.Firing == b.Firing && a.FireType == b.FireType)
                        << "epoch " << e << ", gun " << gun.Index;
                }
            }
        }
    }
    EXPECT_GT(pending, 0u);
    EXPECT_GT(recoiled, 0u);
}

TEST(EpochTracesTest, TrainRunsAsRecorded) {
    testsupport::TrainRun run;
    const math::vec3 start = run.Cars.front()->CurrentState().Transformation.GetPosition();
    ExpectTrace(run, "train.txt");
    EXPECT_GT(math::Distance(run.Cars.front()->CurrentState().Transformation.GetPosition(), start), 100.0f);
}

TEST(EpochTracesTest, RuinsCountDownAsRecorded) {
    testsupport::RuinField field(400);
    ExpectTrace(field, "ruins.txt");
    std::int32_t ended = 0;
    for (const auto& ruin : field.Ruins) {
        ended += ruin->IsDeadOrDying();
    }
    EXPECT_GT(ended, 0);
    EXPECT_LT(ended, 400);
}

}  // namespace
