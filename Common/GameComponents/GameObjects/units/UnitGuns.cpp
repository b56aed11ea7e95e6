// The unit's guns bound to its model: the desc's checks, the bones the turrets, stocks and
// barrels turn, and the armament's angles written into the model and interpolated for drawing.

#include <algorithm>
#include <cmath>

#include "BaseComponents/Exception.h"
#include "BaseComponents/math/Angles.h"
#include "BaseComponents/math/Constants.h"
#include "GameComponents/GameObjects/units/Unit.h"
#include "GameComponents/descs/DescRegistry.h"
#include "GameComponents/descs/ShellDesc.h"

namespace objects {
namespace {

// The reported place is this constant path with the number the caller passes, not where the throw
// stands, so moving code does not change the messages.
common::SourceLocation Source(int line) {
    return common::SourceLocation(std::wstring(L"Common/GameComponents/GameObjects/UnitFire"), line);
}

// Barrels elevate about the model's z axis and recoil along its x axis.
constexpr math::vec3 kElevationAxis = math::AxisZ;

}  // namespace

// Turns a desc's locator into the bone it hangs on. A negative locator, or a unit without a model,
// gives -1 for "no bone"; a locator the model lacks, or one without a bone, throws, each with its
// own number.
std::int32_t Unit::BindGunLocator(std::int32_t locator, const wchar_t* message, int line, int frameLine) const {
    if (locator < 0) {
        return -1;
    }
    if (!Model.Model) {
        return -1;
    }
    if (!Model.IsValidLocator(locator)) {
        throw common::failure(Source(line), message) % locator % DescName;
    }
    const std::int32_t bone = Model.GetLocatorBone(locator);
    if (bone < 0) {
        throw common::failure(Source(frameLine), message) % locator % DescName;
    }
    return bone;
}

// Checks the desc against the model and fills the bone lists, one entry for each turret or gun, -1
// included. The index must stay the same as in the desc, because ApplyGunMotion pairs them by it.
void Unit::SetUpGuns() {
    const ArmamentDesc& desc = GetUnitDesc().ArmamentDesc;
    if (!desc.GunDescs.empty() && desc.PriorityTable.size() != ArmamentDesc::PriorityRows) {
        throw common::failure(Source(35), L"Incorrect PriorityTable size in %s") % DescName;
    }
    TurretFrames.clear();
    TurretFrames.reserve(desc.TurretDescs.size());
    for (const ArmamentDesc::TurretDescriptor& turret : desc.TurretDescs) {
        TurretFrames.push_back(BindGunLocator(turret.BaseLocator, L"Incorrect BaseLocator(%i) in %s", 46, 51));
    }

    BarrelFrames.clear();
    StockFrames.clear();
    BarrelFrames.reserve(desc.GunDescs.size());
    StockFrames.reserve(desc.GunDescs.size());
    const std::wstring* burstSound = nullptr;
    for (std::size_t i = 0; i < desc.GunDescs.size(); ++i) {
        const ArmamentDesc::GunDescriptor& gun = desc.GunDescs[i];
        BarrelFrames.push_back(BindGunLocator(gun.BarrelLocator, L"Incorrect BarrelLocator(%i) in %s", 67, 72));
        StockFrames.push_back(BindGunLocator(gun.StockLocator, L"Incorrect StockLocator(%i) in %s", 78, 83));
        // Fire locators can be checked only against a model; without one they are accepted unseen.
        if (Model.Model) {
            for (const std::int32_t locator : gun.FireLocators) {
                if (!Model.IsValidLocator(locator)) {
                    throw common::failure(Source(90), L"Incorrect PartSysLocator(%i) in %s") % locator % DescName;
                }
            }
        }
        if (gun.CanFireDirect) {
            // A unit's ability is the union over its guns: one gun that can is enough, and no bit
            // is cleared here.
            Capabilities |= CanFireDirectBit;
        }
        if (gun.CanFireBallistic) {
            if (gun.ShellDesc.empty()) {
                throw common::failure(Source(98), L"Empty ShellDesc for Gun(%i)") % static_cast<std::int32_t>(i);
            }
            const descs::DescPtr shell = descs::DescRegistry::Instance().GetDesc(gun.ShellDesc);
            // The cast gives null both for a desc of another type and for an empty pointer, so
            // either ends in the same error.
            if (dynamic_cast<const ShellDesc*>(shell.get()) == nullptr) {
                throw common::failure(Source(101), L"Incorrect ShellDesc %s") % gun.ShellDesc;
            }
            Capabilities |= CanFireBallisticBit;
        }
        if (gun.CanFireZenith) {
            Capabilities |= CanFireZenithBit;
        }
        if (gun.BurstShots > 1) {
            // Burst guns are compared with the first burst gun that has a sound, not with one
            // another. Sounds A, B, A set the flag; A, B, B do not.
            if (burstSound == nullptr) {
                if (!gun.Sound.empty()) {
                    burstSound = &gun.Sound;
                }
            } else if (gun.Sound == *burstSound) {
                FireFlags |= SharedBurstSound;
            }
        }
    }
    if (!desc.GunDescs.empty()) {
        Capabilities |= HasGunsBit;
    }
}

// Writes the next angles and offsets into the bones, one kind of motion at a time, and clears the
// matching change bit after each, so a gun that stays still costs nothing in later epochs.
void Unit::ApplyGunMotion() {
    // A unit without a model has no bones to move.
    if (!Armament.Desc || !Model.Model) {
        return;
    }
    // The frames and records are read only when a part moved: most units' guns stand still.
    if ((Armament.Changes & (Armament::TurretChanged | Armament::ElevationChanged | Armament::RecoilChanged)) == 0) {
        // Still called with no gun moved, since bones may have been set elsewhere, as
        // InterpolateGunMotion does without updating the model.
        Model.UpdateIfChanged();
        return;
    }
    const ArmamentDesc& desc = *Armament.Desc;
    // The shortest of the three lists bounds the loop, so lists of unequal length are never read
    // past their end.
    const std::size_t turrets = std::min({desc.TurretDescs.size(), TurretFrames.size(), Armament.Turrets.size()});
    const std::size_t guns = std::min({desc.GunDescs.size(), StockFrames.size(), Armament.Guns.size()});
    if ((Armament.Changes & Armament::TurretChanged) != 0) {
        for (std::size_t i = 0; i < turrets; ++i) {
            if (desc.TurretDescs[i].BaseLocator != -1) {
                Model.SetBoneRotation(TurretFrames[i], math::AxisY, Armament.Turrets[i].NextAngle);
            }
        }
        Armament.Changes &= ~Armament::TurretChanged;
    }
    if ((Armament.Changes & Armament::ElevationChanged) != 0) {
        for (std::size_t i = 0; i < guns; ++i) {
            if (desc.GunDescs[i].StockLocator != -1) {
                Model.SetBoneRotation(StockFrames[i], kElevationAxis, Armament.Guns[i].Next.Elevation);
            }
        }
        Armament.Changes &= ~Armament::ElevationChanged;
    }
    if ((Armament.Changes & Armament::RecoilChanged) != 0) {
        // Barrels are tested by their bound bone rather than by the desc's locator, and their list
        // gets its own bound because the count above does not include it.
        for (std::size_t i = 0; i < std::min(guns, BarrelFrames.size()); ++i) {
            if (BarrelFrames[i] != -1) {
                Model.SetBoneTranslation(BarrelFrames[i], math::AxisX * Armament.Guns[i].Next.RecoilOffset);
            }
        }
        Armament.Changes &= ~Armament::RecoilChanged;
    }
    Model.UpdateIfChanged();
}

void Unit::InterpolateGunMotion(float fraction) {
    // Without a turret or stock bone (every soldier) nothing moves: the frame's pass asks each unit.
    if ((TurretFrames.empty() && StockFrames.empty()) || !Armament.Desc || !Model.Model) {
        return;
    }
    const ArmamentDesc& desc = *Armament.Desc;
    const std::size_t turrets = std::min({desc.TurretDescs.size(), TurretFrames.size(), Armament.Turrets.size()});
    bool turned = false;
    for (std::size_t i = 0; i < turrets; ++i) {
        const Armament::Turret& turret = Armament.Turrets[i];
        // A turret whose two angles agree is skipped and keeps the rotation its bone already has.
        if (desc.TurretDescs[i].BaseLocator != -1 &&
            std::fabs(turret.CurrentAngle - turret.NextAngle) > math::Epsilon) {
            Model.SetBoneRotation(TurretFrames[i], math::AxisY,
                                  math::LerpAngle(turret.CurrentAngle, turret.NextAngle, fraction));
            turned = true;
        }
    }
    // The members riding at the turret's locators are drawn where it turned them: their drawn
    // placement is marked, the frame's own mark. The unit's state and its flags are the
    // simulation's, which a frame never sets (the next epoch would re-file the unit and copy its
    // state on a peer that draws, and not on one that does not).
    if (turned) {
        for (const objects::Cargo* cargo : {&Crew, &Passengers}) {
            for (const GameObjectPtr& member : cargo->Members) {
                member->Flags |= RenderPlacementStale;
            }
        }
    }
    // Stocks are handled after the members are marked, so a change of elevation alone marks
    // nobody.
    const std::size_t guns = std::min({desc.GunDescs.size(), StockFrames.size(), Armament.Guns.size()});
    for (std::size_t i = 0; i < guns; ++i) {
        const Armament::Gun& gun = Armament.Guns[i];
        if (desc.GunDescs[i].StockLocator != -1 &&
            std::fabs(gun.Current.Elevation - gun.Next.Elevation) > math::Epsilon) {
            Model.SetBoneRotation(StockFrames[i], kElevationAxis,
                                  math::LerpAngle(gun.Current.Elevation, gun.Next.Elevation, fraction));
        }
    }
}

// ---- What the armament tells others.

bool Unit::IsOutsideGunDeadZone(const math::vec3& point, std::int32_t gun) const {
    if (!Armament.IsGun(gun)) {
        return false;
    }
    // The point is brought into the unit's space because the muzzle, taken from the fire locator's
    // transform, is in that space too.
    const math::vec3 local = math::TransformCoord(point, CurrentState().Transformation.Inverse);
    const math::mat4x4 fire = GetGunLocatorTransform(gun);
    // The fourth row of the matrix holds the translation, which is the muzzle's position.
    return Armament.IsBeyondDeadZone(local, math::vec3(fire.m[3][0], fire.m[3][1], fire.m[3][2]), gun);
}

// The transform is relative to the unit, not the world. Without a model or a valid locator the
// matrix is returned as constructed, so callers that need a real muzzle must check the locator
// first, as FindInfantryTarget does.
math::mat4x4 Unit::GetGunLocatorTransform(std::int32_t gun) const {
    math::mat4x4 transform;
    const std::int32_t locator = GetGunFireLocator(gun);
    if (Model.Model && Model.IsValidLocator(locator)) {
        Model.GetLocatorTransform(locator, transform);
    }
    return transform;
}

math::vec3 Unit::GetGunMuzzle(std::int32_t gun) const {
    const math::mat4x4 transform = GetGunLocatorTransform(gun);
    // Only the position is carried into world space; the barrel's direction has to be taken from
    // the locator's transform separately.
    return math::TransformCoord(math::vec3(transform.m[3][0], transform.m[3][1], transform.m[3][2]),
                                CurrentState().Transformation.Matrix);
}

// Takes the ability as a pointer to a bool member of the gun's desc, such as
// &GunDescriptor::CanFireZenith. It reads the desc alone, so ammunition and state do not matter,
// and a unit without guns gives false.
bool Unit::AnyGunCan(bool ArmamentDesc::GunDescriptor::*ability) const {
    const std::vector<ArmamentDesc::GunDescriptor>& guns = GetUnitDesc().ArmamentDesc.GunDescs;
    return std::any_of(guns.begin(), guns.end(), [ability](const auto& gun) { return gun.*ability; });
}

}  // namespace objects
