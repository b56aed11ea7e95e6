#pragma once
// The desc of a stand-alone particle effect: the systems it runs, how long it lives, and the
// game-object sounds. Its record holds only these and the basic part, so it has no model.

#include <string>
#include <vector>

#include "GameComponents/descs/GameObjectDesc.h"
#include "GameComponents/descs/GameObjectDescLeaf.h"

namespace objects {

class EffectDesc : public GameObjectDescLeaf<GameObjectDesc, TypeEffect> {
public:
    // The game-object keys, then "Particles" and "TimeToLive" (seconds).
    int ToLua(scripts::LuaState& state, const std::wstring& fileName) override;
    void FromLua(scripts::LuaState& state) override;
    // The basic root with the sounds, the particle systems and the time to live.
    std::unique_ptr<common::StructFieldDescriptor> CreateDescriptor() override;

    std::vector<std::wstring> ParticleSystems;
    std::int32_t TimeToLive = 0;  // epochs

private:
    friend class boost::serialization::access;
    template <class Archive>
    void serialize(Archive& archive, unsigned int version);
};

}  // namespace objects
