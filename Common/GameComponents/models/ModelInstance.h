#pragma once
// What every drawn object holds of its model: a reference to the shared model and its own
// model state. The operations forward to the model with the state; all but SetModel need a
// model. An instance never moves or copies (its state's effect instances point into it): Assign
// copies another instance's model and state.

#include <cstdint>
#include <string>
#include <vector>

#include "BaseComponents/math/Box.h"
#include "BaseComponents/math/Ray.h"
#include "BaseComponents/math/Segment.h"
#include "BaseComponents/math/Vector.h"
#include "GameComponents/models/Model.h"
#include "GameComponents/models/ModelState.h"

namespace managers {
class InstancingManager;
}

namespace models {

class ModelInstance {
public:
    ModelInstance();
    // The state's effect instances go before the model's reference.
    ~ModelInstance();
    ModelInstance(const ModelInstance&) = delete;
    ModelInstance& operator=(const ModelInstance&) = delete;

    // A model prepares the state (a state of as many bones and frames keeps their states) and
    // makes the animation set current; a null model leaves the state as it is.
    void SetModel(ModelPtr model, std::int32_t animationSet);
    // The other's model, and its state when it has one.
    void Assign(const ModelInstance& other);

    // What a frame draws brought up to date: the bones' transforms rebuilt when some Local
    // changed since the last rebuild, the frames' visibility and damage handed to the effect
    // instances when a frame state changed (a group shown, hidden or damaged, states restored).
    void UpdateIfChanged() {
        if ((State.ChangedFlags & ModelState::BonesChanged) != 0) {
            Model->UpdateBonesIfChanged(State);
        }
        if ((State.ChangedFlags & ModelState::FramesChanged) != 0) {
            Model->UpdateFramesIfChanged(State);
        }
    }
    // Aiming overrides of one bone's Local; an id outside the bones does nothing.
    // Local := rotation x Local.
    void RotateBone(std::int32_t bone, const math::vec3& axis, float angle);
    // Local := the rotation, keeping Local's translation.
    void SetBoneRotation(std::int32_t bone, const math::vec3& axis, float angle);
    // Local's translation := position.
    void SetBoneTranslation(std::int32_t bone, const math::vec3& position);

    std::int32_t FindFrameGroup(const std::wstring& name) const;
    // The group setters throw as Model::GetFrameGroup before they change anything, and end with
    // the object drawn by its own path again.
    void SetFrameGroupVisible(std::int32_t group, bool visible);
    void SwapFrameGroups(std::int32_t hide, std::int32_t show);
    void SetFrameGroupDamage(std::int32_t group, float damage);
    bool IsFrameGroupVisible(std::int32_t group) const;
    // The damage of the group's first frame; 0 for a group without frames.
    float GetFrameGroupDamage(std::int32_t group) const;

    // An index outside the zones is ignored.
    void SetDamageZoneState(std::int32_t index, std::uint8_t state);
    const Frame& GetFrame(std::int32_t index) const;
    // Restore saved frame or zone states: the vectors change places with the state's. A vector
    // of another length than the state's is left alone, as the effect instances and the zone
    // drawing index the state's by the model.
    void SwapFrameStates(std::vector<ModelFrameState>& states);
    void SwapDamageZoneStates(std::vector<std::uint8_t>& states);

    // Animation. SetAnimationSet makes a set current (nothing when it already is); Update is one
    // step at the current game time and returns the set's time used.
    void SetAnimationSet(std::int32_t index);
    // The start of the running animation as an update at time t leaves it: for a looping set
    // that has run past its length, the start of the loop it is in.
    float GetAnimationStartAt(float t) const;
    // The set's duration; 0 for an index outside the sets.
    float GetAnimationSetLength(std::int32_t index) const;
    float Update();
    // What the owners keep in their save states, and how they put it back.
    void GetAnimationState(std::int32_t& set, float& startTime) const;
    void RestoreAnimation(std::int32_t set, float startTime);
    void SetPoseFromSet(std::int32_t index);

    // Model space queries; the index-taking ones trust an index checked with the IsValid tests.
    const math::box& GetBoundingBox() const;
    const geometry::Mesh& GetPathSurface() const;
    std::int32_t FindLocator(const std::wstring& name) const;
    bool IsValidLocator(std::int32_t index) const;
    // The bone the locator belongs to; -1 for a locator of another type than 0.
    std::int32_t GetLocatorBone(std::int32_t index) const;
    void GetLocatorTransform(std::int32_t index, math::mat4x4& out) const;
    math::vec3 GetLocatorPosition(std::int32_t index) const;
    math::vec3 GetLocatorAxis(std::int32_t index) const;
    std::int32_t FindDamageZone(const std::wstring& name) const;
    std::int32_t GetDamageZoneCount() const;
    bool IsValidDamageZone(std::int32_t index) const;
    const math::box& GetDamageZoneBox(std::int32_t index) const;

    // Hit tests in model space, through the model's box first.
    bool IntersectsRay(const math::ray& ray) const;
    // A model with damage zones answers with the nearest active zone the segment's ray enters
    // (beyond the segment's end too, once the segment touches the box); one without zones with
    // the nearest frame and zone -1.
    bool IntersectSegment(const math::segment& segment, std::int32_t& zone, math::vec3& point) const;
    // A sphere that misses the box leaves `hits` alone; otherwise they are the active zones the
    // sphere meets. True for a model without zones, else when a zone was met.
    bool IntersectSphere(const math::vec4& sphere, std::vector<ZoneHit>& hits) const;

    void Render() { Model->RenderAll(State); }
    void RenderNotCached() { Model->RenderNotCached(State); }
    void ClearCachedFlags();
    void RegisterInstances(managers::InstancingManager& batcher);
    // Debug boxes of the active damage zones at World.
    void RenderDamageZones();

    ModelPtr Model;
    ModelState State;
};

}  // namespace models
