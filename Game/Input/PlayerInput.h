#pragma once
// The player's own keys: one binding text per player action, kept in the player profile and
// registered beside the game window's key scheme.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Game/Input/UserInput.h"

class PlayerInput {
public:
    struct PlayerAction {
        std::wstring ActionName;
        std::wstring ActionString;  // binding text
        std::int32_t ActionId = 0;  // resolved from the name; never stored in files

        template <class Archive>
        void serialize(Archive& archive, unsigned int version);
    };

    struct ActionName {
        std::int32_t ActionId;
        const wchar_t* Name;
    };

    // The 18 player actions: {id, name} and {id, default binding}, in table order.
    static std::span<const ActionName> ActionNames();
    static std::span<const input::UserInput::ActionBinding> DefaultBindings();
    // The id of the action named exactly `name`; 0 when none is.
    static std::int32_t FindActionId(std::wstring_view name);

    PlayerInput() { SetDefaults(); }

    // Refills the list with every player action and its default binding, in table order.
    void SetDefaults();

    // The item "PlayerActions": the list as a count, then one "item" per entry. Read entries get
    // their id from their name; an entry whose name no player action has is dropped.
    template <class Archive>
    void serialize(Archive& archive, unsigned int version);

    std::vector<PlayerAction> Actions;
};
