// The ruin: its time to live, its fall, its pending placement, what it takes over from the
// destroyed object, and its records in both archive forms.

#include <gtest/gtest.h>

#include <boost/archive/archive_exception.hpp>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>

#include "BaseComponents/Exception.h"
#include "BaseComponents/math/Constants.h"
#include "BaseComponents/math/RandomNG.h"
#include "Engine/ConsoleRenderer.h"
#include "GameComponents/GameObjects/ObjectClasses.h"
#include "GameComponents/GameObjects/core/EpochPasses.h"
#include "GameComponents/GameObjects/world/Ruin.h"
#include "GameComponents/descs/DescEnumerations.h"
#include "GameComponents/map/GameMap.h"
#include "GameObjects/ObjectFixture.h"
#include "GameObjects/RecordArchive.h"
#include "support/ShippedMedia.h"
#include "support/TestObjectArchive.h"

namespace {

using math::vec3;
using objects::GameObject;
using objects::Ruin;
using testsupport::Shell;

// Steps ruins by calling Live with rising epochs, or FixPlacement on its own, and checks flags,
// time to live and the next state. Ruins that other objects leave are not returned to the caller;
// the tests find them in the map's pending adds. The fixtures build on each other: RuinLife writes
// descs and makes objects, RuinModels adds the shipped models and a renderer, and RuinRecords adds
// a ruin of known state that goes through the archives. Tests that check the id of a created ruin
// set the manager's counter first, since ids given by hand do not advance it for them.
constexpr float kDegree = math::Pi / 180.0f;

// The map and the object manager are singletons, so the pending adds are emptied both before and
// after a test. Otherwise Made would return ruins of an earlier one.
class RuinLife : public objtest::ObjectWorld {
protected:
    RuinLife() {
        testsupport::RegisterTestFamilies();
        managers::RegisterObjectClasses();
        map::GameMap::Instance().PendingAdds.clear();
    }
    ~RuinLife() override {
        map::GameMap::Instance().PendingAdds.clear();
        managers::ObjectManager::Instance().Clear();
    }

    // A ruin desc with the time to live (epochs) and the ruins it leaves; a ruin's desc keeps no
    // name.
    void WriteRuin(const std::wstring& name, std::int32_t timeToLive, std::vector<std::wstring> ruins = {}) const {
        // The time to live is in epochs, and 0 means the ruin stays for ever. The ruins named in
        // the list are created when this one dies.
        WriteDesc<objects::RuinDesc>(name, [&](objects::RuinDesc& desc) {
            desc.TimeToLive = timeToLive;
            desc.RuinDescs = ruins;
        });
    }

    // A shell of a desc whose collision type is given, as the object the ruin replaces.
    common::counted_ptr<Shell> Destroyed(std::int32_t collisionType, const std::wstring& model = L"") {
        WriteDesc<objects::ShellDesc>(L"destroyed.dsc", [&](objects::ShellDesc& desc) {
            desc.Name = L"destroyed";
            desc.Health = 10.0f;
            desc.CollisionType = collisionType;
            desc.ModelFile = model;
        });
        // Every call writes the same desc name. One test asks for a falling object and then for a
        // standing one, and without this the second could still get the first desc.
        descs::DescRegistry::Instance().ClearCaches();
        return Make<Shell>(L"destroyed.dsc", 90);
    }

    // The ruins the map was handed since the test began.
    std::vector<Ruin*> Made() const {
        // The pointers are borrowed from the pending list, so they should not be used once that
        // list has been cleared.
        std::vector<Ruin*> made;
        for (const map::MapObjectPtr& object : map::GameMap::Instance().PendingAdds) {
            if (auto* ruin = dynamic_cast<Ruin*>(object.get())) {
                made.push_back(ruin);
            }
        }
        return made;
    }

