#pragma once
// What every drawn object holds of its model: a reference to the shared model and its own
// model state. The operations forward to the model with the state; all but SetModel need a
// model. An instance never moves or copies (its state's effect instances point into it): Assign
// copies another instance's model and state.

#include <cstdint>
#include <string>
#include <vector>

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

    void UpdateBonesIfChanged();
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

    void Render();
    void RenderNotCached();
    void ClearCachedFlags();
    void RegisterInstances(managers::InstancingManager& batcher);
    // Debug boxes of the active damage zones at World.
    void RenderDamageZones();

    ModelPtr Model;
    ModelState State;
};

}  // namespace models
