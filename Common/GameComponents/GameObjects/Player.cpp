/*
 * Implements a player's lists of objects, its name and color tables and the tally of objects by
 * category. The lists hold counted references, and removal compares addresses and takes out every
 * matching entry. An object belongs to its owner through Objects, while the view lists and the
 * found mines are kept apart and have their own removal calls. Release empties the owned list by
 * detaching each object.
 */
#include "GameComponents/GameObjects/Player.h"

#include <algorithm>
#include <utility>

#include "GameComponents/GameObjects/GameObject.h"

namespace objects {
namespace {

void EraseAll(Player::ObjectList& list, const GameObject* object) {
    std::erase_if(list, [object](const GameObjectPtr& entry) { return entry.get() == object; });
}

}  // namespace

const std::wstring PlayerTypes::CountryNames[CountryCount] = {
    L"unknown", L"germany", L"japan", L"usa", L"uk", L"ussr", L"italy", L"france"};

const std::wstring PlayerTypes::ColorNames[ColorCount] = {
    L"random", L"blue", L"green", L"cyan", L"red", L"magenta", L"yellow", L"gray", L"white"};

// Indexed like ColorNames, with alpha in the top byte: entry 1, blue, is 0xFF0000FF. Entry 0,
// random, is no real color and is fully transparent.
const std::uint32_t PlayerTypes::ColorValues[ColorCount] = {
    0x00000000, 0xFF0000FF, 0xFF00FF00, 0xFF00FFFF, 0xFFFF0000,
    0xFFFF00FF, 0xFFFFFF00, 0xFF808080, 0xFFFFFFFF};

void PlayerTypes::PlayerStat::Add(const GameObject& object) {
    const std::uint32_t flags = object.GetFlags();
    const GameObjectDesc& desc = *object.Desc;
    Score += desc.Score;
    ++Total;
    // The first match wins, so the order decides: a strategic object on water counts under
    // Strategics and not under Ships. Exactly one category grows with each call, which keeps their
    // sum equal to Total.
    if ((flags & GameObject::Strategic) != 0) {
        ++Strategics;
    } else if ((flags & GameObject::Water) != 0) {
        ++Ships;
    } else if ((flags & GameObject::Soldier) != 0) {
        ++Soldiers;
    } else if ((flags & GameObject::Aerial) != 0) {
        ++Planes;
    } else if (desc.TargetType == 2) {
        ++Tanks;
    } else if (desc.TargetType == 3) {
        ++TargetType3;
    } else {
        ++Transports;
    }
}

Player::Player() = default;

Player::Player(std::wstring name) : Name(std::move(name)) {}

Player::~Player() = default;

const std::wstring& Player::GetCountryName() const {
    // A country outside the table reads as entry 0, "unknown".
    return Country >= 0 && Country < CountryCount ? CountryNames[Country] : CountryNames[0];
}

void Player::AddObject(const GameObjectPtr& object) {
    // Objects with id 0 are silently left out of the list.
    if (object->GetId() != 0) {
        Objects.push_back(object);
    }
}

void Player::RemoveObject(const GameObject* object) { EraseAll(Objects, object); }

void Player::RemoveFromViews(const GameObject* object) {
    EraseAll(VisibleEnemies, object);
    EraseAll(VisibleFriends, object);
    EraseAll(VisibleAircraft, object);
    EraseAll(AlliedAircraft, object);
}

void Player::AddFoundMine(const GameObjectPtr& mine) { FoundMines.push_back(mine); }

void Player::RemoveFoundMine(const GameObject* mine) { EraseAll(FoundMines, mine); }

void Player::Release() {
    // Taken out first: each Detach hands its object to the null player and so leaves this list.
    ObjectList owned;
    owned.swap(Objects);
    // The local list keeps a reference to each object, so none is destroyed before the loop has
    // finished with it.
    for (const GameObjectPtr& object : owned) {
        object->Detach();
    }
    VisibleEnemies.clear();
    VisibleFriends.clear();
}

}  // namespace objects