    // The angle in radians between the normal and the vertical. Rounding can push the dot product
    // just above 1, where acos gives NaN, hence the min. A normal tilted by 3 degrees has y =
    // 0.9986 and gives 0.0524.
    static float Tilt(const objects::Transformation& placement) {
        return std::acos(std::min(1.0f, math::Dot(placement.Normal, math::AxisY)));
    }
};

TEST_F(RuinLife, ARuinWithoutTimeToLiveStaysForEver) {
    WriteRuin(L"stays.dsc", 0);
    const auto ruin = Make<Ruin>(L"stays.dsc", 1);
    EXPECT_EQ(ruin->GetFlags(), 0x200001u);
    EXPECT_EQ(ruin->GetKind(), GameObject::KindSpecial);
    for (std::int32_t epoch = 1; epoch <= 3000; ++epoch) {
        ruin->Live(epoch);
    }
    EXPECT_EQ(ruin->GetFlags() & GameObject::Dead, 0u);
    // A time to live of 0 is not counted down: after 3000 epochs it is still 0, not -3000.
    EXPECT_EQ(ruin->TimeToLive, 0);
}

TEST_F(RuinLife, ARuinWithNothingToStepLivesWithTheStampAloneAndAVisibleHoldStillRunsOut) {
    WriteRuin(L"stays.dsc", 0);
    const auto ruin = Make<Ruin>(L"stays.dsc", 1);
    // A final class with no order step of its own, no script, no hold and no command.
    EXPECT_FALSE(ruin->HasLiveSteps());
    ruin->Live(5);
    EXPECT_EQ(ruin->LivedEpoch, 5);
    EXPECT_EQ(ruin->NextState().Epoch, 5);
    EXPECT_NE(ruin->GetFlags() & GameObject::Lived, 0u);
    ruin->Flags |= GameObject::Visible;
    // A hold of 1 gives the ruin something to step again. Live(6) counts it down to 0 and in the
    // same epoch takes the Visible flag away.
    ruin->VisibleHold = 1;
    EXPECT_TRUE(ruin->HasLiveSteps());
    ruin->Live(6);
    EXPECT_EQ(ruin->VisibleHold, 0);
    EXPECT_EQ(ruin->GetFlags() & GameObject::Visible, 0u);
    EXPECT_NE(ruin->GetFlags() & GameObject::Lived, 0u);
    // A class that may have an order step of its own takes the steps whatever it holds.
    const auto shell = Destroyed(0);
    EXPECT_TRUE(shell->OrderQueue.empty() && shell->StateQueue.empty());
    // Both queues are empty, so the answer can only come from the class, not from what the object
    // holds.
    EXPECT_TRUE(shell->HasLiveSteps());
}

TEST_F(RuinLife, ATimeToLiveOf50DiesInThe50thEpochAndLeavesTheRuinOfItsDesc) {
    WriteRuin(L"next.dsc", 0);
    WriteRuin(L"last.dsc", 50, {L"next.dsc"});
    const objects::Transformation at(vec3(4.0f, 0.5f, -2.0f), math::AxisY, 1.0f);
    const auto ruin = Make<Ruin>(L"last.dsc", 1, managers::GetNullPlayer(), at);
    EXPECT_EQ(ruin->TimeToLive, 50);
    // The ruin got id 1 by hand, so the counter is set to match and the ruin left behind gets id
    // 2.
    managers::ObjectManager::Instance().OIDs = 1;
    for (std::int32_t epoch = 1; epoch < 50; ++epoch) {
        ruin->Live(epoch);
        ASSERT_EQ(ruin->GetFlags() & GameObject::Dead, 0u) << epoch;
        // One epoch takes one off: after epoch 1 it is 49, after epoch 49 it is 1, and the 50th
        // brings it to 0, which is the death.
        EXPECT_EQ(ruin->TimeToLive, 50 - epoch);
    }
    // Cleared just before the last epoch, so that the death is the first entry and the creation of
    // the next ruin the second.
    math::RandomNG::ClearHistory();
    ruin->Live(50);
    EXPECT_NE(ruin->GetFlags() & GameObject::Dead, 0u);
    EXPECT_EQ(math::RandomNG::History().front(), L"Die 1 ( - Ruin) 1");
    EXPECT_EQ(math::RandomNG::History()[1], L"CreateRuinGameObject 1 () 0");
    const std::vector<Ruin*> made = Made();
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0]->DescName, L"next.dsc");
    EXPECT_EQ(made[0]->Id, 2);
    EXPECT_TRUE(made[0]->CurrentState().Transformation.GetPosition() == at.GetPosition());
    EXPECT_EQ(made[0]->TimeToLive, 0);
}

