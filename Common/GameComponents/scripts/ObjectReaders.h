#pragma once
// How script functions read game objects from the stack and hand lists of objects back.
//
// Scripts hold objects as light userdata (the object's address, as the engine pushes them), as
// object ids or as object names. A full userdata is a holder of another class (a player, a
// group, a description) and designates no object.

#include <vector>

#include "BaseComponents/math/Vector.h"
#include "GameComponents/GameObjects/core/GameObject.h"

namespace scripts {

class LuaState;

// A light userdata: the object it designates; a number: the map's object of that id; a string:
// the map's object of that name; anything else, and unknown ids and names: the null object.
objects::GameObjectPtr ReadGameObject(LuaState& state, int index);

// Each pushes one new table holding, at keys 1, 2, 3, ... in list order, the objects that are
// neither dead nor dying; PushObjectsInRadius keeps only those strictly closer than `radius`
// (in three dimensions) to `centre`. Return 1.
int PushObjectList(LuaState& state, const std::vector<objects::GameObjectPtr>& objects);
int PushObjectsInRadius(LuaState& state, const std::vector<objects::GameObjectPtr>& objects,
                        const math::vec3& centre, float radius);

}  // namespace scripts
