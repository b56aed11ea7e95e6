// The selection marks' drawing resources: the mesh description and the effect's life.

#include <gtest/gtest.h>

#include <filesystem>

#include "BaseComponents/poly/Mounts.h"
#include "Engine/ConsoleRenderer.h"
#include "GameComponents/managers/SelectionManager.h"

namespace {

// Takes the selection manager through its mesh description, the creation of its effect and the
// release of effect and meshes, using a console renderer. The global renderer pointer refers to a
// local object, so it is set before the manager is made and cleared before that object goes.
TEST(SelectionManager, DescribesItsMeshesAndReleasesAllButTheEntries) {
    poly::CreateVFS();
    poly::MountStandardFolders(std::filesystem::path(VHT_SOURCE_DIR).wstring() + L"/");
    render::ConsoleRenderer renderer;
    render::g_renderer = &renderer;
    {
        // The inner block ends the manager's life while the renderer is still in place.
        managers::SelectionManager selection;
        const render::MeshDesc desc = selection.GetMeshDesc();
        EXPECT_EQ(desc.FVF, 2u);
        EXPECT_EQ(desc.Stride, 12);
        EXPECT_EQ(desc.VertexCount, 5000);
        EXPECT_EQ(desc.IndexCount, 15000);
        EXPECT_EQ(desc.PrimitiveType, 4);
        EXPECT_EQ(desc.Kind, 1);

        EXPECT_EQ(selection.Effect, nullptr);
        selection.CreateEffect();
        ASSERT_NE(selection.Effect, nullptr);
        EXPECT_EQ(selection.Effect->Color, math::color4(0.0f, 1.0f, 0.0f, 1.0f));
        EXPECT_EQ(selection.Effect->Params, render::DrawStateParams(3, false, true, true));

        const int target = 0;
        // One entry is active with a target and the other idle, so Release is tried on both
        // states.
        for (const bool active : {true, false}) {
            selection.Meshes.push_back({renderer.CreateRenderMesh(&selection), active, active ? &target : nullptr});
        }
        // This second reference keeps the mesh alive: Release empties the entry, but the mesh
        // still knows its owner.
        const render::RenderMeshPtr held = selection.Meshes[0].Mesh;
        selection.Release();
        EXPECT_EQ(selection.Effect, nullptr);
        ASSERT_EQ(selection.Meshes.size(), 2u);
        for (const managers::SelectionManager::Entry& entry : selection.Meshes) {
            EXPECT_FALSE(entry.Active);
            EXPECT_EQ(entry.Target, nullptr);
            EXPECT_FALSE(entry.Mesh);
        }
        EXPECT_EQ(held->GetOwner(), &selection);
    }
    render::g_renderer = nullptr;
}

}  // namespace