TEST_F(RuinLife, AnUprightFallTiltsThreeDegreesAnEpochForTwentyFiveEpochsThenTheTimeCountsDown) {
    WriteRuin(L"falls.dsc", 10);
    const auto destroyed = Destroyed(objects::CollisionType::Falling);
    const auto ruin = Make<Ruin>(L"falls.dsc", 1);
    // The flag is taken away first, so that finding it set below proves that CopyModelAndTopple
    // sets it.
    ruin->Flags &= ~GameObject::Indestructible;
    // The blow points along +x, so the ruin turns about the z axis: the normal gains x and keeps z
    // at 0. The length of 2 does not change the speed of the fall.
    ruin->CopyModelAndTopple(*destroyed, vec3(2.0f, 0.0f, 0.0f));
    ASSERT_TRUE(ruin->IsFalling());
    EXPECT_NE(ruin->GetFlags() & GameObject::Indestructible, 0u);
    for (std::int32_t epoch = 1; epoch <= 25; ++epoch) {
        // Both flags are cleared before each step, so every falling epoch has to raise them
        // itself.
        ruin->Flags &= ~(GameObject::NextStateChanged | GameObject::PlacementChanged);
        ruin->Live(epoch);
        const objects::Transformation& next = ruin->NextState().Transformation;
        // The tilt grows evenly: 3 degrees after epoch 1, 30 after epoch 10 (0.5236 radians), 75
        // after epoch 25. The tolerance covers the rounding that adds up from repeated turns.
        EXPECT_NEAR(Tilt(next), 3.0f * kDegree * static_cast<float>(epoch), 1e-4f) << epoch;
        // Away from the blow, about the axis across it.
        EXPECT_GT(next.Normal.x, 0.0f);
        EXPECT_NEAR(next.Normal.z, 0.0f, 1e-6f);
        // Row 1 of the matrix is the object's up axis. It has to turn together with the separate
        // Normal, or the two would describe different placements.
        EXPECT_NEAR(math::Dot(math::vec3(next.Matrix.m[1][0], next.Matrix.m[1][1], next.Matrix.m[1][2]), next.Normal),
                    1.0f, 1e-5f);
        EXPECT_EQ(ruin->GetFlags() & (GameObject::NextStateChanged | GameObject::PlacementChanged),
                  GameObject::NextStateChanged | GameObject::PlacementChanged);
        // The epoch that reaches the end of the fall also ends it, so IsFalling is already false
        // after epoch 25.
        EXPECT_EQ(ruin->IsFalling(), epoch < 25) << epoch;
        // The time to live stands still during the fall; its countdown starts only in the epoch
        // after.
        EXPECT_EQ(ruin->TimeToLive, 10);
    }
    EXPECT_LE(ruin->NextState().Transformation.Normal.y, Ruin::FallEndHeight);
    // The limit must lie between the heights of the normal at 24 and 25 steps: cos 72 degrees is
    // 0.309 and still falling, cos 75 degrees is 0.259 and done. A changed limit or step would
    // change the number of epochs.
    EXPECT_GT(std::cos(24.0f * 3.0f * kDegree), Ruin::FallEndHeight);
    const float tilt = Tilt(ruin->NextState().Transformation);
    ruin->Live(26);
    EXPECT_EQ(ruin->TimeToLive, 9);
    // Compared exactly, because a ruin that no longer falls must not be turned at all.
    EXPECT_EQ(Tilt(ruin->NextState().Transformation), tilt);
}

TEST_F(RuinLife, ABlowFromAboveOrNoneGivesNoFallButStillAnIndestructibleRuin) {
    WriteRuin(L"falls.dsc", 0);
    const auto falling = Destroyed(objects::CollisionType::Falling);
    // No blow, one straight down, and one whose level part of 1e-7 is too small to give a
    // direction. Without a level direction there is no axis to turn about.
    for (const vec3& direction : {vec3(0.0f, 0.0f, 0.0f), vec3(0.0f, -3.0f, 0.0f), vec3(1e-7f, 1.0f, 0.0f)}) {
        const auto ruin = Make<Ruin>(L"falls.dsc", 1);
        ruin->Flags &= ~GameObject::Indestructible;
        ruin->CopyModelAndTopple(*falling, direction);
        EXPECT_FALSE(ruin->IsFalling()) << direction.x << "," << direction.y;
        EXPECT_NE(ruin->GetFlags() & GameObject::Indestructible, 0u);
        ruin->Live(1);
        // The tolerance is 0: the normal must be the untouched vertical, not one turned by a tiny
        // angle.
        EXPECT_TRUE(math::IsEqual(ruin->NextState().Transformation.Normal, math::AxisY, 0.0f));
    }
    // A destroyed object that does not fall leaves a ruin that stands, whatever the blow.
    const auto standing = Destroyed(objects::CollisionType::Detonation);
    const auto ruin = Make<Ruin>(L"falls.dsc", 1);
    // The same kind of level blow that topples a ruin elsewhere, so the collision type of the
    // destroyed object alone makes the difference.
    ruin->CopyModelAndTopple(*standing, vec3(1.0f, 0.0f, 0.0f));
    EXPECT_FALSE(ruin->IsFalling());
}

