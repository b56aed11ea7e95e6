#pragma once
// A one-off power the mission script grants ("AddBonus"); the script runs on every peer, so
// every peer lists the same bonuses. The bonus panel lists them; a use leaves as a record of the
// turn and calls the script's "ExecuteBonus" on every peer alike.

#include <cstdint>
#include <string>

#include "BaseComponents/Counted.h"
#include "BaseComponents/math/Vector.h"

namespace scripts {

class LuaState;

class Bonus : public common::basic_counted {
public:
    // Used at once, or at a point the player picks on the map.
    enum : std::int32_t { UseAtOnce = 0, UseAtPoint = 2 };
    // Bonuses of this kind carry the script's value, are used once and never merged.
    static constexpr std::int32_t ValueKind = 6;

    // Uses start at 0: the caller sets them.
    Bonus(std::int32_t kind, std::int32_t targeting, std::int32_t value)
        : Targeting(targeting), Kind(kind), Value(value) {}

    // "ExecuteBonus"(kind, value) when the state's global of that name is a function; the stack
    // is as it was afterwards. A failing script goes to its own error handler.
    void Execute(LuaState& state) const;
    // The same with the point as a third argument, the table {x, y, z}.
    void ExecuteAt(LuaState& state, const math::vec3& point) const;

    std::int32_t Targeting;
    std::int32_t Kind;
    std::wstring Name;
    std::int32_t Value;
    // Uses left; negative for a kind-6 bonus (one use).
    std::int32_t Uses = 0;

private:
    void Call(LuaState& state, const math::vec3* point) const;
};

using BonusPtr = common::counted_ptr<Bonus>;

}  // namespace scripts
