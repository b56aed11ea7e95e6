// The colouring effects and their instances over a recording effect implementation, with the
// device-less renderer's registry.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "DrawRecording.h"
#include "Engine/Camera.h"
#include "Engine/ColoringEffect.h"
#include "Engine/DrawQueue.h"
#include "EngineTestSupport.h"

namespace {

using enginetest::CallLog;
using enginetest::RecordingEffectImpl;
using Calls = std::vector<std::string>;

// The log writes a matrix as its translation, so a distinct x identifies each matrix there:
// Translation(9) shows as "matrix 9 0 0".
math::mat4x4 Translation(float x) {
    math::mat4x4 m;
    m.m[3][0] = x;
    return m;
}

class ColoringEffectTest : public enginetest::ConsoleFixture {
protected:
    ColoringEffectTest() {
        camera.ViewProjection = Translation(9.0f);
        renderer->SetCamera(&camera);
        // These raw pointers only give the tests access to the recorders. The effects hold the
        // references, so impl must not be used once a test has let go of the colouring effect.
        impl = new RecordingEffectImpl(log);
        vertexImpl = new RecordingEffectImpl(log);
        coloring.reset(new render::ColoringEffect(render::EffectImplPtr(impl)));
        vertexColoring.reset(new render::VertexColoringEffect(render::EffectImplPtr(vertexImpl)));
        // Filed where the instances look for them.
        renderer->GetResourceRegistry()->Add(coloring.get());
        renderer->GetResourceRegistry()->Add(vertexColoring.get());
    }

