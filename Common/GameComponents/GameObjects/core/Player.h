#pragma once
// One side of a mission: its identity and alliance, country and colour, the statistics of what
// it destroyed and lost, the objects it owns and the objects and mines it has found. Objects
// register with their owner themselves (GameObject::SetPlayer); the object manager keeps the
// mission's players. Main thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "BaseComponents/Counted.h"
#include "BaseComponents/math/CameraPosition.h"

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

class Player : public common::basic_counted, public PlayerTypes {
public:
    // Flags: the first three describe the relation to the current player and are the object
    // manager's to write.
    enum PlayerFlags : std::uint32_t {
        IsCurrent = 0x1,
        FriendOfCurrent = 0x2,
        EnemyOfCurrent = 0x4,
        CanBeHuman = 0x8,
        HumanControlled = 0x10,
        ReleaseRequested = 0x20,
    };

    using ObjectList = std::vector<GameObjectPtr>;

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
    // of Objects), the detection lists of the ground are emptied.
    void Release();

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
    std::wstring BriefingSound;
    ObjectList Objects;
    ObjectList VisibleEnemies;
    ObjectList VisibleFriends;
    ObjectList VisibleAircraft;
    ObjectList AlliedAircraft;
    ObjectList FoundMines;
    std::int32_t DetectionCountdown = 0;

    // Epochs between two detection passes.
    static constexpr std::int32_t DetectionInterval = 20;
};

using PlayerPtr = common::counted_ptr<Player>;

}  // namespace objects
