/*
 * Answers height, terrain and ray queries by scanning the patch's modifiers and keeping the best
 * hit so far. The queries skip null entries, so they can run before RemoveInvalid has compacted
 * the list.
 */
#include "GameComponents/map/TModifierContainer.h"

#include "BaseComponents/Log.h"
#include "GameComponents/map/Modifier.h"

namespace map {

template <class M>
TModifierContainer<M>::~TModifierContainer() {
    DeleteModifiers(Modifiers);
}

template <class M>
bool TModifierContainer<M>::GetSplineHeight(const math::vec3& position, float& height) const {
    bool found = false;
    float best = 0.0f;
    for (const M* modifier : Modifiers) {
        float h = 0.0f;
        // The flag, not a starting height, admits the first hit, so ground below zero counts:
        // heights -5 and -3 give -3.
        if (modifier != nullptr && modifier->GetHeightAt(position, h) && (!found || h > best)) {
            best = h;
            found = true;
        }
    }
    if (found) {
        height = best;
    }
    return found;
}

template <class M>
std::int32_t TModifierContainer<M>::GetTerrainId(const math::vec3& position) const {
    bool found = false;
    float best = 0.0f;
    std::int32_t id = -1;
    for (const M* modifier : Modifiers) {
        float h = 0.0f;
        std::int32_t t = -1;
        if (modifier != nullptr && modifier->GetTerrainIdAt(position, h, t) &&
            (!found || h > best)) {
            best = h;
            id = t;
            found = true;
        }
    }
    return id;
}

template <class M>
bool TModifierContainer<M>::IntersectRay(const math::ray& r, math::vec3& hit) const {
    bool found = false;
    float best = 0.0f;
    for (const M* modifier : Modifiers) {
        math::vec3 p;
        if (modifier == nullptr || !modifier->IntersectRay(r, p)) {
            continue;
        }
        // Squared distances sort the hits in the same order without a square root.
        const float d = math::DistanceSq(p, r.Origin);
        if (!found || d < best) {
            best = d;
            hit = p;
            found = true;
        }
    }
    return found;
}

template <class M>
void TModifierContainer<M>::RemoveInvalid() {
    std::size_t kept = 0;
    for (M* modifier : Modifiers) {
        if (modifier != nullptr && modifier->IsValid()) {
            // The write position never passes the read position, so no unread entry is
            // overwritten.
            Modifiers[kept++] = modifier;
            continue;
        }
        delete modifier;
        debug::WriteLogLine(L"Invalid modifier - deleted");
    }
    // The tail still holds pointers that were moved forward or deleted; cutting it off keeps the
    // destructor from deleting them again.
    Modifiers.resize(kept);
}

template class TModifierContainer<Modifier>;

}  // namespace map
