#pragma once
// The desc of an airplane type: how high and how steeply it flies and attacks, how fast it
// climbs, its sounds on the runway, the smoke it trails when shot down and, from its model, its
// propeller and wheel frame groups and the gun that drops bombs.

#include <cstdint>
#include <string>

#include "BaseComponents/math/Constants.h"
#include "GameComponents/descs/GameObjectDescLeaf.h"
#include "GameComponents/descs/UnitDesc.h"

namespace objects {

class AirplaneDesc : public GameObjectDescLeaf<UnitDesc, TypeAirplane> {
public:
    // The unit keys, then "HeightSpeed" and "HeightAcceleration" (per second), "AssaultAngle"
    // (degrees), "AssaultMinHeight", "FlyingHeight", "FallSmoke" (a table of "Name", "Locator"
    // and "PartSysName"), "AirplaneType", "ExplosionDescName", "AccelerationSound" and
    // "SlowdownSound". SlowdownDistance is not scripted.
    int ToLua(scripts::LuaState& state, const std::wstring& fileName) override;
    void FromLua(scripts::LuaState& state) override;
    // The unit table, then the flight entries.
    std::unique_ptr<common::StructFieldDescriptor> CreateDescriptor() override;
    // The unit binding, the frame groups "propeller_started", "propeller_stopped" and "wheels",
    // and BombGunIndex: the first gun whose name holds "bomb" (case counts), else -1.
    void BindModel(const models::Model& model) override;

    std::wstring ExplosionDescName;  // below "Detonations"; made when it crashes into water
    ExhaustDescriptor FallSmokeDesc;
    std::wstring AccelerationSound;  // sound schemes
    std::wstring SlowdownSound;
    std::int32_t PropellerStartedFrameGroup = -1;
    std::int32_t PropellerStoppedFrameGroup = -1;
    std::int32_t WheelsFrameGroup = -1;
    std::int32_t BombGunIndex = -1;
    std::int32_t AirplaneType = 0;  // objects::AirplaneType
    float FlyingHeight = 100.0f;
    float SlowdownDistance = 150.0f;
    float AssaultAngle = 25.0f * math::DegToRad;
    float AssaultMinHeight = 20.0f;
    float HeightSpeed = 0.0f;         // per epoch
    float HeightAcceleration = 0.0f;  // per epoch

private:
    friend class boost::serialization::access;
    template <class Archive>
    void serialize(Archive& archive, unsigned int version);
};

}  // namespace objects
