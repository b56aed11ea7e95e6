// The tree: its share of direct hits and blasts, the effects blasts leave, its crown, its bounds
// and its placement on the ground.

#include <gtest/gtest.h>

#include <string>

#include "GameComponents/GameObjects/world/Tree.h"
#include "GameObjects/RecordArchive.h"
#include "GameObjects/world/SceneryFixture.h"

namespace {

using math::vec3;
using objects::GameObject;
using objects::Tree;

// Checks a tree's damage arithmetic and state changes by calling its methods directly and reading
// back health, flags, model frames and the objects the game map has pending. The fixture writes
// the effect descs and one tree desc on construction; a test that needs another desc rewrites it
// under this same name before making its tree. Damage enters as a direct hit or a blast, is scaled
// down and taken from health, and the health left decides whether the crown stays and so which
// effect a later blast adds.
const std::wstring kTree = L"tree.dsc";

class Trees : public scenerytest::SceneryWorld {
protected:
    Trees() {
        const objects::TreeDesc defaults;
        // The tree desc below keeps its default effect names, so descs must exist under those
        // names for the effects that blasts add.
        for (const std::wstring& effect : {defaults.WaveEffect, defaults.DestructionEffect, defaults.LeavesEffect}) {
            WriteEffect(effect);
        }
        WriteTree(L"trees/tree_small.mdl");
    }

    // Overwrites the one tree desc and then clears the registry's caches, so that the next tree is
    // made from the new text and not from a desc cached under the same name. Trees made earlier
    // are not the target: call this before MakeTree.
    void WriteTree(const std::wstring& model, float health = 100.0f) const {
        WriteDesc<objects::TreeDesc>(kTree, [&](objects::TreeDesc& desc) {
            desc.Name = L"tree";
            desc.ModelFile = model;
            desc.Health = health;
        });
        descs::DescRegistry::Instance().ClearCaches();
    }

    common::counted_ptr<Tree> MakeTree(const vec3& at = vec3(30.0f, 1.0f, 30.0f), const vec3& normal = math::AxisY) {
        return Make<Tree>(kTree, 1, managers::GetNullPlayer(), objects::Transformation(at, normal, 0.0f));
    }

    // Looks only at the first sub-frame of the crown's group. The desc must name a group (not -1)
    // and the group must not be empty, since front() on an empty container is undefined.
    static bool CrownShown(const Tree& tree) {
        const auto& frames = tree.Model.Model->GetFrameGroup(tree.GetDesc().CrownFrameGroup).SubFrames;
        return tree.Model.State.Frames[static_cast<std::size_t>(frames.front())].Visible;
    }

