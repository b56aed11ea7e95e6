#include "GameComponents/GameObjects/core/ObjectManager.h"

#include <unordered_map>
#include <vector>

#include "BaseComponents/Exception.h"
#include "BaseComponents/Singleton.h"
#include "GameComponents/descs/DescRegistry.h"
#include "GameComponents/map/GameMap.h"
#include "GameComponents/map/MapObject.h"

namespace managers {
namespace {

common::SourceLocation Source(int line) {
    return common::SourceLocation(std::wstring(L"Common/GameComponents/ObjectManager"), line);
}

constexpr std::int32_t DenseIds = 1 << 16;

// The vector's storage as last grown, so that a script's look-up of a mission id reads two
// plain words and the slot, and no guard or header of the index.
objects::GameObject** g_denseSlots = nullptr;
std::size_t g_denseCount = 0;

// The index of objects by id and its reverse, through which a destroyed object leaves whatever
// id it carries by then. Ids below DenseIds, as a mission hands them out, sit in a vector that
// grows with the largest of them; larger ones (a saved game may carry any) in a map. Never
// destroyed: objects held by other singletons die after exit.
struct ObjectIndex {
    objects::GameObject*& Slot(std::int32_t id) {
        if (id > 0 && id < DenseIds) {
            if (static_cast<std::size_t>(id) >= Dense.size()) {
                Dense.resize(static_cast<std::size_t>(id) + 1, nullptr);
                g_denseSlots = Dense.data();
                g_denseCount = Dense.size();
            }
            return Dense[static_cast<std::size_t>(id)];
        }
        return Sparse[id];
    }
    objects::GameObject* FindSparse(std::int32_t id) const {
        const auto found = Sparse.find(id);
        return found != Sparse.end() ? found->second : nullptr;
    }
    void Erase(std::int32_t id) {
        if (id > 0 && id < DenseIds) {
            Dense[static_cast<std::size_t>(id)] = nullptr;
        } else {
            Sparse.erase(id);
        }
    }

