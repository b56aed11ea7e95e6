#pragma once
// The desc of a ship type: a unit that carries turret units at numbered model locators and may
// unload its passengers anywhere, on land or in a dock.

#include <cstdint>
#include <string>
#include <vector>

#include "GameComponents/descs/GameObjectDescLeaf.h"
#include "GameComponents/descs/UnitDesc.h"

namespace objects {

class ShipDesc : public GameObjectDescLeaf<UnitDesc, TypeShip> {
public:
    // A turret unit mounted on the ship.
    struct ShipTurretDescriptor {
        std::wstring DescName;  // below "Units"

        template <class Archive>
        void serialize(Archive& archive, unsigned int version);

        static std::unique_ptr<common::StructFieldDescriptor> CreateDescriptor(
            ShipTurretDescriptor& record, const std::wstring& name);
    };

    // The unit keys, then "UnloadType" and "ShipTurrets" (an array from key 0 of tables with
    // "DescName"). Reading replaces the turrets, and empties them when the key holds no table.
    int ToLua(scripts::LuaState& state, const std::wstring& fileName) override;
    void FromLua(scripts::LuaState& state) override;
    // The unit table, then the turrets and the unload type.
    std::unique_ptr<common::StructFieldDescriptor> CreateDescriptor() override;
    // The unit binding, then turret n's locator "locator_turret_main_%02d" for n = 1, 2 ...:
    // one the model lacks throws common::failure "%s is absent in %s" (the locator, ModelFile).
    // Then the ramp's frame groups "trap_01" and "trap_02".
    void BindModel(const models::Model& model) override;

    std::vector<ShipTurretDescriptor> ShipTurrets;  // in the order of their locators
    std::vector<std::int32_t> TurretLocators;       // bound: one per turret
    std::int32_t Trap02FrameGroup = -1;
    std::int32_t Trap01FrameGroup = -1;
    std::int32_t UnloadType = 0;  // objects::UnloadType

private:
    friend class boost::serialization::access;
    template <class Archive>
    void serialize(Archive& archive, unsigned int version);
};

}  // namespace objects
