#pragma once
// A leaf of the patch tree: one terrain patch's place on the map, its streaming state and the
// patch itself while it is in memory.

#include <cstdint>
#include <memory>

#include "BaseComponents/math/Box.h"

namespace map {

class BasePatch;

class MapLeaf {
public:
    // Streaming states (State, LoadFrom): where the patch comes from when it is next loaded,
    // and the two states of a patch in memory.
    enum : std::uint8_t {
        LoadCreate = 1,   // a new patch
        InUse = 2,        // in memory and in a view
        LoadWorking = 3,  // the map's working files
        LoadPatches = 4,  // the map's patch files
        Released = 5,     // in memory, in no view since ReleaseTime
    };

    // State and LoadFrom both `loadFrom`, everything else zero and no patch.
    explicit MapLeaf(std::uint8_t loadFrom);
    // The box, the streaming state and the temporary load are copied; the copy is in no view
    // and has no patch.
    MapLeaf(const MapLeaf& other);
    MapLeaf& operator=(const MapLeaf&) = delete;
    // Deletes the patch.
    ~MapLeaf();

    // Deletes the patch, if any.
    void DeletePatch();

    math::box Box;
    std::uint8_t ViewCount = 0;  // views whose visible set holds the leaf
    std::uint8_t State = 0;
    std::uint8_t LoadFrom = 0;
    bool Temporary = false;    // loaded outside any view; dropped a while after TemporaryTime
    float ReleaseTime = 0.0f;  // map clock when State became Released
    float TemporaryTime = 0.0f;
    std::unique_ptr<BasePatch> Patch;  // null while not in memory
    bool SaveFailureLogged = false;    // a failed save of this leaf is logged once
};

}  // namespace map
