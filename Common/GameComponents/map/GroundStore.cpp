/*
 * Builds and keeps one ground entry per patch, made on first request and filled from a patch
 * record by Take. Both TakeFrom forms end there and differ only in whether the height grid is
 * copied or moved. Entries are held by pointer, so making one leaves references to the others
 * valid until Forget or Clear.
 */
#include "GameComponents/map/GroundStore.h"

#include <utility>

#include "GameComponents/map/ReliefPatch.h"

namespace map {

void GroundStore::Ground::TakeFrom(const BasePatch& patch) {
    Take(patch, nullptr);
}

void GroundStore::Ground::TakeFrom(std::unique_ptr<BasePatch> patch) {
    auto* relief = dynamic_cast<ReliefPatch*>(patch.get());
    Take(*patch, relief != nullptr ? &relief->PrecomputedHeights : nullptr);
}

void GroundStore::Ground::Take(const BasePatch& patch, common::SimpleArray<float>* heights) {
    // Set first, so that each early return below leaves a definite answer instead of Unread.
    Source = Cells;
    if (patch.GetPatchType() == BasePatch::OceanType) {
        Source = Sea;
        return;
    }
    const auto* relief = dynamic_cast<const ReliefPatch*>(&patch);
    if (relief == nullptr) {
        return;
    }
    Origin = relief->Origin;
    if (heights != nullptr) {
        Heights = std::move(*heights);
    } else {
        Heights = relief->PrecomputedHeights;
    }
    for (const Modifier* modifier : relief->Modifiers.Modifiers) {
        if (modifier != nullptr) {
            // Cloned because the patch may be destroyed right after this call, as in the owning
            // TakeFrom.
            Splines.Modifiers.push_back(new Modifier(*modifier));
        }
    }
    // Needs Heights in place already. If no grid is recognised, Source stays Cells but the splines
    // copied above still answer.
    Lookup.Adopt(Heights);
    if (Lookup.HasGrid()) {
        Source = Relief;
    }
}

bool GroundStore::Ground::GetSplineHeight(const math::vec3& position, float& height) const {
    return Splines.GetSplineHeight(position, height);
}

GroundStore::Ground& GroundStore::At(std::int32_t index, std::int32_t count) {
    if (m_grounds.size() != static_cast<std::size_t>(count)) {
        Clear();
        m_grounds.resize(static_cast<std::size_t>(count));
    }
    std::unique_ptr<Ground>& ground = m_grounds[static_cast<std::size_t>(index)];
    if (!ground) {
        ground = std::make_unique<Ground>();
    }
    return *ground;
}

void GroundStore::Forget(std::int32_t index) {
    // A negative index turns into a huge unsigned value and fails this test too.
    if (static_cast<std::size_t>(index) < m_grounds.size()) {
        m_grounds[static_cast<std::size_t>(index)].reset();
    }
}

void GroundStore::Clear() {
    // Swapping with an empty vector also releases the storage, which clear() would keep.
    std::vector<std::unique_ptr<Ground>>().swap(m_grounds);
}

}  // namespace map
