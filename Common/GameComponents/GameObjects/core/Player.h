#pragma once
// One side of a mission: its identity and alliance, country and colour, the statistics of what
// it destroyed and lost, the objects it owns and the objects and mines it has found. Objects
// register with their owner themselves (GameObject::SetPlayer); the object manager keeps the
// mission's players. Main thread only.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "BaseComponents/Counted.h"
#include "BaseComponents/math/CameraPosition.h"
#include "BaseComponents/scripts/LuaState.h"
#include "BaseComponents/scripts/LuaValue.h"
#include "BaseComponents/scripts/ScriptHolder.h"
#include "GameComponents/GameObjects/core/MissionObjective.h"

namespace scripts {
struct LuaDataRecord;
}

namespace objects {

class GameObject;
using GameObjectPtr = common::counted_ptr<GameObject>;

class PlayerTypes {
public:
    // The counts of destroyed objects: each counted object adds its desc's Score, one to Total
    // and one to the first category it falls in: Strategic, Water, Soldier, Aerial (by its
    // flags), then by its desc's TargetType 2 or 3, else Transports.
    struct PlayerStat {
        std::int32_t Score = 0;
        std::int32_t Total = 0;
        std::int32_t Strategics = 0;
        std::int32_t Ships = 0;
        std::int32_t Soldiers = 0;
        std::int32_t Tanks = 0;
        std::int32_t TargetType3 = 0;  // never stored
        std::int32_t Planes = 0;
        std::int32_t Transports = 0;

        void Add(const GameObject& object);
    };

    enum Country : std::int32_t {
        CountryUnknown = 0,
        CountryGermany,
        CountryJapan,
        CountryUsa,
        CountryUk,
        CountryUssr,
        CountryItaly,
        CountryFrance,
        CountryCount,
    };

    enum Color : std::int32_t {
        ColorRandom = 0,
        ColorBlue,
        ColorGreen,
        ColorCyan,
        ColorRed,
        ColorMagenta,
        ColorYellow,
        ColorGray,
        ColorWhite,
        ColorCount,
    };

    // Indexed by the enumerations; the country name also prefixes the unit voice schemes.
    static const std::wstring CountryNames[CountryCount];
    static const std::wstring ColorNames[ColorCount];
    static const std::uint32_t ColorValues[ColorCount];  // ARGB
};

// A player may carry a script (Script), run in a Lua state of its own (Lua) whose global
// "player" is the player's table; it hears "PreGame" (or "Initialize") at activation, "Main"
// (or "MainAI") every epoch after every object has lived, and "PostLoad" after the player was
// read, with the data its "PreSave" gave when the game was saved (LuaData).
class Player : public common::basic_counted, public PlayerTypes, public scripts::ScriptHolder {
public:
    // Flags: the first three describe the relation to the current player and are the object
    // manager's to write.
    enum PlayerFlags : std::uint32_t {
        IsCurrent = 0x1,
        FriendOfCurrent = 0x2,
        EnemyOfCurrent = 0x4,
        CanBeHuman = 0x8,
        HumanControlled = 0x10,
        ReleaseRequested = 0x20,  // mirrors the script holder's release request
    };

    using ObjectList = std::vector<GameObjectPtr>;

    // The class of the players' userdata and class table in scripts.
    static constexpr wchar_t ClassName[] = L"Player";

    Player();
    explicit Player(std::wstring name);
    ~Player() override;
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    // "unknown" for a country outside the table.
    const std::wstring& GetCountryName() const;

    // Only an object with a non-zero id is listed; a second add lists it twice.
    void AddObject(const GameObjectPtr& object);
    // Every entry of the object goes; the others keep their order.
    void RemoveObject(const GameObject* object);
    // Out of the four detection lists.
    void RemoveFromViews(const GameObject* object);
    void AddFoundMine(const GameObjectPtr& mine);
    void RemoveFoundMine(const GameObject* mine);

    // The end of the player's mission: every owned object is detached (which also takes it out
    // of Objects), the objectives are released and dropped, the detection lists of the ground
    // are emptied and the script's state closed (once any call into it has returned).
    void Release();

