// The obstacle: the generic object on the special layer, whose save record holds its layer
// under "SprecialSave".

#include <gtest/gtest.h>

#include <string>

#include "GameComponents/GameObjects/world/Obstacle.h"
#include "GameObjects/RecordArchive.h"
#include "GameObjects/world/SceneryFixture.h"

namespace {

using math::vec3;
using objects::GameObject;
using objects::Obstacle;

// Makes obstacles through the object manager, so the desc decides the class, and checks them
// through the base pointer it returns. The constructor writes the one desc that both tests build
// from. One test tries placement and damage on a fresh obstacle; the other stores its state, sends
// it through both archive forms and restores it.
class Obstacles : public scenerytest::SceneryWorld {
protected:
    Obstacles() {
        WriteDesc<objects::ObstacleDesc>(L"hedgehog.dsc", [](objects::ObstacleDesc& desc) {
            desc.Name = L"hedgehog";
            desc.Health = 300.0f;
        });
    }
};

TEST_F(Obstacles, AnObstacleIsPlacedAsBuiltAndTakesNoDamageOfItsOwn) {
    const objects::GameObjectPtr made = managers::ObjectManager::Instance().CreateObject(
        L"hedgehog.dsc", managers::GetNullPlayer(), objects::Transformation(vec3(5.0f, 9.0f, 5.0f), math::AxisY, 0.0f));
    ASSERT_NE(dynamic_cast<Obstacle*>(made.get()), nullptr);
    EXPECT_EQ(made->GetKind(), GameObject::KindSpecial);
    EXPECT_EQ(made->GetFlags2(), 4u);
    EXPECT_NE(made->GetFlags() & GameObject::Placed, 0u);
    // Creation has already set Placed, so even a pending placement leaves the obstacle at height 9
    // instead of moving it to the ground.
    made->Flags |= GameObject::PlacementPending;
    made->FixPlacement();
    EXPECT_FLOAT_EQ(made->NextState().Transformation.GetPosition().y, 9.0f);
    made->ReceiveDamage(100.0f);
    // The splash is centred on the obstacle's own position, so distance cannot be what spares it.
    made->ReceiveSplashDamage(100.0f, -1.0f, {}, math::vec4(5.0f, 9.0f, 5.0f, 3.0f));
    EXPECT_FLOAT_EQ(made->Health, 300.0f);
}

TEST_F(Obstacles, TheSaveRecordIsWrittenAndReadUnderSprecialSave) {
    const objects::GameObjectPtr made = managers::ObjectManager::Instance().CreateObject(
        L"hedgehog.dsc", managers::GetNullPlayer(), objects::Transformation(vec3(5.0f, 1.0f, 6.0f), math::AxisY, 0.5f));
    // 120 differs from the 300 of the desc, so the health checked after the restore can only come
    // from the record.
    made->Health = 120.0f;
    made->StoreSaveState();
    GameObject* object = made.get();
    const std::string xml = objtest::WriteXmlRecord("Object", object);
    EXPECT_NE(xml.find("class_name=\"Obstacle\""), std::string::npos);
    EXPECT_NE(xml.find("class_name=\"ObstacleSave\""), std::string::npos);
    EXPECT_NE(xml.find("<SprecialSave "), std::string::npos);
    // The misspelt tag is part of the save format: correcting it would break the reading of
    // records already written.
    EXPECT_EQ(xml.find("<SpecialSave "), std::string::npos);
    for (int form = 0; form < 2; ++form) {
        SCOPED_TRACE(form);
        GameObject* read = nullptr;
        if (form == 0) {
            objtest::ReadXmlRecord(xml, "Object", read);
        } else {
            // The binary form is written from the same object without storing its state again, so
            // both forms carry the same save state.
            objtest::ReadBinaryRecord(objtest::WriteBinaryRecord(object), read);
        }
        const common::counted_ptr<GameObject> back(read);
        ASSERT_NE(dynamic_cast<Obstacle*>(back.get()), nullptr);
        back->RestoreFromSaveState();
        EXPECT_FLOAT_EQ(back->Health, 120.0f);
        EXPECT_TRUE(back->NextState().Transformation.Matrix.Equals(made->CurrentState().Transformation.Matrix));
    }
}

}  // namespace