    std::vector<objects::GameObject*> Dense;
    std::unordered_map<std::int32_t, objects::GameObject*> Sparse;
    std::unordered_map<const objects::GameObject*, std::int32_t> Ids;
};

ObjectIndex& Index() {
    static ObjectIndex* index = new ObjectIndex;
    return *index;
}

[[noreturn]] void NullFails(const wchar_t* operation, int line) {
    throw common::failure(Source(line), std::wstring(L"NullGameObject::") + operation);
}

}  // namespace

NullGameObject::NullGameObject(objects::PlayerPtr player) : GameObject(std::move(player)) {}

NullGameObject::~NullGameObject() = default;

const std::wstring& NullGameObject::GetObjectTypeName() const { NullFails(L"GetObjectTypeName", 41); }
std::int32_t NullGameObject::GetLeafId() const { NullFails(L"GetLeafId", 42); }
void NullGameObject::ApplyChanges() { NullFails(L"ApplyChanges", 43); }
void NullGameObject::Live(std::int32_t /*epoch*/) { NullFails(L"Live", 44); }
void NullGameObject::Render() { NullFails(L"Render", 45); }
void NullGameObject::RenderShadow() { NullFails(L"RenderShadow", 46); }
void NullGameObject::FixPlacement() { NullFails(L"FixPlacement", 47); }
const objects::GameObjectState& NullGameObject::CurrentState() const { NullFails(L"CurrentState", 48); }
const objects::GameObjectState& NullGameObject::NextState() const { NullFails(L"NextState", 49); }
objects::GameObjectState& NullGameObject::NextState() { NullFails(L"NextStateRef", 50); }
common::counted_ptr<objects::GameObject> NullGameObject::Clone() const { NullFails(L"Clone", 51); }
void NullGameObject::RenderEditor() { NullFails(L"RenderEditor", 52); }
objects::GameObjectState& NullGameObject::CurrentState() { NullFails(L"CurrentStateRef", 53); }
void NullGameObject::SetCurrentTransformation(const objects::Transformation& /*placement*/) {
    NullFails(L"SetCurrentTransformation", 56);
}
void NullGameObject::DoUpdateAnimation(float /*t*/) { NullFails(L"DoUpdateAnimation", 54); }
std::unique_ptr<objects::GameObjectSaveState> NullGameObject::CreateSaveState() const {
    NullFails(L"CreateSaveState", 55);
}

NullPlayer::NullPlayer() : Player(L"Neutral") {}

NullPlayer::~NullPlayer() = default;

ObjectManager& ObjectManager::Instance() { return common::Singleton<ObjectManager>::Instance(); }

ObjectManager::ObjectManager()
    : m_nullPlayer(new NullPlayer),
      m_currentPlayer(m_nullPlayer),
      m_nullObject(new NullGameObject(m_nullPlayer)) {
    map::SetNullObject(map::MapObjectPtr(m_nullObject.get()));
}

// Players and the objects they own hold each other: a mission's players are released by Clear
// (Player::Release breaks the cycle), never here, where the objects may be gone already.
ObjectManager::~ObjectManager() {
    m_creators.clear();
    map::SetNullObject(map::MapObjectPtr());
    m_nullObject.reset();
    m_currentPlayer.reset();
    Players.clear();
    m_nullPlayer.reset();
}

void ObjectManager::RegisterClass(const std::wstring& className, ObjectCreator creator) {
    m_creators.emplace(className, creator);
}

objects::GameObjectPtr ObjectManager::CreateObjectByDesc(const std::wstring& descName, std::int32_t id,
                                                         const objects::PlayerPtr& player,
                                                         const objects::Transformation& placement) {
    const descs::DescPtr desc = descs::GetDesc(descName);
    const std::wstring& className = desc->GetClassName();
    const auto found = m_creators.find(className);
    if (found == m_creators.end()) {
        throw common::failure(Source(98), L"Unknown ClassName %s") % className;
    }
    return found->second(descName, id, player, placement);
}

objects::GameObjectPtr ObjectManager::CreateObject(const std::wstring& descName, const objects::PlayerPtr& player,
                                                   const objects::Transformation& placement) {
    return CreateObjectByDesc(descName, ++OIDs, player, placement);
}

namespace {

// Files the object under its id, taking it out from under an older one.
[[gnu::noinline]] void FileObject(objects::GameObject& object) {
    ObjectIndex& index = Index();
    const auto filed = index.Ids.find(&object);
    if (filed != index.Ids.end()) {
        if (filed->second == object.Id) {
            return;
        }
        index.Erase(filed->second);
        index.Ids.erase(filed);
    }
    if (object.Id == 0 || object.Kind == objects::GameObject::KindNull) {
        return;
    }
    objects::GameObject*& slot = index.Slot(object.Id);
    if (slot == nullptr) {
        slot = &object;
        index.Ids.emplace(&object, object.Id);
    }
}

// Filed under its id already (a slot holds an object only together with its entry in Ids):
// what a script's handle is made of nearly always is.
bool IsFiled(const objects::GameObject& object) {
    // (A negative id turns into a size beyond every slot.)
    const auto id = static_cast<std::size_t>(static_cast<std::uint32_t>(object.Id));
    return id != 0 && id < g_denseCount && g_denseSlots[id] == &object;
}

}  // namespace

void ObjectManager::IndexObject(objects::GameObject& object) {
    if (!IsFiled(object)) {
        FileObject(object);
    }
}

void ObjectManager::IndexObjects(const std::vector<objects::GameObjectPtr>& objects) {
    for (const objects::GameObjectPtr& object : objects) {
        if (object && !IsFiled(*object)) {
            FileObject(*object);
        }
    }
}

void ObjectManager::ForgetObject(const objects::GameObject& object) {
    ObjectIndex& index = Index();
    const auto filed = index.Ids.find(&object);
    if (filed != index.Ids.end()) {
        index.Erase(filed->second);
        index.Ids.erase(filed);
    }
}

objects::GameObject* ObjectManager::FindIndexedObject(std::int32_t id) {
    if (id > 0 && id < DenseIds) {
        return static_cast<std::size_t>(id) < g_denseCount ? g_denseSlots[static_cast<std::size_t>(id)] : nullptr;
    }
    return Index().FindSparse(id);
}

std::vector<objects::GameObject*> ObjectManager::IndexedObjects() {
    std::vector<objects::GameObject*> objects;
    objects.reserve(Index().Ids.size());
    for (const auto& [object, id] : Index().Ids) {
        objects.push_back(const_cast<objects::GameObject*>(object));
    }
    return objects;
}
namespace {

// The queued commands hold their targets (a landing airplane its field, a loading carrier its
// cargo); no command runs again once the mission is cleared.
void DropCommands(objects::GameObject& object) {
    object.OrderQueue.clear();
    object.StateQueue.clear();
}

}  // namespace

void ObjectManager::Clear() {
    OIDs = PIDs = AIDs = MIDs = 0;
    m_currentPlayer = m_nullPlayer;
    for (const objects::PlayerPtr& player : Players) {
        for (const objects::GameObjectPtr& object : player->Objects) {
            DropCommands(*object);
        }
        player->Release();
    }
    Players.clear();
    DetachMapObjects();
}

void ObjectManager::DetachMapObjects() {
    // Objects of no player (trenches, bridges, an unmanned vehicle and the like) hold each other
    // and their occupants as owned ones do, and no player's list reaches them.
    const map::GameMap& gameMap = map::GameMap::Instance();
    std::vector<objects::GameObjectPtr> left;
    left.reserve(gameMap.ObjectIndex.Size() + gameMap.PendingAdds.size());
    const auto keep = [&left](map::MapObject* object) {
        if (auto* game = dynamic_cast<objects::GameObject*>(object); game != nullptr && game->Id != 0) {
            left.emplace_back(game);
        }
    };
    for (const map::MapObjectPtr& object : gameMap.ObjectIndex.ById) {
        keep(object.get());
    }
    for (const map::MapObjectPtr& object : gameMap.PendingAdds) {
        keep(object.get());
    }
    for (const objects::GameObjectPtr& object : left) {
        DropCommands(*object);
        object->Detach();
    }
}

void ObjectManager::ActivatePlayers() {
    // A copy: the pass holds every player through its call.
    const PlayerList players = Players;
    for (const objects::PlayerPtr& player : players) {
        player->StartScript();
    }
}

void ObjectManager::LivePlayers(std::int32_t epoch) {
    const PlayerList players = Players;
    for (const objects::PlayerPtr& player : players) {
        player->Live(epoch);
    }
}

void ObjectManager::SetCurrentPlayer(const objects::PlayerPtr& player) {
    using objects::Player;
    m_currentPlayer = player;
    for (const objects::PlayerPtr& p : Players) {
        p->Flags &= ~(Player::IsCurrent | Player::FriendOfCurrent | Player::EnemyOfCurrent);
        if (p->Id == player->Id) {
            p->Flags |= Player::IsCurrent | Player::FriendOfCurrent;
        } else if (p->AllianceId != 0 && player->AllianceId != 0) {
            p->Flags |= p->AllianceId == player->AllianceId ? Player::FriendOfCurrent
                                                            : Player::EnemyOfCurrent;
        }
    }
    // The fog of war shows what the new current player sees.
    map::GameMap& gameMap = map::GameMap::Instance();
    if ((gameMap.Flags & map::GameMap::Loaded) != 0) {
        gameMap.Visibility.SetCurrentPlayer(player->Id);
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
    return Players.erase(position);
}

objects::PlayerPtr GetNullPlayer() { return ObjectManager::Instance().GetNullPlayer(); }

objects::PlayerPtr GetCurrentPlayer() { return ObjectManager::Instance().GetCurrentPlayer(); }

objects::GameObjectPtr GetNullGameObject() { return ObjectManager::Instance().GetNullGameObject(); }

}  // namespace managers
