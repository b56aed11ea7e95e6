// The cargo list on its own: places, insertion, removal and the lookups by id and by place.

#include <gtest/gtest.h>

#include <vector>

#include "GameComponents/GameObjects/units/Cargo.h"
#include "support/TestGameObjects.h"
#include "support/TestUnits.h"

namespace {

using objects::Cargo;
using objects::GameObject;
using objects::GameObjectPtr;

// Builds members with known ids and checks that the cargo keeps them as an ordered list in which
// places are positions. A negative capacity counts as zero, and lowering the capacity drops the
// members that no longer fit. Insertion itself does not ask for a free place, so most tests fill a
// cargo whose capacity was never set. Lookups by id answer with a null object, lookups of a place
// with -1.
GameObjectPtr Member(std::int32_t id, bool soldier = true) {
    const common::counted_ptr<testunits::Soldier> member(new testunits::Soldier);
    member->Id = id;
    if (!soldier) {
        member->Flags &= ~GameObject::Soldier;
    }
    return member;
}

std::vector<std::int32_t> Ids(const Cargo& cargo) {
    std::vector<std::int32_t> ids;
    for (const GameObjectPtr& member : cargo.Members) {
        ids.push_back(member->Id);
    }
    return ids;
}

TEST(Cargo, PlacesAreNeverBelowNoneAndCutTheList) {
    Cargo cargo;
    EXPECT_TRUE(cargo.IsFull()) << "no places and nobody aboard is full";
    cargo.SetCapacity(3);
    EXPECT_FALSE(cargo.IsFull());
    cargo.Insert(Member(1), -1);
    cargo.Insert(Member(2), -1);
    EXPECT_EQ(cargo.GetFreePlaces(), 1);
    // -3 becomes 0 and both members are dropped, which leaves the cargo empty and full at the same
    // time.
    cargo.SetCapacity(-3);
    EXPECT_EQ(cargo.Capacity, 0);
    EXPECT_TRUE(cargo.IsEmpty());
    EXPECT_TRUE(cargo.IsFull());
}

TEST(Cargo, InsertionOutsideTheListAppends) {
    Cargo cargo;
    cargo.Insert(Member(1), -1);
    // 7 and 5 lie past the end, so the list becomes 1, 2, 3. Place 0 then gives 4, 1, 2, 3, and
    // place 2 gives 4, 1, 5, 2, 3.
    cargo.Insert(Member(2), 7);
    cargo.Insert(Member(3), 5);
    cargo.Insert(Member(4), 0);
    cargo.Insert(Member(5), 2);
    EXPECT_EQ(Ids(cargo), (std::vector<std::int32_t>{4, 1, 5, 2, 3}));
    cargo.RemoveLast(2);
    EXPECT_EQ(Ids(cargo), (std::vector<std::int32_t>{4, 1, 5}));
    // Asking for more than the three left empties the list and does not fail.
    cargo.RemoveLast(5);
    EXPECT_TRUE(cargo.IsEmpty());
}

TEST(Cargo, LookupsByIdPlaceAndKind) {
    Cargo cargo;
    const GameObjectPtr driver = Member(11, false);
    const GameObjectPtr gunner = Member(12);
    cargo.Insert(driver, -1);
    cargo.Insert(gunner, -1);
    // The gunner is aboard twice on purpose, to tell taking one entry from removing a member.
    cargo.Insert(gunner, -1);
    EXPECT_EQ(cargo.FindById(12), gunner);
    // An unknown id gives an object of KindNull, so the result can be used without a null check.
    const GameObjectPtr none = cargo.FindById(13);
    EXPECT_EQ(none->Id, 0);
    EXPECT_EQ(none->Kind, GameObject::KindNull);

    const Cargo::Places places = {{4, 3}, {-1, 3}};
    // Each member's position picks its entry; from the pairs the first number is returned. The
    // gunner's first position is 1, hence -1 here and 9 below.
    EXPECT_EQ(cargo.GetMemberLocator(places, driver.get()), 4);
    EXPECT_EQ(cargo.GetMemberLocator(places, gunner.get()), -1);
    EXPECT_EQ(cargo.GetMemberLocator(Cargo::LocatorPlaces{6, 9}, gunner.get()), 9);
    EXPECT_EQ(cargo.GetMemberLocator(places, Member(14).get()), -1);
    EXPECT_TRUE(cargo.Contains(driver.get()));

    // The driver is passed over for lacking the Soldier flag, and just one of the gunner's entries
    // goes.
    EXPECT_EQ(cargo.TakeFirstSoldier(), gunner);
    EXPECT_EQ(Ids(cargo), (std::vector<std::int32_t>{11, 12}));
    cargo.Insert(gunner, 0);
    // The list is 12, 11, 12 at this point, and Remove takes out both entries of the gunner.
    cargo.Remove(gunner.get());
    EXPECT_EQ(Ids(cargo), (std::vector<std::int32_t>{11}));
    EXPECT_EQ(cargo.TakeFirstSoldier(), nullptr);
}

TEST(Cargo, OnlyMembersAtAModelLocatorLiveThere) {
    Cargo cargo;
    std::vector<common::counted_ptr<testsupport::Effect>> members;
    for (std::int32_t id = 1; id <= 3; ++id) {
        members.emplace_back(new testsupport::Effect);
        cargo.Insert(members.back(), -1);
    }
    // The third member has no place at all.
    cargo.LiveAtLocators(Cargo::Places{{2, 3}, {-1, 3}}, 4);
    cargo.LiveAtLocators(Cargo::LocatorPlaces{-1, 0}, 5);
    EXPECT_EQ(members[0]->Lives, 1);
    EXPECT_EQ(members[1]->Lives, 1);
    EXPECT_EQ(members[2]->Lives, 0);
    EXPECT_EQ(members[1]->NextState().Epoch, 5);
}

}  // namespace
