#pragma once
// The world of the object tests: a desc folder of the test's own holding copies of the shipped
// descs of the test families (Effect, Ruin and Shell under their shipped names) and whatever
// descs a test writes, the players built in code, and the synchronisation history emptied.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "BaseComponents/math/RandomNG.h"
#include "BaseComponents/poly/PolyContext.h"
#include "BaseComponents/poly/PolyContext_Impl_CRT.h"
#include "GameComponents/GameObjects/core/ObjectManager.h"
#include "GameComponents/descs/DescFiles.h"
#include "GameComponents/descs/DescRegistry.h"
#include "support/TempDir.h"
#include "support/TestGameObjects.h"

namespace objtest {

inline const std::wstring kEffectDesc = L"Effects/smoke/house_bigger.dsc";
inline const std::wstring kRuinDesc = L"Effects/ruins/house_small.dsc";
inline const std::wstring kShellDesc = L"Mobile/Shells/shell_small.dsc";

class ObjectWorld : public testing::Test {
protected:
    ObjectWorld() {
        namespace fs = std::filesystem;
        const fs::path media = fs::path(VHT_SOURCE_DIR) / "Media" / "Descs";
        for (const std::wstring& name : {kEffectDesc, kRuinDesc, kShellDesc}) {
            fs::create_directories((dir.Path() / "Descs" / name).parent_path());
            fs::copy_file(media / name, dir.Path() / "Descs" / name);
        }
        fs::create_directories(dir.Path() / "Scripts");
        poly::CreateVFS();
        const poly::PolyContext vfs = poly::GetVFS();
        vfs.Mount(L"./", poly::PolyContext(new poly::PolyContext_Impl_CRT(dir.Path().wstring())));
        vfs.Mount(L"Descs/", Descs());
        vfs.Mount(L"Scripts", poly::PolyContext(new poly::PolyContext_Impl_CRT((dir / "Scripts").wstring())));
        descs::DescRegistry::Instance().Initialize(true);
        // Descs are cached by name: a test that writes one under a name an earlier test used
        // must read its own.
        descs::DescRegistry::Instance().ClearCaches();
        math::RandomNG::ClearHistory();
    }
    ~ObjectWorld() override {
        // Owned objects and their players hold each other until the players are released.
        managers::ObjectManager& manager = managers::ObjectManager::Instance();
        for (const objects::PlayerPtr& player : manager.Players) {
            player->Release();
        }
        manager.Players.clear();
        manager.SetCurrentPlayer(manager.GetNullPlayer());
    }

    poly::PolyContext Descs() const {
        return poly::PolyContext(new poly::PolyContext_Impl_CRT((dir / "Descs").wstring()));
    }

    // A desc of class T, filled by the test, written under the name.
    template <class T, class Fill>
    void WriteDesc(const std::wstring& name, Fill fill) const {
        const common::counted_ptr<T> desc(new T);
        fill(*desc);
        descs::WriteDescXml(desc, name, Descs());
    }

    // A listed player.
    static objects::PlayerPtr AddPlayer(std::int32_t id, std::int32_t alliance,
                                        const std::wstring& name = L"") {
        const objects::PlayerPtr player(new objects::Player(name));
        player->Id = id;
        player->AllianceId = alliance;
        managers::ObjectManager::Instance().Players.push_back(player);
        return player;
    }

    template <class X>
    static common::counted_ptr<X> Make(const std::wstring& desc, std::int32_t id,
                                       const objects::PlayerPtr& player = managers::GetNullPlayer(),
                                       const objects::Transformation& placement = objects::Transformation()) {
        return X::Create(desc, id, player, placement);
    }

    testsupport::TempDir dir;
};

}  // namespace objtest
