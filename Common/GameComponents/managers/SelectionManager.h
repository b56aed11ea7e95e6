#pragma once
// The drawing resources that mark selected objects: the colouring effect in solid green and the
// list of selection meshes, whose description it answers for them all. The application makes
// the effect once a renderer exists and releases everything before the renderer goes. Which
// objects are selected is the map's business. Main thread only.

#include <cstdint>
#include <memory>
#include <vector>

#include "Engine/ColoringEffect.h"
#include "Engine/RenderMesh.h"

namespace managers {

class SelectionManager : public render::MeshOwnerProxy {
public:
    struct Entry {
        render::RenderMeshPtr Mesh;
        bool Active = false;
        // What the mesh marks; cleared with Active.
        const void* Target = nullptr;
    };

    // Process-wide instance, created on first use; "Dead Reference Detected" after exit.
    static SelectionManager& Instance();

    SelectionManager();
    ~SelectionManager();
    SelectionManager(const SelectionManager&) = delete;
    SelectionManager& operator=(const SelectionManager&) = delete;

    // Every selection mesh: positions only, 12 bytes each, up to 5000 vertices and 15000
    // indices, triangle lists, rewritten often.
    render::MeshDesc GetMeshDesc() override;
    // The meshes are filled by their users.
    void Upload() override {}

    // Opaque green, identity, drawing state (3, off, on, on); needs the current renderer.
    void CreateEffect();
    // The effect deleted; every active entry made inactive; every mesh let go. The entries stay.
    void Release();

    std::vector<Entry> Meshes;
    std::unique_ptr<render::ColoringEffectInstance> Effect;
};

}  // namespace managers