TEST_F(RuinLife, ADyingRuinOnlyDropsItsPendingPlacement) {
    WriteRuin(L"stays.dsc", 0);
    struct Row {
        const char* why;
        std::uint32_t before;
        std::uint32_t after;
    };
    const std::uint32_t pending = GameObject::PlacementPending;
    const std::uint32_t fixed = GameObject::PlacementChanged | GameObject::NextStateChanged;
    // Four ways through FixPlacement. A dying ruin loses the pending flag without being marked as
    // changed, a placed one loses it and is marked, one not placed yet keeps waiting, and with
    // nothing pending nothing changes.
    const Row rows[] = {
        {"dying", GameObject::Dying | GameObject::Placed | pending, GameObject::Dying | GameObject::Placed},
        {"placed", GameObject::Placed | pending, GameObject::Placed | fixed},
        {"not placed yet", pending, pending},
        {"nothing pending", GameObject::Placed, GameObject::Placed},
    };
    const std::uint32_t mask = GameObject::Dying | GameObject::Placed | pending | fixed;
    for (const Row& row : rows) {
        const auto ruin = Make<Ruin>(L"stays.dsc", 1);
        // Only the flags under test are cleared and set; the others keep what creation gave them,
        // and the mask leaves them out of the comparison.
        ruin->Flags = (ruin->Flags & ~mask) | row.before;
        ruin->FixPlacement();
        EXPECT_EQ(ruin->GetFlags() & mask, row.after) << row.why;
    }
}

TEST_F(RuinLife, AFallingObjectRunOverTopplesItsRuinAwayFromTheUnit) {
    WriteRuin(L"falls.dsc", 0);
    WriteDesc<objects::ShellDesc>(L"pole.dsc", [](objects::ShellDesc& desc) {
        desc.Name = L"pole";
        desc.Health = 10.0f;
    });
    WriteDesc<objects::VehicleDesc>(L"truck.dsc", [](objects::VehicleDesc& desc) {
        desc.Health = 10.0f;
        desc.MaxPassability = 50;
    });
    const auto pole = Make<Shell>(L"pole.dsc", 1, managers::GetNullPlayer(),
                                  objects::Transformation(vec3(10.0f, 0.0f, 10.0f), math::AxisY, 0.0f));
    const auto truck = Make<testsupport::Vehicle>(L"truck.dsc", 2, managers::GetNullPlayer(),
                                                  objects::Transformation(vec3(10.0f, 0.0f, 14.0f), math::AxisY, 0.0f));
    // What a shell's record does not carry, on the desc the pole holds.
    pole->Desc->CollisionType = objects::CollisionType::Falling;
    // The truck's passability of 50 stands above the pole's 40, so the collision runs the pole
    // over and leaves its ruin.
    pole->Desc->VehiclePassability = 40;
    pole->Desc->RuinDescs = {L"falls.dsc"};
    // Pole and truck took ids 1 and 2 by hand, so the counter is moved past them before the
    // collision creates the ruin.
    managers::ObjectManager::Instance().OIDs = 2;
    pole->OnCollision(*truck);
    const std::vector<Ruin*> made = Made();
    ASSERT_EQ(made.size(), 1u);
    ASSERT_TRUE(made[0]->IsFalling());
    // Toppling only sets the fall up; the first tilt appears in the next state after one Live.
    made[0]->Live(1);
    // The truck came from +z: the ruin falls towards -z.
    EXPECT_LT(made[0]->NextState().Transformation.Normal.z, 0.0f);
    // The truck stands at z = 14 and the pole at z = 10 with the same x, so the blow from truck to
    // pole is (0, 0, -4) and there must be no tilt sideways.
    EXPECT_NEAR(made[0]->NextState().Transformation.Normal.x, 0.0f, 1e-6f);
}

