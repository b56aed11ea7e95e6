#pragma once
// The world of the ground families' tests (tank, vehicle, gun): the unit world on the built demo
// map, the game's classes made directly by their families, and the drawn placement read back.

#include <filesystem>
#include <string>

#include "BaseComponents/poly/PolyContext_Impl_CRT.h"
#include "GameComponents/GameObjects/vehicles/Tank.h"
#include "GameComponents/managers/TimeManager.h"
#include "GameComponents/map/GameMap.h"
#include "GameObjects/UnitFixture.h"

namespace groundtest {

using math::vec3;

// Flat grass between the river and the hill, the hill's flank, the open sea.
inline const vec3 kFlat(-100.0f, 0.0f, 30.0f);
inline const vec3 kSlope(120.0f, 0.0f, 180.0f);
inline const vec3 kSea(0.0f, 0.0f, -480.0f);

class GroundWorld : public unittest::UnitWorld {
protected:
    GroundWorld() {
        namespace fs = std::filesystem;
        const auto folder = [](const fs::path& path) {
            return poly::PolyContext(new poly::PolyContext_Impl_CRT(path.wstring()));
        };
        testsupport::MountShippedFolders({L"MapTextures/", L"Decals/"});
        gameMap.Clear();
        gameMap.Load(folder(fs::path(VHT_SOURCE_DIR) / "Media/Missions/Campaign/Demo"), folder(dir.Path()));
        player = AddPlayer(1, 1);
    }
    ~GroundWorld() override { gameMap.Clear(); }

    // A unit of the family at (x, z) on the ground (y given above it), its placement pending
    // and both states alike.
    template <class X>
    common::counted_ptr<X> StandAt(const std::wstring& desc, std::int32_t id, vec3 at, float angle = 0.0f,
                                   float above = 0.0f) {
        float ground = 0.0f;
        gameMap.GetGroundHeight(at, ground);
        at.y = ground + above;
        const auto unit = Make<X>(desc, id, player, objects::Transformation(at, math::AxisY, angle));
        unit->NextState() = unit->CurrentState();
        unit->Flags = (unit->Flags | objects::GameObject::PlacementPending) & ~objects::GameObject::Placed;
        return unit;
    }

    static void SetClock(float seconds) { managers::TimeManager::Instance().GetTimer().ScaledSeconds = seconds; }

    // The drawn matrix's up axis.
    static vec3 DrawnUp(const objects::GameObject& object) {
        const math::mat4x4& m = object.RenderMatrix;
        return vec3(m.m[1][0], m.m[1][1], m.m[1][2]);
    }
    static vec3 DrawnAt(const objects::GameObject& object) {
        const math::mat4x4& m = object.RenderMatrix;
        return vec3(m.m[3][0], m.m[3][1], m.m[3][2]);
    }
    static vec3 RenderAt(const objects::Unit& unit) {
        const math::mat4x4& m = unit.NextUnitState().RenderTransform.Matrix;
        return vec3(m.m[3][0], m.m[3][1], m.m[3][2]);
    }

    map::GameMap& gameMap = map::GameMap::Instance();
    objects::PlayerPtr player;
};

}  // namespace groundtest
