#pragma once
// The named choices of the enumerated desc fields. A desc field stores the 32-bit value; each
// enumeration names its values and hands its constant table of names, in increasing value order,
// to the field tables (a common::EnumFieldDescriptor keeps a view of it, never a copy). A table
// is built on first use and lives until exit.
//
// Inside a desc class whose member shares the enumeration's name (GameObjectDesc::TargetType),
// `TargetType::Tank` still names the enumeration: a name before `::` is looked up as a type.

#include <cstddef>
#include <cstdint>
#include <string>

#include "BaseComponents/fields/EnumFieldDescriptor.h"

namespace objects {

// A view of one constant table of names.
class EnumTable {
public:
    template <std::size_t N>
    explicit EnumTable(const common::EnumEntry (&entries)[N]) : m_first(entries), m_end(entries + N) {}

    const common::EnumEntry* First() const { return m_first; }
    const common::EnumEntry* End() const { return m_end; }
    std::size_t Size() const { return static_cast<std::size_t>(m_end - m_first); }
    const common::EnumEntry& operator[](std::size_t position) const { return m_first[position]; }
    // The name of the entry that holds the value; null when none does.
    const std::wstring* NameOf(std::int32_t value) const;

private:
    const common::EnumEntry* m_first;
    const common::EnumEntry* m_end;
};

struct TargetType {
    enum : std::int32_t {
        None, APC, Tank, Gun, Soft, Man, Fortification, Naval, Ship, Howitzer, Plane, Bomber,
        House, Unused1, Unused2, Unused3,
    };
    static const EnumTable& Names();
};

struct SupplyType {
    enum : std::int32_t { Unknown, Refueller, Repairer, Supplier, Doctor };
    static const EnumTable& Names();
};

struct CollisionType {
    enum : std::int32_t { Detonation, Falling, Unobstructed };
    static const EnumTable& Names();
};

struct UnitBattleState {
    enum : std::int32_t { March, Battle };
    static const EnumTable& Names();
};

struct CargoType {
    enum : std::int32_t { Soldier, Vehicle, Cargo };
    static const EnumTable& Names();
};

// The pose of a crew member or passenger in its place; the only table that starts below 0.
struct CargoAnimation {
    enum : std::int32_t {
        None = -1, Standing01, Standing02, Standing03, Sitting01, Sitting02, Sitting03,
        Crawling01, Crawling02, Crawling03,
    };
    // What a place added through the field table starts with.
    static constexpr std::int32_t NewPlace = Sitting01;
    static const EnumTable& Names();
};

struct FireType {
    enum : std::int32_t { DirectFire, BallisticFire, ZenithFire, Bombardment };
    static const EnumTable& Names();
};

// A gun's ammunition slot and a sapper's mine slot: two tables of the same names, kept apart.
struct AmmoSlot {
    enum : std::int32_t { Ammo1, Ammo2 };
    static const EnumTable& Names();
    static const EnumTable& MineNames();
};

struct AirplaneType {
    enum : std::int32_t { Scout, Interceptor, Bomber, LightBomber, Transport };
    static const EnumTable& Names();
};

struct MineType {
    enum : std::int32_t { Tank, Personal };
    static const EnumTable& Names();
};

struct UnloadType {
    enum : std::int32_t { Anywhere, OnLand, InDock };
    static const EnumTable& Names();
};

struct SoldierType {
    enum : std::int32_t { Infantry, Sapper, Officer, Gunner };
    static const EnumTable& Names();
};

struct FirePosition {
    enum : std::int32_t { Standing, Sitting, Crawling };
    static const EnumTable& Names();
};

}  // namespace objects