// Objects with the shipped house model, drawn by nothing.
class RuinModels : public RuinLife {
protected:
    // The global renderer points to a member of this fixture, so it is set for as long as the
    // fixture lives and reset in the destructor, before the member goes.
    RuinModels() {
        testsupport::MountShippedFolders({L"Models/", L"ModelTextures/"});
        render::g_renderer = &renderer;
    }
    ~RuinModels() override { render::g_renderer = nullptr; }

    render::ConsoleRenderer renderer;
};

TEST_F(RuinModels, TheRuinTakesOverTheModelFramesAndDamageZonesOfTheDestroyedObject) {
    WriteRuin(L"remains.dsc", 0);
    WriteDesc<objects::ShellDesc>(L"house.dsc", [](objects::ShellDesc& desc) {
        desc.Name = L"house";
        desc.Health = 10.0f;
        desc.ModelFile = L"buildings/house_small.mdl";
        desc.RuinDescs = {L"remains.dsc"};
    });
    const auto house = Make<Shell>(L"house.dsc", 1, managers::GetNullPlayer(),
                                   objects::Transformation(vec3(3.0f, 0.0f, 5.0f), math::AxisY, 0.25f));
    ASSERT_TRUE(house->Model.Model);
    ASSERT_FALSE(house->Model.State.Frames.empty());
    // Damage on the last frame, a hidden first frame and a zone set to 0 mark this one house. The
    // ruin can show them only if it copies the state and does not just load the model by name.
    house->Model.State.Frames.back().Damage = 0.75f;
    house->Model.State.Frames.front().Visible = false;
    if (!house->Model.State.DamageZoneStates.empty()) {
        house->Model.State.DamageZoneStates.front() = 0;
    }
    house->Flags |= GameObject::ModelFramesChanged;
    // The house is now drawn at a height of 7 while it stands at 0. This tells the drawn matrix
    // from the placement, and the ruin has to take over each of them separately.
    house->RenderMatrix.m[3][1] = 7.0f;
    managers::ObjectManager::Instance().OIDs = 1;

    house->CreateRuin();
    const std::vector<Ruin*> made = Made();
    ASSERT_EQ(made.size(), 1u);
    const Ruin& ruin = *made[0];
    EXPECT_EQ(ruin.ModelName, L"buildings/house_small.mdl");
    EXPECT_EQ(ruin.GetModelName(), ruin.ModelName);
    // The model itself is shared: both objects point to the same one, and only the state of its
    // frames is copied.
    EXPECT_EQ(ruin.Model.Model, house->Model.Model);
    ASSERT_EQ(ruin.Model.State.Frames.size(), house->Model.State.Frames.size());
    EXPECT_EQ(ruin.Model.State.Frames.back().Damage, 0.75f);
    EXPECT_FALSE(ruin.Model.State.Frames.front().Visible);
    EXPECT_EQ(ruin.Model.State.DamageZoneStates, house->Model.State.DamageZoneStates);
    // The changed flag has to come along with the frames, or the copied damage and visibility
    // would not be marked as changed on the ruin.
    EXPECT_NE(ruin.GetFlags() & GameObject::ModelFramesChanged, 0u);
    EXPECT_FALSE(ruin.IsFalling());
    // Drawn where the house was drawn, standing where it stood.
    EXPECT_TRUE(ruin.RenderMatrix.Equals(house->RenderMatrix));
    EXPECT_TRUE(ruin.Model.State.World.Equals(house->RenderMatrix));
    EXPECT_TRUE(ruin.CurrentState().Transformation.Matrix.Equals(house->CurrentState().Transformation.Matrix));

    // A ruin of a ruin keeps the model.
    Ruin& first = *made[0];
    auto second = Make<Ruin>(L"remains.dsc", 5);
    // The second ruin copies from the first, not from the house, so the name and model must have
    // been stored on the first in a form that can be passed on.
    second->CopyModelFrom(first);
    EXPECT_EQ(second->ModelName, L"buildings/house_small.mdl");
    // Without a model nothing is taken over.
    auto bare = Make<Ruin>(L"remains.dsc", 6);
    // The source is a temporary that lives until the end of this statement, long enough for the
    // copy.
    bare->CopyModelFrom(*Make<Ruin>(L"remains.dsc", 7));
    EXPECT_TRUE(bare->ModelName.empty());
    EXPECT_FALSE(bare->Model.Model);
}

