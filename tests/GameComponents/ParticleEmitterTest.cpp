// Emitters on a clock set by hand: how many particles an emission period gives and when they
// are born, the pool limit, stopping, disabling and destroying, the spawn forms and flight
// directions, the closed-form path against a fine numeric integration, and the quads of a fill
// against the formulas evaluated one particle at a time.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "BaseComponents/math/Constants.h"
#include "BaseComponents/math/RandomNG.h"
#include "ParticleTestSupport.h"

namespace {

using namespace particletest;
using partsys::Emitter;
using partsys::EmitterPtr;

// Tests drive the emitters through these helpers or make single particles by hand with
// InitParticle. Time is an input in both cases, so births and expiries can be worked out on paper
// and compared as numbers.
class ParticleEmitterTest : public ParticleFixture {
protected:
    // Updates the manager at each time in turn.
    void RunTo(std::initializer_list<float> times) {
        for (float t : times) {
            // The clock is set before Update, so an emitter sees the step from its last update to
            // t. The first time in a list sets the start and the second gives the first interval
            // to emit in.
            SetGameTime(t);
            Manager().Update();
        }
    }
    void RunEvery(float step, float from, float to) {
        // t is a running float sum, so the last step may land a little past to. The slack of 1e-4
        // keeps that frame: a step of 0.1 from 0 to 0.5 has to give six updates, not five.
        for (float t = from; t <= to + 1e-4f; t += step) RunTo({t});
    }

