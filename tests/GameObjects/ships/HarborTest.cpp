// The harbour: the locators its desc binds from the quay's model (numbering ends at the first
// number missing), the marks it shows in the editor, its empty order menu and its records.

#include <gtest/gtest.h>

#include <boost/archive/binary_oarchive.hpp>
#include <boost/archive/xml_oarchive.hpp>

#include <string>
#include <type_traits>
#include <vector>

#include "BaseComponents/math/Color.h"
#include "BaseComponents/poly/ArchiveFile.h"
#include "GameComponents/GameObjects/core/CommandDescs.h"
#include "GameObjects/RecordArchive.h"
#include "GameObjects/ships/HarborFixture.h"
#include "support/DamageSweep.h"

namespace {

using harbortest::Harbor;
using harbortest::vec3;
using objects::GameObject;
using objects::GameObjectPtr;

// Keeps the circles it is asked to draw.
class CircleRecorder : public render::ConsoleRenderer {
public:
    // The centre is stored after the transform, so tests compare world positions whichever way the
    // caller splits point and matrix. The normal is stored as given. Packing the colour into one
    // integer allows an exact comparison.
    void AuxDrawCircle(const vec3& centre, const vec3& normal, float radius, int segments, const math::color4& color,
                       const math::mat4x4& transform) override {
        circles.push_back({math::TransformCoord(centre, transform), normal, radius, segments, color.ToARGB()});
    }
    struct Circle {
        vec3 centre;
        vec3 normal;
        float radius;
        int segments;
        std::uint32_t color;
    };
    std::vector<Circle> circles;
};

class HarborTest : public harbortest::HarborWorld {
protected:
    // The global renderer is pointed at the recorder once the base fixture is built. The
    // destructor body gives it back before the recorder member is destroyed, so the base's own
    // teardown finds its renderer and not a dead pointer.
    HarborTest() { render::g_renderer = &recorder; }
    ~HarborTest() override { render::g_renderer = &renderer; }

