#pragma once
// The process-wide keeper of the mission's players: the list in loading order, the current
// (local) player whose point of view the machine shows, and the null player that stands for no
// player wherever a reference must never be empty. Main thread only.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "GameComponents/GameObjects/core/GameObject.h"
#include "GameComponents/GameObjects/core/Player.h"
#include "GameComponents/GameObjects/core/Transformation.h"

namespace managers {

// No player: named "Neutral", id 0 and no alliance.
class NullPlayer : public objects::Player {
public:
    NullPlayer();
    ~NullPlayer() override;
};

// No object: what lookups give instead of an empty reference. It is a real object of kind 7
// that no map indexes: it draws nothing and hits nothing, and the operations that only an
// object of a class may be asked for fail with "NullGameObject::<operation>".
class NullGameObject final : public objects::GameObject {
public:
    explicit NullGameObject(objects::PlayerPtr player);
    ~NullGameObject() override;

    const std::wstring& GetObjectTypeName() const override;
    std::int32_t GetLeafId() const override;
    void ApplyChanges() override;
    void Live(std::int32_t epoch) override;
    void Render() override;
    void RenderShadow() override;
    void FixPlacement() override;
    const objects::GameObjectState& CurrentState() const override;
    const objects::GameObjectState& NextState() const override;
    objects::GameObjectState& NextState() override;
    common::counted_ptr<objects::GameObject> Clone() const override;
    void RenderEditor() override;
    void DoUpdateAnimation(float t) override;
    objects::GameObjectState& CurrentState() override;
    void SetCurrentTransformation(const objects::Transformation& placement) override;
    std::unique_ptr<objects::GameObjectSaveState> CreateSaveState() const override;

    math::box GetLocalBounds() const override { return {}; }
    void UpdateAnimationNow() override {}
    bool IntersectRay(const math::ray&, math::vec3&) override { return false; }
    bool IntersectSegment(const math::ray&, math::vec3&) override { return false; }
    bool IntersectModel(const math::segment&, std::int32_t&, math::vec3&) override { return false; }
    void RenderDebug(render::LineBatch&) override {}
    void RenderDebugModel() override {}
    void RenderInto(managers::InstancingManager&) override {}
    void AddViewer() override {}
    void RemoveViewer() override {}
    void UpdateVisibleState() override {}
    void ResetCarrier() override {}
};

// Makes a new object of one class: (desc name, id, owner, placement).
using ObjectCreator = objects::GameObjectPtr (*)(const std::wstring& descName, std::int32_t id,
                                                 const objects::PlayerPtr& player,
                                                 const objects::Transformation& placement);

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

    // ---- The factory.
    // A name registered already keeps its first creator.
    void RegisterClass(const std::wstring& className, ObjectCreator creator);
    bool IsRegistered(const std::wstring& className) const { return m_creators.count(className) != 0; }
    // Drops every creator, for a host that registers its classes anew.
    void ForgetClasses() { m_creators.clear(); }
    // The desc's failures pass out; a class without a creator is "Unknown ClassName %s", and
    // nothing is made.
    objects::GameObjectPtr CreateObjectByDesc(const std::wstring& descName, std::int32_t id,
                                              const objects::PlayerPtr& player,
                                              const objects::Transformation& placement = {});
    // With the next id: ids start at 1 and are never handed out twice in a mission.
    objects::GameObjectPtr CreateObject(const std::wstring& descName, const objects::PlayerPtr& player,
                                        const objects::Transformation& placement = {});
    const objects::GameObjectPtr& GetNullGameObject() const { return m_nullObject; }

    // ---- Every object with an id, by id: what the handles scripts keep resolve through. An
    // object enters when it is made with its id or read from a record (and at the latest when a
    // script first meets it), and leaves when it is destroyed, so a handle never reaches freed
    // memory. Static: objects may outlive the manager at exit. Main thread only.
    // Files the object under its id (again, when the id changed); the null object and a second
    // object of one id are not filed.
    static void IndexObject(objects::GameObject& object);
    // IndexObject for every object of a list (null entries skipped): for the object lists
    // handed to scripts, hundreds at a time.
    static void IndexObjects(const std::vector<objects::GameObjectPtr>& objects);
    static void ForgetObject(const objects::GameObject& object);
    // The object filed under the id, else null.
    static objects::GameObject* FindIndexedObject(std::int32_t id);
    // Every object filed under an id, carried ones too, in no fixed order: for a pass that
    // touches each object's own members only.
    template <class Visit>
    static void ForEachIndexedObject(const Visit& visit) {
        for (objects::GameObject* object : IndexedObjects()) {
            visit(*object);
        }
    }
    static std::vector<objects::GameObject*> IndexedObjects();

    // The mission closed: counters 0, the null player current, every player released and the
    // list emptied, and every object the map still holds detached (whoever owns it), so that
    // none keeps another alive. The creators, RandSeed and the null objects stay.
    void Clear();

    // ---- The epoch step's passes over the players, in list order, each after the matching pass
    // over the objects.
    void ActivatePlayers();
    void LivePlayers(std::int32_t epoch);
    // Players keep no next state: there is nothing to apply.
    void ApplyPlayerChanges() {}

    // The mission's players in loading order.
    PlayerList Players;
    // The last object id handed out, and three more counters the saved game keeps.
    std::int32_t OIDs = 0;
    std::int32_t PIDs = 0;
    std::int32_t AIDs = 0;
    std::int32_t MIDs = 0;
    std::int32_t RandSeed = 1;

private:
    void DetachMapObjects();

    objects::PlayerPtr m_nullPlayer;
    objects::PlayerPtr m_currentPlayer;
    objects::GameObjectPtr m_nullObject;
    std::map<std::wstring, ObjectCreator> m_creators;
};

// The creator of a family built on the object template.
template <class X>
objects::GameObjectPtr CreateObjectOf(const std::wstring& descName, std::int32_t id,
                                      const objects::PlayerPtr& player,
                                      const objects::Transformation& placement) {
    return objects::GameObjectPtr(X::Create(descName, id, player, placement).get());
}

objects::GameObjectPtr GetNullGameObject();

objects::PlayerPtr GetNullPlayer();
objects::PlayerPtr GetCurrentPlayer();

}  // namespace managers
