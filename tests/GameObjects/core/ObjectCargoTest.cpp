// An object loaded into a carrier and unloaded from it, and a unit attached to an object.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "BaseComponents/math/Constants.h"
#include "BaseComponents/math/RandomNG.h"
#include "GameComponents/map/GameMap.h"
#include "GameObjects/ObjectFixture.h"

namespace {

using math::vec3;
using objects::GameObject;
using objects::PlayerPtr;
using testsupport::Ruin;
using testsupport::Shell;

class ObjectCargo : public objtest::ObjectWorld {
protected:
    // Identity is compared, not content: the entry must point at this very object. An empty list
    // gives false.
    static bool Holds(const std::vector<map::MapObjectPtr>& list, const GameObject& object) {
        return std::any_of(list.begin(), list.end(),
                           [&](const map::MapObjectPtr& entry) { return entry.get() == &object; });
    }
};

TEST_F(ObjectCargo, LoadingHandsVisibilityToTheCarrierAndUnloadingTakesItBack) {
    const PlayerPtr blue = AddPlayer(4, 2, L"Blue");
    const auto carrier = Make<Ruin>(objtest::kRuinDesc, 1);
    carrier->SetCurrentTransformation(objects::Transformation(vec3(10.0f, 0.0f, 0.0f), math::AxisY, 0.0f));
    // Carrier and cargo start with opposite Visible flags, so the two checks after LoadInto pass
    // only if loading really moved the flag across.
    carrier->Flags &= ~GameObject::Visible;
    const auto cargo = Make<Shell>(objtest::kShellDesc, 2);
    cargo->Flags |= GameObject::Visible;
    // Being seen is recorded on both sides, in the player's VisibleEnemies and in the object's
    // SeenBy. Both are filled here because loading has to undo both; a link left on one side would
    // contradict the other.
    blue->VisibleEnemies.push_back(cargo);
    cargo->SeenBy.push_back(blue);
    map::GameMap& gameMap = map::GameMap::Instance();
    // The map is shared by the whole process, so its queues are emptied first; otherwise an entry
    // left from earlier work could satisfy Holds.
    gameMap.PendingRemovals.clear();
    gameMap.PendingAdds.clear();

    // Given in world space. With the carrier at (10, 0, 0), the point (11, 1, 0) becomes the
    // offset (1, 1, 0) expected of RenderPlacement below.
    const objects::Transformation inside(vec3(11.0f, 1.0f, 0.0f), math::AxisY, 0.0f);
    cargo->LoadInto(inside.Matrix, carrier);
    EXPECT_NE(carrier->GetFlags() & GameObject::Visible, 0u);
    EXPECT_EQ(cargo->GetFlags() & GameObject::Visible, 0u);
    const std::uint32_t set = GameObject::Cargo | GameObject::NextStateChanged | GameObject::NoInterpolation;
    EXPECT_EQ(cargo->GetFlags() & set, set);
    EXPECT_TRUE(cargo->SeenBy.empty());
    EXPECT_TRUE(blue->VisibleEnemies.empty());
    EXPECT_EQ(cargo->Carrier, carrier);
    EXPECT_TRUE(cargo->NextState().Transformation.Matrix.Equals(inside.Matrix));
    // Drawn relative to the carrier: one unit forward and one up.
    EXPECT_TRUE(cargo->RenderPlacement.Equals(objects::Transformation(vec3(1.0f, 1.0f, 0.0f), math::AxisY, 0.0f).Matrix));
    EXPECT_TRUE(Holds(gameMap.PendingRemovals, *cargo));

    const objects::Transformation outside(vec3(14.0f, 0.0f, 2.0f), math::AxisY, 1.0f);
    cargo->UnloadFrom(outside.Matrix, carrier);
    EXPECT_EQ(cargo->GetFlags() & GameObject::Cargo, 0u);
    EXPECT_NE(cargo->GetFlags() & (GameObject::Visible | GameObject::NoInterpolation), 0u);
    EXPECT_EQ(cargo->Carrier, nullptr);
    EXPECT_TRUE(cargo->NextState().Transformation.Matrix.Equals(outside.Matrix));
    EXPECT_TRUE(Holds(gameMap.PendingAdds, *cargo));

    // A carrier that is not visible brings its cargo out unseen.
    cargo->LoadInto(inside.Matrix, carrier);
    // Cleared after the second load, not before it: loading a visible cargo sets this flag on the
    // carrier, so an earlier clearing would be undone.
    carrier->Flags &= ~GameObject::Visible;
    cargo->UnloadFrom(outside.Matrix, carrier);
    EXPECT_EQ(cargo->GetFlags() & GameObject::Visible, 0u);
}

TEST_F(ObjectCargo, AnAttachedUnitIsHeldForTheUnloadDelayAndTheBaseCarriesNothing) {
    const auto object = Make<Ruin>(objtest::kRuinDesc, 1);
    const auto unit = Make<Shell>(objtest::kShellDesc, 2);
    object->SetAttachedUnit(unit);
    EXPECT_EQ(object->AttachedUnit, unit);
    EXPECT_EQ(object->AttachedUnitDelay, object->Desc->UnloadDelay);
    EXPECT_NE(unit->GetFlags() & GameObject::NoInterpolation, 0u);
    object->ResetAttachedUnit();
    EXPECT_FALSE(object->HasAttachedUnit());
    // An object without cargo answers with the shared null object instead of an empty pointer.
    EXPECT_EQ(object->GetCargoMember(0), managers::GetNullGameObject());
}

TEST_F(ObjectCargo, AUnitLeavingAHouseWithoutEntranceNorGoodGroundStandsAtTheFifthPointTried) {
    const auto house = Make<Ruin>(objtest::kRuinDesc, 1);
    house->Kind = GameObject::KindHouse;
    house->SetCurrentTransformation(objects::Transformation(vec3(20.0f, 0.0f, 30.0f), math::AxisY, 0.0f));
    const auto unit = Make<Shell>(objtest::kShellDesc, 2);
    unit->Health = 10.0f;
    // The unit is loaded first so that it has a carrier and the Cargo flag, which the ejection
    // must clear again.
    unit->LoadInto(house->CurrentState().Transformation.Matrix, house);

    math::RandomNG& generator = math::RandomNG::Synchronous();
    const std::int32_t seed = 12345;
    generator.SetSeed(seed);
    // Emptied right before the ejection, so that the count of bearings below covers its draws
    // alone.
    math::RandomNG::ClearHistory();
    house->EjectUnit(unit, true, false, vec3());

    // The same draws in the same order: the heal factor, the heading, the reach, five bearings.
    math::RandomNG copy(seed);
    const float kept = copy.RandomHalf(0.5f) + 0.5f;
    // The value is not needed, but the draw is: it moves the copy's seed on, and without it the
    // reach and each bearing would come out different.
    copy.RandomSymmetric(math::Pi / 4.0f);
    const float radius = house->Desc->BoundingRadius;
    // Three tenths of the bounding radius, varied by a draw scaled to a tenth of it.
    const float reach = copy.RandomSymmetric(radius * 0.1f) + 0.3f * radius;
    float bearing = 0.0f;
    // Each pass overwrites the bearing, so the fifth draw alone decides where the unit stands.
    for (int i = 0; i < 5; ++i) {
        bearing = copy.RandomSymmetric(math::Pi);
    }
    // Equal seeds show that the ejection made the same number of draws as the copy; one more or
    // one less would leave the generators apart.
    EXPECT_EQ(generator.GetSeed(), copy.GetSeed());
    const std::vector<std::wstring>& history = math::RandomNG::History();
    // Three single draws and five bearings make eight lines at the least.
    ASSERT_GE(history.size(), 8u);
    // The text carries the argument of the draw. The heading was drawn with a quarter of pi, so it
    // is not counted among the five.
    EXPECT_EQ(std::count(history.begin(), history.end(), L"Object: Id 1 () Random 3.141593"), 5);
    EXPECT_NEAR(unit->Health, 10.0f * kept, 1e-4f);
    const vec3 at = unit->NextState().Transformation.GetPosition();
    // The offset is taken from the house at (20, 0, 30), with the cosine along x and the sine
    // along z.
    EXPECT_NEAR(at.x, 20.0f + std::cos(bearing) * reach, 1e-4f);
    EXPECT_NEAR(at.z, 30.0f + std::sin(bearing) * reach, 1e-4f);
    EXPECT_EQ(unit->GetFlags() & GameObject::Cargo, 0u);
    EXPECT_EQ(unit->Carrier, nullptr);
    EXPECT_TRUE(house->TakeCargoChanged());
}

}  // namespace
