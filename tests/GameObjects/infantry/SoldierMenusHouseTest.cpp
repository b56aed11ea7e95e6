// A soldier pointing at a house: it offers to board a neutral or allied house with a free
// garrison place, and a move to the point under the cursor at a full one.

#include <gtest/gtest.h>

#include "GameComponents/GameObjects/core/CommandDescs.h"
#include "GameObjects/HouseFixture.h"

namespace {

using housetest::House;
using housetest::Soldier;
using math::vec3;

class SoldierAtHouses : public housetest::HouseWorld {
protected:
    SoldierAtHouses() {
        for (std::vector<map::Cell>& patch : gameMap.Paths.Grid.Cells) {
            patch.front().TerrainTypeDecalCount = 7;  // grass everywhere
        }
        WriteHouse(kFull, [](objects::HouseDesc& house) { house.Garrison = 0; });
    }

    // The command id the soldier offers for the house, 0 for none.
    std::int32_t Offered(Soldier& soldier, const common::counted_ptr<House>& house) const {
        const math::ray cursor(vec3(60.0f, 30.0f, 60.0f), vec3(0.0f, -1.0f, 0.0f));
        const auto offer = soldier.GetContextCommandDesc(housetest::GameObjectPtr(house.get()), cursor,
                                                         vec3(60.0f, 0.0f, 60.0f));
        return offer ? offer->CommandId : 0;
    }

    const std::wstring kFull = L"Objects/Buildings/test_full.dsc";
};

TEST_F(SoldierAtHouses, ARoomyHouseIsBoardedAndAFullOneOffersAMove) {
    const objects::PlayerPtr own = AddPlayer(1, 1);
    const auto soldier = AddSoldier(10, own);
    EXPECT_EQ(Offered(*soldier, AddHouse()), 21);
    EXPECT_EQ(Offered(*soldier, AddHouse(managers::GetNullPlayer(), kFull, 30.0f)), 12);
    EXPECT_EQ(Offered(*soldier, AddHouse(own, housetest::kHouse, 60.0f)), 21);
    EXPECT_EQ(Offered(*soldier, AddHouse(own, kFull, 90.0f)), 12);
}

}  // namespace
