// Patch streaming: releasing the patches no view has held for ReleaseDelay seconds (the editor
// saving the changed ones first) and dropping the patches loaded for a decal cut.

#include "GameComponents/map/BasePatch.h"
#include "GameComponents/map/GameMap.h"

namespace map {

namespace {

// How long a patch loaded outside any view is kept.
constexpr float kTemporaryLife = 10.0f;

}  // namespace

void GameMap::Update() { UpdateStreaming(false); }

void GameMap::UpdateEditor() { UpdateStreaming(true); }

void GameMap::UpdateStreaming(bool save) {
    Clock.Update();
    const float now = Now();
    ReleasingPatches.RemoveIf([&](MapLeaf* leaf) { return ReleaseCheck(*leaf, now, save); });
    UnloadTemporaryPatches(now);
    RefreshObjectLeaves();
}

bool GameMap::ReleaseCheckEditor(MapLeaf& leaf) { return ReleaseCheck(leaf, Now(), true); }

bool GameMap::ReleaseCheck(MapLeaf& leaf, float now, bool save) {
    if (leaf.ViewCount > 0) {
        return false;
    }
    if (leaf.State == MapLeaf::InUse) {
        leaf.State = MapLeaf::Released;
        leaf.ReleaseTime = now;
        return false;
    }
    // An entry left over from an earlier load (a leaf can be listed twice) watches nothing.
    if (leaf.State == leaf.LoadFrom) {
        return true;
    }
    if (leaf.State != MapLeaf::Released || now < leaf.ReleaseTime + ReleaseDelay) {
        return false;
    }
    // Tried again at the next update: the changes must not be lost.
    if (save && leaf.Patch && leaf.Patch->Modified && !SavePatch(leaf, MapLeaf::LoadWorking)) {
        return false;
    }
    // Also without a patch, so that no view takes the leaf as one in memory.
    leaf.State = leaf.LoadFrom;
    ReleaseLeafPatch(leaf);
    leaf.Temporary = false;
    return true;
}

void GameMap::UnloadTemporaryPatches(float now) {
    TemporaryPatches.RemoveIf([&](MapLeaf* leaf) {
        // A view took the patch over.
        if (!leaf->Temporary) {
            return true;
        }
        if (now < leaf->TemporaryTime + kTemporaryLife) {
            return false;
        }
        ReleaseLeafPatch(*leaf);
        return true;
    });
}

}  // namespace map
