#pragma once
// A scenery tree. Its crown drops (its frame group is hidden) once its health falls below the
// desc's crown level; every blast that reaches it leaves the desc's destruction effect while the
// crown is there, its leaves effect afterwards, and does a thirty-third of its damage; direct
// hits of 200 or less do nothing, stronger ones a third of their damage. At no health it dies
// and leaves its ruin. Units meet it at the box of its first damage zone.

#include <cstdint>
#include <string>

#include "GameComponents/GameObjects/core/GameObjectLeaf.h"
#include "GameComponents/GameObjects/core/ObjectFamilies.h"
#include "GameComponents/descs/TreeDesc.h"

namespace objects {

struct TreeState : StandingObjectState {};
struct TreeSaveState : StandingObjectSaveState {};

class Tree final : public GameObjectLeaf<Tree, StandingObject, TreeState, TreeSaveState, TreeDesc, TypeTree> {
    using Leaf = GameObjectLeaf<Tree, StandingObject, TreeState, TreeSaveState, TreeDesc, TypeTree>;

public:
    // The share of a strong direct hit and of any blast, and the direct damage that hurts.
    static constexpr float DirectShare = 0.33333334f;
    static constexpr float SplashShare = 0.030303031f;
    static constexpr float DirectThreshold = 200.0f;

    Tree() = default;
    Tree(const std::wstring& descName, std::int32_t id, const Transformation& placement);

    // Makes the tree and its save record known to the archives.
    static void ExportArchive();

    // On the ground and upright.
    void FixPlacement() override;
    void ReceiveDirectDamage(float damage, float caliber, std::int32_t zone, const math::vec3& point,
                             float distance) override;
    void ReceiveSplashDamage(float damage, float caliber, const std::vector<models::ZoneHit>& hits,
                             const math::vec4& sphere) override;
    void ReceiveDamage(float damage) override;
    // The first damage zone's box placed by the current state, else the base's bounds.
    math::box GetWorldBounds() const override;
    // The crown counts as present again; a restored model keeps its group hidden all the same.
    void ReinitializeFromDesc() override;

    bool HasCrown() const { return CrownPresent; }

    // "Leaf" alone.
    template <class Archive>
    void serialize(Archive& archive, unsigned int version);

private:
    bool CrownPresent = true;
};

}  // namespace objects
