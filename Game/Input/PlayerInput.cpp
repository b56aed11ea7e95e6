/*
 * Keeps the player's action list and moves it in and out of archives. Two fixed tables, joined by
 * action id, supply names and default bindings, and SetDefaults builds the list from them. In a
 * stored list the name is the key: loading looks the id up again, so renumbering an action keeps
 * old profiles readable, while renaming it loses its entry.
 */
#include "Game/Input/PlayerInput.h"

#include <boost/archive/binary_oarchive.hpp>
#include <boost/archive/xml_iarchive.hpp>
#include <boost/archive/xml_oarchive.hpp>
#include <boost/serialization/string.hpp>
#include <boost/serialization/vector.hpp>

#include "BaseComponents/CheckedVector.h"
#include "BaseComponents/poly/CheckedBinaryIArchive.h"
#include "BaseComponents/poly/CheckedXmlIArchive.h"

namespace {

// Ids must not be 0, which FindActionId returns for an unknown name.
constexpr PlayerInput::ActionName kActionNames[] = {
    {122, L"Pause"},         {127, L"Cancel"},
    {185, L"Move"},          {186, L"Fire"},
    {187, L"Assault"},       {189, L"Rotate"},
    {194, L"Unload to"},     {188, L"Ground attack"},
    {202, L"Refuel"},        {203, L"Supply"},
    {201, L"Unload"},        {195, L"Mine"},
    {220, L"Binoculars"},    {198, L"Disarm mine"},
    {196, L"Health"},        {197, L"Repair"},
    {200, L"Cancel order"},  {209, L"Switch minimap mode"},
};

// "^" asks for an exact match and "!" does not; "|" separates alternatives. Action 122 fires on
// SPACE with no modifier and nothing else held, or on JBUTTON8 whatever else is down. The exact
// match also keeps Ctrl+Z (195) from setting off Z alone (220).
constexpr input::UserInput::ActionBinding kDefaultBindings[] = {
    {122, L"^\\SPACE|!\\JBUTTON8"}, {127, L"!\\ESCAPE|!\\JBUTTON9"},
    {185, L"^\\Q"},                 {186, L"^\\W"},
    {187, L"^\\E"},                 {189, L"^\\R"},
    {194, L"^\\A"},                 {188, L"^\\S"},
    {202, L"^\\F"},                 {203, L"^\\J"},
    {201, L"^\\U"},                 {195, L"^_CTRL+\\Z"},
    {220, L"^\\Z"},                 {198, L"^\\X"},
    {196, L"^\\C"},                 {197, L"^\\I"},
    {200, L"^\\V"},                 {209, L"!\\`"},
};

// Far more than the game has actions; a list claiming more is corrupt.
constexpr std::size_t kMaxStoredActions = 1024;

}  // namespace

std::span<const PlayerInput::ActionName> PlayerInput::ActionNames() { return kActionNames; }

std::span<const input::UserInput::ActionBinding> PlayerInput::DefaultBindings() {
    return kDefaultBindings;
}

std::int32_t PlayerInput::FindActionId(std::wstring_view name) {
    for (const ActionName& row : kActionNames) {
        if (name == row.Name) {
            return row.ActionId;
        }
    }
    return 0;
}

void PlayerInput::SetDefaults() {
    Actions.clear();
    for (const input::UserInput::ActionBinding& binding : kDefaultBindings) {
        for (const ActionName& row : kActionNames) {
            if (row.ActionId == binding.ActionId) {
                Actions.push_back({row.Name, binding.Text, binding.ActionId});
                break;
            }
        }
    }
}

template <class Archive>
void PlayerInput::PlayerAction::serialize(Archive& archive, unsigned int /*version*/) {
    using boost::serialization::make_nvp;
    // In a binary archive nothing but order tells the two strings apart, so saving and loading
    // must go through the same sequence.
    archive& make_nvp("ActionName", ActionName);
    archive& make_nvp("ActionString", ActionString);
}

template <class Archive>
void PlayerInput::serialize(Archive& archive, unsigned int /*version*/) {
    using boost::serialization::make_nvp;
    if constexpr (Archive::is_saving::value) {
        archive << make_nvp("PlayerActions", Actions);
    } else {
        // Reading goes into a local list, so a load that throws part-way leaves Actions as it was.
        std::vector<PlayerAction> read;
        common::CheckedVector<PlayerAction> list(read, kMaxStoredActions, L"the player's keys");
        archive >> make_nvp("PlayerActions", list);
        Actions.clear();
        for (PlayerAction& action : read) {
            // Entries keep their stored order, and an action the archive does not list gets no
            // default here.
            action.ActionId = FindActionId(action.ActionName);
            if (action.ActionId != 0) {
                Actions.push_back(std::move(action));
            }
        }
    }
}

// The template bodies are visible in this source alone, so an archive type used elsewhere needs
// its own line here or the program does not link.
template void PlayerInput::serialize(boost::archive::xml_oarchive&, unsigned int);
template void PlayerInput::serialize(boost::archive::xml_iarchive&, unsigned int);
template void PlayerInput::serialize(poly::CheckedXmlIArchive&, unsigned int);
template void PlayerInput::serialize(boost::archive::binary_oarchive&, unsigned int);
template void PlayerInput::serialize(poly::CheckedBinaryIArchive&, unsigned int);
