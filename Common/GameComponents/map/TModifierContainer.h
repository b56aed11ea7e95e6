#pragma once
// A relief patch's spline meshes: the owned modifiers in their stored order, asked together as
// the patch's second ground surface. The cut-helper base serves the cutters built on the
// container; the queries here do not use it.

#include <cstdint>
#include <vector>

#include "BaseComponents/VIBuffers/CutHelper.h"
#include "BaseComponents/math/Ray.h"
#include "BaseComponents/math/Vector.h"
#include "GameComponents/map/Modifier.h"

namespace map {

template <class M>
class TModifierContainer : public geometry::CutHelper<typename M::Vertex> {
public:
    TModifierContainer() = default;
    // Deletes the modifiers.
    ~TModifierContainer() override;

    // The highest surface of any modifier under the point; `height` is left alone when no
    // modifier lies there.
    bool GetSplineHeight(const math::vec3& position, float& height) const;
    // The terrain id of the highest modifier under the point (the first of equal heights);
    // -1 when none lies there.
    std::int32_t GetTerrainId(const math::vec3& position) const;
    // The modifier hit nearest to the ray's origin.
    bool IntersectRay(const math::ray& r, math::vec3& hit) const;
    // Deletes the null and empty entries, keeping the order of the rest, with the log line
    // "Invalid modifier - deleted" for each.
    void RemoveInvalid();

    // Owned; null or empty entries may appear until RemoveInvalid.
    std::vector<M*> Modifiers;
};

extern template class TModifierContainer<Modifier>;

}  // namespace map
