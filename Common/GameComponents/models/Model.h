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
#include "BaseComponents/math/Ray.h"
#include "BaseComponents/math/Segment.h"
#include "BaseComponents/math/Vector.h"
#include "GameComponents/models/Animation.h"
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

// A damage zone that a blast sphere meets, with the zone box's point nearest the centre.
struct ZoneHit {
    std::int32_t Zone = -1;
    math::vec3 Point;
};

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
    // Hands the frame states to the effect instances when one changed.
    void UpdateFramesIfChanged(ModelState& state) const;

    // One animation step at the current game time: the current set poses its bones, changed
    // bones get their transforms rebuilt (the flag stays) and changed frame states go to the
    // effect instances. Returns the set's time used.
    float Update(ModelState& state) const;
    // Set `index` running as if it had started at `startTime` (restoring a saved state); any
    // other index ends the current set. The bones stay as they are, as a set made current
    // leaves them: the next update poses them, so that a restored model is posed as the one
    // that was saved was.
    void StartAnimationAt(ModelState& state, std::int32_t index, float startTime) const;
    // The bones at the last keys of set `index`, no set running afterwards.
    void SetPoseFromSet(ModelState& state, std::int32_t index) const;

    // Look-ups by name ignore case and give -1 when nothing matches.
    std::int32_t FindLocator(const std::wstring& name) const;
    std::int32_t FindDamageZone(const std::wstring& name) const;
    std::int32_t FindAnimationSet(const std::wstring& name) const;
    // Appends the index of every locator whose name starts with `prefix` (case aside).
    void CollectLocators(const std::wstring& prefix, std::vector<std::int32_t>& indices) const;

    // The locator's placement, position and x axis in model space, moved by its parent bone
    // when it has one. The index is not checked.
    void GetLocatorTransform(math::mat4x4& out, std::int32_t index, const ModelState& state) const;
    void GetLocatorPosition(math::vec3& out, std::int32_t index, const ModelState& state) const;
    void GetLocatorAxis(math::vec3& out, std::int32_t index, const ModelState& state) const;

    // Hit tests in model space. Frames are tested in their bone's space, hidden frames and
    // inactive zones never.
    // The first frame the ray hits, in model order; -1 when none.
    std::int32_t FindFrameHitByRay(const ModelState& state, const math::ray& ray) const;
    // The active zone whose entry point lies nearest the ray's origin, and that point; -1 and
    // the point untouched when none.
    std::int32_t IntersectDamageZones(math::vec3& point, const ModelState& state, const math::ray& ray) const;
    // The nearest point where the ray enters a frame; false and the point untouched when none.
    bool IntersectFrames(math::vec3& point, const ModelState& state, const math::ray& ray) const;
    // `hits` := every active zone the sphere (centre, radius in w) meets, in zone order.
    void FindDamageZonesInSphere(std::vector<ZoneHit>& hits, const ModelState& state, const math::vec4& sphere) const;

    // Preparation of freshly read models of old versions.
    // A frame without a name takes the name of the first group that lists it.
    void FillFrameNamesFromGroups();
    // A locator of type 0 for the bone and every bone below it, in pre-order.
    void AddBoneLocators(const Bone& bone);
    // Box := the union of the boxes of the frames visible by default, each placed by its bone
    // at rest; all zero when no frame is visible.
    void ComputeBox();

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
    void RenderAll(ModelState& state) const { Queue(state, false); }
    // The same, leaving out the subsets the instancing batcher draws.
    void RenderNotCached(ModelState& state) const { Queue(state, true); }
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
    models::Animation Animation;
    std::wstring ModelName;
    std::int32_t BoneCount = 0;
    math::box Box;  // model space
    std::vector<Locator> Locators;
    geometry::Mesh PathSurface;  // carried for the map's height queries

private:
    void Queue(ModelState& state, bool skipCached) const;
    // Whether every point of the model at the state's World lies where the fog is clear
    // (WarFogHelper::IsInSight).
    bool StandsInSight(const ModelState& state) const;
    // Every bone transform from the root when a Local changed; the flag stays.
    void RebuildChangedBones(ModelState& state) const;
    // Sizes the bones and frames of the state for this model and gives them the rest pose and
    // the default frame states.
    void SetRestState(ModelState& state) const;
};

using ModelPtr = common::counted_ptr<Model>;

}  // namespace models
