#pragma once
// The world of the scenery tests (bridges, stands, trees, mines, obstacles, triggers): the
// blast world with the shipped models and a renderer to load them, and the objects the scenery
// queued into the map.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Engine/ConsoleRenderer.h"
#include "GameComponents/GameObjects/world/Ruin.h"
#include "GameComponents/descs/EffectDesc.h"
#include "GameComponents/models/ModelCache.h"
#include "GameObjects/BlastFixture.h"
#include "support/BareObjectScripts.h"
#include "support/ShippedMedia.h"
#include "support/TestGameMap.h"

namespace scenerytest {

class SceneryWorld : public blasttest::BlastWorld {
protected:
    SceneryWorld() {
        testsupport::MountShippedFolders({L"Models/", L"ModelTextures/"});
        render::g_renderer = &renderer;
        gameMap.PendingAdds.clear();
        testsupport::RegisterBareObjectScripts();
    }
    ~SceneryWorld() override {
        gameMap.PendingAdds.clear();
        models::ModelCache::Instance().Clear();
        render::g_renderer = nullptr;
    }

    // The objects of the class queued into the map since the test began.
    template <class T>
    std::vector<T*> Added() const {
        return testsupport::QueuedAdditions<T>(gameMap);
    }

    // An effect desc under the name, as the trees' effects are.
    void WriteEffect(const std::wstring& name) const {
        std::filesystem::create_directories((dir.Path() / "Descs" / name).parent_path());
        WriteDesc<objects::EffectDesc>(name, [](objects::EffectDesc& desc) {
            desc.ParticleSystems = {L"dust.psy"};
            desc.TimeToLive = 10;
        });
    }

    render::ConsoleRenderer renderer;
};

}  // namespace scenerytest