    // The time is passed in rather than taken from the clock, so a test can ask where a particle
    // is at a later moment without updating, emitting or expiring anything.
    static math::vec3 DrawnCentre(const EmitterPtr& e, const partsys::Particle& p, float now) {
        return DrawnVertex(*e, p, now).Position;
    }
};

TEST_F(ParticleEmitterTest, OnePeriodGivesEmitSpeedTimesLifeParticlesSpreadBetweenFrames) {
    EmitterPtr e = PlainEmitter();  // EmitSpeed 5, Life 1, EmitFunc 1
    auto system = Copy({e});
    // The particles belong to the emitter inside the copied system, so e is moved from the
    // prototype to that one before anything is counted.
    e = system->Emitters[0];
    RunEvery(0.25f, 0.0f, 1.0f);
    ASSERT_EQ(e->GetLiveCount(), 5);
    // The frames at 0.25, 0.5 and 0.75 gave one each, the one at 1.0 two, half a frame apart.
    EXPECT_FLOAT_EQ(e->GetParticles()[0].BirthTime, 0.0f);
    // At 5 a second each quarter adds 1.25: the accumulator keeps 0.25, 0.5 and 0.75 after one
    // birth per frame, and reaches 2.0 at the fourth. Births are spread from the start of the
    // interval, so the pair due between 0.75 and 1.0 is born at 0.75 and 0.875.
    EXPECT_FLOAT_EQ(e->GetParticles()[3].BirthTime, 0.75f);
    EXPECT_FLOAT_EQ(e->GetParticles()[4].BirthTime, 0.875f);
    // The period of one second is over and the emitter does not loop. The count stays at 5 only if
    // nothing is born and nothing expires up to 3.0, and the live particles keep the system alive.
    RunEvery(0.25f, 1.25f, 3.0f);
    EXPECT_EQ(e->GetLiveCount(), 5);
    EXPECT_TRUE(system->IsAlive());
}

TEST_F(ParticleEmitterTest, EmissionFollowsTheEmitCurveAndItsStartDelay) {
    EmitterPtr e = PlainEmitter();
    e->EmitSpeed = 8.0f;
    e->EmitStart = 1.0f;
    // Two nodes at 0.5 make a step instead of a ramp. With the delay of 1 the period runs from 1.0
    // to 2.0, so the step falls at 1.5, and 8 * 2 a second over the remaining half second gives
    // the 8 particles.
    e->EmitFunc.Nodes = {{0.0f, 0.0f}, {0.5f, 0.0f}, {0.5f, 2.0f}, {1.0f, 2.0f}};  // the second half, twice
    auto system = Copy({e});
    e = system->Emitters[0];
    RunEvery(0.25f, 0.0f, 1.5f);
    EXPECT_EQ(e->GetLiveCount(), 0);
    RunEvery(0.25f, 1.75f, 3.0f);
    ASSERT_EQ(e->GetLiveCount(), 8);
    for (int i = 0; i < 8; ++i) EXPECT_GE(e->GetParticles()[i].BirthTime, 1.5f);
}

TEST_F(ParticleEmitterTest, ALongGapLeavesAtMostOneParticleLifeOfBacklog) {
    EmitterPtr e = PlainEmitter();
    e->EmitSpeed = 100.0f;
    e->Life = 100.0f;
    e->ParticleLife = 0.5f;
    // The pool is larger than the 1000 particles due in ten seconds, and the period is longer than
    // the gap, so neither limit can be what cuts the number down.
    e->MaxParticles = 10000;
    auto system = Copy({e});
    e = system->Emitters[0];
    // One update covers ten seconds. Births before 9.5 would already be past their life of 0.5, so
    // only the last half second counts: 0.5 * 100 = 50, or 49 when rounding loses one.
    RunTo({0.0f, 10.0f});
    EXPECT_GE(e->GetLiveCount(), 49);
    EXPECT_LE(e->GetLiveCount(), 50);
    for (int i = 0; i < e->GetLiveCount(); ++i) {
        EXPECT_GE(e->GetParticles()[i].BirthTime, 9.5f);
        EXPECT_LT(e->GetParticles()[i].BirthTime, 10.0f);
    }
}

TEST_F(ParticleEmitterTest, AFullPoolDropsTheSurplusAndResumesWhenParticlesExpire) {
    EmitterPtr e = PlainEmitter();
    e->MaxParticles = 3;
    e->EmitSpeed = 10.0f;
    e->Life = 10.0f;
    e->ParticleLife = 0.6f;
    auto system = Copy({e});
    e = system->Emitters[0];
    // A quarter second at 10 a second makes 2.5 due: two are born, at 0 and 0.125, and the half
    // stays in the accumulator. The next quarter adds 2.5 to it, which makes the three due at 0.5.
    RunTo({0.0f, 0.25f});
    EXPECT_EQ(e->GetLiveCount(), 2);
    RunTo({0.5f});  // three due, room for one; the other two are not carried over
    EXPECT_EQ(e->GetLiveCount(), 3);
    // Only a fraction of a particle may stay behind. Whole ones left in the accumulator would
    // burst out as soon as the pool had room.
    EXPECT_LT(e->GetAccumulator(), 1.0f);
    RunTo({0.75f});  // the first two expired
    ASSERT_EQ(e->GetLiveCount(), 3);
    // At 0.75 the particles of 0 and 0.125 are older than 0.6, while the one of 0.25 is only 0.5
    // old and moves to the front. The two freed places go to births after 0.5, not to the ones
    // dropped earlier.
    EXPECT_FLOAT_EQ(e->GetParticles()[0].BirthTime, 0.25f);
    EXPECT_GE(e->GetParticles()[1].BirthTime, 0.5f);
}

TEST_F(ParticleEmitterTest, AStoppedSystemDiesAfterItsLastParticleUnlessAnEmitterLoops) {
    for (bool loop : {false, true}) {
        SCOPED_TRACE(loop ? "looping" : "one period");
        // The first pass leaves its emitters in the manager and the clock at 20, so both are reset
        // to give the second pass the same start.
        Manager().Clear();
        SetGameTime(0.0f);
        EmitterPtr e = PlainEmitter();
        e->Loop = loop;
        e->ParticleLife = 0.5f;
        auto system = Copy({e});
        RunEvery(0.1f, 0.0f, 0.5f);
        system->Stop();
        // Taken right after Stop as an upper bound: from here on particles may expire but none may
        // be added.
        const int live = system->Emitters[0]->GetLiveCount();
        EXPECT_GT(live, 0);
        RunEvery(0.1f, 0.6f, 0.9f);
        EXPECT_TRUE(system->IsAlive());
        EXPECT_LE(system->Emitters[0]->GetLiveCount(), live);  // nothing new
        RunEvery(0.1f, 1.0f, 20.0f);
        // Both systems are empty by now, so the loop flag alone decides. A stopped looping emitter
        // keeps its system alive without any particles, while one with a single period lets it
        // die.
        EXPECT_EQ(system->IsAlive(), loop);
        EXPECT_EQ(system->Emitters[0]->GetLiveCount(), 0);
    }
}

TEST_F(ParticleEmitterTest, ALoopingSystemPlayedOnceEmitsOnePeriodAndDiesOut) {
    SetGameTime(0.0f);
    EmitterPtr e = PlainEmitter();
    e->Loop = true;
    e->ParticleLife = 0.5f;
    auto once = Copy({e});
    // Both systems come from the same looping prototype and differ only in the PlayOnce call, so
    // the second one shows that the call does not reach beyond its own system.
    auto looping = Copy({e});
    once->PlayOnce();
    RunEvery(0.1f, 0.0f, 0.9f);
    EXPECT_GT(once->Emitters[0]->GetLiveCount(), 0);
    // The single period ends at 1 and its last particle half a second later, so 20 is far beyond
    // both, while the other system is still emitting.
    RunEvery(0.1f, 1.0f, 20.0f);
    EXPECT_FALSE(once->IsAlive());
    EXPECT_EQ(once->Emitters[0]->GetLiveCount(), 0);
    // The prototype's copies are not touched.
    EXPECT_TRUE(looping->IsAlive());
    EXPECT_GT(looping->Emitters[0]->GetLiveCount(), 0);
}

TEST_F(ParticleEmitterTest, ResumeGoesOnInThePeriodAndStartBeginsANewOne) {
    EmitterPtr e = PlainEmitter();
    e->EmitSpeed = 4.0f;
    auto system = Copy({e});
    e = system->Emitters[0];
    RunTo({0.0f, 0.5f});
    system->Stop();
    // Two particles were born by 0.5 at 4 a second. The quarter spent stopped must add none.
    RunTo({0.75f});
    EXPECT_EQ(e->GetLiveCount(), 2);
    system->Resume();
    RunTo({1.0f});  // the rest of the period
    // The stopped time is neither made up for nor added to the period: only 0.75 to 1.0 emits,
    // 0.25 * 4 = 1 particle, and the period still ends at 1.0.
    EXPECT_EQ(e->GetLiveCount(), 3);
    RunTo({2.0f});
    EXPECT_EQ(e->GetLiveCount(), 3);  // the period is over
    system->Resume();                  // not stopping: nothing
    system->Stop();
    system->Start();  // a new period from now
    EXPECT_FLOAT_EQ(e->GetStartTime(), 2.0f);
    // The new period emits 0.5 * 4 = 2 particles on top of the 3 still living, which makes 5.
    RunTo({2.5f});
    EXPECT_EQ(e->GetLiveCount(), 5);  // live particles survived the restart
}

TEST_F(ParticleEmitterTest, ADisabledEmitterFreezesAndHidesThenComesBackOlder) {
    EmitterPtr e = PlainEmitter();
    e->EmitSpeed = 4.0f;
    e->ParticleLife = 3.0f;
    auto system = Copy({e});
    e = system->Emitters[0];
    RunTo({0.0f, 0.5f});
    ASSERT_EQ(e->GetLiveCount(), 2);
    system->SetEnabled(false);
    RunTo({1.0f, 5.0f});  // neither expiry nor emission
    EXPECT_EQ(e->GetLiveCount(), 2);
    // The last update time must stay where it was. It shows that a disabled emitter is passed over
    // entirely and not merely kept from emitting.
    EXPECT_FLOAT_EQ(e->GetLastUpdateTime(), 0.5f);
    Manager().FillBuffers();
    Manager().DrawBuffers();
    // The two particles are still in the pool, so the empty queue comes from the disabled state
    // and not from a lack of particles.
    EXPECT_TRUE(renderer->queued.empty());
    system->SetEnabled(true);
    // The clock has not moved since the last update, but the births at 0 and 0.25 are now 5 and
    // 4.75 seconds old, beyond the life of 3. Birth times are not shifted by the time spent
    // disabled.
    RunTo({5.0f});
    EXPECT_EQ(e->GetLiveCount(), 0);  // older now: expired
}

TEST_F(ParticleEmitterTest, ADestroyedSystemLeavesAtTheNextUpdate) {
    EmitterPtr e = PlainEmitter();
    e->EmitSpeed = 20.0f;
    auto system = Copy({e});
    e = system->Emitters[0];
    RunTo({0.0f, 0.5f});
    ASSERT_GT(e->GetLiveCount(), 0);
    // The manager's list and e still refer to the emitter after its system is gone. The owner
    // pointer therefore has to be cleared at once, or it would dangle until the next Update drops
    // the emitter from the list.
    system.reset();
    EXPECT_TRUE(e->IsDead());
    EXPECT_EQ(e->GetOwner(), nullptr);
    EXPECT_EQ(Manager().GetEmitters().size(), 1u);
    RunTo({0.6f});
    EXPECT_TRUE(Manager().GetEmitters().empty());
    Manager().FillBuffers();
    Manager().DrawBuffers();
    EXPECT_TRUE(renderer->queued.empty());
}

TEST_F(ParticleEmitterTest, AMovedSystemKeepsTheOldTrajectories) {
    EmitterPtr e = PlainEmitter();
    e->EmitSpeed = 4.0f;
    e->Direction = math::vec3(1, 0, 0);
    // Assigning Direction does not turn the axes derived from it, so they are rebuilt before the
    // emitter is copied.
    e->UpdateAxes();
    auto system = Copy({e});
    e = system->Emitters[0];
    RunTo({0.0f, 0.25f});
    ASSERT_EQ(e->GetLiveCount(), 1);
    // The same particle is evaluated at the same time, 1.0, before and after the move. The exact
    // comparison below holds only if the transform is applied at birth and not when drawing.
    const math::vec3 before = DrawnCentre(e, e->GetParticles()[0], 1.0f);
    system->Transform.m[3][2] = 10.0f;                          // moved along z
    system->Transform.m[0][0] = 0.0f, system->Transform.m[0][1] = 1.0f;  // and turned: x goes to y
    // Row 0 holds the image of the x axis and row 1 that of y, here -x. Without the second row
    // both axes would go to y and the matrix would no longer be a rotation.
    system->Transform.m[1][0] = -1.0f, system->Transform.m[1][1] = 0.0f;
    RunTo({0.5f});
    ASSERT_EQ(e->GetLiveCount(), 2);
    const math::vec3 after = DrawnCentre(e, e->GetParticles()[0], 1.0f);
    EXPECT_TRUE(after == before);
    const partsys::Particle& young = e->GetParticles()[1];
    EXPECT_FLOAT_EQ(young.Position.z, 10.0f);
    const math::vec3 late = DrawnCentre(e, young, 60.0f);  // flies along the turned axis, y
    EXPECT_NEAR(late.x, 0.0f, 1e-4f);
    EXPECT_GT(late.y, 0.5f);
}

TEST_F(ParticleEmitterTest, ClosedFormPathMatchesAFineIntegration) {
    EmitterPtr e = PlainEmitter();
    e->Direction = math::Normalize(math::vec3(1, 2, 0));
    e->ParticleSpeed = 7.0f;
    e->GravityInfluence = 0.8f;
    e->Deceleration = 0.5f;
    e->ParticleMass = 1.5f;
    e->UpdateAxes();
    // No manager runs this emitter, so it is started and its particle made by hand, at time 0 and
    // without a transform.
    e->Start();
    partsys::Particle p;
    e->InitParticle(p, 0.0f, math::mat4x4::Identity);
    // The time constant of the drag is mass over deceleration, 1.5 / 0.5 = 3. The integration
    // below divides by this same 3.
    EXPECT_FLOAT_EQ(p.DragTime, 3.0f);
    // dv/dt = g' - v / tau from v(0) = V, in small steps.
    const double g = -9.81 * 0.8;
    double vx = e->Direction.x * 7.0, vy = e->Direction.y * 7.0, x = 0, y = 0;
    const double dt = 1e-5;
    // 300000 steps of 1e-5 cover 3 seconds, one whole drag time, and every 50000 steps, that is
    // each half second, the two paths are compared. The velocity is advanced before the position,
    // and the error of such a simple scheme shrinks with the step, so the steps are tiny and the
    // sums are kept in double.
    for (int step = 1; step <= 300000; ++step) {
        vx += -vx / 3.0 * dt;
        vy += (g - vy / 3.0) * dt;
        x += vx * dt;
        y += vy * dt;
        if (step % 50000 == 0) {
            const math::vec3 drawn = DrawnCentre(e, p, static_cast<float>(step * dt));
            EXPECT_NEAR(drawn.x, x, 1e-3) << step;
            EXPECT_NEAR(drawn.y, y, 1e-3) << step;
        }
    }
}

TEST_F(ParticleEmitterTest, AZeroDirectionGivesNoSpeedOnlyTheDriftOfGravity) {
    EmitterPtr e = PlainEmitter();
    e->Direction = math::vec3(0, 0, 0);
    // A spread around a direction without length has no axis to turn about. The result must be a
    // plain zero speed; a NaN would fail the exact comparison below.
    e->EmitSpread = 1.0f;
    e->GravityInfluence = 0.5f;
    e->Start();
    partsys::Particle p;
    e->InitParticle(p, 0.0f, math::mat4x4::Identity);
    // The 0.5 is GravityInfluence, not the half of the free fall formula. Offset is tau * (g' *
    // tau - V), which leaves g' * tau^2 when V is zero.
    const math::vec3 onlyGravity = partsys::Emitter::kGravity * (0.5f * p.DragTime * p.DragTime);
    EXPECT_TRUE(p.Offset == onlyGravity);
    EXPECT_FLOAT_EQ(p.Drift.y, -9.81f * 0.5f);
}

TEST_F(ParticleEmitterTest, SpawnFormsPlaceParticlesOnTheirShapes) {
    struct FormCase {
        std::int32_t form;
        float minRadius, maxRadius;
        bool flat;  // in the plane across Orientation
    };
    // The last row uses a number that is no known form and expects it to behave like Point: radius
    // 0, at the centre.
    const FormCase cases[] = {{partsys::Point, 0, 0, true},        {partsys::Circle, 2, 2, true},
                              {partsys::Disc, 0, 2, true},         {partsys::SphereSurface, 2, 2, false},
                              {partsys::SphereVolume, 0, 2, false}, {17, 0, 0, true}};
    for (const FormCase& c : cases) {
        SCOPED_TRACE(c.form);
        EmitterPtr e = PlainEmitter();
        e->Form = c.form;
        e->Size = 2.0f;
        e->Center = math::vec3(1, 1, 1);
        e->Orientation = math::vec3(0, 0, 1);
        e->UpdateAxes();
        bool leftThePlane = false;
        for (int i = 0; i < 200; ++i) {
            const math::vec3 offset = e->SpawnPosition() - e->Center;
            EXPECT_GE(offset.Length(), c.minRadius - 1e-4f);
            EXPECT_LE(offset.Length(), c.maxRadius + 1e-4f);
            // Orientation is z, so the offset's z is the distance from the plane. One clear
            // departure in 200 draws marks a solid form, and a flat one must not show any.
            leftThePlane = leftThePlane || std::fabs(offset.z) > 0.1f;
        }
        EXPECT_EQ(leftThePlane, !c.flat);
    }
    EmitterPtr line = PlainEmitter();
    line->Form = partsys::Line;
    line->Orientation = math::vec3(0, 0, 1);
    for (int i = 0; i < 50; ++i) {
        const math::vec3 p = line->SpawnPosition();
        // The line runs along Orientation, here z, so x has to be exactly 0 and not merely small.
        EXPECT_EQ(p.x, 0.0f);
        EXPECT_LE(std::fabs(p.z), 1.0f);
    }
}

TEST_F(ParticleEmitterTest, DirectionsKeepToTheConeAndTheRandomTypeGoesEverywhere) {
    EmitterPtr e = PlainEmitter();
    e->Direction = math::vec3(0, 1, 0);
    e->EmitDeviation = 0.3f;
    e->EmitSpread = 0.2f;
    e->Form = partsys::Disc;
    e->UpdateAxes();
    e->Start();
    for (int i = 0; i < 200; ++i) {
        partsys::Particle p;
        e->InitParticle(p, 0.0f, math::mat4x4::Identity);
        const math::vec3 v = p.Offset * (-1.0f / p.DragTime);  // no gravity: Offset = -tau V
        // Rounding can push the quotient just past 1, where acos gives NaN, hence the clamp. The
        // angle to the y axis lies between the deviation, 0.3, and the deviation plus the spread,
        // 0.5.
        const float angle = std::acos(std::clamp(v.y / v.Length(), -1.0f, 1.0f));
        EXPECT_GE(angle, 0.3f - 1e-3f);
        EXPECT_LE(angle, 0.5f + 1e-3f);
    }
    e->Type = partsys::Random;
    int below = 0;
    for (int i = 0; i < 200; ++i) {
        partsys::Particle p;
        e->InitParticle(p, 0.0f, math::mat4x4::Identity);
        EXPECT_NEAR(p.Offset.Length(), p.DragTime, 1e-4f);  // unit speed
        // Offset points against the flight, so a positive y means a particle going down, which the
        // cone around +y could not give.
        below += p.Offset.y > 0 ? 1 : 0;                     // flying down
    }
    // Even directions would send about 100 of the 200 down. The bound of 50 is loose enough that
    // chance does not fail the test.
    EXPECT_GT(below, 50);
    e->Type = 5;  // no such type: no flight
    partsys::Particle p;
    e->InitParticle(p, 0.0f, math::mat4x4::Identity);
    EXPECT_TRUE(p.Offset == math::vec3());
}

TEST_F(ParticleEmitterTest, SpawningLeavesTheSynchronousGeneratorAlone) {
    math::RandomNG::Synchronous().SetSeed(4242);
    EmitterPtr e = PlainEmitter();
    e->EmitSpeed = 50.0f;
    e->Form = partsys::SphereVolume;
    e->Type = partsys::Random;
    e->TextureType = 1;
    e->ImageId = -1;
    // The spreads, the volume form and the random type and direction are set together so that
    // spawning has many reasons to draw random numbers.
    e->ParticleSizeSpread = e->ParticleLifeSpread = e->RotateSpeedSpread = 0.5f;
    e->RandomDirection = true;
    auto system = Copy({e});
    const std::int32_t local = math::RandomNG::Local().GetSeed();
    RunEvery(0.1f, 0.0f, 1.0f);
    EXPECT_EQ(math::RandomNG::Synchronous().GetSeed(), 4242);
    // The local generator must have moved, otherwise the unchanged synchronous seed would prove
    // nothing.
    EXPECT_NE(math::RandomNG::Local().GetSeed(), local);
    EXPECT_NEAR(system->Emitters[0]->GetLiveCount(), 50, 1);
}

// A particle's quad by the formulas, one at a time: the library's exp2, the curves' own
// Evaluate, each channel clamped then truncated. None when it is not drawn.
struct Quad {
    math::vec3 centre;
    float offsetScale;  // |Position| + |Drift * a| + |Offset|: what the centre's rounding scales with
    std::uint32_t color;
    float image, size, angle;
};

std::optional<Quad> ByTheFormulas(const Emitter& e, const partsys::Particle& p, float now) {
    // Written as a negated comparison so that a NaN life is refused along with zero and negative
    // ones.
    if (!(p.Life > 0.0f)) return std::nullopt;
    const float a = now - p.BirthTime;
    const float u = a / p.Life;
    if (u < 0.0f || u > 1.0f) return std::nullopt;
    // 1.44269504 is 1 / ln 2, so this is 2^(-x / ln 2) = e^-x with x = a / DragTime.
    const float decay = std::exp2(-a / p.DragTime * 1.44269504f);
    Quad q;
    q.centre = p.Position + p.Drift * a - p.Offset * (1.0f - decay);
    q.offsetScale = p.Position.Length() + (p.Drift * a).Length() + p.Offset.Length();
    const math::color4 c = e.ColorFunc.Evaluate(u);
    const auto channel = [](float v) {
        // The 0.5 makes the truncation round to nearest, and the clamp comes before the cast
        // because converting a negative float to unsigned is undefined. For example 1.2 gives
        // 306.5 and ends as 255, and -0.1 gives -25 and ends as 0.
        return static_cast<std::uint32_t>(std::min(std::max(0.0f, v * 255.0f + 0.5f), 255.0f));
    };
    q.color = channel(c.a) << 24 | channel(c.r) << 16 | channel(c.g) << 8 | channel(c.b);
    if (e.FixedImage) {
        q.image = static_cast<float>(p.Image);
    } else if (e.TextureType == 2) {
        // Type 2 numbers its images from 5 over a span of 16, the other types from 1 over a span
        // of 4: a curve value of 0.5 gives 13 or 3. The fraction is kept, not cut off.
        q.image = e.ImageFunc.Evaluate(u) * 16.0f + 5.0f;
    } else {
        q.image = e.ImageFunc.Evaluate(u) * 4.0f + 1.0f;
    }
    q.size = e.SizeFunc.Evaluate(u) * p.Size;
    q.angle = p.Spin * a + p.Angle;
    return q;
}

TEST_F(ParticleEmitterTest, AFillWritesWhatTheFormulasGiveForEveryParticle) {
    struct DragCase {
        const char* name;
        float deceleration, massSpread;
        bool fixedImage;
        std::int32_t textureType;
    };
    // The drift takes over at once under heavy drag (e^-x far below float's range) and hardly
    // at all under light drag (1 - e^-x from x near 0).
    const DragCase cases[] = {{"smoke", 1.0f, 0.5f, true, 1},
                              {"heavy drag", 1e4f, 0.0f, false, 2},
                              {"light drag", 1e-3f, 0.5f, false, 1}};
    const render::TexturePtr texture(new render::Texture(L"smoke.dds"));
    for (const DragCase& c : cases) {
        SCOPED_TRACE(c.name);
        Manager().Clear();
        SetGameTime(0.0f);
        std::vector<partsys::ParticleSystemPtr> systems;
        for (int k = 0; k < 2; ++k) {  // two emitters of one buffer, the second after the first
            EmitterPtr e = PlainEmitter();
            e->SetTexture(texture);
            // At most 470 * 0.4 = 188 particles are due per emitter, so the pool limit does not
            // interfere.
            e->MaxParticles = 500;
            e->EmitSpeed = 400.0f + 70.0f * static_cast<float>(k);
            e->ParticleLife = 0.5f;
            e->ParticleLifeSpread = 1.0f;  // a quarter are born with no life: skipped
            e->ParticleSpeed = 3.0f;
            e->ParticleSpeedSpread = 1.0f;
            e->ParticleMassSpread = c.massSpread;
            e->Deceleration = c.deceleration;
            e->GravityInfluence = 0.7f;
            e->Direction = math::Normalize(math::vec3(1, 2, 0.5f));
            e->EmitSpread = 0.5f;
            e->Form = partsys::Disc;
            e->ParticleSize = 1.0f;
            e->ParticleSizeSpread = 0.5f;
            e->StartAngleSpread = 3.0f;
            e->RotateSpeed = 1.0f;
            e->RotateSpeedSpread = 2.0f;
            e->RandomDirection = true;
            e->FixedImage = c.fixedImage;
            e->TextureType = c.textureType;
            e->ImageId = -1;
            e->SizeFunc.Nodes = {{0.0f, 0.2f}, {0.3f, 1.0f}, {1.0f, 3.0f}};
            // The 1.2 and the -0.1 are out of range on purpose, so that both ends of the channel
            // clamp are used.
            e->ColorFunc.Nodes = {{0.0f, math::color4(1.2f, 0.5f, 0.0f, 0.0f)},
                                  {0.1f, math::color4(0.9f, 0.6f, 0.3f, 0.8f)},
                                  {1.0f, math::color4(0.2f, 0.2f, -0.1f, 0.0f)}};
            e->ImageFunc = math::LinearFunc<float>(0.0f, 0.99f);
            e->UpdateAxes();
            systems.push_back(Copy({e}));
        }
        RunEvery(1.0f / 30.0f, 0.0f, 0.4f);
        // The clock is read back because it holds a sum of thirtieths, which need not be exactly
        // 0.4.
        const float now = managers::TimeManager::Instance().GetTime();
        Manager().FillBuffers();
        Manager().DrawBuffers();
        // Both emitters use the same texture, so their quads have to end up in one buffer and one
        // draw.
        ASSERT_EQ(renderer->queued.size(), 1u);
        const int vertices = renderer->queued[0].subset.VertexCount;
        const std::vector<partsys::PartVertex> v = ReadVertices(*Manager().GetBuffers()[0], vertices);

        int quad = 0, skipped = 0;
        float worstCentre = 0.0f;
        for (const EmitterPtr& e : Manager().GetEmitters()) {
            EXPECT_GT(e->GetLiveCount(), 100);
            for (int i = 0; i < e->GetLiveCount(); ++i) {
                const std::optional<Quad> want = ByTheFormulas(*e, e->GetParticles()[i], now);
                // A particle that is not drawn takes no place in the buffer, so quad does not
                // advance and the next drawn particle is expected directly after the previous one.
                if (!want) {
                    ++skipped;
                    continue;
                }
                ASSERT_LT(4 * quad, vertices);
                for (int corner = 0; corner < 4; ++corner) {
                    const partsys::PartVertex& got = v[std::size_t(4 * quad + corner)];
                    EXPECT_EQ(got.Corner, static_cast<float>(corner));
                    // The centre is a small difference of large terms: with light drag DragTime is
                    // long, and Drift and Offset grow with it and its square. The error is
                    // therefore measured against the size of the terms and not that of the result.
                    for (float d : {got.Position.x - want->centre.x, got.Position.y - want->centre.y,
                                    got.Position.z - want->centre.z})
                        worstCentre = std::max(worstCentre, std::fabs(d) / want->offsetScale);
                    for (int shift = 0; shift < 32; shift += 8) {
                        const int g = int(got.Color >> shift & 0xFF), w = int(want->color >> shift & 0xFF);
                        // A value close to a rounding border may fall on either side of it in the
                        // fill, so one step of 255 is allowed per channel.
                        EXPECT_LE(std::abs(g - w), 1) << "channel at bit " << shift << " of particle " << i;
                    }
                    EXPECT_NEAR(got.Image, want->image, 1e-6f * want->image);
                    EXPECT_NEAR(got.Size, want->size, 1e-6f * want->size);
                    EXPECT_FLOAT_EQ(got.Angle, want->angle);
                }
                ++quad;
            }
        }
        EXPECT_GT(skipped, 0);
        EXPECT_EQ(4 * quad, vertices);
        EXPECT_LT(worstCentre, 2e-7f);  // a few units in the last place
        std::vector<std::uint16_t> expected;
        // Each quad is two triangles sharing the diagonal from corner 0 to corner 2: the second
        // quad gives 4, 5, 6, 6, 7, 4. Two pools of 500 give at most 4000 vertices, so the 16-bit
        // counter does not wrap before the loop ends.
        for (std::uint16_t f = 0; f < 4 * quad; f = std::uint16_t(f + 4))
            expected.insert(expected.end(), {f, std::uint16_t(f + 1), std::uint16_t(f + 2), std::uint16_t(f + 2),
                                             std::uint16_t(f + 3), f});
        EXPECT_EQ(ReadIndices(*Manager().GetBuffers()[0], 6 * quad), expected);
        // The queue has to be emptied, or the next case would not find exactly one draw in it.
        renderer->queued.clear();
    }
}

TEST_F(ParticleEmitterTest, ParticlesOutsideTheirLifeAreNotDrawn) {
    EmitterPtr e = PlainEmitter();
    partsys::PartBuffer buffer;
    buffer.Lock();
    partsys::Particle p;
    p.BirthTime = 1.0f;
    for (float life : {0.0f, -1.0f, std::nanf("")}) {
        p.Life = life;
        EXPECT_FALSE(e->WriteParticle(buffer, 1.0f, p)) << life;
    }
    p.Life = 2.0f;
    // Born at 1 with a life of 2: time 0.5 is a fraction of -0.25 and 3.5 one of 1.25, both
    // outside 0 to 1, while 3.0 is exactly 1 and still drawn.
    EXPECT_FALSE(e->WriteParticle(buffer, 0.5f, p));  // not born yet
    EXPECT_FALSE(e->WriteParticle(buffer, 3.5f, p));  // past its life
    EXPECT_TRUE(e->WriteParticle(buffer, 3.0f, p));   // exactly its life
    // Refused particles must not use up a place in the buffer.
    EXPECT_EQ(buffer.GetCount(), 1);
}

TEST_F(ParticleEmitterTest, DegenerateSettingsAreRaisedBeforeTheyDivide) {
    EmitterPtr e = PlainEmitter();
    e->Deceleration = 0.0f;
    e->Life = 0.0f;
    e->Loop = true;
    e->ParticleMass = -1.0f;
    // About 1e29 particles are due in a frame of 0.1, far more than an int holds. The pool must
    // simply fill, with finite birth times.
    e->EmitSpeed = 1e30f;
    auto system = Copy({e});
    e = system->Emitters[0];
    EXPECT_EQ(e->Deceleration, math::Epsilon);
    EXPECT_EQ(e->Life, math::Epsilon);
    RunEvery(0.1f, 0.0f, 0.5f);
    ASSERT_EQ(e->GetLiveCount(), e->GetCapacity());
    for (int i = 0; i < e->GetLiveCount(); ++i) {
        // A mass of -1 over the raised deceleration gives a negative drag time, which must itself
        // be raised before anything is divided by it.
        EXPECT_EQ(e->GetParticles()[i].DragTime, math::Epsilon);
        EXPECT_TRUE(std::isfinite(e->GetParticles()[i].BirthTime));
    }
    Manager().FillBuffers();
    Manager().DrawBuffers();
    ASSERT_FALSE(renderer->queued.empty());
}

TEST_F(ParticleEmitterTest, FixedImagesAndImageCurvesGiveAtlasNumbers) {
    struct ImageCase {
        std::int32_t textureType, imageId;
        bool fixed;
        float expected;  // at half the particle's life
    };
    // Type 0 gives 0 whatever the image number. A fixed image of type 1 is its number plus one, 2
    // + 1 = 3. The curve is at 0.5 and gives 0.5 * 4 + 1 = 3 for type 1 and 0.5 * 16 + 5 = 13 for
    // type 2.
    const ImageCase cases[] = {{0, 3, true, 0}, {1, 2, true, 3}, {1, 2, false, 3}, {2, 0, false, 13}};
    for (const ImageCase& c : cases) {
        EmitterPtr e = PlainEmitter();
        e->TextureType = c.textureType;
        e->ImageId = c.imageId;
        e->FixedImage = c.fixed;
        e->ImageFunc = math::LinearFunc<float>(0.0f, 1.0f);
        e->Start();
        partsys::Particle p;
        e->InitParticle(p, 0.0f, math::mat4x4::Identity);
        EXPECT_FLOAT_EQ(DrawnVertex(*e, p, 50.0f).Image, c.expected)
            << c.textureType << " " << c.imageId << " " << c.fixed;
    }
}

}  // namespace
