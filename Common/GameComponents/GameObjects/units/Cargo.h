#pragma once
// The objects a unit carries, as crew or as passengers: an ordered member list and the number of
// places the desc gives. Member i sits at place i of the carrier's desc (a cargo descriptor, or
// a plain locator index for the carriers that keep only those); the operations "at locators"
// reach only the members whose place has a model locator, the others riding unseen.
//
// Insert does not refuse a member twice: the unit's operations keep each object once.
//
// For the frame the cargo keeps a record of each member at a locator (his model, whether he
// rides plainly, his placement at the seat), taken again at the first frame after anything it
// holds may have changed (SeatRecords): a member that rides plainly is animated and drawn from
// the record, the others as themselves.

#include <array>
#include <cstdint>
#include <span>
#include <typeinfo>
#include <vector>

#include "BaseComponents/math/Matrix.h"
#include "GameComponents/GameObjects/core/GameObject.h"
#include "GameComponents/GameObjects/core/SeatRecords.h"
#include "GameComponents/GameObjects/core/Transformation.h"
#include "GameComponents/descs/UnitDesc.h"

namespace models {
class ModelInstance;
}

namespace scripts {
class Group;
}

namespace objects {

class Cargo {
public:
    using Places = std::vector<CargoDescription>;
    using LocatorPlaces = std::vector<std::int32_t>;

    Cargo() = default;
    Cargo(const Cargo&) = delete;
    Cargo& operator=(const Cargo&) = delete;

    // No free place; with no places at all, also when empty.
    bool IsFull() const { return static_cast<std::int32_t>(Members.size()) >= Capacity; }
    std::int32_t GetFreePlaces() const { return Capacity - static_cast<std::int32_t>(Members.size()); }
    std::int32_t GetCount() const { return static_cast<std::int32_t>(Members.size()); }
    bool IsEmpty() const { return Members.empty(); }
    bool Contains(const GameObject* object) const;
    // The locator of the member's place; -1 for an object that is no member.
    std::int32_t GetMemberLocator(const Places& places, const GameObject* object) const;
    std::int32_t GetMemberLocator(const LocatorPlaces& places, const GameObject* object) const;
    // The null object when no member has the id.
    GameObjectPtr FindById(std::int32_t id) const;
    // The list must not be empty.
    const GameObjectPtr& GetFirst() const { return Members.front(); }
    const GameObjectPtr& GetAt(std::size_t i) const { return Members[i]; }
    const GameObjectPtr& GetLast() const { return Members.back(); }

    // Every occurrence.
    void Remove(const GameObject* object);
    // Null when no member is a soldier.
    GameObjectPtr TakeFirstSoldier();
    // Before index; at the end for an index outside the list.
    void Insert(const GameObjectPtr& object, std::int32_t index);
    // Drops the last n members (all of them when there are fewer).
    void RemoveLast(std::int32_t n);
    // Never below 0; the members beyond it are dropped.
    void SetCapacity(std::int32_t n);
    void Clear() {
        Members.clear();
        SeatRecords::Changed();
    }
    // Unit::SetGroup of every member that is a unit, in member order; a member that left the
    // cargo meanwhile (through a group's hook) is skipped.
    void SetGroup(const common::counted_ptr<scripts::Group>& group);

    // Each member rides in the carrier again and restores itself from its save state.
    void AttachTo(const GameObjectPtr& carrier);
    void StoreSaveStates();
    void ReleaseSaveStates();

    // ---- The members at model locators.
    void LiveAtLocators(const Places& places, std::int32_t epoch);
    void LiveAtLocators(const LocatorPlaces& places, std::int32_t epoch);
    // Each member animated at the carrier's drawn placement (GameObject::UpdateAnimationAt).
    void UpdateAnimationAtLocators(const math::mat4x4& carrier, const Places& places, bool force);
    void UpdateAnimationAtLocators(const math::mat4x4& carrier, const LocatorPlaces& places, bool force);
    // For a carrier whose last frame step left it at rest, in place of that step: when every
    // member at a locator rides plainly and the records the step drew them from still hold, the
    // members' bones brought up to date, all that UpdateAnimationAtLocators would change, and
    // true; false, with nothing done, when some member needs the step.
    bool AnimateAtRest(const Places& places);
    bool AnimateAtRest(const LocatorPlaces& places);
    void RenderAtLocators(const Places& places);
    void RenderAtLocators(const LocatorPlaces& places);
    void RenderShadowAtLocators(const Places& places);
    void RenderShadowAtLocators(const LocatorPlaces& places);
    void RenderEditorAtLocators(const Places& places);
    void RenderEditorAtLocators(const LocatorPlaces& places);
    // Every member (at a locator or not) is placed at its locator's matrix times the carrier's,
    // or at the carrier's without one, and drawn there relative to the carrier.
    void PlaceAtLocators(const models::ModelInstance& model, const Places& places,
                         const math::mat4x4& carrier);
    void PlaceAtLocators(const models::ModelInstance& model, const LocatorPlaces& places,
                         const math::mat4x4& carrier);
    // Asks for what placing the members reads of each (his front, his next placement and drawn
    // placement) and of the record of his last placing, well before the placing: a hint only.
    void PrefetchPlacing() const;

