// The mine: which units set it off, the detonation it leaves and its death, its desc check at
// creation and restore, its placement and its records.

#include <gtest/gtest.h>

#include <string>

#include "BaseComponents/Exception.h"
#include "GameComponents/GameObjects/world/Mine.h"
#include "GameObjects/RecordArchive.h"
#include "GameObjects/world/SceneryFixture.h"
#include "support/TestUnits.h"

namespace {

using math::vec3;
using objects::GameObject;
using objects::Mine;

// Sets mines off by calling OnCollision with stub units and reads the outcome from the mine's Dead
// flag and from the objects handed to the map. A test writes its desc with WriteMine first,
// because MakeMine builds the mine from that name and throws if the desc has no detonation. The
// restore test writes the same desc name again and clears the registry's caches, so that the mine
// read back meets the changed desc.
class Mines : public scenerytest::SceneryWorld {
protected:
    // The type is a plain number, so a test can also write a value such as 7, beyond the 0 and 1
    // of the other descs. The detonation can be the desc of another class, or empty.
    void WriteMine(const std::wstring& name, std::int32_t type, const std::wstring& detonation = blasttest::kBlastDesc) const {
        WriteDesc<objects::MineDesc>(name, [&](objects::MineDesc& desc) {
            desc.Name = L"mine";
            // A desc without a model keeps no ruins.
            desc.ModelFile = L"objects/mine.mdl";
            desc.Health = 10.0f;
            desc.DetonationDescName = detonation;
            desc.Type = type;
            desc.RuinDescs = {objtest::kRuinDesc};
        });
    }