    // ---- The player's script.
    // Pushes a new player table (its own table each time, the class "Player" as metatable);
    // returns 1.
    int PushLua(scripts::LuaState& state);
    // Gets or makes the state's class table "Player" (its "Static" table built when made now)
    // and leaves it on the stack; returns 1.
    static int RegisterLua(scripts::LuaState& state);
    // A new state with the common functions, the global API, "player", the owner entry and
    // "ReleaseLua".
    void InitLua();
    // Without a Script the state is closed; else InitLua and the chunk "PlayerScript(<Name>)".
    // A failure there clears Script and closes the state.
    void RunScript();
    // After the record was read: the script runs, its "PostLoad" hears LuaData; a player left
    // without a script keeps no data.
    void PostLoad();
    // Before the record is written: a script's "PreSave" result becomes LuaData (nil keeps it).
    void PreSave();
    // The script as a record keeps it: Script, or for a ScriptFile the statement running it.
    std::wstring GetStoredScript() const;
    bool HasScript() const { return Lua.GetState() != nullptr; }
    // "Player(<Name>)", as the log names the holder.
    std::wstring GetHolderName() const;
    // The data to write, taken out of LuaData (one save writes it); it lives until the next
    // call or the player's end, as the archive that wrote its address needs. Null without data.
    const scripts::LuaDataRecord* TakeDataToWrite();

    // ---- Synchronised draws: each writes its history line, naming the player, first.
    // In [-x, x).
    float Random(float x);
    // In [0, x).
    float RandomHalf(float x);
    // In [0, n).
    std::int32_t RandomInt(std::int32_t n);

    // ---- The mission's passes over the players (the object manager's).
    // Activation: the first detection pass comes 20 to 22 epochs later, so that the players'
    // passes fall into different epochs.
    void StartScript();
    // Once per epoch, after every object has lived it.
    void Live(std::int32_t epoch);
    // Every 20th call: the lists of what the player's units see are rebuilt from the fog of
    // war. Only players in an alliance detect, and only the objects of other players in one;
    // an enemy the current player detects is revealed (AddSeenBy), every other detection only
    // recorded.
    void UpdateDetection();

    std::int32_t Id = 0;
    std::int32_t AllianceId = 0;  // 0: in no alliance
    std::uint32_t Flags = 0;
    PlayerStat KilledStat;
    PlayerStat LostStat;
    std::wstring Name;
    std::int32_t Country = CountryUnknown;
    std::int32_t Color = ColorRandom;
    math::CameraPosition DefaultCameraPosition;
    // Started after the player's own start hooks and driven after its "Main", in this order.
    std::vector<scripts::MissionObjectivePtr> MissionObjectives;
    std::wstring BriefingSound;
    ObjectList Objects;
    ObjectList VisibleEnemies;
    ObjectList VisibleFriends;
    ObjectList VisibleAircraft;
    ObjectList AlliedAircraft;
    ObjectList FoundMines;
    std::int32_t DetectionCountdown = 0;
    // A saved game's detection lists (enemies, friends, aircraft) as object ids, from the read
    // of the record until ResolveDetections finds the objects.
    using DetectionIds = std::array<std::vector<std::int32_t>, 3>;
    std::unique_ptr<DetectionIds> PendingDetections;
    // A saved game's order of the player's objects (record version 14), as ids, until
    // ResolveDetections puts the objects back in it.
    std::vector<std::int32_t> SavedObjectOrder;
    // Once the saved game's objects are on the map: the detection lists refilled from the ids
    // (ids of objects no longer there are left out), and each object detected again by this
    // player as the last detection pass left it; the player's objects in their saved order (any
    // it does not name after them, as they came).
    void ResolveDetections();
    // A saved game goes on: no detection countdown drawn, no "PreGame", the objectives resumed.
    void ResumeScript();
    scripts::LuaState Lua;
    std::unique_ptr<scripts::LuaValue> LuaData;
    std::wstring Script;
    // The file of "Scripts/" an old record named in place of a Script (one file name, checked
    // by the reader): run through the sandboxed loader.
    std::wstring ScriptFile;

    // Epochs between two detection passes.
    static constexpr std::int32_t DetectionInterval = 20;

private:
    // Calls the hook (with `fallback` when `name` is no function); a call stopped by the
    // instruction limit logs it and asks for the release. Closes the state afterwards when a
    // release was asked for.
    void CallScriptHook(const char* name, const char* fallback, const scripts::LuaValue* argument,
                        const std::function<void(scripts::LuaState&)>& readResult);
    // "PreGame" (or "Initialize"), then AliasMainAI.
    void StartScriptHooks();
    // A "MainAI" without "Main" becomes "Main".
    void AliasMainAI();
    // Closes the state, or asks for it while a call into it runs.
    void CloseScript();
    void CloseState();

    std::unique_ptr<scripts::LuaDataRecord> m_writtenData;
    std::int32_t m_scriptCalls = 0;  // calls into the state running now
    bool m_loading = false;          // in PostLoad
};

using PlayerPtr = common::counted_ptr<Player>;

}  // namespace objects
