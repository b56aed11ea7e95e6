#pragma once
// The field table shared by the game-object descs: the root of their trees, holding the
// 28 game-object entries. Unit and class tables append theirs to it.

#include "GameComponents/descs/BasicDescDescriptor.h"

namespace objects {

class GameObjectDesc;

namespace descriptors {

class FieldTable;

class GameObjectDescFieldDescriptor : public descs::BasicDescDescriptor {
public:
    // Expects the file presets set and the sound schemes loaded (GameObjectDesc::CreateDescriptor
    // sees to both).
    explicit GameObjectDescFieldDescriptor(GameObjectDesc& desc);
};

// The lists of ruin, decal and effect descs and the effect locator, the entries the ruin table
// shares with the game-object table.
void AddLeftoverEntries(FieldTable& table, GameObjectDesc& desc);

}  // namespace descriptors
}  // namespace objects
