#pragma once
// The world of the projectile, detonation and effect tests: the object world with the real
// classes registered, a test map of dry ground, the built particle systems, the game clock at
// epoch 0, and a target unit that records the blasts it is handed.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "BaseComponents/math/RandomNG.h"
#include "BaseComponents/poly/PolyContext_Impl_CRT.h"
#include "GameComponents/GameObjects/ObjectClasses.h"
#include "GameComponents/GameObjects/projectiles/Detonation.h"
#include "GameComponents/GameObjects/projectiles/EffectObject.h"
#include "GameComponents/GameObjects/projectiles/Shell.h"
#include "GameComponents/descs/VehicleDesc.h"
#include "GameComponents/managers/TimeManager.h"
#include "GameComponents/map/GameMap.h"
#include "GameComponents/models/Model.h"
#include "GameComponents/partsys/PartSysManager.h"
#include "GameObjects/ObjectFixture.h"
#include "support/TestGameMap.h"

namespace blasttest {

// A unit that keeps what each blast handed it.
class Target : public testsupport::TestFamily<Target, objects::GameObject, objects::VehicleDesc, objects::TypeVehicle,
                                              objects::GameObject::KindUnit, 0, objects::GameObject::Relation1> {
public:
    using TestFamily::TestFamily;

    struct Blast {
        float Damage;
        float Caliber;
        std::vector<models::ZoneHit> Zones;
        math::vec4 Sphere;
    };
    void ReceiveSplashDamage(float damage, float caliber, const std::vector<models::ZoneHit>& zones,
                             const math::vec4& sphere) override {
        Blasts.push_back({damage, caliber, zones, sphere});
        if (OnBlast) {
            OnBlast(*this);
        }
    }

    std::vector<Blast> Blasts;
    std::function<void(Target&)> OnBlast;
};

inline const std::wstring kBlastDesc = L"blast.dsc";
inline const std::wstring kShellDesc = L"shell.dsc";
inline const std::wstring kTargetDesc = L"target.dsc";

class BlastWorld : public objtest::ObjectWorld {
protected:
    BlastWorld() : gameMap(map::GameMap::Instance()) {
        poly::GetVFS().Mount(L"Particles/", poly::PolyContext(new poly::PolyContext_Impl_CRT(
                                                (std::filesystem::path(VHT_SOURCE_DIR) / "Media" / "Particles").wstring())));
        managers::RegisterObjectClasses();
        testsupport::BuildTestMap(gameMap);
        managers::TimeManager::Instance().ProcessedEpoch = 0;
        // Objects the factory makes take ids above those the tests give.
        managers::ObjectManager::Instance().OIDs = 1000;
        WriteDesc<objects::DetonationDesc>(kBlastDesc, [](objects::DetonationDesc& desc) {
            desc.Name = L"blast";
            desc.Damage = 35.0f;
            desc.Radius = 4.0f;
            desc.ObjectParticles = {L"explosion.psy"};
            desc.DecalSize = 1.5f;
            desc.DecalSizeDispersion = 0.25f;
            for (std::int32_t type = 0; type < objects::DetonationDesc::TerrainCount; ++type) {
                desc.Terrains[type].Particles = {L"dust.psy", L"smoke.psy"};
                desc.Terrains[type].DecalDescs = {L"crater.dcd"};
            }
        });
        WriteDesc<objects::ShellDesc>(kShellDesc, [](objects::ShellDesc& desc) {
            desc.Name = L"shell";
            desc.Speed = 10.0f;
        });
        WriteDesc<objects::VehicleDesc>(kTargetDesc, [](objects::VehicleDesc& desc) { desc.Name = L"target"; });
    }
    ~BlastWorld() override {
        gameMap.Clear();
        partsys::PartSysManager::Instance().Clear();
        managers::ObjectManager::Instance().Clear();
    }

    // The object entered into the map at once.
    template <class T>
    void Enter(const common::counted_ptr<T>& object) {
        gameMap.AddObject(map::MapObjectPtr(object.get()));
        gameMap.FlushAddedObjects();
    }

    // A target at the point with a model of a 1 m box about its origin, and the zones given.
    common::counted_ptr<Target> PlaceTarget(std::int32_t id, const math::vec3& at,
                                            const std::vector<math::box>& zones = {}) {
        const auto target = Make<Target>(kTargetDesc, id, managers::GetNullPlayer(),
                                         objects::Transformation(at, math::AxisY, 0.0f));
        const models::ModelPtr model(new models::Model(L"box"));
        model->Box = math::box(math::vec3(0.0f, 0.5f, 0.0f), math::vec3(0.5f, 0.5f, 0.5f));
        for (const math::box& box : zones) {
            models::DamageZone zone;
            zone.Box = box;
            model->DamageZones.push_back(zone);
        }
        target->Model.SetModel(model, 0);
        Enter(target);
        return target;
    }

    // A detonation made as its creators make one: started, activated, queued for the map.
    common::counted_ptr<objects::Detonation> Blast(const math::vec3& at, std::int32_t terrain,
                                                   const std::wstring& desc = kBlastDesc) {
        const objects::GameObjectPtr made = managers::ObjectManager::Instance().CreateObject(
            desc, managers::GetNullPlayer(), objects::Transformation(at, math::AxisY, 0.0f));
        const common::counted_ptr<objects::Detonation> blast(dynamic_cast<objects::Detonation*>(made.get()));
        EXPECT_TRUE(blast);
        blast->Start(terrain, objects::Detonation::NoCaliber);
        blast->Activate();
        Enter(blast);
        return blast;
    }

    // ApplyChanges then Live of the object, as the epoch step runs them.
    static void Step(objects::GameObject& object, std::int32_t epoch) {
        object.ApplyChanges();
        object.Live(epoch);
    }

    std::vector<std::wstring> HistoryFrom(std::size_t from) const {
        const auto& all = math::RandomNG::History();
        return std::vector<std::wstring>(all.begin() + static_cast<std::ptrdiff_t>(std::min(from, all.size())), all.end());
    }

    map::GameMap& gameMap;
};

}  // namespace blasttest
