/*
 * Keeps the ordered list of objects a unit carries and pairs member i with place i of the carrier
 * for living, placing, animating and drawing. Placing writes a member's next placement and notes
 * it in m_placed, so that a repeat at the same matrices costs a comparison. Animating and drawing
 * go through SeatsAt, which hands out the seat records and takes them again when SeatsHold finds
 * them stale. The methods that edit the list call SeatRecords::Changed, which makes the records
 * count as stale. The overloads for the two kinds of place list share one template, and LocatorOf
 * hides the difference.
 */
#include "GameComponents/GameObjects/units/Cargo.h"

#include <algorithm>
#include <typeinfo>

#include "BaseComponents/math/SameBits.h"
#include "GameComponents/GameObjects/core/EpochPasses.h"
#include "GameComponents/GameObjects/core/ObjectManager.h"
#include "GameComponents/GameObjects/units/Unit.h"
#include "GameComponents/models/ModelInstance.h"

namespace objects {
namespace {

std::int32_t LocatorOf(const CargoDescription& place) { return place.Locator; }
std::int32_t LocatorOf(std::int32_t place) { return place; }

// Pairs the two lists by index up to the shorter one. With 3 members and 2 places the third member
// gives -1, the same answer as for an object that is no member or whose place itself holds -1.
template <class List>
std::int32_t FindLocator(const std::vector<GameObjectPtr>& members, const List& places,
                         const GameObject* object) {
    const std::size_t n = std::min(members.size(), places.size());
    for (std::size_t i = 0; i < n; ++i) {
        if (members[i].get() == object) {
            return LocatorOf(places[i]);
        }
    }
    return -1;
}

}  // namespace

bool Cargo::Contains(const GameObject* object) const {
    return std::any_of(Members.begin(), Members.end(),
                       [object](const GameObjectPtr& member) { return member.get() == object; });
}

std::int32_t Cargo::GetMemberLocator(const Places& places, const GameObject* object) const {
    return FindLocator(Members, places, object);
}

std::int32_t Cargo::GetMemberLocator(const LocatorPlaces& places, const GameObject* object) const {
    return FindLocator(Members, places, object);
}

GameObjectPtr Cargo::FindById(std::int32_t id) const {
    for (const GameObjectPtr& member : Members) {
        if (member->Id == id) {
            return member;
        }
    }
    return managers::GetNullGameObject();
}

void Cargo::Remove(const GameObject* object) {
    SeatRecords::Changed();
    // The pointer is compared and not followed, so it does not matter here if erasing drops the
    // last reference to the object.
    std::erase_if(Members, [object](const GameObjectPtr& member) { return member.get() == object; });
}

GameObjectPtr Cargo::TakeFirstSoldier() {
    const auto found = std::find_if(Members.begin(), Members.end(), [](const GameObjectPtr& member) {
        return (member->Flags & GameObject::Soldier) != 0;
    });
    if (found == Members.end()) {
        return {};
    }
    // Copied before the erase: the iterator is invalid afterwards, and the copy keeps the soldier
    // alive once the list has let go of him.
    GameObjectPtr soldier = *found;
    Members.erase(found);
    SeatRecords::Changed();
    return soldier;
}

void Cargo::Insert(const GameObjectPtr& object, std::int32_t index) {
    SeatRecords::Changed();
    // With 3 members, index 1 puts the object second and moves the later two one place on, so they
    // ride at other locators from then on; index 3 or -1 appends. Capacity is not tested here.
    if (index < 0 || index >= static_cast<std::int32_t>(Members.size())) {
        Members.push_back(object);
    } else {
        Members.insert(Members.begin() + index, object);
    }
}

void Cargo::RemoveLast(std::int32_t n) {
    SeatRecords::Changed();
    // A negative n counts as 0 and drops nothing. Of 5 members, n = 2 keeps 3 and n = 9 gives -4,
    // raised to 0. The result is at most the present size, so the resize cannot add null members.
    const std::int32_t keep = std::max(static_cast<std::int32_t>(Members.size()) - std::max(n, 0), 0);
    Members.resize(static_cast<std::size_t>(keep));
}

void Cargo::SetCapacity(std::int32_t n) {
    SeatRecords::Changed();
    Capacity = std::max(n, 0);
    if (static_cast<std::int32_t>(Members.size()) > Capacity) {
        Members.resize(static_cast<std::size_t>(Capacity));
    }
}

void Cargo::AttachTo(const GameObjectPtr& carrier) {
    SeatRecords::Changed();
    for (const GameObjectPtr& member : Members) {
        member->Flags |= GameObject::Cargo;
        member->SetCarrier(carrier);
        member->RestoreFromSaveState();
    }
}

void Cargo::StoreSaveStates() {
    for (const GameObjectPtr& member : Members) {
        member->StoreSaveState();
    }
}

void Cargo::ReleaseSaveStates() {
    for (const GameObjectPtr& member : Members) {
        member->ReleaseSaveState();
    }
}

template <class List, class Action>
void Cargo::ForEachAtLocator(const List& places, Action action) {
    // The bound is taken once before the loop, so an action must not shrink the member list while
    // it runs. This walk reads the lists directly and leaves the seat records alone.
    const std::size_t n = std::min(Members.size(), places.size());
    for (std::size_t i = 0; i < n; ++i) {
        if (LocatorOf(places[i]) >= 0) {
            action(*Members[i]);
        }
    }
}

void Cargo::LiveAtLocators(const Places& places, std::int32_t epoch) {
    ForEachAtLocator(places, [epoch](GameObject& member) { member.Live(epoch); });
}

void Cargo::LiveAtLocators(const LocatorPlaces& places, std::int32_t epoch) {
    ForEachAtLocator(places, [epoch](GameObject& member) { member.Live(epoch); });
}

template <class List>
bool Cargo::SeatsHold(const List& places, bool compareList) const {
    // The cheap tests come first. Places are compared by address and number, not by content, so a
    // locator rewritten in place has to be announced through SeatRecords. Equal member counts also
    // keep every recorded Index within the list for the loop below.
    if (m_seatsRevision != SeatRecords::Revision() || m_seatsPlaces != places.data() ||
        m_seatsPlaceCount != places.size() || m_seatsMemberCount != Members.size()) {
        return false;
    }
    // The list is the unit's to change in place too.
    const Seat* seats = SeatsFor(m_seatCount);
    for (std::size_t i = 0; compareList && i < m_seatCount; ++i) {
        if (seats[i].Member != Members[seats[i].Index].get()) {
            return false;
        }
    }
    return true;
}

template <class List>
std::span<const Cargo::Seat> Cargo::SeatsAt(const List& places, bool animating) {
    // Most cargoes are empty (a vehicle's passengers): no member, no record.
    if (Members.empty() && m_seatCount == 0) {
        return {};
    }
    // The flag lets one drawing after an animation skip the entry by entry comparison. For
    // animate, picture, shadow in that order the comparison runs, is skipped and runs again,
    // because the picture's call puts the flag back to false.
    const bool fresh = SeatsHold(places, animating || !m_seatsChecked);
    m_seatsChecked = animating;
    if (fresh) {
        return {SeatsFor(m_seatCount), m_seatCount};
    }
    const std::size_t n = std::min(Members.size(), places.size());
    // Counted before any record is written, since the number decides where all of them lie: 2 stay
    // in the cargo itself, while with 3 all three go to the heap and the in-place ones are unused.
    std::size_t located = 0;
    for (std::size_t i = 0; i < n; ++i) {
        located += LocatorOf(places[i]) >= 0 ? 1 : 0;
    }
    m_seatsMore.clear();
    if (located > kSeatsInPlace) {
        m_seatsMore.resize(located);
    }
    Seat* out = SeatsFor(located);
    for (std::size_t i = 0; i < n; ++i) {
        if (LocatorOf(places[i]) < 0) {
            continue;
        }
        Seat& seat = *out++;
        // The in-place records are reused, and Model is written below just when there is one;
        // without this reset a member with no model would keep the pointer of whoever had the
        // record before.
        seat = Seat{};
        seat.Member = Members[i].get();
        seat.Index = static_cast<std::uint32_t>(i);
        // The Kind test spares objects of other kinds the dynamic_cast. RidesPlainly is given the
        // record's Placement, which Animate uses for plain members alone.
        const auto* unit = seat.Member->Kind == GameObject::KindUnit ? dynamic_cast<const Unit*>(seat.Member) : nullptr;
        seat.Plain = unit != nullptr && unit->RidesPlainly(seat.Placement);
        if (seat.Member->Model.Model) {
            seat.Model = &seat.Member->Model;
        }
        seat.Drawn = seat.Model != nullptr && seat.Member->IsDrawable();
    }
    // SeatsHold compares against these five values, so a new reason for stale records needs a
    // value stored here and a test there.
    m_seatCount = static_cast<std::uint32_t>(located);
    m_seatsRevision = SeatRecords::Revision();
    m_seatsPlaces = places.data();
    m_seatsPlaceCount = static_cast<std::uint32_t>(places.size());
    m_seatsMemberCount = static_cast<std::uint32_t>(Members.size());
    return {SeatsFor(located), located};
}

template <class List>
void Cargo::Animate(const math::mat4x4& carrier, const List& places, bool force) {
    // The span points into the cargo's own storage, so nothing called from this loop may cause the
    // records to be taken again. The force argument reaches the members that are not plain; a
    // plain one gets its matrices written on every call anyway.
    for (const Seat& seat : SeatsAt(places, true)) {
        if (!seat.Plain) {
            seat.Member->UpdateAnimationAt(carrier, force);
            continue;
        }
        // What the member's own step makes of a placement that stays put, which it rebuilds
        // every frame: the seat on the carrier's drawn placement, then his bones.
        math::mat4x4 world;
        math::MultiplyMatrix(world, seat.Placement, carrier);
        seat.Member->RenderMatrix = world;
        seat.Member->Model.State.World = world;
        if (seat.Model != nullptr) {
            seat.Model->UpdateIfChanged();
        }
    }
}

template <class List>
void Cargo::Draw(const List& places, void (GameObject::*draw)()) {
    for (const Seat& seat : SeatsAt(places, false)) {
        // Other members draw themselves through the method passed in, Render or RenderShadow. A
        // plain member that is not Drawn is skipped, which also guards the Model pointer, as Drawn
        // implies one.
        if (!seat.Plain) {
            ((*seat.Member).*draw)();
        } else if (seat.Drawn) {
            // A plain member's shadow is his model drawn, as his picture is.
            seat.Model->RenderNotCached();
        }
    }
}

template <class List>
bool Cargo::AnimateResting(const List& places) {
    // No member, nothing to animate, whatever the records say.
    if (Members.empty()) {
        return true;
    }
    if (!SeatsHold(places, true)) {
        return false;
    }
    const std::span<const Seat> seats(SeatsFor(m_seatCount), m_seatCount);
    // Tested for all records before the first model is touched, so that a refusal leaves nothing
    // half done for the full step that follows. With no member at a locator the test holds and the
    // answer is true.
    if (!std::all_of(seats.begin(), seats.end(), [](const Seat& seat) { return seat.Plain; })) {
        return false;
    }
    // The comparison made above counts as the animation's, so the next drawing may skip its own.
    m_seatsChecked = true;
    // What Animate does besides writing the same matrices again.
    for (const Seat& seat : seats) {
        if (seat.Model != nullptr) {
            seat.Model->UpdateIfChanged();
        }
    }
    return true;
}

bool Cargo::AnimateAtRest(const Places& places) { return AnimateResting(places); }

bool Cargo::AnimateAtRest(const LocatorPlaces& places) { return AnimateResting(places); }

void Cargo::UpdateAnimationAtLocators(const math::mat4x4& carrier, const Places& places, bool force) {
    Animate(carrier, places, force);
}

void Cargo::UpdateAnimationAtLocators(const math::mat4x4& carrier, const LocatorPlaces& places, bool force) {
    Animate(carrier, places, force);
}

void Cargo::RenderAtLocators(const Places& places) { Draw(places, &GameObject::Render); }

void Cargo::RenderAtLocators(const LocatorPlaces& places) { Draw(places, &GameObject::Render); }

void Cargo::RenderShadowAtLocators(const Places& places) { Draw(places, &GameObject::RenderShadow); }

void Cargo::RenderShadowAtLocators(const LocatorPlaces& places) { Draw(places, &GameObject::RenderShadow); }

void Cargo::RenderEditorAtLocators(const Places& places) {
    ForEachAtLocator(places, [](GameObject& member) { member.RenderEditor(); });
}

void Cargo::RenderEditorAtLocators(const LocatorPlaces& places) {
    ForEachAtLocator(places, [](GameObject& member) { member.RenderEditor(); });
}

template <class List>
void Cargo::Place(const models::ModelInstance& model, const List& places, const math::mat4x4& carrier) {
    const std::size_t n = std::min(Members.size(), places.size());
    // The notes grow and are not cut when members leave; PlaceMember recognises an entry that
    // belongs to another member and starts it afresh.
    if (m_placed.size() < n) {
        m_placed.resize(n);
    }
    for (std::size_t i = 0; i < n; ++i) {
        math::mat4x4 local;
        const std::int32_t locator = LocatorOf(places[i]);
        // Without a usable locator local keeps its initial value, and the member lands on the
        // carrier's own placement.
        if (locator >= 0 && model.Model && model.IsValidLocator(locator)) {
            model.GetLocatorTransform(locator, local);
        }
        PlaceMember(i, local, carrier);
    }
}

void Cargo::PlaceMember(std::size_t i, const math::mat4x4& local, const math::mat4x4& carrier) {
    GameObject& member = *Members[i];
    const math::mat4x4 matrix = local * carrier;
    PlacedMember& placed = m_placed[i];
    const std::type_info& type = typeid(member);
    // The note holds a bare address, which a later object may reuse. Comparing the type as well
    // keeps IsUnit, and the static_cast that relies on it, true for the object now there; a new
    // unit of the same type at that address is told apart by its state's bytes below.
    if (placed.Member != &member || placed.Type != &type) {
        placed = PlacedMember{};
        placed.Member = &member;
        placed.Type = &type;
        placed.IsUnit = dynamic_cast<Unit*>(&member) != nullptr;
    }
    // A unit that holds what its last placing at this very matrix wrote would get the same
    // again: both placements are functions of their matrices alone, and the marks of
    // GameObject::SetTransformation are all that is left to add.
    if (placed.Held) {
        const UnitState& next = static_cast<const Unit&>(member).NextUnitState();
        // Four things must agree: the matrix wanted now, the local one, and the member's two next
        // placements as last written. A carrier standing still passes from the second placing on,
        // while a member moved by something else in between fails the last two and is placed in
        // full.
        if (math::SameBytes(placed.Placement.Matrix, matrix) && math::SameBytes(placed.Drawn.Matrix, local) &&
            math::SameBytes(next.Transformation, placed.Placement) &&
            math::SameBytes(next.RenderTransform, placed.Drawn)) {
            member.Flags |= GameObject::PlacementChanged | GameObject::NextStateChanged;
            return;
        }
    }
    member.SetTransformation(matrix);
    // Drawn relative to the carrier, whose drawn placement carries it (as LoadInto puts it).
    member.SetRenderPlacement(local);
    // Held stays false for anything but a unit, so the shortcut above, which casts to Unit, is
    // reached by units alone.
    placed.Held = placed.IsUnit;
    if (placed.IsUnit) {
        // Read back from the unit after both setters have run, so the note holds what they really
        // left there and not just the matrices passed in.
        const UnitState& next = static_cast<const Unit&>(member).NextUnitState();
        placed.Placement = next.Transformation;
        placed.Drawn = next.RenderTransform;
    }
}

namespace {

// A unit state's bytes from its start to the end of its drawn placement.
std::size_t PlacementBytes() {
    // Measured on a real object as the distance from its start to one past RenderTransform, so it
    // follows the layout when members are added before that field.
    const UnitState state;
    return static_cast<std::size_t>(reinterpret_cast<const char*>(&state.RenderTransform + 1) -
                                    reinterpret_cast<const char*>(&state));
}

}  // namespace

void Cargo::PrefetchPlacing() const {
    // Worked out once, because measuring constructs a whole UnitState.
    static const std::size_t placementBytes = PlacementBytes();
    const std::size_t placed = m_placed.size();
    for (std::size_t i = 0; i < Members.size(); ++i) {
        const GameObject& member = *Members[i];
        __builtin_prefetch(&member);
        if (const GameObjectState* next = member.PlacedNextState(); next != nullptr) {
            // A unit's: the placement and the drawn placement after it.
            epochpasses::PrefetchBytes(next, placementBytes);
        }
        // The notes can be fewer than the members: before the first placing there are none, and
        // members beyond the places get none from it.
        if (i < placed) {
            epochpasses::PrefetchBytes(&m_placed[i], sizeof(PlacedMember));
        }
    }
}

void Cargo::PlaceAtLocators(const models::ModelInstance& model, const Places& places,
                            const math::mat4x4& carrier) {
    Place(model, places, carrier);
}

void Cargo::PlaceAtLocators(const models::ModelInstance& model, const LocatorPlaces& places,
                            const math::mat4x4& carrier) {
    Place(model, places, carrier);
}

void Cargo::SetGroup(const common::counted_ptr<scripts::Group>& group) {
    // The loop runs over a copy because SetGroup may change Members, which would invalidate the
    // iteration. The copy's references also keep a member alive until its turn has passed.
    const std::vector<GameObjectPtr> members = Members;
    for (const GameObjectPtr& member : members) {
        auto* unit = member->Kind == GameObject::KindUnit ? dynamic_cast<Unit*>(member.get()) : nullptr;
        if (unit != nullptr && Contains(unit)) {
            unit->SetGroup(group);
        }
    }
}

}  // namespace objects
