#pragma once
// The desc part shared by the projectiles: shells, torpedoes and tracer rounds, with their speed
// and the particle trails they draw.

#include <memory>
#include <string>
#include <vector>

#include "GameComponents/descs/GameObjectDesc.h"

namespace objects {

class ShellObjectDesc : public GameObjectDesc {
public:
    // A particle trail that starts at a model locator.
    struct TraceDescriptor {
        std::int32_t Locator = 0;
        std::wstring ParticleSystem;
        std::wstring Name;  // a label only the Lua form carries

        // Adds "Name", "Particles" and "Locator" to the table on the top of the stack.
        void ToLua(scripts::LuaState& state) const;
        // Reads those keys of the table at the absolute stack index `table`, each only when of
        // its type; the stack is left as found.
        void FromLua(scripts::LuaState& state, int table);

        template <class Archive>
        void serialize(Archive& archive, unsigned int version);

        // The locator and the particle system; the name is the element's label.
        static std::unique_ptr<common::StructFieldDescriptor> CreateDescriptor(
            TraceDescriptor& record, const std::wstring& name);
    };

    // The game-object keys, then "Speed" (per second) and "Traces" (tables at keys from 0).
    int ToLua(scripts::LuaState& state, const std::wstring& fileName) override;
    // "Traces" other than a table empties the list; the list read stops at its first entry that
    // is no table.
    void FromLua(scripts::LuaState& state) override;
    // The game-object table, then "Speed" and "Traces".
    std::unique_ptr<common::StructFieldDescriptor> CreateDescriptor() override;

    float Speed = 15.0f;  // per epoch
    std::vector<TraceDescriptor> Traces;

private:
    friend class boost::serialization::access;
    template <class Archive>
    void serialize(Archive& archive, unsigned int version);
};

}  // namespace objects
