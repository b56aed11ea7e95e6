#pragma once
// The desc part shared by every kind of map object: its model and the model points looked up by
// name, health, fuel, ammunition and supply role, how it blocks movement and how it is shown,
// what it leaves when destroyed, its sounds, the model parts that spin and its script.
// Abstract: each concrete class names its object type id.
//
// The model is loaded and bound on the first GetModel: BindModel turns the names of model points
// into indices (-1 where the model lacks the name) and derived classes extend it. Reading a
// record or a Lua table with another model name drops the model, so the next GetModel loads and
// binds again. Derived Lua forms call these first (see BasicDesc.h); the record is described
// in GameObjectDesc.cpp.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "BaseComponents/math/Box.h"
#include "GameComponents/descs/BasicDesc.h"
#include "GameComponents/models/Model.h"

namespace objects {

class GameObjectDesc : public descs::BasicDesc {
public:
    // The sound schemes played while the object idles and when it dies.
    struct GameObjectSound {
        std::wstring IdleSound;
        std::wstring DeathSound;

        template <class Archive>
        void serialize(Archive& archive, unsigned int version);
        // The item of the ruin and effect records: "Sounds" from version 1; before it
        // "SoundsSchemes", a list whose first two names are the idle and the death sound.
        template <class Archive>
        void SerializeItem(Archive& archive, unsigned int recordVersion);

        // "IdleSound" and "DeathSound", chosen from the sound schemes.
        static std::unique_ptr<common::StructFieldDescriptor> CreateDescriptor(
            GameObjectSound& record, const std::wstring& name);
    };

    // A model part that spins continuously.
    struct RotationDescriptor {
        std::wstring Name;
        std::int32_t Locator = -1;
        float Speed = 0.0f;  // per epoch; per second in files

        template <class Archive>
        void serialize(Archive& archive, unsigned int version);

        static std::unique_ptr<common::StructFieldDescriptor> CreateDescriptor(
            RotationDescriptor& record, const std::wstring& name);
    };

    static constexpr std::int32_t MaxPivots = 4;
    static constexpr std::int32_t MaxBoxGroups = 4;

    GameObjectDesc();
    ~GameObjectDesc() override;

    int ToLua(scripts::LuaState& state, const std::wstring& fileName) override;
    int LuaKeyCount() const override;
    void FromLua(scripts::LuaState& state) override;
    // The game-object table; see GameObjectDescFieldDescriptor.h.
    std::unique_ptr<common::StructFieldDescriptor> CreateDescriptor() override;
    // The object type id of the class.
    virtual std::int32_t GetTypeId() const = 0;
    // Fills the model indices from the model.
    virtual void BindModel(const models::Model& model);

    // The bound model, loaded and bound on first use; null when ModelFile is empty. A load or a
    // binding that fails passes its exception out and keeps no model, so the next call tries
    // again.
    models::ModelPtr GetModel();

    // The entry at n modulo the list's length; an empty name for an empty list.
    const std::wstring& GetRuinDesc(unsigned int n) const;
    const std::wstring& GetDecalDesc(unsigned int n) const;
    const std::wstring& GetEffectDesc(unsigned int n) const;

    static std::int32_t FindAnimationSet(const models::Model& model, const std::wstring& name);
    // The supply boxes a model shows a stock with: all groups -1 and count 0, then, when `shown`,
    // the frame groups "boxes_01", "boxes_02" ... up to the first one missing. One or four give
    // the count; any other number logs "Incorrect boxes for model(%s)" with ModelFile.
    void BindSupplyBoxes(const models::Model& model, bool shown, std::int32_t& count,
                         std::int32_t (&groups)[MaxBoxGroups]) const;

    // The reference checks after a record is read: drop empty names and names that are no
    // game-object desc (an effect that fails to load is logged), clear a script that is missing
    // or empty. A desc cycle is not dropped: it fails the read.
    void CheckRuinDescs();
    void CheckDecalDescs();
    void CheckEffectDescs();
    void CheckLuaScript();
    // An index of no damage diagram picture (outside -1 and 0 to DamageDiagramCount - 1) is
    // logged with the desc's name; the interface shows no diagram for it.
    void CheckDamageDiagramIndex() const;
    static constexpr std::int32_t DamageDiagramCount = 7;

    std::wstring ModelFile;  // below "Models/"; ".xmdl" is an XML model
    models::ModelPtr Model;
    float BoundingRadius = 1.0f;
    math::box BoundingBox{math::vec3(0.0f, 1.0f, 0.0f), math::vec3(0.5f, 0.5f, 0.5f)};
    std::wstring Name;
    std::int32_t Tag = 0;
    std::int32_t Score = 0;
    std::int32_t DamageDiagramIndex = -1;
    std::int32_t TargetType = 0;  // objects::TargetType
    std::int32_t TargetCost = 0;
    std::int32_t Fuel = 0;
    std::int32_t Ammo = 0;
    float Health = 100.0f;
    float Transparency = 0.0f;
    std::int32_t VehiclePassability = 100;
    std::int32_t HumanPassability = 100;
    std::int32_t StoppedAnimationIndex = -1;
    std::int32_t PivotCount = 0;  // leading PivotLocators found
    std::int32_t PivotLocators[MaxPivots] = {-1, -1, -1, -1};
    std::vector<std::wstring> RuinDescs;
    std::vector<std::wstring> DecalDescs;
    std::vector<std::wstring> EffectDescs;
    std::int32_t EffectLocator = -1;
    std::int32_t AllFrameGroup = -1;
    std::wstring LuaScript;  // below "Scripts"
    std::vector<RotationDescriptor> Rotations;
    GameObjectSound Sounds;
    std::int32_t IconIndex = -1;
    std::int32_t StrategicIconIndex = -1;
    std::int32_t AirfieldSpawnLocator = -1;
    std::int32_t AirfieldStartLocator = -1;
    std::int32_t AirfieldEndLocator = -1;
    std::int32_t LandingStartLocator = -1;
    std::int32_t LandingEndLocator = -1;
    std::int32_t HealthBarSize = 0;
    std::int32_t UnloadLocator = -1;
    std::int32_t UnloadStartLocator = -1;
    std::int32_t UnloadDelay = 5;  // epochs
    std::int32_t SupplyType = 0;   // objects::SupplyType
    float SupplyingRate = 0.0f;    // per epoch
    std::int32_t CollisionType = 0;  // objects::CollisionType

private:
    friend class boost::serialization::access;
    template <class Archive>
    void serialize(Archive& archive, unsigned int version);
    template <class Archive>
    void SerializeAirfieldLocators(Archive& archive);
};

}  // namespace objects
