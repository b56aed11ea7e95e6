/*
 * Drives a player through its mission: objects are filed with their owner, scripts and objectives
 * run, and detection lists are refreshed. StartScript draws the first countdown before the start
 * hooks. After that, Live runs once per epoch, counting down to the next detection pass, then
 * calling the script's main hook and then the objectives. A detection pass and the objects it
 * finds hold matching records: the object sits in a list here and the player is marked on the
 * object, so the two must change together. For a loaded game, ResolveDetections rebuilds both
 * sides from saved ids. Release empties the lists it swaps out before calling into their members,
 * since those calls can come back to the player.
 */
#include "GameComponents/GameObjects/core/Player.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

#include "BaseComponents/Format.h"
#include "BaseComponents/Log.h"
#include "BaseComponents/scripts/LuaDataRecord.h"
#include "GameComponents/GameObjects/core/GameObject.h"
#include "GameComponents/GameObjects/core/ObjectManager.h"
#include "GameComponents/GameObjects/core/SyncDraws.h"
#include "GameComponents/map/GameMap.h"

namespace objects {
namespace {

// Compares addresses, not ids, and removes duplicates in one pass; an object that is not listed
// leaves the list unchanged.
void EraseAll(Player::ObjectList& list, const GameObject* object) {
    std::erase_if(list, [object](const GameObjectPtr& entry) { return entry.get() == object; });
}

// Crew (0x20) and passengers (0x40) ride in their carrier, which is what is seen of them.
bool IsFree(const GameObject& object) {
    return (object.GetFlags() & (GameObject::Drawable | GameObject::Cargo)) == 0;
}

}  // namespace

const std::wstring PlayerTypes::CountryNames[CountryCount] = {
    L"unknown", L"germany", L"japan", L"usa", L"uk", L"ussr", L"italy", L"france"};

const std::wstring PlayerTypes::ColorNames[ColorCount] = {
    L"random", L"blue", L"green", L"cyan", L"red", L"magenta", L"yellow", L"gray", L"white"};

const std::uint32_t PlayerTypes::ColorValues[ColorCount] = {
    0x00000000, 0xFF0000FF, 0xFF00FF00, 0xFF00FFFF, 0xFFFF0000,
    0xFFFF00FF, 0xFFFFFF00, 0xFF808080, 0xFFFFFFFF};

// The first matching test wins, so the order of the tests decides the category: an object flagged
// both Soldier and Aerial raises Soldiers, not Planes. Desc is dereferenced unchecked and must be
// set.
void PlayerTypes::PlayerStat::Add(const GameObject& object) {
    const std::uint32_t flags = object.GetFlags();
    const GameObjectDesc& desc = *object.Desc;
    Score += desc.Score;
    ++Total;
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
    // Country is a plain integer that a record can fill with any number, hence the range test: 7
    // gives "france", while 8 or -1 gives "unknown".
    return Country >= 0 && Country < CountryCount ? CountryNames[Country] : CountryNames[0];
}

void Player::AddObject(const GameObjectPtr& object) {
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
    for (const GameObjectPtr& object : owned) {
        object->Detach();
    }
    // Taken out first too: an objective's script may reach the player while it is released.
    std::vector<scripts::MissionObjectivePtr> objectives;
    objectives.swap(MissionObjectives);
    for (const scripts::MissionObjectivePtr& objective : objectives) {
        if (objective) {
            objective->Release();
        }
    }
    VisibleEnemies.clear();
    VisibleFriends.clear();
    CloseScript();
}

float Player::Random(float x) { return DrawRandom(L"Player: ", Id, Name, x); }

float Player::RandomHalf(float x) { return DrawRandomHalf(L"Player: ", Id, Name, x); }

std::int32_t Player::RandomInt(std::int32_t n) { return DrawRandomInt(L"Player: ", Id, Name, n); }

void Player::StartScript() {
    if (Country == CountryUnknown) {
        debug::LogFormatLine(common::format(L"Country is not defined for Player(%s)") % Name);
    }
    // RandomInt(3) yields 0, 1 or 2, so the countdown starts at 20, 21 or 22. The draw is
    // synchronised, so moving it past the hooks would change its place among the draws a script
    // makes.
    DetectionCountdown = RandomInt(3) + DetectionInterval;
    StartScriptHooks();
    // A list of its own: a script may change the player's list while the objectives run.
    const std::vector<scripts::MissionObjectivePtr> objectives = MissionObjectives;
    for (const scripts::MissionObjectivePtr& objective : objectives) {
        objective->Start();
    }
}

void Player::ResolveDetections() {
    // Order and detections are restored independently: a record may carry detection ids without an
    // order, or neither, so this block must not depend on PendingDetections.
    if (!SavedObjectOrder.empty()) {
        std::unordered_map<std::int32_t, std::size_t> place;
        for (std::size_t i = 0; i < SavedObjectOrder.size(); ++i) {
            place.emplace(SavedObjectOrder[i], i);
        }
        // Saved order {7, 3} with objects 3, 9, 7 gives ranks 1, 2 and 0, so the list becomes 7,
        // 3, 9. The stable sort keeps unnamed objects, which share one rank, in their present
        // order.
        const auto rank = [&place](const GameObjectPtr& object) {
            const auto found = place.find(object->Id);
            return found != place.end() ? found->second : place.size();
        };
        std::stable_sort(Objects.begin(), Objects.end(),
                         [&rank](const GameObjectPtr& a, const GameObjectPtr& b) { return rank(a) < rank(b); });
        SavedObjectOrder.clear();
    }
    if (!PendingDetections) {
        return;
    }
    // Taking the ids out makes this a one-time step: a second call returns above and leaves the
    // lists alone.
    const std::unique_ptr<DetectionIds> ids = std::move(PendingDetections);
    const PlayerPtr self(this);
    ObjectList* const lists[] = {&VisibleEnemies, &VisibleFriends, &VisibleAircraft};
    for (std::size_t i = 0; i < ids->size(); ++i) {
        lists[i]->clear();
        for (const std::int32_t id : (*ids)[i]) {
            // By the ids of every object read, the carried ones too (a garrison, a trench's
            // soldiers), which the map does not file.
            GameObject* object = managers::ObjectManager::FindIndexedObject(id);
            // A saved id may no longer have an object; the result is used only if it carries the
            // very id asked for.
            if (object == nullptr || object->Id != id) {
                continue;
            }
            lists[i]->emplace_back(object);
            // The pass recorded this player on the enemies and aircraft it found, and on the
            // allied ground objects; never on its own.
            if (object->PlayerId != Id && !object->IsSeenBy(*this)) {
                object->AddSeenBy(self, false);
            }
        }
    }
}

void Player::Live(std::int32_t epoch) {
    UpdateDetection();
    CallScriptHook(scripts::HookMain, nullptr, nullptr, {});
    // Copied after the main hook, so an objective the script adds there already lives in this
    // epoch, while changes made by the objectives themselves wait for the next one.
    const std::vector<scripts::MissionObjectivePtr> objectives = MissionObjectives;
    for (const scripts::MissionObjectivePtr& objective : objectives) {
        objective->Live(epoch);
    }
}

void Player::UpdateDetection() {
    // A countdown of 1 drops to 0 and the pass runs; from 20, that is the 20th call. A countdown
    // of 0 runs at the next call.
    if (--DetectionCountdown > 0) {
        return;
    }
    const PlayerPtr self(this);
    // The old lists are the only account here of which objects carry this player's mark, so the
    // marks must come off before the lists are cleared.
    for (const ObjectList* detected : {&VisibleEnemies, &VisibleAircraft}) {
        for (const GameObjectPtr& object : *detected) {
            object->RemoveSeenBy(self);
        }
    }
    // The allied ground objects of the last pass recorded this player; the own ones never do.
    for (const GameObjectPtr& object : VisibleFriends) {
        if (object->IsSeenBy(*this)) {
            object->RemoveSeenBy(self);
        }
    }
    // Own objects are listed without asking the fog, and before the alliance test, so a player in
    // no alliance still gets its own free objects as friends.
    VisibleFriends.clear();
    for (const GameObjectPtr& object : Objects) {
        if (IsFree(*object)) {
            VisibleFriends.push_back(object);
        }
    }
    VisibleEnemies.clear();
    VisibleAircraft.clear();
    if (AllianceId != 0) {
        const map::VisibilityTracker& fog = map::GameMap::Instance().Visibility;
        for (const PlayerPtr& other : managers::ObjectManager::Instance().Players) {
            if (other.get() == this || other->AllianceId == 0) {
                continue;
            }
            const bool enemy = other->AllianceId != AllianceId;
            // Allied finds are not revealed, even for the current player.
            const bool reveal = enemy && (Flags & IsCurrent) != 0;
            for (const GameObjectPtr& object : other->Objects) {
                if (!IsFree(*object) || !fog.IsVisible(object->CurrentState().Transformation.GetPosition(), Id)) {
                    continue;
                }
                // Aircraft of allies and enemies share one list, whereas the player's own aircraft
                // were put among VisibleFriends above.
                if ((object->GetFlags() & GameObject::Aerial) != 0) {
                    VisibleAircraft.push_back(object);
                } else {
                    (enemy ? VisibleEnemies : VisibleFriends).push_back(object);
                }
                object->AddSeenBy(self, reveal);
            }
        }
    }
    DetectionCountdown = DetectionInterval;
}

}  // namespace objects
