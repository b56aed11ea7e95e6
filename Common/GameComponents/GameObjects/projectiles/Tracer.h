#pragma once
// A tracer round: a projectile without a model, which flies and hits as every projectile does
// and at its hit only dies. It casts no shadow. Made through the factory, never launched: it
// stays where it is placed.

#include <cstdint>
#include <string>

#include "GameComponents/GameObjects/core/ClassConstants.h"
#include "GameComponents/GameObjects/core/GameObjectLeaf.h"
#include "GameComponents/GameObjects/projectiles/ShellObject.h"
#include "GameComponents/descs/TracerDesc.h"

namespace objects {

struct TracerState : ShellObjectState {};
struct TracerSaveState : ShellObjectSaveState {};

class Tracer final : public GameObjectLeaf<Tracer, ShellObject, TracerState, TracerSaveState, TracerDesc, TypeTracer> {
public:
    // The kind and flags of its row.
    static constexpr managers::ClassConstants kConstants = managers::ClassConstantsById[TypeTracer];

    Tracer() : GameObjectLeaf(kConstants.Kind, kConstants.Flags, kConstants.Flags2) {}
    Tracer(const std::wstring& descName, std::int32_t id, const Transformation& placement)
        : GameObjectLeaf(descName, id, placement, kConstants.Kind, kConstants.Flags, kConstants.Flags2) {}

    void RenderShadow() override {}
    // A desc with a model fails: "%s should be non-model object".
    void ReinitializeFromDesc() override;

    // "Leaf".
    template <class Archive>
    void serialize(Archive& archive, unsigned int version);

protected:
    // Without a model its trails sit at its drawn placement.
    void UpdateTrails() override;
};

}  // namespace objects
