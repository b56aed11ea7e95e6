#pragma once
// The world of the unit tests: the object tests' world with copies of the shipped unit descs
// (the truck, the light tank, the field gun and both soldiers), the shipped models, textures and
// particle systems mounted, the device-less renderer, and the test unit families registered.
// Variants of a shipped desc are written beside it under names of the test's own.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "Engine/ConsoleRenderer.h"
#include "GameComponents/GameObjects/core/GameObjectCommand.h"
#include "GameComponents/descs/DescFiles.h"
#include "GameComponents/models/ModelCache.h"
#include "GameObjects/ObjectFixture.h"
#include "support/ShippedMedia.h"
#include "support/TestUnitArchive.h"

namespace unittest {

inline const std::wstring kTruck = L"Units/Vehicles/truck.dsc";
inline const std::wstring kTank = L"Units/Tanks/tank_light.dsc";
inline const std::wstring kGun = L"Units/Guns/gun_field.dsc";
inline const std::wstring kTankman = L"Units/Infantry/tankman.dsc";
inline const std::wstring kRifleman = L"Units/Infantry/rifleman.dsc";

class UnitWorld : public objtest::ObjectWorld {
protected:
    UnitWorld() {
        namespace fs = std::filesystem;
        const fs::path media = fs::path(VHT_SOURCE_DIR) / "Media" / "Descs";
        for (const std::wstring& name : {kTruck, kTank, kGun, kTankman, kRifleman}) {
            fs::create_directories((dir.Path() / "Descs" / name).parent_path());
            fs::copy_file(media / name, dir.Path() / "Descs" / name);
        }
        testsupport::MountShippedFolders({L"Models/", L"ModelTextures/", L"Particles/"});
        render::g_renderer = &renderer;
        testunits::RegisterTestUnitArchives();
    }
    ~UnitWorld() override {
        for (const objects::GameObjectPtr& object : m_made) {
            Untangle(*object);
        }
        models::ModelCache::Instance().Clear();
        render::g_renderer = nullptr;
    }

    // As the object world's, the unit kept to be untangled at the end of the test.
    template <class X>
    common::counted_ptr<X> Make(const std::wstring& desc, std::int32_t id,
                                const objects::PlayerPtr& player = managers::GetNullPlayer(),
                                const objects::Transformation& placement = objects::Transformation()) {
        const common::counted_ptr<X> made = ObjectWorld::Make<X>(desc, id, player, placement);
        m_made.push_back(made);
        return made;
    }
    // A null object (a null pointer read) is nothing to keep.
    void Keep(const objects::GameObjectPtr& object) {
        if (object) {
            m_made.push_back(object);
        }
    }

    // On the ground at (x, 0, z), heading along +x.
    static objects::Transformation GroundAt(float x, float z) {
        return objects::Transformation(math::vec3(x, 0.0f, z), math::AxisY, 0.0f);
    }
    // Runs an order's handler until the order is done or failed, at most `epochs` times; the
    // calls made.
    template <class Run>
    static std::int32_t RunToEnd(const objects::GameObjectCommand& command, std::int32_t epochs, Run run) {
        std::int32_t calls = 0;
        while (command.Status < objects::GameObjectCommand::StatusDone && calls < epochs) {
            run();
            ++calls;
        }
        return calls;
    }

    // Members and carriers, and units linked, hold each other until the world lets them go.
    static void Untangle(objects::GameObject& object) {
        object.ResetCarrier();
        object.ResetAttachedUnit();
        auto* unit = dynamic_cast<objects::Unit*>(&object);
        if (unit == nullptr) {
            return;
        }
        unit->CrewMember.reset();
        unit->Parent.reset();
        unit->Child.reset();
        for (objects::Cargo* cargo : {&unit->Crew, &unit->Passengers}) {
            const std::vector<objects::GameObjectPtr> members = std::move(cargo->Members);
            cargo->Members.clear();
            for (const objects::GameObjectPtr& member : members) {
                Untangle(*member);
            }
        }
    }

    // A copy of a shipped desc of class T, changed by the test, written under `name`.
    template <class T>
    void WriteVariant(const std::wstring& shipped, const std::wstring& name, const std::function<void(T&)>& change) const {
        const descs::DescPtr read = descs::ReadDescXml(shipped, Descs());
        T& desc = dynamic_cast<T&>(*read);
        change(desc);
        descs::WriteDescXml(read, name, Descs());
    }

    render::ConsoleRenderer renderer;

private:
    std::vector<objects::GameObjectPtr> m_made;
};

}  // namespace unittest
