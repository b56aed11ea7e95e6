/*
 * Keeps the player list, the current player and the null player, and answers lookups so that a
 * miss gives the null player instead of an empty pointer. The friend and enemy bits live in the
 * players themselves and are worked out only in SetCurrentPlayer, so a player listed or moved to
 * another alliance afterwards keeps its old bits until the next call.
 */
#include "GameComponents/GameObjects/ObjectManager.h"

#include "BaseComponents/Singleton.h"

namespace managers {

NullPlayer::NullPlayer() : Player(L"Neutral") {}

NullPlayer::~NullPlayer() = default;

ObjectManager& ObjectManager::Instance() { return common::Singleton<ObjectManager>::Instance(); }

// The null player is declared before the current one and so is built first, which lets the current
// player start out as the null player.
ObjectManager::ObjectManager() : m_nullPlayer(new NullPlayer), m_currentPlayer(m_nullPlayer) {}

ObjectManager::~ObjectManager() {
    Players.clear();
    m_currentPlayer.reset();
    m_nullPlayer.reset();
}

void ObjectManager::SetCurrentPlayer(const objects::PlayerPtr& player) {
    using objects::Player;
    m_currentPlayer = player;
    for (const objects::PlayerPtr& p : Players) {
        // The old relation is wiped first, since a player that gets no new bits must not keep
        // those from the previous current player.
        p->Flags &= ~(Player::IsCurrent | Player::FriendOfCurrent | Player::EnemyOfCurrent);
        if (p->Id == player->Id) {
            p->Flags |= Player::IsCurrent | Player::FriendOfCurrent;
        } else if (p->AllianceId != 0 && player->AllianceId != 0) {
            p->Flags |= p->AllianceId == player->AllianceId ? Player::FriendOfCurrent
                                                            : Player::EnemyOfCurrent;
        }
    }
}

objects::PlayerPtr ObjectManager::GetPlayer(std::int32_t id) const {
    if (id != 0) {
        for (const objects::PlayerPtr& p : Players) {
            if (p->Id == id) {
                return p;
            }
        }
    }
    return m_nullPlayer;
}

objects::PlayerPtr ObjectManager::GetPlayerByName(const std::wstring& name) const {
    for (const objects::PlayerPtr& p : Players) {
        if (p->Name == name) {
            return p;
        }
    }
    return m_nullPlayer;
}

ObjectManager::PlayerList::iterator ObjectManager::RemovePlayer(PlayerList::iterator position) {
    (*position)->Release();
    // Erasing invalidates iterators from this position on, so a loop over Players must go on from
    // the returned one.
    return Players.erase(position);
}

objects::PlayerPtr GetNullPlayer() { return ObjectManager::Instance().GetNullPlayer(); }

objects::PlayerPtr GetCurrentPlayer() { return ObjectManager::Instance().GetCurrentPlayer(); }

}  // namespace managers
