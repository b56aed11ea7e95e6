/*
 * Supplies the shared buffer description and colouring effect for selection meshes, and lets go of
 * both effect and meshes on Release. CreateEffect can be called again afterwards, since it
 * replaces the held effect.
 */
#include "GameComponents/managers/SelectionManager.h"

#include "BaseComponents/Singleton.h"

namespace managers {

SelectionManager& SelectionManager::Instance() {
    return common::Singleton<SelectionManager>::Instance();
}

SelectionManager::SelectionManager() = default;

SelectionManager::~SelectionManager() = default;

render::MeshDesc SelectionManager::GetMeshDesc() {
    render::MeshDesc desc;
    desc.FVF = 2;
    // At 12 bytes each, 5000 vertices take 60000 bytes, and 15000 indices describe up to 5000
    // triangles.
    desc.Stride = 12;
    desc.VertexCount = 5000;
    desc.IndexCount = 15000;
    desc.PrimitiveType = 4;
    desc.Kind = render::MeshDynamic;
    return desc;
}

void SelectionManager::CreateEffect() {
    Effect = std::make_unique<render::ColoringEffectInstance>(math::color4(0.0f, 1.0f, 0.0f, 1.0f),
                                                              math::mat4x4(), 3, false, true, true);
}

void SelectionManager::Release() {
    Effect.reset();
    // Entries are emptied in place, so their indices in the vector stay valid.
    for (Entry& entry : Meshes) {
        if (entry.Active) {
            entry.Active = false;
            entry.Target = nullptr;
        }
        // The last reference takes the mesh's device buffers with it.
        entry.Mesh.reset();
    }
}

}  // namespace managers