    CircleRecorder recorder;
};

TEST_F(HarborTest, TheDescBindsTheNumberedLocatorsUpToTheFirstGap) {
    const auto harbor = AddHarbor(1, vec3(100, 0, 50));
    const objects::HarborDesc& desc = harbor->GetDesc();
    const models::Model& model = HarborModel();
    // "locator_waypoint_03" is missing: "_04" is not a waypoint.
    EXPECT_EQ(desc.WaypointCount, 2);
    EXPECT_EQ(desc.WaypointLocators,
              (std::vector<std::int32_t>{model.FindLocator(L"locator_waypoint_01"), model.FindLocator(L"locator_waypoint_02")}));
    EXPECT_EQ(desc.UnloadCount, 3);
    EXPECT_EQ(desc.UnloadLocators.back(), model.FindLocator(L"locator_unload_03"));
    // Two failed lookups would compare equal as well, so the check after this one makes sure that
    // the index is a real one.
    EXPECT_EQ(desc.LoadLocator, model.FindLocator(L"locator_load"));
    EXPECT_GE(desc.LoadLocator, 0);
    // On the map: the locators on the harbour's placement.
    EXPECT_EQ(harbor->GetWaypointPosition(0), vec3(140, 0, 50));
    // With an angle of 0 the locators are simply added to the harbour's place: the first waypoint
    // lies 40 east of it, the second at its origin, and the load point 32 west and 2 up.
    EXPECT_EQ(harbor->GetWaypointPosition(1), vec3(100, 0, 50));
    EXPECT_EQ(harbor->GetLoadPoint(), vec3(68, 2, 50));

    // Filling the gap makes four.
    AddHarborLocator(L"locator_waypoint_03", vec3(-6, 0, 0));
    // Adding the locator also cleared the desc caches, so this second harbour binds its desc anew
    // and counts on through 03 to the 04 that was out of reach before.
    EXPECT_EQ(AddHarbor(2, vec3())->GetDesc().WaypointCount, 4);
}

TEST_F(HarborTest, TheEditorMarksTheWaypointsUnloadAndLoadPointsWhileShown) {
    const auto harbor = AddHarbor(1, vec3(100, 0, 50));
    harbor->Flags |= GameObject::Visible;
    harbor->RenderEditor();
    const std::uint32_t waypoint = math::color4(1.0f, 0.2f, 0.7f, 1.0f).ToARGB();
    const std::uint32_t unload = math::color4(1.0f, 0.7f, 0.2f, 1.0f).ToARGB();
    const std::uint32_t load = math::color4(0.2f, 1.0f, 0.2f, 1.0f).ToARGB();
    const struct {
        vec3 centre;
        float radius;
        std::uint32_t color;
    } expected[] = {
        {vec3(140, 0, 50), 2.5f, waypoint}, {vec3(100, 0, 50), 2.5f, waypoint}, {vec3(66, 2, 42), 2.5f, unload},
        {vec3(66, 2, 50), 2.5f, unload},    {vec3(66, 2, 58), 2.5f, unload},    {vec3(68, 2, 50), 3.5f, load},
    };
    // The marks are compared by index, so their order is part of the test: waypoints, then unload
    // points, then the load point. A wrong count stops here, before the loop could read past the
    // recorded circles.
    ASSERT_EQ(recorder.circles.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const CircleRecorder::Circle& circle = recorder.circles[i];
        EXPECT_EQ(circle.centre, expected[i].centre) << i;
        EXPECT_EQ(circle.radius, expected[i].radius) << i;
        EXPECT_EQ(circle.color, expected[i].color) << i;
        EXPECT_EQ(circle.segments, 6) << i;
        EXPECT_EQ(circle.normal, vec3(0, 1, 0)) << i;
    }

    // Hidden (or removed), no marks.
    recorder.circles.clear();
    // All three flags have to go for the harbour to count as hidden in this check. Below, Visible
    // is set again together with Removed, and Removed wins.
    harbor->Flags &= ~(GameObject::Visible | GameObject::Drawable | GameObject::Cargo);
    harbor->RenderEditor();
    harbor->Flags |= GameObject::Visible | GameObject::Removed;
    harbor->RenderEditor();
    EXPECT_TRUE(recorder.circles.empty());
}

TEST_F(HarborTest, WithoutALoadLocatorTheDescBindsNoneAndDrawsNoGreenMark) {
    // Hidden before the harbour is made, since the desc binds its locators from the model as it
    // stands then.
    HideHarborLocators(L"locator_load");
    const auto harbor = AddHarbor(1, vec3(100, 0, 50));
    // With the index at -1 the load point falls back to the harbour's own position, without the 2
    // of height that the locator would add.
    EXPECT_EQ(harbor->GetDesc().LoadLocator, -1);
    // Boarders of a ship docked here go aboard at the harbour itself.
    EXPECT_EQ(harbor->GetLoadPoint(), vec3(100, 0, 50));
    harbor->Flags |= GameObject::Visible;
    harbor->RenderEditor();
    const std::uint32_t green = math::color4(0.2f, 1.0f, 0.2f, 1.0f).ToARGB();
    // Two waypoints and three unload points are left of the six marks.
    EXPECT_EQ(recorder.circles.size(), 5u);
    for (const CircleRecorder::Circle& circle : recorder.circles) {
        EXPECT_NE(circle.color, green);
    }
}

TEST_F(HarborTest, AHarbourOffersNoOrdersAndIsAStrategicUnitNotCountedAlive) {
    const auto harbor = AddHarbor(1, vec3());
    objects::OrderCommandDescList list;
    // The list starts with an order in it, so finding it empty shows that the harbour clears what
    // it is handed, which is more than adding nothing.
    list.emplace_back(new objects::OrderStopAllDesc(10, true));
    harbor->GetOrderCommandDescs(list);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(harbor->Kind, GameObject::KindUnit);
    EXPECT_NE(harbor->Flags & GameObject::Strategic, 0u);
    EXPECT_NE(harbor->Flags & GameObject::Scenery, 0u);
    EXPECT_EQ(harbor->Flags2 & GameObject::Alive, 0u);
    EXPECT_NE(harbor->Flags2 & GameObject::Relation4, 0u);
}

// Writes the harbour with one archive form, reads it back with the matching one and compares what
// the caller set, position and health, with what returned. Both the current and the next state
// must hold the position. The waypoint count is the desc's, so it shows that the copy has bound
// its desc again. The copy goes into `made`, which keeps it beyond this function.
template <class OArchive, class IArchive>
void ExpectRoundTrip(const common::counted_ptr<Harbor>& harbor, std::vector<common::counted_ptr<objects::Unit>>& made) {
    const std::string text = objtest::WriteListedObject<OArchive>(harbor);
    if constexpr (std::is_same_v<OArchive, boost::archive::xml_oarchive>) {
        // The state is the unit's, under its own item.
        EXPECT_NE(text.find("<UnitState"), std::string::npos);
    }
    const GameObjectPtr read = objtest::ReadListedText<IArchive>(text);
    // The archive hands back a plain object, so the cast also checks that the harbour's own type
    // was restored.
    auto* again = dynamic_cast<Harbor*>(read.get());
    ASSERT_NE(again, nullptr);
    made.push_back(common::counted_ptr<objects::Unit>(again));
    EXPECT_EQ(again->CurrentState().Transformation.GetPosition(), vec3(30, 0, -20));
    EXPECT_EQ(again->NextState().Transformation.GetPosition(), vec3(30, 0, -20));
    EXPECT_EQ(again->Health, 55.0f);
    EXPECT_EQ(again->GetDesc().WaypointCount, 2);
}

TEST_F(HarborTest, TheHarbourComesBackThroughBothArchiveFormsAndDamagedCopiesLoadOrFail) {
    const auto harbor = AddHarbor(1, vec3(30, 0, -20));
    harbor->Health = 55.0f;
    ExpectRoundTrip<boost::archive::xml_oarchive, poly::CheckedXmlIArchive>(harbor, made);
    ExpectRoundTrip<boost::archive::binary_oarchive, poly::CheckedBinaryIArchive>(harbor, made);

    // The tag argument carries no data. It lets the lambda deduce which archive type to open, so
    // the binary and the XML sweep share one body.
    const auto sweep = [&](const std::vector<testsupport::DamagedCopy>& cases, const wchar_t* name, auto tag) {
        objtest::SweepArchiveFile<typename decltype(tag)::type>(cases, dir.Path(), name, [&](auto& archive) {
            const GameObjectPtr read = objtest::ReadListedObject(archive);
            // A damaged copy may fail to load or come back as something else; just those that
            // still are harbours are kept in `made`, like the undamaged copies.
            if (auto* loaded = dynamic_cast<Harbor*>(read.get())) {
                made.push_back(common::counted_ptr<objects::Unit>(loaded));
            }
        });
    };
    sweep(testsupport::BinarySweep(objtest::WriteListedObject<boost::archive::binary_oarchive>(harbor)),
          L"harbor.dat", std::type_identity<poly::BinaryIArchiveFile>());
    sweep(testsupport::XmlSweep(objtest::WriteListedObject<boost::archive::xml_oarchive>(harbor)), L"harbor.xml",
          std::type_identity<poly::XmlIArchiveFile>());
}

}  // namespace