    // The turn of 0.7 about the vertical matters: a blast that took over the mine's position but
    // not its rotation would fail the matrix comparison.
    common::counted_ptr<Mine> MakeMine(const std::wstring& name, const vec3& at = vec3(40.0f, 1.0f, 40.0f)) {
        return Make<Mine>(name, 1, managers::GetNullPlayer(), objects::Transformation(at, math::AxisY, 0.7f));
    }
};

TEST_F(Mines, AnAntiTankMineIgnoresSoldiersAndGoesOffUnderAnyOtherUnit) {
    WriteMine(L"at.dsc", 0);
    WriteMine(L"ap.dsc", 1);
    WriteMine(L"odd.dsc", 7);
    testunits::Soldier soldier;
    testunits::Tank tank;
    // Type 0 is the one that spares the soldier. The row with type 7 pins that a type other than 0
    // counts as personal and fires under a soldier, just as type 1 does.
    const struct {
        const wchar_t* desc;
        GameObject* unit;
        bool fires;
    } cases[] = {
        {L"at.dsc", &soldier, false}, {L"at.dsc", &tank, true},  {L"ap.dsc", &soldier, true},
        {L"ap.dsc", &tank, true},     {L"odd.dsc", &soldier, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::string(c.desc, c.desc + wcslen(c.desc)) << " " << c.unit->Flags);
        // Each row counts the detonations anew; without this, the blast of an earlier row would
        // spoil the expected 0 or 1.
        gameMap.PendingAdds.clear();
        const auto mine = MakeMine(c.desc);
        EXPECT_EQ(mine->IsPersonal(), std::wstring(c.desc) != L"at.dsc");
        mine->OnCollision(*c.unit);
        EXPECT_EQ((mine->GetFlags() & GameObject::Dead) != 0, c.fires);
        EXPECT_EQ(Added<objects::Detonation>().size(), c.fires ? 1u : 0u);
    }
}

TEST_F(Mines, TheDetonationStartsAtTheMineAndTheMineLeavesItsRuinInTheSameEpoch) {
    WriteMine(L"at.dsc", 0);
    const auto mine = MakeMine(L"at.dsc");
    testunits::Tank tank;
    mine->OnCollision(tank);
    const auto blasts = Added<objects::Detonation>();
    ASSERT_EQ(blasts.size(), 1u);
    const objects::Detonation& blast = *blasts[0];
    // The whole matrix is compared, so the blast has the mine's turn as well as its place.
    EXPECT_TRUE(blast.CurrentState().Transformation.Matrix.Equals(mine->CurrentState().Transformation.Matrix));
    EXPECT_EQ(blast.TerrainType, gameMap.GetTerrainType(mine->CurrentState().Transformation.GetPosition()));
    EXPECT_FLOAT_EQ(blast.Caliber, -1.0f);
    EXPECT_TRUE(blast.Particles);
    EXPECT_EQ(blast.DescName, blasttest::kBlastDesc);
    // Blast and ruin both come out of the one OnCollision call, with no epoch stepped in between.
    EXPECT_EQ(Added<objects::Ruin>().size(), 1u);
    EXPECT_NE(mine->GetFlags() & GameObject::Dead, 0u);
    // A dead mine goes off no more.
    mine->OnCollision(tank);
    // The pending adds were not cleared after the first hit, so the count would be 2 if the dead
    // mine had fired again.
    EXPECT_EQ(Added<objects::Detonation>().size(), 1u);
}

TEST_F(Mines, ADetonationOfAnotherClassIsAddedUnstartedAndTheMineDiesAllTheSame) {
    WriteMine(L"smoke.dsc", 1, objtest::kEffectDesc);
    const auto mine = MakeMine(L"smoke.dsc");
    testunits::Soldier soldier;
    mine->OnCollision(soldier);
    // An effect desc stands where a detonation is expected. The object is still added, and the
    // mine's death does not depend on its class.
    EXPECT_EQ(Added<objects::Effect>().size(), 1u);
    EXPECT_NE(mine->GetFlags() & GameObject::Dead, 0u);
}

TEST_F(Mines, AMineWithoutDetonationIsNotBuiltNorRestored) {
    WriteMine(L"empty.dsc", 0, L"");
    try {
        MakeMine(L"empty.dsc");
        // FAIL returns from the test at once, so the restore part below runs only after the
        // constructor has thrown.
        FAIL() << "built";
    } catch (const common::failure& e) {
        EXPECT_NE(e.GetMessage().find(L"Empty DetonationDesc"), std::wstring::npos);
    }
    // A saved mine whose desc lost its detonation fails when restored.
    WriteMine(L"kept.dsc", 0);
    const auto mine = MakeMine(L"kept.dsc");
    mine->Flags |= GameObject::Placed;
    // The record is written from the stored save state, so this has to come before WriteXmlRecord.
    mine->StoreSaveState();
    GameObject* object = mine.get();
    const std::string xml = objtest::WriteXmlRecord("Object", object);
    EXPECT_NE(xml.find("class_name=\"MineSave\""), std::string::npos);
    EXPECT_NE(xml.find("<SpecialSave "), std::string::npos);
    // The mine's record uses the regular spelling, unlike the obstacle's, and the two must not be
    // mixed up or saved records stop loading.
    EXPECT_EQ(xml.find("SprecialSave"), std::string::npos);
    EXPECT_NE(xml.find("<SpecialObjectState "), std::string::npos);
    GameObject* read = nullptr;
    objtest::ReadXmlRecord(xml, "Object", read);
    const common::counted_ptr<GameObject> back(read);
    ASSERT_NE(dynamic_cast<Mine*>(back.get()), nullptr);
    WriteMine(L"kept.dsc", 1);
    // The type went from 0 to 1 on disk. Without clearing the caches the restore could still meet
    // the old desc, and IsPersonal would stay false.
    descs::DescRegistry::Instance().ClearCaches();
    back->RestoreFromSaveState();
    // The type comes from the desc read again.
    EXPECT_TRUE(dynamic_cast<Mine&>(*back).IsPersonal());
    // The restore fills the next state, hence the comparison of the next state here with the
    // current state there.
    EXPECT_TRUE(back->NextState().Transformation.Matrix.Equals(mine->CurrentState().Transformation.Matrix));
    WriteMine(L"kept.dsc", 0, L"");
    descs::DescRegistry::Instance().ClearCaches();
    EXPECT_THROW(back->RestoreFromSaveState(), common::failure);
}

TEST_F(Mines, AMineLiesUprightOnTheGround) {
    WriteMine(L"at.dsc", 0);
    const auto mine = Make<Mine>(L"at.dsc", 1, managers::GetNullPlayer(),
                                 objects::Transformation(vec3(40.0f, 3.0f, 40.0f), math::Normalize(vec3(1, 1, 0)), 0.0f));
    EXPECT_EQ(mine->GetKind(), GameObject::KindSpecial);
    EXPECT_EQ(mine->GetFlags2(), 5u);
    float ground = 0.0f;
    gameMap.GetGroundHeight(vec3(40.0f, 0.0f, 40.0f), ground);
    // FixPlacement moves the mine only while its placement is pending and it is not yet placed, so
    // both flags are set by hand. The mine starts tilted 45 degrees towards +x and must end
    // upright.
    mine->Flags = (mine->Flags | GameObject::PlacementPending) & ~GameObject::Placed;
    mine->FixPlacement();
    EXPECT_FLOAT_EQ(mine->NextState().Transformation.GetPosition().y, ground);
    EXPECT_TRUE(mine->NextState().Transformation.Normal == math::AxisY);
    // A placed mine keeps where it was put.
    mine->Flags |= GameObject::PlacementPending | GameObject::Placed;
    // The height is put back to 3, so that a second drop to the ground would show in y. The
    // pending flag still has to go.
    mine->NextState().Transformation.SetPosition(vec3(40.0f, 3.0f, 40.0f));
    mine->FixPlacement();
    EXPECT_FLOAT_EQ(mine->NextState().Transformation.GetPosition().y, 3.0f);
    EXPECT_EQ(mine->GetFlags() & GameObject::PlacementPending, 0u);
}

}  // namespace
