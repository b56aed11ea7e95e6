/*
 * Checks the camera from its matrices through its frustum planes, corners and corner rays to its
 * stored form. Depth runs from 0 at the near plane to 1 at the far plane. A height of -1 marks a
 * perspective camera and a field of view of -1 an orthographic one. Changing the projection leaves
 * planes and corners as they were until UpdateFrustum runs, which is why several tests call it
 * before they read them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "BaseComponents/math/BaseCamera.h"
#include "BaseComponents/math/Box.h"
#include "BaseComponents/math/CameraPosition.h"
#include "BaseComponents/math/Constants.h"
#include "BaseComponents/math/MathSerialization.h"
#include "MathArchiveSupport.h"

namespace {

using math::BaseCamera;
using math::box;
using math::CameraPosition;
using math::frustrum;
using math::ray;
using math::vec3;

void ExpectNear(const vec3& actual, const vec3& expected, float tol = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
    EXPECT_NEAR(actual.z, expected.z, tol);
}

// Binary mode keeps line endings as stored, since the text is compared byte for byte. A file that
// cannot be opened gives an empty string, so the failure shows up in the comparison or the load.
std::string ReadFixture(const std::string& name) {
    std::ifstream in(std::string(VHT_TEST_DATA_DIR) + "/math/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(MathCamera, DefaultLooksDownNegativeZFromZOne) {
    const BaseCamera camera;
    EXPECT_EQ(camera.Aspect, 1.0f);
    EXPECT_FLOAT_EQ(camera.FovY, math::Pi / 4);
    EXPECT_EQ(camera.Height, -1.0f);
    EXPECT_EQ(camera.ZNear, 1.0f);
    EXPECT_EQ(camera.ZFar, 128.0f);
    EXPECT_EQ(camera.Right, vec3(-1, 0, 0));
    ExpectNear(math::TransformCoord(vec3(0, 0, 1), camera.View), vec3(0, 0, 0));
    ExpectNear(math::TransformCoord(vec3(0, 0, -5), camera.View), vec3(0, 0, 6));
    const float f = 1.0f / std::tan(math::Pi / 8);
    EXPECT_FLOAT_EQ(camera.Projection.m[0][0], f);
    EXPECT_FLOAT_EQ(camera.Projection.m[1][1], f);
    // The depth scale is far / (far - near) = 128 / 127, and the offset in the last row is the
    // same times -near. The 1 in m[2][3] copies view depth into w for the division.
    EXPECT_FLOAT_EQ(camera.Projection.m[2][2], 128.0f / 127.0f);
    EXPECT_EQ(camera.Projection.m[2][3], 1.0f);
    EXPECT_FLOAT_EQ(camera.Projection.m[3][2], -128.0f / 127.0f);
    EXPECT_EQ(camera.Projection.m[3][3], 0.0f);
    // The near plane maps to depth 0 and the far plane to depth 1 after the division by w.
    math::vec4 nearPoint(0, 0, 0, 1);
    nearPoint.Transform(camera.ViewProjection);
    EXPECT_NEAR(nearPoint.z / nearPoint.w, 0.0f, 1e-6f);
    math::vec4 farPoint(0, 0, -127, 1);
    // View depth 128 gives (128 * 128 - 128) / 127 = 128, and w is 128 too, hence 1.
    farPoint.Transform(camera.ViewProjection);
    EXPECT_NEAR(farPoint.z / farPoint.w, 1.0f, 1e-6f);
}

TEST(MathCamera, OrbitWithTiltZeroLooksStraightDown) {
    BaseCamera camera;
    // Arguments are target, tilt, azimuth and distance. The eye is the target minus the direction
    // times the distance, so y becomes 2 + 10 = 12. With the view vertical, the azimuth shows only
    // in which way up and right point.
    camera.SetOrbit(vec3(1, 2, 3), 0.0f, 0.7f, 10);
    EXPECT_EQ(camera.Dir, vec3(0, -1, 0));
    ExpectNear(camera.Up, vec3(std::cos(0.7f), 0, std::sin(0.7f)));
    ExpectNear(camera.Eye, vec3(1, 12, 3));

    // Horizontal at azimuth pi/2 looks along +z with up +y.
    camera.SetOrbit(vec3(0, 0, 0), math::HalfPi, math::HalfPi, 5);
    ExpectNear(camera.Dir, vec3(0, 0, 1));
    ExpectNear(camera.Up, vec3(0, 1, 0));
    ExpectNear(camera.Eye, vec3(0, 0, -5));
    // Right is up cross direction: (0, 1, 0) x (0, 0, 1) = (1, 0, 0).
    ExpectNear(camera.Right, vec3(1, 0, 0));
}

// The flag starts raised. TakeChanged returns it and clears it only when passed true, so the call
// with false leaves it for the next one. UpdateFrustum does not raise it, while SetView and
// SetAspect do.
TEST(MathCamera, ChangedIsTakenOnce) {
    BaseCamera camera;
    EXPECT_TRUE(camera.TakeChanged(true));
    EXPECT_FALSE(camera.TakeChanged(true));
    camera.SetView(vec3(0, 5, 0), vec3(0, -3, 0), vec3(0, 0, 2));
    EXPECT_EQ(camera.Dir, vec3(0, -1, 0));
    EXPECT_EQ(camera.Up, vec3(0, 0, 1));
    EXPECT_TRUE(camera.TakeChanged(false));
    EXPECT_TRUE(camera.TakeChanged(true));
    camera.UpdateFrustum();
    EXPECT_FALSE(camera.TakeChanged(true));
    camera.SetAspect(2);
    EXPECT_TRUE(camera.TakeChanged(true));
}

TEST(MathCamera, PerspectiveFrustumBoundsTheView) {
    const BaseCamera camera;  // at (0, 0, 1) looking down -z
    // The eye is at z = 1, so points at z = -9 are 10 deep, where the half height is about 4.142.
    // Aspect 1 makes the half width equal.
    const float halfAt10 = std::tan(math::Pi / 8) * 10;
    struct Case {
        vec3 p;
        bool inside;
    };
    const Case cases[] = {
        {{0, 0, -10}, true},
        {{0, 0, 2}, false},     // behind the eye
        {{0, 0, 0.5f}, false},  // closer than the near plane
        {{0, 0, -126}, true},
        {{0, 0, -128}, false},  // beyond the far plane
        {{0, halfAt10 - 0.01f, -9}, true},
        {{0, halfAt10 + 0.01f, -9}, false},
        {{-(halfAt10 + 0.01f), 0, -9}, false},
        {{halfAt10 - 0.01f, -(halfAt10 - 0.01f), -9}, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(camera.ContainsPoint(c.p), c.inside) << c.p.x << " " << c.p.y << " " << c.p.z;
    }
    // Right is -x here, so the near top left corner has positive x. Corners run top left, top
    // right, bottom right, bottom left, first near and then far, which makes 6 the far bottom
    // right.
    ExpectNear(camera.Corners[0], vec3(std::tan(math::Pi / 8), std::tan(math::Pi / 8), 0));
    ExpectNear(camera.Corners[6],
               vec3(-128 * std::tan(math::Pi / 8), -128 * std::tan(math::Pi / 8), -127), 1e-4f);
    // Normals point into the volume, so the near plane's runs along the view.
    EXPECT_EQ(camera.Planes[frustrum::NearPlane].Normal, vec3(0, 0, -1));
    EXPECT_EQ(camera.Planes[frustrum::FarPlane].Normal, vec3(0, 0, 1));

    EXPECT_TRUE(camera.IntersectsBox(box(vec3(0, 0, -10), vec3(1, 1, 1))));
    EXPECT_TRUE(
        camera.IntersectsBox(box(vec3(-halfAt10 - 0.5f, 0, -9), vec3(1, 1, 1))));  // straddles
    EXPECT_FALSE(camera.IntersectsBox(box(vec3(0, 0, 5), vec3(1, 1, 1))));
    EXPECT_FALSE(camera.IntersectsBox(box(vec3(-20, 0, -9), vec3(1, 1, 1))));
}

TEST(MathCamera, OrthographicFrustumHasParallelSides) {
    BaseCamera camera;
    camera.SetAspect(2);
    // The width follows from height times aspect: 10 * 2 = 20.
    camera.SetOrthographic(10, 1, 100);
    EXPECT_EQ(camera.FovY, -1.0f);
    EXPECT_TRUE(camera.IsOrthographic());
    camera.UpdateFrustum();
    const math::plane& left = camera.Planes[frustrum::LeftPlane];
    const math::plane& right = camera.Planes[frustrum::RightPlane];
    const math::plane& top = camera.Planes[frustrum::TopPlane];
    const math::plane& bottom = camera.Planes[frustrum::BottomPlane];
    for (const math::plane* side : {&left, &right, &top, &bottom}) {
        EXPECT_NEAR(math::Dot(side->Normal, camera.Dir), 0.0f, 1e-6f);
    }
    EXPECT_NEAR(left.SignedDistance(right.Point), 20.0f, 1e-4f);
    EXPECT_NEAR(top.SignedDistance(bottom.Point), 10.0f, 1e-4f);
    ExpectNear(camera.Corners[1] - camera.Corners[0], vec3(-20, 0, 0));
    ExpectNear(camera.Corners[5] - camera.Corners[4], vec3(-20, 0, 0));
    EXPECT_FLOAT_EQ(camera.Projection.m[0][0], 2.0f / 20.0f);
    EXPECT_FLOAT_EQ(camera.Projection.m[1][1], 2.0f / 10.0f);
    EXPECT_TRUE(camera.ContainsPoint(vec3(9.9f, -4.9f, -50)));
    EXPECT_FALSE(camera.ContainsPoint(vec3(10.1f, 0, -50)));

    // Rays run parallel to the view from the eye plane through a near and a far corner.
    ray r;
    camera.GetCornerRay(r, 5);
    ExpectNear(r.Direction, camera.Dir);
    ExpectNear(r.Origin, camera.Corners[1] - camera.Dir * camera.ZNear);
    camera.GetCornerRay(r, 1);
    // Corners 1 and 5 lie on one line along the view, so both give the same origin, which is the
    // near corner moved back by ZNear.
    ExpectNear(r.Origin, camera.Corners[1] - camera.Dir * camera.ZNear);

    camera.SetPerspective(1.0f, 2, 50);
    EXPECT_EQ(camera.Height, -1.0f);
    EXPECT_FALSE(camera.IsOrthographic());
}

TEST(MathCamera, ProjectionSettersLeaveTheFrustumAlone) {
    BaseCamera camera;
    const math::plane before = camera.Planes[frustrum::LeftPlane];
    camera.SetAspect(3);
    EXPECT_EQ(camera.Planes[frustrum::LeftPlane].Normal, before.Normal);
    EXPECT_EQ(camera.Planes[frustrum::LeftPlane].Point, before.Point);
    camera.UpdateFrustum();
    EXPECT_FALSE(camera.Planes[frustrum::LeftPlane].Normal == before.Normal);
}

TEST(MathCamera, CornerRaysRebuildTheSameVolume) {
    BaseCamera camera;
    camera.SetAspect(1.5f);
    camera.UpdateFrustum();
    camera.SetOrbit(vec3(3, 0, -2), 0.8f, 0.3f, 20);  // up square to the view, as the rays assume
    ray r[8];
    for (int i = 0; i < 8; ++i) {
        camera.GetCornerRay(r[i], i);
        ExpectNear(r[i].Origin, camera.Eye);
        EXPECT_NEAR(r[i].Direction.Length(), 1.0f, 1e-6f);
    }
    // Top-left, top-right, bottom-left, bottom-right.
    frustrum selection;
    // Corners go round the rectangle, but the arguments go row by row, so 7 comes before 6.
    selection.UpdateFromCornerRays(camera.Eye, r[4].Direction, r[5].Direction, r[7].Direction,
                                   r[6].Direction, camera.ZNear, camera.ZFar);
    EXPECT_EQ(selection.ZNear, camera.ZNear);
    EXPECT_EQ(selection.ZFar, camera.ZFar);
    for (int i = 0; i < 8; ++i) {
        ExpectNear(selection.Corners[i], camera.Corners[i], 1e-3f);
    }
    for (int i = 0; i < 6; ++i) {
        ExpectNear(selection.Planes[i].Normal, camera.Planes[i].Normal, 1e-5f);
    }
}

TEST(MathArchive, CameraRoundTripsItsStoredFields) {
    BaseCamera camera;
    camera.SetPerspective(0.9f, 2, 300);
    camera.SetOrbit(vec3(4, 0, 4), 0.6f, 1.1f, 30);
    for (const BaseCamera& loaded :
         {mathtest::XmlRoundTrip(camera), mathtest::BinaryRoundTrip(camera)}) {
        EXPECT_EQ(loaded.FovY, camera.FovY);
        EXPECT_EQ(loaded.Height, camera.Height);
        EXPECT_EQ(loaded.ZNear, camera.ZNear);
        EXPECT_EQ(loaded.ZFar, camera.ZFar);
        EXPECT_EQ(loaded.Eye, camera.Eye);
        EXPECT_EQ(loaded.Dir, camera.Dir);
        EXPECT_EQ(loaded.Up, camera.Up);
        EXPECT_EQ(loaded.Right, camera.Right);
    }
    const std::string text = mathtest::WriteXml("Camera", camera);
    // Each search starts at the last hit, so the order is checked as well. The opening tags
    // without a closing bracket may carry class attributes, which Boost writes on the first object
    // of a class.
    const char* order[] = {"<frustrum",   "<FovY>", "<Height>", "<ZNear>", "<ZFar>",
                           "</frustrum>", "<Eye",   "<Dir>",    "<Up>",    "<Right>"};
    std::size_t at = 0;
    for (const char* key : order) {
        const std::size_t next = text.find(key, at);
        ASSERT_NE(next, std::string::npos) << key << "\n" << text;
        at = next;
    }
    // Aspect is not stored, so a loaded camera does not get it from the archive.
    EXPECT_EQ(text.find("Aspect"), std::string::npos);

    frustrum f;
    f.FovY = 0.5f;
    f.Height = -1;
    f.ZNear = 0.25f;
    f.ZFar = 64;
    for (const frustrum& back : {mathtest::XmlRoundTrip(f), mathtest::BinaryRoundTrip(f)}) {
        EXPECT_EQ(back.FovY, 0.5f);
        EXPECT_EQ(back.Height, -1.0f);
        EXPECT_EQ(back.ZNear, 0.25f);
        EXPECT_EQ(back.ZFar, 64.0f);
    }
}

TEST(MathArchive, CameraPositionMatchesItsGoldenFile) {
    const CameraPosition position{vec3(12.5f, -2, 300), vec3(0, -0.6f, 0.8f), vec3(0, 0.8f, 0.6f)};
    // The comparison is exact: renaming or reordering a stored field breaks it.
    EXPECT_EQ(mathtest::WriteXml("CameraPosition", position), ReadFixture("CameraPosition.xml"));

    CameraPosition loaded;
    mathtest::ReadXml(ReadFixture("CameraPosition.xml"), "CameraPosition", loaded);
    EXPECT_EQ(loaded.Eye, position.Eye);
    EXPECT_EQ(loaded.Dir, position.Dir);
    EXPECT_EQ(loaded.Up, position.Up);
    const CameraPosition binary = mathtest::BinaryRoundTrip(position);
    EXPECT_EQ(binary.Eye, position.Eye);
    EXPECT_EQ(binary.Up, position.Up);
}

TEST(MathArchive, CameraPositionOfVersionZeroLoadsAsZero) {
    // Filled with ones, so that zeros afterwards can only come from the load.
    CameraPosition loaded{vec3(1, 1, 1), vec3(1, 1, 1), vec3(1, 1, 1)};
    mathtest::ReadXml(ReadFixture("CameraPosition_v0.xml"), "CameraPosition", loaded);
    EXPECT_EQ(loaded.Eye, vec3());
    EXPECT_EQ(loaded.Dir, vec3());
    EXPECT_EQ(loaded.Up, vec3());
}

}  // namespace
