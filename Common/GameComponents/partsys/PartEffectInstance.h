#pragma once
// What one particle buffer is drawn with: its texture, its blend technique (as the two API
// blend factors in vParams x and y; z and w are the atlas's last image and the one past it)
// and the orientation of its quads. The draw queue merges equal instances, so buffers of equal
// settings share one upload.

#include <cstdint>

#include "BaseComponents/math/Vector.h"
#include "Engine/EffectInstance.h"
#include "Engine/Texture.h"

namespace partsys {

class PartEffectInstance : public render::EffectInstance {
public:
    // On the renderer's particle effect: no texture, plane type 0, technique 0.
    PartEffectInstance();

    void Apply() override;
    // Level 0 only: the same texture (handle or data), vParams within math::Epsilon and the
    // same plane type.
    bool Equals(int level, const render::EffectInstance& other) const override;
    // Merged instances, then one node per buffer.
    int GetQueueKind(int level) const override { return level == 0 ? QueueMergeInstances : QueueEachMesh; }
    // Level 0 applies the instance.
    int CommitPass(int level) override;

    // Technique = index; vParams = (API source factor, API destination factor, 20, 21).
    void SetTechnique(std::int32_t index);
    void SetTexture(render::TexturePtr texture) { Texture = std::move(texture); }

    render::TexturePtr Texture;
    std::int32_t Technique = 0;
    math::vec4 vParams;
    std::int32_t PlaneType = 0;
};

}  // namespace partsys
