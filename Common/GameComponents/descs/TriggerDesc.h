#pragma once
// The desc of a trigger (an object that only runs a script). Its record holds the script's name
// and nothing of the game-object part; the Lua form is the game-object one.

#include "GameComponents/descs/GameObjectDesc.h"
#include "GameComponents/descs/GameObjectDescLeaf.h"

namespace objects {

class TriggerDesc : public GameObjectDescLeaf<GameObjectDesc, TypeTrigger> {
public:
    // The basic root with "LuaScriptName" only.
    std::unique_ptr<common::StructFieldDescriptor> CreateDescriptor() override;

private:
    friend class boost::serialization::access;
    template <class Archive>
    void serialize(Archive& archive, unsigned int version);
};

}  // namespace objects
