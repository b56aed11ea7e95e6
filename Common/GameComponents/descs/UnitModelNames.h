#pragma once
// The names a unit's model is searched for: its damage zones, the frame groups of its parts and
// their destroyed variants, and its locators. The unit desc binds them once per loaded model and
// the unit's damage parts use the same names. Built before the program's main work starts and
// never changed.

#include <string>

namespace descs::UnitModelNames {

inline const std::wstring DamageZonePrefix = L"damagezone_";
// A part's destroyed variant is its name followed by this.
inline const std::wstring DestroyedSuffix = L"_destroyed";

inline const std::wstring FrontZone = L"damagezone_front";
inline const std::wstring BackZone = L"damagezone_back";
inline const std::wstring Turret = L"turret";
inline const std::wstring Body = L"body";
inline const std::wstring ChassisZone = DamageZonePrefix + L"chassis";
inline const std::wstring Gun = L"gun";
inline const std::wstring LeftZone = L"damagezone_left";
inline const std::wstring LeftTrack = L"track_left";
inline const std::wstring LeftTrackDestroyed = L"track_left_destroyed";
inline const std::wstring LeftTrackDestroyed1 = L"track_left_01_destroyed";
inline const std::wstring LeftTrackDestroyed2 = L"track_left_02_destroyed";
inline const std::wstring RightZone = L"damagezone_right";
inline const std::wstring RightTrack = L"track_right";
inline const std::wstring RightTrackDestroyed = L"track_right_destroyed";
inline const std::wstring RightTrackDestroyed1 = L"track_right_01_destroyed";
inline const std::wstring RightTrackDestroyed2 = L"track_right_02_destroyed";
inline const std::wstring CrewZone = DamageZonePrefix + L"crew";
inline const std::wstring CargoZone = DamageZonePrefix + L"cargo";

inline const std::wstring EngineLocator = L"locator_engine";
inline const std::wstring BodyLocator = L"locator_body";
// A house's firing positions.
inline const std::wstring FirePositionLocator = L"locator_fireposition";

}  // namespace descs::UnitModelNames
