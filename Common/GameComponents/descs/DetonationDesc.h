#pragma once
// The desc of an explosion: its damage and radius, and the particles, sound and ground decals it
// makes on each terrain type up to "AntiAir" (and on anything else, the object entries). Its
// record and Lua form hold the basic part only of the game-object desc, so it has no model.

#include <memory>
#include <string>
#include <vector>

#include "GameComponents/descs/GameObjectDesc.h"
#include "GameComponents/descs/GameObjectDescLeaf.h"
#include "GameComponents/map/TerrainType.h"

namespace objects {

class DetonationDesc : public GameObjectDescLeaf<GameObjectDesc, TypeDetonation> {
public:
    // What a detonation makes on one terrain type.
    struct TerrainDescriptor {
        std::vector<std::wstring> Particles;  // one is picked at random
        std::vector<std::wstring> DecalDescs;
        std::wstring Sound;

        // Pushes {"Particles", "DecalDescs", "Sound"}; returns 1.
        int ToLua(scripts::LuaState& state) const;
        // Reads those keys from the table on the top of the stack, each only when of its type.
        void FromLua(scripts::LuaState& state);

        template <class Archive>
        void serialize(Archive& archive, unsigned int version);

        // The particle and decal lists; the sound is not shown.
        static std::unique_ptr<common::StructFieldDescriptor> CreateDescriptor(
            TerrainDescriptor& record, const std::wstring& name);
    };

    static constexpr std::int32_t TerrainCount = map::TerrainAntiAir + 1;

    // The basic keys, then the detonation's.
    int ToLua(scripts::LuaState& state, const std::wstring& fileName) override;
    void FromLua(scripts::LuaState& state) override;
    // The basic root with the detonation entries, without game-object entries.
    std::unique_ptr<common::StructFieldDescriptor> CreateDescriptor() override;

    float Damage = 0.0f;
    float Radius = 0.0f;
    std::vector<std::wstring> ObjectParticles;  // for terrain types beyond the table
    std::wstring ObjectSound;
    float DecalSize = -1.0f;
    float DecalSizeDispersion = 0.0f;
    std::int32_t TimeToLive = 0;  // epochs
    TerrainDescriptor Terrains[TerrainCount];

private:
    friend class boost::serialization::access;
    template <class Archive>
    void serialize(Archive& archive, unsigned int version);
};

}  // namespace objects
