// The sun and the renderer's shadow state: the light's axes, the fit of its shadow camera and
// the matrices it hands on, moving high objects into the shadow volume, its debug lines, and
// which shadow map the receiving effects see.

#include <gtest/gtest.h>

#include <cmath>

#include "BaseComponents/math/Constants.h"
#include "Engine/DirLight.h"
#include "Engine/NamedEffectRecording.h"
#include "Engine/ShadowState.h"

namespace {

using math::vec3;

// The members are built before the constructor body runs, so `sun` is constructed while g_renderer
// is still unset. The destructor clears the pointer before either member goes. `renderer` is
// declared first and so outlives the light.
class SunShadowTest : public testing::Test {
protected:
    SunShadowTest() { render::g_renderer = &renderer; }
    ~SunShadowTest() override { render::g_renderer = nullptr; }

    enginetest::NamedEffectRenderer renderer;
    render::DirLight sun;
};

void ExpectNear(const vec3& a, const vec3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-5f);
    EXPECT_NEAR(a.y, b.y, 1e-5f);
    EXPECT_NEAR(a.z, b.z, 1e-5f);
}

TEST_F(SunShadowTest, TheAxesStayDefinedForEveryDirection) {
    // Straight down and straight up are parallel to the world up, where a cross product with it
    // would vanish, and the last direction is down but for 1e-7. (1, -1, 0) is not of unit length,
    // so it also shows that SetDirection normalizes.
    const vec3 directions[] = {vec3(0, -1, 0), vec3(0, 1, 0), vec3(1, -1, 0), vec3(0.3f, -0.8f, 0.5f),
                               vec3(0, -1, 1e-7f)};
    for (const vec3& d : directions) {
        sun.SetDirection(d);
        const vec3 dir = math::Normalize(d);
        ExpectNear(sun.Dir, dir);
        EXPECT_NEAR(sun.Right.Length(), 1.0f, 1e-5f);
        EXPECT_NEAR(sun.Up.Length(), 1.0f, 1e-5f);
        EXPECT_NEAR(math::Dot(sun.Right, dir), 0.0f, 1e-5f);
        EXPECT_NEAR(math::Dot(sun.Up, dir), 0.0f, 1e-5f);
        EXPECT_NEAR(math::Dot(sun.Up, sun.Right), 0.0f, 1e-5f);
    }
    // Straight down the reference is (0, 1, -1) / sqrt 2, not the world up.
    sun.SetDirection(vec3(0, -1, 0));
    // Both expected pairs agree with Right = reference x Dir and Up = Dir x Right, each
    // normalized. Here (0, 1, -1) x (0, -1, 0) gives (-1, 0, 0). Swapping the operands would flip
    // the axes while still passing the orthogonality checks above.
    ExpectNear(sun.Right, vec3(-1, 0, 0));
    ExpectNear(sun.Up, vec3(0, 0, -1));
    // Any other light takes the world up.
    sun.SetDirection(vec3(1, 0, 0));
    ExpectNear(sun.Right, vec3(0, 0, -1));
    ExpectNear(sun.Up, vec3(0, 1, 0));
    // A new sun shines straight down.
    ExpectNear(render::DirLight().Dir, vec3(0, -1, 0));
}

TEST_F(SunShadowTest, TheFitLimitsTheBoxAndHandsItsMatricesToTheShadowState) {
    struct Case {
        float width, height, depth;
        float far, aspect, orthoHeight;
    };
    // The far plane is min(depth + 50, 250) + 1, the one being the near distance. Width is limited
    // to 450 and height to 300 separately, so the aspect comes from the limited sizes: 200 x 400
    // becomes 200 x 300.
    const Case cases[] = {
        {100, 100, 300, 251, 1.0f, 100},   // depth + 50 is limited to 250
        {100, 100, 100, 151, 1.0f, 100},   // depth + 50
        {1000, 500, 0, 51, 1.5f, 300},     // 450 x 300
        {200, 400, 10, 61, 200.0f / 300.0f, 300},
    };
    sun.SetDirection(vec3(0, -1, 0));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.depth);
        sun.FitShadowCamera(vec3(10, 0, 20), c.width, c.height, c.depth);
        EXPECT_FLOAT_EQ(sun.ZFar, c.far);
        EXPECT_FLOAT_EQ(sun.ZNear, 1.0f);
        EXPECT_FLOAT_EQ(sun.Aspect, c.aspect);
        EXPECT_FLOAT_EQ(sun.Height, c.orthoHeight);
        // Density is texels per world unit along the height: 2048 / 100 = 20.48 for the first
        // case.
        EXPECT_FLOAT_EQ(sun.TexelDensity, 2048.0f / c.orthoHeight);
        EXPECT_FLOAT_EQ(sun.ShadowDepth, c.far - 1.0f);
        // The eye sits half the depth and one unit up-light of the centre.
        ExpectNear(sun.Eye, vec3(10, (c.far - 1.0f) * 0.5f + 1.0f, 20));
    }
    // Read after the loop, the state holds the last fit, as do the sun's own matrices. Vectors are
    // rows, so the texture adjustment is multiplied on the right.
    const render::ShadowState& state = renderer.GetShadowState();
    EXPECT_FLOAT_EQ(state.DepthBias, 0.001f);
    const math::mat4x4 expected = sun.View * sun.Projection;
    EXPECT_TRUE(state.LightViewProjection.Equals(expected));
    EXPECT_TRUE(state.TextureProjection.Equals(expected * state.TextureAdjust));
    // The centre lies in the middle of the shadow volume.
    EXPECT_TRUE(sun.ContainsPoint(vec3(10, 0, 20)));
    // The last box is 300 high along z, 150 to either side of the centre, and this point is 180
    // away.
    EXPECT_FALSE(sun.ContainsPoint(vec3(10, 0, 200)));
}

