#pragma once
// The process-wide keeper of the mission's players: the list in loading order, the current
// (local) player whose point of view the machine shows, and the null player that stands for no
// player wherever a reference must never be empty. Main thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "GameComponents/GameObjects/Player.h"

namespace managers {

// No player: named "Neutral", id 0 and no alliance.
class NullPlayer : public objects::Player {
public:
    NullPlayer();
    ~NullPlayer() override;
};

class ObjectManager {
public:
    using PlayerList = std::vector<objects::PlayerPtr>;

    // Created on first use; "Dead Reference Detected" after its destruction at exit.
    static ObjectManager& Instance();

    ObjectManager();
    ~ObjectManager();
    ObjectManager(const ObjectManager&) = delete;
    ObjectManager& operator=(const ObjectManager&) = delete;

    const objects::PlayerPtr& GetNullPlayer() const { return m_nullPlayer; }
    const objects::PlayerPtr& GetCurrentPlayer() const { return m_currentPlayer; }
    // Makes the player current and rewrites the relation bits of every listed player: IsCurrent
    // and FriendOfCurrent for the same id, else FriendOfCurrent or EnemyOfCurrent when both
    // alliances are non-zero (equal or not), else none.
    void SetCurrentPlayer(const objects::PlayerPtr& player);
    // Id 0 is always the null player; otherwise the first listed player of the id, or the null
    // player.
    objects::PlayerPtr GetPlayer(std::int32_t id) const;
    // The first listed player of exactly that name, or the null player.
    objects::PlayerPtr GetPlayerByName(const std::wstring& name) const;
    // Releases the player at the position and erases it; returns the position that followed.
    PlayerList::iterator RemovePlayer(PlayerList::iterator position);

    // The mission's players in loading order.
    PlayerList Players;

private:
    objects::PlayerPtr m_nullPlayer;
    objects::PlayerPtr m_currentPlayer;
};

objects::PlayerPtr GetNullPlayer();
objects::PlayerPtr GetCurrentPlayer();

}  // namespace managers