// ---- Records.

class RuinRecords : public RuinModels {
protected:
    // The desc says 30 epochs while the fixture sets 12, so a 12 read back comes from the record
    // and not from the desc.
    RuinRecords() { WriteRuin(kRemains, 30); }

    // A ruin of the fixtures: id 3, at (1, 2, 3) turned by 0.5, epoch 7, with a model name.
    common::counted_ptr<Ruin> Fixture(bool falling) {
        const auto ruin = Make<Ruin>(kRemains, 3, managers::GetNullPlayer(),
                                     objects::Transformation(vec3(1.0f, 2.0f, 3.0f), math::AxisY, 0.5f));
        ruin->CurrentState().Epoch = 7;
        // The name is set without a model being loaded. The destroyed object below has no model
        // either, so toppling takes nothing over and the name stays.
        ruin->ModelName = L"buildings/house_small.mdl";
        ruin->TimeToLive = 12;
        if (falling) {
            const auto destroyed = Destroyed(objects::CollisionType::Falling);
            // The blow points along +z, so the rotation of this ruin is about the x axis. The test
            // with the broken rotation depends on that.
            ruin->CopyModelAndTopple(*destroyed, vec3(0.0f, 0.0f, 1.0f));
        }
        ruin->Flags |= GameObject::Placed;
        // Comes last, because the record is written from the stored state: a change made after
        // this would be missing from it.
        ruin->StoreSaveState();
        return ruin;
    }

    static std::string Xml(const common::counted_ptr<Ruin>& ruin) {
        // The archive is given a pointer to the base class, so it has to record the real class by
        // name, and the reader can make a ruin from it.
        GameObject* object = ruin.get();
        return objtest::WriteXmlRecord("Object", object);
    }

    static common::counted_ptr<GameObject> FromXml(const std::string& text) {
        const objects::ReadObjects made;  // frees what a failed read made
        GameObject* object = nullptr;
        objtest::ReadXmlRecord(text, "Object", object);
        // The returned pointer takes hold of the object before made goes out of scope, so the
        // order of these two declarations matters.
        return common::counted_ptr<GameObject>(object);
    }

    static Ruin& AsRuin(const common::counted_ptr<GameObject>& object) {
        auto* ruin = dynamic_cast<Ruin*>(object.get());
        // EXPECT is used because ASSERT returns without a value and would not compile in a
        // function that returns a reference.
        EXPECT_NE(ruin, nullptr);
        return *ruin;
    }

    // Declared last, but as a member with an initializer it is set before the constructor's body
    // writes the desc of this name.
    const std::wstring kRemains = L"remains.dsc";
};

TEST_F(RuinRecords, AFallingRuinReadsBackFallingWithTheSameRotationAndIndestructibleAgain) {
    const auto written = Fixture(true);
    const std::string xml = Xml(written);
    // The text is compared whole with the stored fixture, so a renamed tag, a changed order or a
    // new field fails here.
    EXPECT_EQ(xml, objtest::PinnedFixture("ruin", "ruin-falling.xml", xml));
    // Both forms of the record written now, and the game-object record of version 4 read.
    for (int form = 0; form < 3; ++form) {
        SCOPED_TRACE(form == 0 ? "xml" : form == 1 ? "binary" : "game object v4");
        common::counted_ptr<GameObject> object;
        if (form != 1) {
            object = FromXml(form == 0 ? xml : objtest::RuinFixture("ruin-falling-object-v4.xml"));
        } else {
            GameObject* read = nullptr;
            GameObject* source = written.get();
            objtest::ReadBinaryRecord(objtest::WriteBinaryRecord(source), read);
            object = common::counted_ptr<GameObject>(read);
        }
        Ruin& ruin = AsRuin(object);
        ASSERT_TRUE(ruin.IsFalling());
        // An exact comparison: the rotation is applied once per epoch, so digits lost in a record
        // would add up over the rest of the fall.
        EXPECT_TRUE(ruin.GetFallRotation()->Equals(*written->GetFallRotation()));
        EXPECT_EQ(ruin.TimeToLive, 12);
        EXPECT_EQ(ruin.ModelName, L"buildings/house_small.mdl");
        // Cleared after loading, so the flag found below was set by RestoreFromSaveState and not
        // by the reading.
        ruin.Flags &= ~GameObject::Indestructible;
        ruin.RestoreFromSaveState();
        EXPECT_NE(ruin.GetFlags() & GameObject::Indestructible, 0u);
        EXPECT_NE(ruin.GetFlags() & GameObject::Placed, 0u);
        EXPECT_TRUE(ruin.NextState().Transformation.Matrix.Equals(written->CurrentState().Transformation.Matrix));
        EXPECT_EQ(ruin.NextState().Epoch, 7);
        // Holds for the record of version 4 as well: the state in memory carries the present
        // version, not the one it was read with.
        EXPECT_EQ(ruin.GetSaveState()->Version, 5);
    }
}

