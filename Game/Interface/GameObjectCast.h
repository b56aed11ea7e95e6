#pragma once
// The game object behind the map's view of an object, for loops over a selection. A selection
// holds few types many times over, and a dynamic_cast walks the whole class tree of the object
// each time: the cast keeps its answer per dynamic type and asks dynamic_cast only for a type it
// has not met. Its answers are dynamic_cast's. Meant to live on the stack for one loop.

#include <array>
#include <cstddef>
#include <typeinfo>

#include "GameComponents/GameObjects/core/GameObject.h"
#include "GameComponents/map/MapObject.h"

class GameObjectCast {
public:
    objects::GameObject* operator()(map::MapObject& object) {
        const std::type_info* type = &typeid(object);
        for (std::size_t i = 0; i < m_count; ++i) {
            if (m_types[i].Type == type) {
                return m_types[i].Game ? static_cast<objects::GameObject*>(&object) : nullptr;
            }
        }
        auto* game = dynamic_cast<objects::GameObject*>(&object);
        // A game object's map part sits at the same place in every derived class, so one answer
        // serves every object of the type.
        if (m_count < m_types.size()) {
            m_types[m_count++] = Known{type, game != nullptr};
        }
        return game;
    }

private:
    struct Known {
        const std::type_info* Type = nullptr;
        bool Game = false;
    };
    std::array<Known, 8> m_types{};
    std::size_t m_count = 0;
};
