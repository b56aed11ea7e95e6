// The effect object: its particle system drawn from its desc, its life, its sound and its move.

#include <gtest/gtest.h>

#include "BaseComponents/Exception.h"
#include "GameObjects/BlastFixture.h"

namespace {

using blasttest::BlastWorld;
using math::vec3;
using objects::Effect;
using objects::GameObject;

// Writes effect descs into a test world, makes effects from them and steps them by hand, then
// reads back their life, their particle system and the random draw that chose it. The desc has to
// be written first, since making an effect reads it by name. Draws are seen through the
// generator's history: a test notes its size, acts, and looks at the entries added after that
// point.
class Effects : public BlastWorld {
protected:
    void WriteEffect(const std::wstring& name, std::vector<std::wstring> systems, std::int32_t life) {
        WriteDesc<objects::EffectDesc>(name, [&](objects::EffectDesc& desc) {
            desc.Name = L"fx";
            desc.ParticleSystems = systems;
            desc.TimeToLive = life;
        });
        // The loop over lives writes one name again with other contents; a desc still cached from
        // the last pass would give the next effect the old life.
        descs::DescRegistry::Instance().ClearCaches();
    }
};

TEST_F(Effects, ALifeOfNoneOrOneEndsInTheFirstLiveAndNInTheNth) {
    for (const std::int32_t life : {0, 1, 4}) {
        SCOPED_TRACE(life);
        WriteEffect(L"fx.dsc", {L"smoke.psy"}, life);
        const auto effect = Make<Effect>(L"fx.dsc", 1);
        effect->Activate();
        std::int32_t epoch = 0;
        ASSERT_TRUE(effect->Particles);
        // The cap of 10 lies above the longest life, so an effect that failed to die would end the
        // loop and miss the count below instead of hanging the test.
        while ((effect->Flags & GameObject::Dead) == 0 && epoch < 10) {
            EXPECT_FALSE(effect->Particles->IsStopping());
            Step(*effect, ++epoch);
        }
        EXPECT_EQ(epoch, std::max(life, 1));
        // Its smoke ends with it, even while the dead object is still held: nothing new rises
        // and what is in the air dies out, though the file loops.
        EXPECT_TRUE(effect->Particles->IsStopping());
        for (const partsys::EmitterPtr& emitter : effect->Particles->Emitters) {
            EXPECT_FALSE(emitter->Loop);
        }
    }
}

TEST_F(Effects, EachMakingDrawsTheSystemAndAnEmptyNameFailsOnlyWhenDrawn) {
    WriteEffect(L"fx.dsc", {L"smoke.psy", L""}, 5);
    std::int32_t made = 0;
    std::int32_t failed = 0;
    for (std::int32_t id = 1; id <= 12; ++id) {
        const std::size_t from = math::RandomNG::History().size();
        try {
            const auto effect = Make<Effect>(L"fx.dsc", id);
            ASSERT_TRUE(effect->Particles);
            EXPECT_TRUE(effect->Particles->Transform.Equals(effect->CurrentState().Transformation.Matrix));
            ++made;
            // Restored, it draws again and keeps its life.
            effect->TimeToLive = 2;
            const std::size_t again = math::RandomNG::History().size();
            // This second draw may hit the empty name and throw. It is caught here because the
            // making is already counted; let out, it would count as failed too. Either way one
            // draw must be logged.
            try {
                effect->RestoreFromSaveState();
                EXPECT_EQ(effect->TimeToLive, 2);
            } catch (const common::failure&) {
            }
            EXPECT_EQ(HistoryFrom(again).size(), 1u);
        } catch (const common::failure& e) {
            EXPECT_EQ(e.GetMessage(), L"Common/GameComponents/GameObjects/EffectObject(31): ParticleSystem name not defined (1)");
            ++failed;
        }
        ASSERT_GE(HistoryFrom(from).size(), 1u);
        EXPECT_NE(HistoryFrom(from)[0].find(L") RandomInt 2"), std::wstring::npos);
    }
    EXPECT_GT(made, 0);
    EXPECT_GT(failed, 0);

    // With no systems listed there is nothing to choose from: no draw, no particle system and no
    // failure.
    WriteEffect(L"none.dsc", {}, 5);
    const std::size_t from = math::RandomNG::History().size();
    const auto bare = Make<Effect>(L"none.dsc", 20);
    EXPECT_FALSE(bare->Particles);
    EXPECT_TRUE(HistoryFrom(from).empty());
}

TEST_F(Effects, AMovedEffectMovesItsSystem) {
    WriteEffect(L"fx.dsc", {L"smoke.psy"}, 50);
    const auto effect = Make<Effect>(L"fx.dsc", 1, managers::GetNullPlayer(),
                                     objects::Transformation(vec3(100.0f, 1.0f, 100.0f), math::AxisY, 0.0f));
    effect->Activate();
    Enter(effect);
    effect->SetTransformation(objects::Transformation(vec3(120.0f, 1.0f, 90.0f), math::AxisY, 1.0f).Matrix);
    effect->ApplyChanges();
    EXPECT_TRUE(effect->Particles->Transform.Equals(effect->CurrentState().Transformation.Matrix));
    EXPECT_EQ(effect->CurrentState().Transformation.GetPosition(), vec3(120.0f, 1.0f, 90.0f));
}

}  // namespace