TEST_F(RuinRecords, AStandingRuinWritesFallingFalseAndNoRotation) {
    const std::string xml = Xml(Fixture(false));
    EXPECT_EQ(xml, objtest::PinnedFixture("ruin", "ruin-standing.xml", xml));
    const auto older = FromXml(objtest::RuinFixture("ruin-standing-object-v4.xml"));
    // The older record has the same outcome as the new one: no rotation in the object and the 12
    // epochs kept.
    EXPECT_FALSE(AsRuin(older).IsFalling());
    EXPECT_EQ(AsRuin(older).TimeToLive, 12);
    // The flag is written even when it is false, because it tells the reader whether a rotation
    // follows. A standing ruin has none to write.
    EXPECT_NE(xml.find("<Falling>0</Falling>"), std::string::npos);
    EXPECT_EQ(xml.find("<Rotation"), std::string::npos);
    EXPECT_NE(xml.find("class_name=\"RuinSave\""), std::string::npos);
    EXPECT_NE(xml.find("<StandingSave "), std::string::npos);
    EXPECT_NE(xml.find("<StandingObjectState "), std::string::npos);
    const auto object = FromXml(xml);
    EXPECT_FALSE(AsRuin(object).IsFalling());
    EXPECT_EQ(AsRuin(object).TimeToLive, 12);
}

TEST_F(RuinRecords, TheBinaryFormIsPinnedToo) {
    const auto ruin = Fixture(true);
    GameObject* object = ruin.get();
    const std::string bytes = objtest::WriteBinaryRecord(object);
    // The binary form has no tags, so a field added or moved would shift everything behind it; the
    // comparison of all bytes catches that.
    EXPECT_EQ(bytes, objtest::PinnedFixture("ruin", "ruin-falling.dat", bytes));
    // The game-object record of version 4 in the binary form.
    common::counted_ptr<GameObject> older;
    {
        const objects::ReadObjects made;  // frees what a failed read made
        GameObject* read = nullptr;
        objtest::ReadBinaryRecord(objtest::RuinFixture("ruin-falling-object-v4.dat"), read);
        older = common::counted_ptr<GameObject>(read);
    }
    ASSERT_TRUE(AsRuin(older).IsFalling());
    EXPECT_TRUE(AsRuin(older).GetFallRotation()->Equals(*ruin->GetFallRotation()));
    EXPECT_EQ(AsRuin(older).TimeToLive, 12);
}

