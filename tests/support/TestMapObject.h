#pragma once
// A map object for the map's tests: what the object model's objects carry, set by the test,
// and the object base's own behaviour for placement, applying changes and picking (without a
// model its local bounds stand in for it). The calls the map makes of the epoch operations are
// recorded in order.

#include <cstdint>
#include <string>
#include <vector>

#include "GameComponents/map/MapObject.h"

namespace map {
class GameMap;
}

namespace testsupport {

class TestMapObject : public map::MapObject {
public:
    TestMapObject(std::int32_t id, std::int32_t kind, std::wstring name = L"");

    std::int32_t GetId() const override { return m_id; }
    std::int32_t GetKind() const override { return m_kind; }
    const std::wstring& GetName() const override { return m_name; }
    std::int32_t GetLeafId() const override { return LeafId; }
    std::uint32_t GetFlags() const override { return Flags; }
    void SetFlags(std::uint32_t mask, bool on) override;
    std::uint32_t GetFlags2() const override { return Flags2; }
    const map::ObjectState& CurrentState() const override { return State; }
    const map::ObjectState& NextState() const override { return Next; }
    math::box GetLocalBounds() const override { return LocalBounds; }
    std::int32_t GetAllianceId() const override { return AllianceId; }
    std::int32_t GetPlayerId() const override { return PlayerId; }
    float GetTransparency() const override { return Transparency; }
    std::int32_t GetVehiclePassability() const override { return VehiclePassability; }
    std::int32_t GetHumanPassability() const override { return HumanPassability; }

    // The base's: PlacementChanged and NextStateChanged set, PlacementPending cleared.
    void FixPlacement() override;
    void ForceFixPlacement() override;
    void UpdateAnimationNow() override;
    // A changed placement is re-filed in Map (when set and not riding as cargo); then the next
    // state becomes the current one when NextStateChanged is set.
    void ApplyChanges() override;

    bool IntersectRay(const math::ray& ray, math::vec3& position) override;
    bool IntersectSegment(const math::ray& ray, math::vec3& position) override;
    // The local bounds stand in for the model: the point where the segment enters them.
    bool IntersectModel(const math::segment& segment, std::int32_t& part,
                        math::vec3& point) override;
    const models::ModelInstance* GetModelInstance() const override { return Instance; }
    // The drawing calls are recorded as "Render", "RenderShadow", "RenderDebug",
    // "RenderDebugModel" and "RenderInto"; the viewers are counted.
    void Render() override { Calls.push_back("Render"); }
    void RenderShadow() override { Calls.push_back("RenderShadow"); }
    void RenderDebug(render::LineBatch&) override { Calls.push_back("RenderDebug"); }
    void RenderDebugModel() override { Calls.push_back("RenderDebugModel"); }
    void RenderInto(managers::InstancingManager&) override { Calls.push_back("RenderInto"); }
    void AddViewer() override { ++Viewers; }
    void RemoveViewer() override { --Viewers; }
    map::FiledSectors& SectorsFiledIn() const override { return m_filedSectors; }

    // Places both states at `position`, unrotated.
    void MoveTo(const math::vec3& position);
    // Places the next state only, and marks the placement changed.
    void MoveNextTo(const math::vec3& position);

    map::ObjectState State;
    map::ObjectState Next;
    math::box LocalBounds{math::vec3(0.0f, 0.0f, 0.0f), math::vec3(0.5f, 0.5f, 0.5f)};
    std::uint32_t Flags = map::ObjectVisible;
    std::uint32_t Flags2 = 0;
    std::int32_t LeafId = 0;
    std::int32_t AllianceId = 0;
    std::int32_t PlayerId = 0;
    float Transparency = 1.0f;
    std::int32_t VehiclePassability = 0;
    std::int32_t HumanPassability = 0;
    bool HasModel = true;
    std::int32_t ModelPart = -1;
    const models::ModelInstance* Instance = nullptr;  // not owned
    map::GameMap* Map = nullptr;
    // "FixPlacement", "ForceFixPlacement", "UpdateAnimationNow", "ApplyChanges" and the
    // drawing calls.
    std::vector<std::string> Calls;
    std::int32_t Viewers = 0;

private:
    std::int32_t m_id;
    std::int32_t m_kind;
    std::wstring m_name;
    mutable map::FiledSectors m_filedSectors;
};

using TestMapObjectPtr = common::counted_ptr<TestMapObject>;

}  // namespace testsupport