    // Centre in x, y, z and radius 5 in w. The centre is MakeTree's default position, so a default
    // tree stands in the middle of the blast.
    const math::vec4 sphere{30.0f, 1.0f, 30.0f, 5.0f};
};

TEST_F(Trees, DirectHitsOf200OrLessDoNothingAndStrongerOnesAThird) {
    const auto tree = MakeTree();
    tree->ReceiveDirectDamage(200.0f, 7.62f, 0, vec3(), 5.0f);
    EXPECT_FLOAT_EQ(tree->Health, 100.0f);
    // The limit itself is excluded: 200 took nothing, while 201 takes 201 / 3 = 67 and leaves 33
    // of 100.
    tree->ReceiveDirectDamage(201.0f, 7.62f, 0, vec3(), 5.0f);
    EXPECT_FLOAT_EQ(tree->Health, 33.0f);
}

TEST_F(Trees, EachBlastDoesAThirtyThirdOfItsDamageAnywhereAndLeavesOneEffect) {
    const auto tree = MakeTree();
    // 33 / 33 takes 1 health, so this blast and the next lead from 100 to 99 to 98, with no
    // falloff by distance.
    tree->ReceiveSplashDamage(33.0f, -1.0f, {}, sphere);
    EXPECT_NEAR(tree->Health, 99.0f, 1e-4f);
    // Out at the sphere's rim, with zones hit, the same.
    tree->ReceiveSplashDamage(33.0f, -1.0f, {models::ZoneHit{1, vec3(0.0f, 3.0f, 0.0f)}},
                              math::vec4(35.0f, 1.0f, 30.0f, 5.0f));
    EXPECT_NEAR(tree->Health, 98.0f, 1e-4f);
    const auto effects = Added<objects::Effect>();
    ASSERT_EQ(effects.size(), 2u);
    EXPECT_EQ(effects[0]->DescName, L"Effects/trees/tree.dsc");
    EXPECT_TRUE(effects[0]->CurrentState().Transformation.Matrix.Equals(tree->CurrentState().Transformation.Matrix));
    EXPECT_EQ(effects[0]->GetPlayerId(), 0);
}

TEST_F(Trees, TheCrownDropsBelowTheCrownLevelAndBlastsThenLeaveTheLeavesEffect) {
    const auto tree = MakeTree();
    ASSERT_GE(tree->GetDesc().CrownFrameGroup, 0);
    // Set by hand to start just above the level: 21.5 - 1 = 20.5 keeps the crown, and a further
    // 0.6 leaves 19.9, which truncates to 19 and drops it.
    tree->Health = 21.5f;
    tree->ReceiveDamage(1.0f);  // 20.5: truncated 20 is not below 20
    EXPECT_TRUE(tree->HasCrown());
    EXPECT_TRUE(CrownShown(*tree));
    tree->ReceiveDamage(0.6f);  // 19.9
    EXPECT_FALSE(tree->HasCrown());
    EXPECT_FALSE(CrownShown(*tree));
    EXPECT_NE(tree->GetFlags() & GameObject::ModelFramesChanged, 0u);
    tree->ReceiveSplashDamage(33.0f, -1.0f, {}, sphere);
    ASSERT_EQ(Added<objects::Effect>().size(), 1u);
    EXPECT_EQ(Added<objects::Effect>()[0]->DescName, L"Effects/trees/green_tree_splash.dsc");
    // Reinitialising marks the crown present again; the model keeps it hidden.
    tree->ReinitializeFromDesc();
    EXPECT_TRUE(tree->HasCrown());
}

TEST_F(Trees, ATreeWithoutACrownGroupStillTurnsToItsLeaves) {
    WriteTree(L"");
    const auto tree = MakeTree();
    EXPECT_EQ(tree->GetDesc().CrownFrameGroup, -1);
    // Leaves 15 of 100, below the crown level. The crown's state changes although there is no
    // frame group to hide.
    tree->ReceiveDamage(85.0f);
    EXPECT_FALSE(tree->HasCrown());
    tree->ReceiveSplashDamage(33.0f, -1.0f, {}, sphere);
    EXPECT_EQ(Added<objects::Effect>().at(0)->DescName, L"Effects/trees/green_tree_splash.dsc");
}

TEST_F(Trees, ATreeWithNoHealthDiesWithItsRuinAndADeadTreeTakesNothingAndLeavesNothing) {
    const auto tree = MakeTree();
    // A third of 400 is about 133, more than the full 100. The second hit shows that health rests
    // at exactly 0 and is not driven negative.
    tree->ReceiveDirectDamage(400.0f, 7.62f, 0, vec3(), 5.0f);
    tree->ReceiveDirectDamage(400.0f, 7.62f, 0, vec3(), 5.0f);
    EXPECT_FLOAT_EQ(tree->Health, 0.0f);
    EXPECT_NE(tree->GetFlags() & GameObject::Dead, 0u);
    // Empties the list of what the death itself added, so that the checks below see only what
    // later damage adds.
    gameMap.PendingAdds.clear();
    tree->ReceiveSplashDamage(33.0f, -1.0f, {}, sphere);
    tree->ReceiveDirectDamage(400.0f, 7.62f, 0, vec3(), 5.0f);
    EXPECT_TRUE(gameMap.PendingAdds.empty());
    // Dying counts as dead.
    const auto dying = MakeTree();
    // Only the flag is set and health stays full, so the unchanged 100 shows that the flag alone
    // turns damage away.
    dying->Flags |= GameObject::Dying;
    dying->ReceiveSplashDamage(33.0f, -1.0f, {}, sphere);
    EXPECT_TRUE(gameMap.PendingAdds.empty());
    EXPECT_FLOAT_EQ(dying->Health, 100.0f);
}

TEST_F(Trees, AnEmptyEffectNameLeavesNothingButTheBlastStillHurts) {
    WriteDesc<objects::TreeDesc>(kTree, [](objects::TreeDesc& desc) {
        desc.Health = 100.0f;
        desc.DestructionEffect.clear();
    });
    descs::DescRegistry::Instance().ClearCaches();
    const auto tree = MakeTree();
    // 66 / 33 takes 2 health: the damage does not depend on there being an effect to add.
    tree->ReceiveSplashDamage(66.0f, -1.0f, {}, sphere);
    EXPECT_TRUE(gameMap.PendingAdds.empty());
    EXPECT_NEAR(tree->Health, 98.0f, 1e-4f);
}

TEST_F(Trees, UnitsMeetTheTreeAtItsFirstDamageZone) {
    const auto tree = MakeTree(vec3(30.0f, 1.0f, 30.0f));
    const math::box bounds = tree->GetWorldBounds();
    // The trunk's zone of the shipped model: 0.2 x 1 x 0.2 half extents, 1 m up.
    EXPECT_NEAR(bounds.Origin.x, 30.0f, 1e-5f);
    // The tree stands at y = 1 and the zone's centre is 1 above that, which gives 2.
    EXPECT_NEAR(bounds.Origin.y, 2.0f, 1e-5f);
    EXPECT_NEAR(bounds.Size.x, 0.2f, 1e-5f);
    EXPECT_NEAR(bounds.Size.y, 1.0f, 1e-5f);
    WriteTree(L"");
    const auto bare = MakeTree();
    // The qualified call bypasses Tree's own version and gives the plain game object's bounds,
    // which a tree without a model is expected to fall back on.
    const math::box base = bare->GameObject::GetWorldBounds();
    EXPECT_TRUE(bare->GetWorldBounds().Origin == base.Origin);
}

TEST_F(Trees, ATreeIsSetUprightOnTheGroundAndADyingOneOnlyDropsItsPendingPlacement) {
    // A leaning normal makes the later comparison with AxisY meaningful; an upright start would
    // pass without any correction.
    const vec3 tilted = math::Normalize(vec3(0.0f, 1.0f, 0.4f));
    const auto tree = MakeTree(vec3(30.0f, 4.0f, 30.0f), tilted);
    float ground = 0.0f;
    gameMap.GetGroundHeight(vec3(30.0f, 0.0f, 30.0f), ground);
    tree->Flags = (tree->Flags | GameObject::PlacementPending) & ~GameObject::Placed;
    const objects::Transformation before = tree->NextState().Transformation;
    tree->Flags |= GameObject::Dying;
    tree->FixPlacement();
    EXPECT_EQ(tree->GetFlags() & (GameObject::PlacementPending | GameObject::NextStateChanged), 0u);
    EXPECT_TRUE(tree->NextState().Transformation.Matrix.Equals(before.Matrix));
    // The pass over the dying tree used up the pending flag, so it has to be set again before
    // placement can run for the living one.
    tree->Flags = (tree->Flags | GameObject::PlacementPending) & ~GameObject::Dying;
    tree->FixPlacement();
    const objects::Transformation& next = tree->NextState().Transformation;
    EXPECT_FLOAT_EQ(next.GetPosition().y, ground);
    EXPECT_TRUE(next.Normal == math::AxisY);
    // Passes when either flag is set, whereas the check after the first pass needs both of its
    // flags clear.
    EXPECT_NE(tree->GetFlags() & (GameObject::PlacementChanged | GameObject::NextStateChanged), 0u);
}

TEST_F(Trees, TheFactoryAndTheArchivesMakeTheGamesTree) {
    const objects::GameObjectPtr made = managers::ObjectManager::Instance().CreateObject(kTree, managers::GetNullPlayer());
    ASSERT_NE(dynamic_cast<Tree*>(made.get()), nullptr);
    EXPECT_EQ(made->GetKind(), GameObject::KindTree);
    made->Flags |= GameObject::Placed;
    made->StoreSaveState();
    // Written through a base class pointer, so the record has to carry the concrete class for
    // reading to make a Tree again.
    GameObject* object = made.get();
    const std::string xml = objtest::WriteXmlRecord("Object", object);
    EXPECT_NE(xml.find("class_name=\"TreeSave\""), std::string::npos);
    EXPECT_NE(xml.find("<StandingObjectState "), std::string::npos);
    GameObject* read = nullptr;
    objtest::ReadXmlRecord(xml, "Object", read);
    // Reading allocated the object behind the raw pointer; the counted pointer takes it over here
    // and releases it at the end of the test.
    const common::counted_ptr<GameObject> back(read);
    back->RestoreFromSaveState();
    EXPECT_TRUE(dynamic_cast<Tree&>(*back).HasCrown());
}

}  // namespace