TEST_F(SunShadowTest, HighObjectsAreMovedDownLightIntoTheShadowVolume) {
    sun.SetDirection(vec3(0, -1, 0));
    // The depth is 100 + 50 = 150, so the eye is at y = 75 + 1 = 76. The planes lie 1 and 151
    // below it.
    sun.FitShadowCamera(vec3(0, 0, 0), 100, 100, 100);  // near plane at y = 75, far at y = -75
    const math::box bounds(vec3(0, 0, 0), vec3(3, 4, 0));  // radius 5
    struct Case {
        const char* what;
        vec3 at;
        bool inside;
        vec3 placed;
    };
    // A refused object has still been moved: its matrix ends at 75 - 0.5 = 74.5, without the step
    // down by the radius. Callers must go by the returned flag, not by whether the placement
    // changed.
    const Case cases[] = {
        {"an aircraft above the near plane lands on it, then down by its radius", vec3(5, 300, 5), true,
         vec3(5, 75 - 0.5f - 5, 5)},
        {"an object inside the volume stays where it is", vec3(5, 10, 5), true, vec3(5, 10, 5)},
        {"an object beside the volume is moved but refused", vec3(500, 300, 5), false, vec3(500, 74.5f, 5)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        math::mat4x4 placement;
        placement.m[3][0] = c.at.x;
        placement.m[3][1] = c.at.y;
        placement.m[3][2] = c.at.z;
        EXPECT_EQ(sun.ClampIntoShadowFrustum(placement, bounds), c.inside);
        ExpectNear(vec3(placement.m[3][0], placement.m[3][1], placement.m[3][2]), c.placed);
    }
}

TEST_F(SunShadowTest, TheDebugLinesShowTheDirectionAndBothAxes) {
    sun.SetDirection(vec3(1, 0, 0));
    sun.DrawDebug(vec3(10, 5, 0));
    ASSERT_EQ(renderer.lines.size(), 3u);
    // The lines start six units up-light of the given point: 10 - 6 = 4 along x. The first runs to
    // the point itself.
    const vec3 p0(4, 5, 0);
    ExpectNear(renderer.lines[0].a, p0);
    ExpectNear(renderer.lines[0].b, vec3(10, 5, 0));
    ExpectNear(renderer.lines[1].b, p0 + sun.Up * 3.0f);
    ExpectNear(renderer.lines[2].b, p0 + sun.Right * 3.0f);
    EXPECT_EQ(renderer.lines[0].color, math::color4(1, 0, 0, 1));
    EXPECT_EQ(renderer.lines[1].color, math::color4(0, 1, 0, 1));
    EXPECT_EQ(renderer.lines[2].color, math::color4(0, 0, 1, 1));
    ExpectNear(renderer.lines[1].a, p0);
    ExpectNear(renderer.lines[2].a, p0);
}

TEST_F(SunShadowTest, ReceiversSeeTheShadowMapOnlyWhileShadowsAreOnAndNoShadowPassDrawsIt) {
    render::ShadowState& state = renderer.GetShadowState();
    EXPECT_FALSE(render::GetShadowMapTexture(state));  // none made without a device
    EXPECT_TRUE(state.ShadowsEnabled);
    EXPECT_TRUE(state.LightViewProjection.Equals(math::mat4x4::Identity));
    // An empty texture is enough here, because only the identity of the pointer is compared.
    state.ShadowMap.reset(new render::Texture());
    EXPECT_EQ(render::GetShadowMapTexture(state), state.ShadowMap);
    renderer.SetLight(&sun);
    renderer.BeginShadowMap(render::TexturePtr());
    // ShadowMap is still set during the pass but withheld, since a texture must not be sampled
    // while it is being drawn into.
    EXPECT_FALSE(render::GetShadowMapTexture(state));
    renderer.EndShadowMap();
    EXPECT_EQ(render::GetShadowMapTexture(state), state.ShadowMap);
    state.ShadowsEnabled = false;
    EXPECT_FALSE(render::GetShadowMapTexture(state));
}

}  // namespace