TEST_F(RuinRecords, AVersion0RuinLoadsWithoutTimeToLiveOrFall) {
    const auto object = FromXml(objtest::RuinFixture("ruin-v0.xml"));
    Ruin& ruin = AsRuin(object);
    EXPECT_EQ(ruin.ModelName, L"buildings/house_small.mdl");
    // The old record has no time to live, and it becomes 0, which means for ever. The 30 of the
    // desc is not put in its place.
    EXPECT_EQ(ruin.TimeToLive, 0);
    EXPECT_FALSE(ruin.IsFalling());
    EXPECT_EQ(ruin.Id, 3);
    // Its state of version 0 holds the game-object state itself.
    EXPECT_TRUE(ruin.CurrentState().Transformation.GetPosition() == vec3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(ruin.CurrentState().Epoch, 7);
}

TEST_F(RuinRecords, ARotationThatIsNotANumberIsRefusedAsALoadFailure) {
    // The fixture turns about x: cos 3 degrees stands twice in the rotation, and nowhere else.
    const auto ruin = Fixture(true);
    GameObject* object = ruin.get();
    std::string bytes = objtest::WriteBinaryRecord(object);
    // For a turn about x, m[1][1] and m[2][2] are both cos 3 degrees, about 0.9986, and its bytes
    // serve as the search pattern.
    const float cosine = ruin->GetFallRotation()->m[1][1];
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // rfind hits the later of the two places. Four bytes are replaced by four, so the rest of the
    // record keeps its offsets and only this one number is bad.
    bytes.replace(bytes.rfind(std::string(reinterpret_cast<const char*>(&cosine), sizeof cosine)), sizeof nan,
                  std::string(reinterpret_cast<const char*>(&nan), sizeof nan));
    GameObject* read = nullptr;
    try {
        const objects::ReadObjects made;  // frees what a failed read made
        objtest::ReadBinaryRecord(bytes, read);
        FAIL() << "read";
    } catch (const common::failure& e) {
        // The check for finite numbers must report through the game's own failure type and name
        // the field, so a broken save is refused as a load error.
        EXPECT_EQ(e.GetMessage(), L"The Rotation of the Ruin record is not finite");
    }
}

TEST_F(RuinRecords, ARotationRowOfFiveIsTheArchivesArraySizeError) {
    std::string xml = objtest::RuinFixture("ruin-falling.xml");
    const std::size_t rotation = xml.find("<Rotation");
    // The first count after the tag is the number of rows, the second the length of the first row.
    // The search starts one character past the first hit to reach that second one.
    const std::size_t count = xml.find("<count>4</count>", xml.find("<count>4</count>", rotation) + 1);
    // The 16 is the length of "<count>4</count>", so the text keeps its size and only the digit
    // changes.
    xml.replace(count, 16, "<count>5</count>");
    try {
        FromXml(xml);
        FAIL() << "read";
    } catch (const boost::archive::archive_exception& e) {
        // The archive raises this itself when a stored count is larger than the array it reads
        // into: 5 numbers do not fit a row of 4. It is not turned into common::failure.
        EXPECT_EQ(e.code, boost::archive::archive_exception::array_size_too_short);
    }
}

TEST_F(RuinLife, TheFactoryAndTheArchivesMakeTheGamesRuin) {
    managers::ObjectManager& manager = managers::ObjectManager::Instance();
    WriteRuin(L"remains.dsc", 0);
    const objects::GameObjectPtr made = manager.CreateObject(L"remains.dsc", managers::GetNullPlayer());
    EXPECT_NE(dynamic_cast<Ruin*>(made.get()), nullptr);
    EXPECT_EQ(made->GetLeafId(), 11);
    EXPECT_EQ(made->GetObjectTypeName(), L"Ruin");
    // A ruin cannot be cloned, so a caller of Clone has to expect null.
    EXPECT_EQ(made->Clone(), nullptr);
    EXPECT_NE(dynamic_cast<objects::RuinSaveState*>(made->CreateSaveState().get()), nullptr);
    EXPECT_EQ(managers::ClassConstantsById[objects::TypeRuin].Flags, GameObject::Hideable);
}

// What the epoch passes read of a ruin beyond its front: both states, asked for whole, fill five
// lines from the start of one, and the next state's epoch that Live stamps lies in the last of
// them with the time to live.
TEST_F(RuinLife, TheStatesFillFiveLinesAndTheTimeToLiveSharesTheLastWithTheNextEpoch) {
    const auto ruin = std::make_unique<Ruin>();
    const auto line = [&ruin](const void* at) {
        return (static_cast<const char*>(at) - reinterpret_cast<const char*>(ruin.get())) / 64;
    };
    const auto [states, bytes] = objects::epochpasses::AppliedStates(*ruin);
    EXPECT_EQ(states, &ruin->CurrentState());
    // The states must begin on a line boundary; if they began in the middle of one, the same bytes
    // would spread over a line more.
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(states) % 64, 0u);
    EXPECT_EQ(bytes, 2 * sizeof(objects::RuinState));
    // Five lines are 320 bytes, so one state may take at most 160. A field added to the state can
    // break this limit.
    EXPECT_LE(bytes, 5u * 64u);
    // The last byte of the range is at bytes - 1; the address at bytes already lies outside it and
    // could fall in the next line.
    EXPECT_EQ(line(&ruin->NextState().Epoch), line(static_cast<const char*>(states) + bytes - 1));
    // The time to live must stay directly behind the states; a member put between them could push
    // it into another line.
    EXPECT_EQ(line(&ruin->TimeToLive), line(&ruin->NextState().Epoch));
}

}  // namespace
