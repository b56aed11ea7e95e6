#pragma once
// The desc of a shell. Its Lua table is the shell-object one, but reading a table back changes
// nothing: a shell's flight is not for scripts to rewrite.

#include "GameComponents/descs/GameObjectDescLeaf.h"
#include "GameComponents/descs/ShellObjectDesc.h"

namespace objects {

class ShellDesc : public GameObjectDescLeaf<ShellObjectDesc, TypeShell> {
public:
    void FromLua(scripts::LuaState& state) override;

private:
    friend class boost::serialization::access;
    template <class Archive>
    void serialize(Archive& archive, unsigned int version);
};

}  // namespace objects
