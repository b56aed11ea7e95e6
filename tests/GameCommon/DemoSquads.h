#pragma once
// The two squads of the demo object list (tests/data/demo/objects.xml), on the open grass east of
// everything else: the first player's three riflemen and a grenadier facing north, the second
// player's three riflemen 120 m further north facing south.

#include <cstdint>
#include <string>

#include "BaseComponents/math/Constants.h"
#include "BaseComponents/math/Vector.h"
#include "support/DemoMission.h"

namespace demosquads {

struct DemoSoldier {
    std::int32_t id;
    std::int32_t player;
    const wchar_t* desc;
    math::vec3 at;
    float angle;
};

inline const wchar_t* const kRifleman = L"Units/Infantry/rifleman.dsc";
inline const wchar_t* const kGrenadier = L"Units/Infantry/grenadier.dsc";
constexpr std::int32_t kGrenadierId = 33;

inline const DemoSoldier kSquads[] = {
    {30, testsupport::DemoMission::FirstPlayer, kRifleman, math::vec3(280, 6, 40), math::Pi / 2.0f},
    {31, testsupport::DemoMission::FirstPlayer, kRifleman, math::vec3(286, 6, 40), math::Pi / 2.0f},
    {32, testsupport::DemoMission::FirstPlayer, kRifleman, math::vec3(292, 6, 40), math::Pi / 2.0f},
    {kGrenadierId, testsupport::DemoMission::FirstPlayer, kGrenadier, math::vec3(298, 6, 40), math::Pi / 2.0f},
    {40, testsupport::DemoMission::SecondPlayer, kRifleman, math::vec3(280, 6, 160), -math::Pi / 2.0f},
    {41, testsupport::DemoMission::SecondPlayer, kRifleman, math::vec3(289, 6, 160), -math::Pi / 2.0f},
    {42, testsupport::DemoMission::SecondPlayer, kRifleman, math::vec3(298, 6, 160), -math::Pi / 2.0f},
};

}  // namespace demosquads
