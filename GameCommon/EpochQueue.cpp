// The epoch step of the mission (Mission::EpochQueue).

#include <utility>

#include "BaseComponents/Format.h"
#include "BaseComponents/math/RandomNG.h"
#include "Engine/sound/SoundManager.h"
#include "GameCommon/Mission.h"
#include "GameComponents/GameObjects/core/EpochPasses.h"
#include "GameComponents/GameObjects/core/GameObject.h"
#include "GameComponents/GameObjects/core/ObjectManager.h"
#include "GameComponents/GameObjects/units/GroupManager.h"
#include "GameComponents/map/GameMap.h"

namespace {

// The kinds the epoch steps: units (0) to stands (5).
constexpr std::int32_t kLastSteppedKind = objects::GameObject::KindStand;
constexpr std::int32_t kLastIndexedKind = objects::GameObject::KindTree;

// Every object on the game's map is a game object. The index holds a reference to each object
// it lists and lets none go before the next epoch's flush (removals and additions are only
// queued during the passes), so every object the pass calls stays alive through its call
// without a reference of the pass's own.
// The bounds are taken once: the calls cannot change the index.
std::pair<map::MapObject* const*, map::MapObject* const*> Objects(std::int32_t lastKind) {
    const map::ObjectBuckets& index = map::GameMap::Instance().ObjectIndex;
    return {index.ByKind.data() + index.KindStart[0], index.ByKind.data() + index.KindStart[lastKind + 1]};
}

template <class Visit>
void ForObjects(std::int32_t lastKind, const Visit& visit) {
    const auto [begin, end] = Objects(lastKind);
    for (map::MapObject* const* at = begin; at != end; ++at) {
        visit(static_cast<objects::GameObject&>(**at));
    }
}

// An object taken off the map before the start has left the game: activated, it would link up
// again with what it let go of (an airplane with the airfield that holds it) and nothing would
// ever part them.
void ActivateKept(objects::GameObject& object) {
    if ((object.GetFlags() & map::ObjectRemoved) == 0) {
        object.Activate();
    }
}

}  // namespace

void Mission::EpochQueue::RunEpoch(std::int32_t epoch) {
    if (LastEpoch >= epoch) {
        return;
    }
    math::RandomNG::AddHistory((common::format(L"Epoch %d") % (epoch - 1)).str());
    map::GameMap& gameMap = map::GameMap::Instance();
    gameMap.Paths.ResetSearchBudget();
    gameMap.FlushRemovedObjects();
    LastEpoch = epoch;
    // Taken out first: an event that fails leaves none to run twice.
    const std::list<objects::GameObjectEventPtr> events = std::move(Events);
    Events.clear();
    for (const objects::GameObjectEventPtr& event : events) {
        event->Execute();
    }
    ApplyChangesAll();
    LiveAll(epoch);
    gameMap.FlushAddedObjects();
    sound::SoundManager::Instance().MarkEpoch();
}

void Mission::EpochQueue::ActivateAll() {
    ForObjects(kLastIndexedKind, ActivateKept);
    managers::ObjectManager::Instance().ActivatePlayers();
    managers::GroupManager::Instance().RunPreGame();
}

void Mission::EpochQueue::ResumeAll() {
    ForObjects(kLastIndexedKind, ActivateKept);
    // After every activation (a carrier's activates its cargo): the marks as saved, on the
    // carried objects too.
    managers::ObjectManager::ForEachIndexedObject([](objects::GameObject& object) { object.ResumePendingFlags(); });
    // A copy: the pass holds every player through its call.
    const std::vector<objects::PlayerPtr> players = managers::ObjectManager::Instance().Players;
    for (const objects::PlayerPtr& player : players) {
        player->ResumeScript();
    }
}

void Mission::EpochQueue::PostLoadAll() {
    ForObjects(kLastIndexedKind, [](objects::GameObject& object) { object.PostLoad(); });
}

void Mission::EpochQueue::ApplyChangesAll() {
    const auto [begin, end] = Objects(kLastSteppedKind);
    objects::ApplyChangesPass(begin, end);
    managers::ObjectManager::Instance().ApplyPlayerChanges();
}

void Mission::EpochQueue::LiveAll(std::int32_t epoch) {
    const auto [begin, end] = Objects(kLastSteppedKind);
    objects::LivePass(begin, end, epoch);
    managers::GroupManager::Instance().RunMain();
    managers::ObjectManager::Instance().LivePlayers(epoch);
}

void Mission::EpochQueue::ForEachEvent(const std::function<void(objects::GameObjectEvent&)>& visit) const {
    for (const objects::GameObjectEventPtr& event : Events) {
        const objects::GameObjectEventPtr held = event;
        visit(*held);
    }
}
