#pragma once
// The ground the simulation stands on, per patch: what the patch record stores of it (its
// precomputed height grid and its spline meshes), or the sea floor for an ocean patch. Every
// peer reads the same records, so heights taken from here never depend on which patches the
// local camera loaded or how finely they are tessellated. The map fills an entry the first time
// a query reaches its patch (GameMap::GetGround) and keeps it until it is cleared, whatever the
// views load or release.

#include <cstdint>
#include <memory>
#include <vector>

#include "BaseComponents/SimpleArray.h"
#include "BaseComponents/math/Vector.h"
#include "GameComponents/map/MapInfo.h"
#include "GameComponents/map/Modifier.h"
#include "GameComponents/map/OceanPatch.h"
#include "GameComponents/map/ReliefGrid.h"
#include "GameComponents/map/TModifierContainer.h"

namespace map {

class GroundStore {
public:

    struct Ground {
        enum Kind : std::uint8_t {
            Unread,  // not asked for yet
            Cells,   // the record stores no grid of this map's size: the path grid answers
            Sea,
            Relief,
        };

        // Copies the grid and spline meshes of a patch (relief or sea); any other keeps Cells.
        void TakeFrom(const BasePatch& patch);
        // The same of a patch read for its ground alone: its grid is moved, not copied.
        void TakeFrom(std::unique_ptr<BasePatch> patch);
        // The stored ground height: the sea floor, or the grid's height; false for Cells.
        bool GetBaseHeight(const math::vec3& position, float& height,
                           const MapInfo& info = MapInfo::Instance()) const {
            switch (Source) {
                case Sea: height = info.SeaLevel - OceanPatch::Depth; return true;
                case Relief: return Lookup.HeightAt(Heights, position.x - Origin.x, position.z - Origin.z, height);
                default: return false;
            }
        }
        // The highest of the record's spline meshes under the point (with or without a grid).
        bool GetSplineHeight(const math::vec3& position, float& height) const;

        Kind Source = Unread;
        math::vec3 Origin;  // the patch's low corner
        common::SimpleArray<float> Heights;
        GridLookup Lookup;
        TModifierContainer<Modifier> Splines;

    private:
        // `heights`, when given, are the patch's own to move.
        void Take(const BasePatch& patch, common::SimpleArray<float>* heights);
    };

    // The entry of patch `index` of a map of `count` patches; a new count forgets every entry.
    Ground& At(std::int32_t index, std::int32_t count);
    // The entry of patch `index` once it was made, else null.
    Ground* Find(std::int32_t index) {
        return static_cast<std::size_t>(index) < m_grounds.size() ? m_grounds[static_cast<std::size_t>(index)].get() : nullptr;
    }
    // The patch's entry is read again at its next use (its record was rewritten).
    void Forget(std::int32_t index);
    void Clear();

private:
    std::vector<std::unique_ptr<Ground>> m_grounds;
};

}  // namespace map
