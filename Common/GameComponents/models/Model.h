#pragma once
// The shared, read-only shape of one kind of object: the skeleton, the frames that move with the
// bones, the meshes and the subsets that draw them, named frame groups, locators and damage
// zones, a bounding box and a path surface. One model exists per model file; everything that
// differs between two objects showing it lives in their ModelState, which the operations here
// take as an argument (ModelInstance forwards to them).

#include <cstdint>
#include <string>
#include <vector>

#include "BaseComponents/Counted.h"
#include "BaseComponents/VIBuffers/Mesh.h"
#include "BaseComponents/math/Box.h"
#include "GameComponents/models/Bone.h"
#include "GameComponents/models/DamageZone.h"
#include "GameComponents/models/Frame.h"
#include "GameComponents/models/FrameGroup.h"
#include "GameComponents/models/Locator.h"
#include "GameComponents/models/Mesh.h"
#include "GameComponents/models/Subset.h"

namespace managers {
class InstancingManager;
}

namespace models {

class ModelState;

class Model : public common::basic_counted {
public:
    // The bone and frame capacity of the effect instance that draws a subset.
    static constexpr std::int32_t kMaxPaletteBones = 36;
    static constexpr std::int32_t kMaxSubsetFrames = 80;

    // No skeleton, nothing to draw, a zero box, an empty position-only path surface.
    explicit Model(const std::wstring& name);
    // Deletes the bone tree.
    ~Model() override;
    Model(const Model&) = delete;
    Model& operator=(const Model&) = delete;

    // Sizes the state for this model and gives it the rest pose, the default frame states,
    // active damage zones and fresh effect instances; a state that already has as many bones
    // and frames keeps their states. Ends with no changed flag.
    void InitState(ModelState& state) const;
    // Fresh effect instances for every subset, bound to the state.
    void CreateEffects(ModelState& state) const;
    // Rebuilds every bone transform from the root when a Local changed.
    void UpdateBonesIfChanged(ModelState& state) const;

    // The first group of that name, ignoring case; -1 when none.
    std::int32_t FindFrameGroup(const std::wstring& name) const;
    // Throws common::failure "Incorrect GroupId(%i) for Model(%s)" for an index outside the
    // groups.
    const FrameGroup& GetFrameGroup(std::int32_t index) const;
    void SetFrameGroupVisible(ModelState& state, std::int32_t group, bool visible) const;
    void SetFrameGroupDamage(ModelState& state, std::int32_t group, float damage) const;
    // 0 when the group's frames are hidden (or it has none), 1 when visible, 2 when they differ.
    std::int32_t GetFrameGroupState(const ModelState& state, std::int32_t group) const;

    // Queues every subset with its effect instance.
    void RenderAll(ModelState& state) const;
    // The same, leaving out the subsets the instancing batcher draws.
    void RenderNotCached(ModelState& state) const;
    // Hands the changed object back to its own draw path.
    void ClearCachedFlags(ModelState& state) const;
    // Files every subset that can be drawn instanced with the batcher (one rigid bone that the
    // animation does not drive, fewer than 5 frames, instancing enabled) and marks it so.
    void RegisterInstances(managers::InstancingManager& batcher, ModelState& state) const;

    Bone* RootBone = nullptr;  // owned; null for a model without skeleton
    std::vector<Frame> Frames;
    std::vector<render::Mesh> Meshes;
    std::vector<Subset> Subsets;  // in drawing order
    std::vector<FrameGroup> Groups;
    std::vector<DamageZone> DamageZones;
    std::wstring ModelName;
    std::int32_t BoneCount = 0;
    math::box Box;  // model space
    std::vector<Locator> Locators;
    geometry::Mesh PathSurface;  // carried for the map's height queries

private:
    void Queue(ModelState& state, bool skipCached) const;
};

using ModelPtr = common::counted_ptr<Model>;

}  // namespace models
