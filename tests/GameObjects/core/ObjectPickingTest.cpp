// Rays and segments against objects without a model, placed and turned in the world.

#include <gtest/gtest.h>

#include <functional>

#include "BaseComponents/math/Constants.h"
#include "GameComponents/descs/RuinDesc.h"
#include "GameObjects/ObjectFixture.h"

namespace {

using math::vec3;
using objects::GameObject;
using testsupport::Effect;
using testsupport::Ruin;

class ObjectPicking : public objtest::ObjectWorld {
protected:
    ObjectPicking() {
        WriteDesc<objects::RuinDesc>(kBlock, [](objects::RuinDesc& desc) { desc.Health = 10.0f; });
    }

    // Turned a quarter round at (10, 0, 0): the beam lies along x in the world.
    template <class X>
    common::counted_ptr<X> Place(const std::wstring& desc) {
        const auto object = Make<X>(desc, 1);
        // No model: the desc's box, here a beam half a unit above the origin, 4 long along z.
        object->Desc->BoundingBox = math::box(vec3(0.0f, 1.0f, 0.0f), vec3(0.5f, 0.5f, 2.0f));
        object->SetCurrentTransformation(objects::Transformation(vec3(10.0f, 0.0f, 0.0f), math::AxisY, math::Pi / 2));
        object->Flags |= GameObject::Visible;
        return object;
    }

    const std::wstring kBlock = L"block.dsc";
};

TEST_F(ObjectPicking, RaysHitTheDescBoxAndSegmentsTheHalfUnitBoxOfAnObjectWithoutModel) {
    const auto block = Place<Ruin>(kBlock);
    ASSERT_EQ(block->GetModelInstance(), nullptr);
    struct Row {
        float height;
        bool ray, segment;
    };
    // Along z through the object's centre line: the desc box spans y 0.5..1.5, the other -0.5..0.5.
    for (const Row& row : {Row{1.0f, true, false}, Row{0.2f, false, true}, Row{0.5f, true, true},
                           Row{2.0f, false, false}}) {
        const math::ray ray(vec3(10.0f, row.height, -20.0f), vec3(0.0f, 0.0f, 1.0f));
        vec3 position;
        EXPECT_EQ(block->IntersectRay(ray, position), row.ray) << row.height;
        EXPECT_TRUE(position == vec3(10.0f, 0.0f, 0.0f));
        EXPECT_EQ(block->IntersectSegment(ray, position), row.segment) << row.height;
    }
    // Where only the turned beam lies; and along the beam's own axis, where only the unturned
    // one would lie.
    vec3 position;
    EXPECT_TRUE(block->IntersectRay(math::ray(vec3(11.5f, 1.0f, -20.0f), vec3(0.0f, 0.0f, 1.0f)), position));
    EXPECT_FALSE(block->IntersectRay(math::ray(vec3(10.0f, -5.0f, 1.5f), vec3(0.0f, 1.0f, 0.0f)), position));
}

TEST_F(ObjectPicking, OnlyADrawableObjectThatIsNotTransientIsHitByARay) {
    const math::ray through(vec3(10.0f, 1.0f, -20.0f), vec3(0.0f, 0.0f, 1.0f));
    struct Row {
        const char* what;
        std::function<void(GameObject&)> prepare;
        bool hit;
    };
    const Row rows[] = {
        {"visible", [](GameObject&) {}, true},
        {"cargo only", [](GameObject& o) { o.Flags = (o.Flags & ~GameObject::Visible) | GameObject::Cargo; }, true},
        {"not drawable", [](GameObject& o) { o.Flags &= ~GameObject::Visible; }, false},
        {"removed", [](GameObject& o) { o.Flags |= GameObject::Removed; }, false},
        {"transient", [](GameObject& o) { o.Kind = GameObject::KindTransient; }, false},
    };
    for (const Row& row : rows) {
        const auto block = Place<Ruin>(kBlock);
        row.prepare(*block);
        vec3 position;
        EXPECT_EQ(block->IntersectRay(through, position), row.hit) << row.what;
        // The segment pick asks nothing of flags or kind.
        EXPECT_TRUE(block->IntersectSegment(math::ray(vec3(10.0f, 0.0f, -20.0f), vec3(0.0f, 0.0f, 1.0f)), position))
            << row.what;
    }
    // Without a model nothing hits the model or its damage zones.
    const auto effect = Place<Effect>(objtest::kEffectDesc);
    std::int32_t part = 5;
    vec3 point;
    EXPECT_FALSE(effect->IntersectModel(math::segment(vec3(10.0f, 1.0f, -5.0f), vec3(10.0f, 1.0f, 5.0f)), part, point));
    std::vector<models::ZoneHit> hits;
    EXPECT_FALSE(effect->IntersectDamageZones(math::vec4(10.0f, 1.0f, 0.0f, 3.0f), hits));
}

TEST_F(ObjectPicking, TheTopIsTwiceTheBoundsHalfHeightAboveTheDrawnPlacement) {
    const auto block = Place<Ruin>(kBlock);
    block->RenderMatrix.m[3][0] = 3.0f;
    block->RenderMatrix.m[3][1] = 2.0f;
    block->RenderMatrix.m[3][2] = -4.0f;
    EXPECT_TRUE(block->GetTopPosition() == vec3(3.0f, 3.0f, -4.0f));
    EXPECT_TRUE(block->GetLocalBoundsOrigin() == vec3(0.0f, 1.0f, 0.0f));
}

}  // namespace
