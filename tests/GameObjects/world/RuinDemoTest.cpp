// A ruin of the shipped ruin desc on the demo map, stepped as the mission steps its objects: it
// stays where it was put, lives out its time and dies, and two runs write the same trace.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BaseComponents/Format.h"
#include "BaseComponents/math/RandomNG.h"
#include "BaseComponents/poly/Mounts.h"
#include "BaseComponents/poly/PolyContext.h"
#include "BaseComponents/poly/PolyContext_Impl_CRT.h"
#include "Engine/ConsoleRenderer.h"
#include "GameComponents/GameObjects/ObjectClasses.h"
#include "GameComponents/GameObjects/world/Ruin.h"
#include "GameComponents/descs/DescRegistry.h"
#include "GameComponents/managers/TimeManager.h"
#include "GameComponents/map/GameMap.h"
#include "support/ShippedMedia.h"
#include "support/TempDir.h"
#include "support/VisibleEpoch.h"

namespace {

namespace fs = std::filesystem;

// Runs a ruin through its whole life on the loaded demo map and records it as lines of text. Life
// empties the global state, loads the map, creates the ruin on the ground, steps it epoch by epoch
// until it is dead and appends the synchronisation history. The test calls Life twice in one
// process and compares the two traces, so anything a first life leaves behind and a second one
// picks up shows as a difference.
const fs::path kDemo = fs::path(VHT_SOURCE_DIR) / "Media/Missions/Campaign/Demo";
const std::wstring kShippedRuin = L"Effects/ruins/house_small.dsc";

poly::PolyContext Folder(const fs::path& path) {
    return poly::PolyContext(new poly::PolyContext_Impl_CRT(path.wstring()));
}

class RuinDemo : public testing::Test {
protected:
    RuinDemo() {
        poly::CreateVFS();
        testsupport::MountShippedFolders({L"Descs/", L"Scripts", L"Effects/", L"MapTextures/", L"Decals/"});
        render::g_renderer = &renderer;
        descs::DescRegistry::Instance().Initialize(true);
        managers::RegisterObjectClasses();
    }
    // The managers and the map are singletons that outlive the test, so they are emptied here. The
    // global renderer pointer is reset because the renderer it points to is a member and is
    // destroyed right after this body.
    ~RuinDemo() override {
        managers::TimeManager::Instance().ProcessedEpoch = 0;
        map::GameMap::Instance().Clear();
        managers::ObjectManager::Instance().Clear();
        render::g_renderer = nullptr;
    }

    // One life on a freshly loaded map: a line per epoch until the ruin is dead, then the
    // synchronisation history.
    std::vector<std::wstring> Life() {
        map::GameMap& gameMap = map::GameMap::Instance();
        gameMap.Clear();
        gameMap.Load(Folder(kDemo), Folder(work.Path()));
        managers::ObjectManager& manager = managers::ObjectManager::Instance();
        manager.Clear();
        // The history is appended to the trace, so lines left from an earlier run would make the
        // second trace longer than the first.
        math::RandomNG::ClearHistory();
        managers::TimeManager::Instance().ProcessedEpoch = 0;

        math::vec3 at(120.0f, 0.0f, 140.0f);
        // The ground height is written straight into at.y, so the ruin is created on the ground
        // and at is also the place it must keep.
        EXPECT_TRUE(gameMap.GetGroundHeight(at, at.y));
        const objects::GameObjectPtr ruin =
            manager.CreateObject(kShippedRuin, managers::GetNullPlayer(), objects::Transformation(at, math::AxisY, 0.3f));
        ruin->Activate();
        gameMap.AddObject(map::MapObjectPtr(ruin.get()));
        gameMap.FlushAddedObjects();

        std::vector<std::wstring> trace;
        // The limit of 2000 lies above the expected 1800 epochs. A ruin that does not die ends the
        // loop and fails the check below instead of hanging the test.
        for (std::int32_t epoch = 1; epoch <= 2000 && (ruin->GetFlags() & objects::GameObject::Dead) == 0; ++epoch) {
            testsupport::RunVisibleEpoch(gameMap.Visibility, [&] {
                // Within an epoch, removals come first, then the changes of the last epoch are
                // applied, then the ruin lives, and what it added enters the map last.
                gameMap.FlushRemovedObjects();
                ruin->ApplyChanges();
                ruin->Live(epoch);
                gameMap.FlushAddedObjects();
            });
            managers::TimeManager::Instance().ProcessedEpoch = epoch;
            const math::vec3 p = ruin->CurrentState().Transformation.GetPosition();
            // The fields are epoch, time to live, position and flags, in that order; the test
            // reads the first two back as text.
            trace.push_back((common::format(L"%d %d %f %f %f %u") % epoch %
                             static_cast<objects::Ruin&>(*ruin).TimeToLive % p.x % p.y % p.z % ruin->GetFlags())
                                .str());
            EXPECT_TRUE(p == at) << epoch;
        }
        EXPECT_NE(ruin->GetFlags() & objects::GameObject::Dead, 0u);
        // Out of the map at the next epoch's start.
        gameMap.FlushRemovedObjects();
        EXPECT_EQ(gameMap.GetObject(ruin->Id), map::GetNullObject());
        const std::vector<std::wstring>& history = math::RandomNG::History();
        trace.insert(trace.end(), history.begin(), history.end());
        return trace;
    }

    render::ConsoleRenderer renderer;
    testsupport::TempDir work;
};

TEST_F(RuinDemo, TheShippedRuinStaysWhereItWasPutLivesOutItsTimeAndDiesTheSameWayTwice) {
    const std::vector<std::wstring> first = Life();
    // 180 seconds: 1800 epochs, the last of them its death.
    ASSERT_GE(first.size(), 1800u);
    // Epoch n stands at index n - 1: epoch 1799 at 1798 with one epoch left, epoch 1800 at 1799
    // with none. The history therefore starts at index 1800, with the death.
    EXPECT_EQ(first[1798].substr(0, 7), L"1799 1 ");
    EXPECT_EQ(first[1799].substr(0, 7), L"1800 0 ");
    EXPECT_EQ(first[1800], L"Die 1 ( - Ruin) 1");
    EXPECT_EQ(first[1801].rfind(L"CreateRuinGameObject 1 (", 0), 0u);
    EXPECT_EQ(Life(), first);
}

}  // namespace