    // "Capacity" and "Members"; older versions as documented in UnitArchive.cpp.
    template <class Archive>
    void serialize(Archive& archive, unsigned int version);

    std::vector<GameObjectPtr> Members;
    std::int32_t Capacity = 0;

private:
    // Beside the member list, so that a frame's test of the seat records reads one line.
    std::uint32_t m_seatCount = 0;
    // What the records were taken for: the count, the places and the numbers of places and members.
    std::uint64_t m_seatsRevision = 0;
    const void* m_seatsPlaces = nullptr;
    std::uint32_t m_seatsPlaceCount = 0;
    std::uint32_t m_seatsMemberCount = 0;
    // The animation compared the member list with the records since the last drawing.
    bool m_seatsChecked = false;

    // A member at a locator as the frame draws him.
    struct Seat {
        GameObject* Member = nullptr;
        // The member's model instance; null when he draws none.
        models::ModelInstance* Model = nullptr;
        std::uint32_t Index = 0;
        // Rides plainly (Unit::RidesPlainly): drawn and animated from this record.
        bool Plain = false;
        // Shown, with a model.
        bool Drawn = false;
        // His drawn placement relative to the carrier's.
        math::mat4x4 Placement;
    };
    // What the last placing wrote into member i, a unit, at that matrix: its next placement and
    // drawn placement, each the whole of what the matrix gives. A member placed again at the same
    // matrix that still holds both needs only the marks the placing adds (PlaceMember).
    struct PlacedMember {
        const GameObject* Member = nullptr;
        const std::type_info* Type = nullptr;
        bool IsUnit = false;
        bool Held = false;
        Transformation Placement;
        RenderTransformation Drawn;
    };
    void PlaceMember(std::size_t i, const math::mat4x4& local, const math::mat4x4& carrier);

    template <class List, class Action>
    void ForEachAtLocator(const List& places, Action action);
    // The records of the members at locators, taken again when stale. The member list is
    // compared entry by entry once a frame: by the animation, which a frame runs before its
    // drawing, or by a drawing that no animation went before since the last drawing.
    template <class List>
    std::span<const Seat> SeatsAt(const List& places, bool animating);
    // The records were taken at the count for these places and members (with `compareList`,
    // entry by entry too).
    template <class List>
    bool SeatsHold(const List& places, bool compareList) const;
    template <class List>
    bool AnimateResting(const List& places);
    template <class List>
    void Animate(const math::mat4x4& carrier, const List& places, bool force);
    template <class List>
    void Draw(const List& places, void (GameObject::*draw)());
    template <class List>
    void Place(const models::ModelInstance& model, const List& places, const math::mat4x4& carrier);

    // Up to this many records (a vehicle's crew) lie in the cargo itself, beside what the frame
    // reads of it anyway; more lie on the heap, all of them.
    static constexpr std::size_t kSeatsInPlace = 2;
    std::array<Seat, kSeatsInPlace> m_seatsInPlace;
    std::vector<Seat> m_seatsMore;
    // Where `count` records lie.
    Seat* SeatsFor(std::size_t count) { return count <= kSeatsInPlace ? m_seatsInPlace.data() : m_seatsMore.data(); }
    const Seat* SeatsFor(std::size_t count) const {
        return count <= kSeatsInPlace ? m_seatsInPlace.data() : m_seatsMore.data();
    }
    // Behind what each frame reads: the placing runs once an epoch.
    std::vector<PlacedMember> m_placed;
};

}  // namespace objects