    // Comes before the effects because members are destroyed in reverse order, and the recorders
    // inside the effects write to this log.
    CallLog log;
    render::Camera camera;
    RecordingEffectImpl* impl;
    RecordingEffectImpl* vertexImpl;
    common::counted_ptr<render::ColoringEffect> coloring;
    common::counted_ptr<render::VertexColoringEffect> vertexColoring;
};

TEST_F(ColoringEffectTest, EffectsLookUpTheirParametersAndBeginWithTheCamera) {
    EXPECT_EQ(impl->parameters, (std::vector<std::string>{"matWorld", "matViewProj", "vColor", "vParams"}));
    EXPECT_EQ(vertexImpl->parameters, (std::vector<std::string>{"vParams", "matWorld", "matViewProj"}));
    EXPECT_EQ(coloring->GetOrderKey(), 1000);
    EXPECT_EQ(vertexColoring->GetOrderKey(), 1200);
    EXPECT_EQ(coloring->Begin(), 1);
    EXPECT_EQ(log.Take(), (Calls{"SetTechnique 0", "Begin", "matViewProj = matrix 9 0 0"}));
    EXPECT_EQ(vertexColoring->Begin(), 1);
    // Unlike the colouring effect, which sets the view-projection after Begin, this one sets both
    // matrices before it, starting the world matrix as identity.
    EXPECT_EQ(log.Take(), (Calls{"SetTechnique 0", "matWorld = matrix 0 0 0", "matViewProj = matrix 9 0 0", "Begin"}));
}

TEST_F(ColoringEffectTest, SharedEffectsAreTheRegisteredOnes) {
    EXPECT_EQ(renderer->GetColoringEffect(), coloring);
    EXPECT_EQ(renderer->GetColoringEffect(), coloring);
    EXPECT_EQ(renderer->GetVertexColoringEffect(), vertexColoring);
    EXPECT_EQ(renderer->GetResourceRegistry()->Find(L"ColoringEffect"), coloring.get());
    coloring.reset();  // the last reference: the registry forgets it
    EXPECT_EQ(renderer->GetResourceRegistry()->Find(L"ColoringEffect"), nullptr);
    // Made from the effect file when the registry has none.
    common::counted_ptr<render::ColoringEffect> made = renderer->GetColoringEffect();
    EXPECT_NE(made, nullptr);
    EXPECT_EQ(made->GetImpl()->GetEffectName(), L"Effects/Coloring");
    // The effect made on demand was also registered, so a second request returns it instead of
    // loading another.
    EXPECT_EQ(renderer->GetColoringEffect(), made);
}

TEST_F(ColoringEffectTest, InstancesCarryTheDrawingStateInVParams) {
    const render::ColoringEffectInstance white;
    EXPECT_EQ(white.GetEffect(), coloring);
    EXPECT_EQ(white.Color.a, 1.0f);
    EXPECT_TRUE(render::Float4NearlyEqual(white.Params, math::vec4(3, 1, 1, 0)));
    // (mode, B, B and C, A)
    const render::ColoringEffectInstance custom(math::color4(1, 0, 0, 1), math::mat4x4(), 2, true, true, false);
    EXPECT_TRUE(render::Float4NearlyEqual(custom.Params, math::vec4(2, 1, 0, 1)));
    // C is true, but the third number stays 0 because B is false.
    const render::ColoringEffectInstance noDepth(math::color4(1, 0, 0, 1), math::mat4x4(), 1, false, false, true);
    EXPECT_TRUE(render::Float4NearlyEqual(noDepth.Params, math::vec4(1, 0, 0, 0)));
    const render::VertexColoringEffectInstance vertex;
    EXPECT_EQ(vertex.GetEffect(), vertexColoring);
    EXPECT_TRUE(render::Float4NearlyEqual(vertex.Params, math::vec4(3, 1, 1, 0)));
    EXPECT_TRUE(vertex.World.Equals(math::mat4x4::Identity));
}

TEST_F(ColoringEffectTest, ColoringInstancesAreEqualByColourExactlyAndByVParamsNearly) {
    render::ColoringEffectInstance a;
    struct Case {
        const char* what;
        void (*change)(render::ColoringEffectInstance&);
        bool equal;
    };
    // Level 0 covers what instances can share, the colour and vParams. The world matrix is left
    // out, so objects at different places still count as equal there. For the colour even one
    // representable step in alpha is a difference.
    const Case cases[] = {
        {"only the world matrix differs", [](render::ColoringEffectInstance& i) { i.World = Translation(5); }, true},
        {"vParams differ by 1e-6", [](render::ColoringEffectInstance& i) { i.Params.x += 1e-6f; }, true},
        {"vParams differ by 1e-4", [](render::ColoringEffectInstance& i) { i.Params.y -= 1e-4f; }, false},
        {"the last bit of alpha differs",
         [](render::ColoringEffectInstance& i) { i.Color.a = std::nextafter(1.0f, 0.0f); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        render::ColoringEffectInstance b;
        c.change(b);
        EXPECT_EQ(a.Equals(0, b), c.equal);
        EXPECT_FALSE(a.Equals(1, b));
    }
    EXPECT_TRUE(a.Equals(0, a));
    // At level 1 an instance does not even equal itself, so the world matrix is set again for each
    // draw.
    EXPECT_FALSE(a.Equals(1, a));
    const render::VertexColoringEffectInstance v, w;
    // Instances of different effects are never equal here, even with the same default parameters.
    EXPECT_FALSE(a.Equals(0, v));
    EXPECT_TRUE(v.Equals(0, w));
    EXPECT_TRUE(v.Equals(3, w));
}

TEST_F(ColoringEffectTest, TheQueueAppliesTheColourOnceAndEachWorldMatrixBeforeItsDraw) {
    render::MeshPtr mesh(new enginetest::RecordingMesh(log, "m"));
    render::ColoringEffectInstance first(math::color4(0, 1, 0, 1), Translation(1), 3, false, true, true);
    render::ColoringEffectInstance second(math::color4(0, 1, 0, 1), Translation(2), 3, false, true, true);
    render::DrawQueue queue;
    // The two instances differ only in their world matrix. They are equal at level 0, so the
    // colour and vParams are set once, while each draw gets its own matWorld.
    queue.Queue(mesh, mesh->GetSubset(), &first);
    queue.Queue(mesh, mesh->GetSubset(), &second);
    queue.Render();
    EXPECT_EQ(log.Take(), (Calls{"SetTechnique 0", "Begin", "matViewProj = matrix 9 0 0", "BeginPass 0",
                                 "vColor = 0 1 0 1", "vParams = 3 1 1 0", "matWorld = matrix 1 0 0", "m Bind",
                                 "m Draw 0", "matWorld = matrix 2 0 0", "m Bind", "m Draw 0", "EndPass", "End"}));
}

TEST_F(ColoringEffectTest, VertexColoringSetsVParamsAndTheWorldAtLevelZero) {
    render::VertexColoringEffectInstance instance;
    instance.Params = math::vec4(1, 0, 0, 1);
    instance.World = Translation(4);
    instance.CommitPass(0);
    EXPECT_EQ(log.Take(), (Calls{"vParams = 1 0 0 1", "matWorld = matrix 4 0 0"}));
    // Level 0 has already set everything, including the world matrix that colouring instances
    // leave to a later level. Level 1 therefore sets nothing.
    EXPECT_EQ(instance.CommitPass(1), 1);
    EXPECT_EQ(log.Take(), Calls{});
    // Apply sets the same parameters in the same order without the caller naming a level.
    instance.Apply();
    EXPECT_EQ(log.Take(), (Calls{"vParams = 1 0 0 1", "matWorld = matrix 4 0 0"}));
}

}  // namespace
