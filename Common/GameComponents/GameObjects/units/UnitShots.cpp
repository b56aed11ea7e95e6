// The shots of a ready gun: the fire delay, the shots of a burst with their effects and
// ammunition, shells launched toward a dispersed point, ray shots traced through the map with
// their flight delay, the explosions they leave and the barrel's recoil. Every draw is the
// unit's synchronised one, in the order below; every trace is written to the generator's
// history so that diverging peers can be found.

#include <cmath>
#include <exception>

#include "BaseComponents/CodePage.h"
#include "BaseComponents/Exception.h"
#include "BaseComponents/Format.h"
#include "BaseComponents/GameTime.h"
#include "BaseComponents/Log.h"
#include "BaseComponents/LogOnce.h"
#include "BaseComponents/math/Constants.h"
#include "BaseComponents/math/RandomNG.h"
#include "GameComponents/GameObjects/core/ObjectManager.h"
#include "GameComponents/GameObjects/projectiles/Detonation.h"
#include "GameComponents/GameObjects/projectiles/ShellObject.h"
#include "GameComponents/GameObjects/units/Unit.h"
#include "GameComponents/descs/ObjectTypeNames.h"
#include "GameComponents/map/GameMap.h"
#include "GameComponents/partsys/PartSysManager.h"

namespace objects {
namespace {

// Terrain types handed to detonations for what a shot hit besides the ground.
constexpr std::int32_t kTerrainUnit = 10;
constexpr std::int32_t kTerrainHouse = 11;
constexpr std::int32_t kTerrainAntiAir = 12;
constexpr std::int32_t kTerrainDynamic = 14;

// A ray shot's flight: 1000 map units a second.
constexpr float kRayShotSpeed = 1000.0f;

// A shot's slight arc: the middle raised by this share of the half length, less when steep.
constexpr float kShotArc = 0.07f;

}  // namespace

partsys::ParticleSystemPtr CreateParticleSystem(const std::wstring& name) {
    return partsys::PartSysManager::Instance().Create(name);
}

// ---- The fire delay and the shots of a burst.

bool Unit::IsReadyToShoot(Armament::Gun& gun) {
    // A gun without GF_Engaged skips the delay: it draws no random number and leaves DelayTimer
    // alone.
    if (!gun.Has(Armament::GF_Engaged)) {
        return true;
    }
    const std::int32_t state = gun.State();
    // The delay is drawn only on the way into firing. Current.Firing and GF_BurstDone keep a gun
    // that is already firing, or has finished its burst, from drawing again. An extra draw here
    // would shift every later synchronised draw.
    if (!gun.Current.Firing && (state == Armament::GS_Ready || state == Armament::GS_BurstFire) &&
        !gun.Has(Armament::GF_BurstDone)) {
        Armament.NextMotion(gun).Firing = true;
        gun.DelayTimer = Armament.GunDesc(gun.Index).DelayTime +
                         static_cast<std::int32_t>(Random(0.5f) * common::EpochsPerSecond);
    }
    // The test is strict, so a timer at exactly 0 still holds the gun back.
    return gun.DelayTimer < 0;
}

void Unit::FireStep(Armament::Gun& gun) {
    const ArmamentDesc::GunDescriptor& d = Armament.GunDesc(gun.Index);
    // ShotsLeft stays equal to BurstSize until the first shot leaves, so GF_FireMarked keeps this
    // block from running twice for one burst. GF_BurstSound asks ShotEffects to start the burst's
    // sound with the next shot.
    if (!gun.Has(Armament::GF_FireMarked) && (Flags & (Aerial | Water)) == 0 && gun.ShotsLeft == gun.BurstSize) {
        if (d.BurstShots > 1 && !gun.Has(Armament::GF_BurstSound)) {
            gun.Flags |= Armament::GF_BurstSound;
        }
        gun.Flags |= Armament::GF_FireMarked;
    }
    OnGunFiring(gun.Has(Armament::GF_Engaged));
    if ((Flags & Soldier) != 0) {
        FireFlags &= ~SoldierAimPhaseB;
    }
    // Returning before Shot freezes the burst: ShotTimer does not count down, and GF_BurstDone and
    // Firing keep their values until the animation ends.
    if (d.IsBazooka && !IsAnimationFinished()) {
        return;
    }
    const bool done = Shot(gun);
    gun.Set(Armament::GF_BurstDone, done);
    Armament.NextMotion(gun).Firing = !done;
}

// Advances the burst by one call and returns true once no shots are left. ShotTimer counts calls
// between shots. With ReloadTime 3 a shot leaves the timer at 3, the next three calls take it to
// 2, 1 and 0, and the fourth fires again.
bool Unit::Shot(Armament::Gun& gun) {
    const ArmamentDesc::GunDescriptor& d = Armament.GunDesc(gun.Index);
    std::int32_t a = gun.ShotIndex;
    std::int32_t n = gun.ShotsLeft;
    std::int32_t c = gun.ShotTimer;
    if (n > 0) {
        if (c <= 0) {
            // The wrap is made here and not after the increment below, so a stored ShotIndex may
            // equal the list's size. With two particle systems the shots use 0, 1, 0, 1. With an
            // empty list the index just keeps counting, and FireOneShot does not use it.
            if (static_cast<std::size_t>(a) == d.Particles.size()) {
                a = 0;
            }
            FireOneShot(gun, a, d.Sound);
            // Here n still includes the shot just fired, so n < 2 means the last one. The sound
            // also ends after a shot fired while more shots are left than BurstSize.
            if ((n < 2 || gun.BurstSize < n) && d.BurstShots > 1) {
                EndBurstSound(d.Sound);
                gun.Set(Armament::GF_AutoTarget, false);
            }
            // A gun in shell mode has its explosion carried by the shell, so only ray shots are
            // left pending. DelayElapsed later rewrites this flag from the flight timer.
            gun.Set(Armament::GF_ExplosionPending, !gun.Has(Armament::GF_ShellMode));
            gun.ShotIndex = a + 1;
            gun.ShotsLeft = --n;
        }
        gun.ShotTimer = --c;
    }
    // A timer below 0 means a shot has just left or the burst is over. A finished burst resets to
    // 0, so that the next one can fire its first shot without a reload wait.
    if (c < 0) {
        gun.ShotTimer = n <= 0 ? 0 : d.ReloadTime;
    }
    return n <= 0;
}

// Guns that share one sound are counted as ShotEffects starts them, and the sound stops only with
// the last. If two have started, the first end lowers the count to 1 and the sound plays on; the
// second reaches 0 and stops it. A count already at 0 is left there.
void Unit::EndBurstSound(const std::wstring& sound) {
    if ((FireFlags & SharedBurstSound) == 0) {
        StopSound(sound);
        return;
    }
    if (SharedBurstSoundCount > 0 && --SharedBurstSoundCount == 0) {
        StopSound(sound);
    }
}

// Runs one shot in a fixed order: particle choice, effects, ammunition, then the shell. The
// particle draw therefore comes before the two dispersion draws in Fire, an order that peers must
// share.
void Unit::FireOneShot(Armament::Gun& gun, std::int32_t shotIndex, const std::wstring& sound) {
    const ArmamentDesc::GunDescriptor& d = Armament.GunDesc(gun.Index);
    const bool own = gun.Has(Armament::GF_OwnTransform);
    const math::mat4x4 fire = own ? GetHouseFireMatrix() : GetGunLocatorTransform(gun.Index);
    // An empty list names no system and draws nothing.
    std::wstring name;
    if (!d.Particles.empty()) {
        const std::size_t count = d.Particles.size();
        // DirectOrder follows the shot index and uses up no random number. Otherwise the draw is
        // made unsigned before the remainder, since a negative value must not become a negative
        // index: -1 with three systems becomes 4294967295 and gives 0.
        const std::size_t index = d.DirectOrder ? static_cast<std::size_t>(shotIndex) % count
                                                : static_cast<std::size_t>(static_cast<std::uint32_t>(RandomInt())) % count;
        name = d.Particles[index];
    }
    // The effect is placed with RenderMatrix, but the shell below with the current state's matrix,
    // because the shell's start feeds its range and dispersion. A gun with its own transform uses
    // the house fire matrix unchanged for both.
    ShotEffects(gun, name, sound, own ? fire : fire * RenderMatrix);
    ConsumeAmmo(gun.Index);
    if (gun.Has(Armament::GF_ShellMode)) {
        Fire(gun, d.ShellDesc, d.DetonationDesc, own ? fire : fire * CurrentState().Transformation.Matrix);
    }
}

void Unit::ShotEffects(Armament::Gun& gun, const std::wstring& name, const std::wstring& sound, const math::mat4x4& effect) {
    const ArmamentDesc::GunDescriptor& d = Armament.GunDesc(gun.Index);
    if (!name.empty()) {
        // A system that cannot be created costs only the visual: the failure is logged, and the
        // sound, the ammunition and the shell still follow.
        try {
            const partsys::ParticleSystemPtr system = CreateParticleSystem(name);
            system->Transform = effect;
            Unit* holder = this;
            if (gun.Has(Armament::GF_OwnTransform)) {
                // With its own transform the effect belongs to the carrier. If there is no
                // carrier, or it is not a Unit, the cast gives null and no unit takes the system
                // over.
                holder = dynamic_cast<Unit*>(Carrier.get());
            }
            if (holder != nullptr) {
                holder->RetireParticleSystem(system);
            }
        } catch (const std::exception&) {
            debug::LogFormatLine(common::format(L"Incorrect partsysname(%s): %s") % DescName % name);
        }
    }
    // Single-shot guns play their sound with every shot. A burst plays it once, because the flag
    // is cleared as soon as the sound starts. The shared count raised here is the one
    // EndBurstSound lowers, so the two must stay paired.
    if (d.BurstShots < 2) {
        PlaySound(sound, false);
    } else if (gun.Has(Armament::GF_BurstSound)) {
        PlaySound(sound, false);
        gun.Set(Armament::GF_BurstSound, false);
        if ((FireFlags & SharedBurstSound) != 0) {
            ++SharedBurstSoundCount;
        }
    }
    if (std::fabs(d.RockPower) > math::Epsilon) {
        SetStateTimer(GetGunFireLocator(gun.Index), d.RockPower);
    }
}

void Unit::ConsumeAmmo(std::int32_t i) {
    const ArmamentDesc::GunDescriptor& d = Armament.GunDesc(i);
    std::int32_t& ammunition = Armament.AmmunitionOf(d.UseAmmo);
    // The stock stops at 0: with 3 left and a cost of 5 it becomes 0, not -2. The experience below
    // is still given for the full 5.
    ammunition = std::max(ammunition - d.AmmoAmount, 0);
    const UnitDesc& desc = GetUnitDesc();
    AddExperience(static_cast<float>(d.AmmoAmount) * (d.UseAmmo == 0 ? desc.ExperiencePerAmmo1 : desc.ExperiencePerAmmo2));
}

// Creates the object at the muzzle placement and launches it if it is a shell; an object of
// another type is placed on the map without a launch. ConsumeAmmo has already run, so a failure
// logged here does not give the ammunition back.
void Unit::Fire(Armament::Gun& gun, const std::wstring& shellDesc, const std::wstring& detonationDesc, const math::mat4x4& world) {
    try {
        Transformation placement;
        placement.SetMatrix(world);
        const GameObjectPtr object = managers::ObjectManager::Instance().CreateObject(shellDesc, Player, placement);
        if (object->GetLeafId() == TypeShell) {
            const ArmamentDesc::GunDescriptor& d = Armament.GunDesc(gun.Index);
            // A target that is missing or has id 0 falls back to the stored point.
            math::vec3 target = gun.Target && gun.Target->GetId() != 0
                                    ? gun.Target->CurrentState().Transformation.GetPosition()
                                    : gun.TargetPoint;
            const math::vec3 start = object->CurrentState().Transformation.GetPosition();
            // The spread grows in proportion to range: with Accuracy 0.02, a distance of 500 and
            // an experience scale of 1, the radius is 10. The radius draw must stay ahead of the
            // angle draw.
            const float radius = d.Accuracy * (target - start).Length() * ScaleByExperience(Armament.Desc->DispersionDecCoef);
            const float r = RandomHalf(radius);
            const float phi = Random(math::Pi);
            target.x += std::cos(phi) * r;
            target.z += std::sin(phi) * r;
            // The height is looked up after the sideways shift, so that it belongs to the
            // dispersed point and not to the one aimed at.
            map::GameMap::Instance().GetCellHeight(target, target.y);
            const math::vec2 flat = math::Normalize2D(math::vec2(target.x - start.x, target.z - start.z));
            // The heading comes from the horizontal offset alone. The rise depends on
            // StockBallisticAngle, not on the height difference between start and target.
            const math::vec3 direction = math::Normalize(math::vec3(flat.x, std::sin(d.StockBallisticAngle), flat.y));
            static_cast<ShellObject&>(*object).Launch(*this, CurrentUnitState().Speed, gun.Index, detonationDesc,
                                                      direction, target);
        }
        PlaceShotObject(object);
    } catch (const std::exception&) {
        debug::LogFormatLine(common::format(L"Incorrect ShellDesc(%s) for Gun(%i)") % shellDesc % gun.Index);
    }
}

void Unit::PlaceShotObject(const GameObjectPtr& object) {
    object->Activate();
    Transformation& next = object->NextState().Transformation;
    // The next state starts one unit above the current one. The inverse is then rebuilt from the
    // moved matrix, so that the two agree before the object joins the map.
    next.SetPosition(object->CurrentState().Transformation.GetPosition() + math::AxisY);
    next.Inverse.SetInverseRigid(next.Matrix);
    map::GameMap::Instance().AddObject(object);
}

// ---- Ray shots.

Unit::ShotLine Unit::ComputeHitPoint(Armament::Gun& gun, const math::vec3& target) {
    const ArmamentDesc::GunDescriptor& d = Armament.GunDesc(gun.Index);
    ShotLine line;
    line.Muzzle = GetGunMuzzle(gun.Index);
    // While a shot is in flight its aim stays frozen, even if the target moves. CreateExplosion
    // clears the flag, which lets the next shot take a new point. The three draws below are made
    // on every call, in flight or not.
    if (!gun.Has(Armament::GF_FlightStarted)) {
        gun.ShotPoint = target;
    }
    const float radius = ScaleByExperience(Armament.Desc->DispersionDecCoef) * (gun.ShotPoint - line.Muzzle).Length() * d.Accuracy;
    const float r = RandomHalf(radius);
    const float a1 = Random(math::Pi);
    const float a2 = Random(math::Pi);
    // The offset is a point on a sphere of radius r, flattened to a fifth in height: with r = 10
    // it reaches at most 10 sideways but only 2 up or down.
    line.Hit = gun.ShotPoint + math::vec3(r * std::cos(a1) * std::cos(a2), 0.2f * r * std::sin(a2),
                                          r * std::sin(a1) * std::cos(a2));
    return line;
}

// Traces the shot as two straight legs, muzzle to raised middle and middle to beyond the hit
// point. The second leg is tried only if the first meets nothing.
void Unit::GroundShot(Armament::Gun& gun, const math::vec3& target) {
    const ShotLine line = ComputeHitPoint(gun, target);
    math::vec3 mid = (line.Hit + line.Muzzle) * 0.5f;
    const math::vec3 half = mid - line.Muzzle;
    const float length = half.Length();
    // A hit on the muzzle itself has no arc to raise.
    if (length > math::Epsilon) {
        const math::vec3 u = half / length;
        // A level shot of length 200 has a half length of 100, so its middle rises by 7. A
        // vertical shot has a dot product of 1 or -1 and is not raised.
        mid.y += (1.0f - std::fabs(math::Dot(u, math::AxisY))) * length * kShotArc;
    }
    // The second leg runs on past the hit point by twice its length, so that a shot passing over
    // its aim can still strike what lies behind. In the level example the middle is 7 up at 100,
    // the hit at 200, and the end at 400, 14 below.
    const math::vec3 end = line.Hit + (line.Hit - mid) * 2.0f;
    if (!ExplosionOnRay(gun, line.Muzzle, mid, false)) {
        ExplosionOnRay(gun, mid, end, false);
    }
}

void Unit::AirShot(Armament::Gun& gun, const math::vec3& target) {
    const ShotLine line = ComputeHitPoint(gun, target);
    // A shot that meets nothing bursts at the aim point at once, with no flight delay. A true
    // result also covers a hit still in flight, which must not burst here as well.
    if (!ExplosionOnRay(gun, line.Muzzle, line.Hit, true)) {
        CreateExplosion(gun, Armament.GunDesc(gun.Index).DetonationDesc, line.Hit, (line.Hit - line.Muzzle).Length(),
                        kTerrainAntiAir);
    }
}

// Returns true when the ray meets something, even if the explosion has yet to come, so callers
// must not read true as damage done.
bool Unit::ExplosionOnRay(Armament::Gun& gun, const math::vec3& from, const math::vec3& to, bool antiAir) {
    const ArmamentDesc::GunDescriptor& d = Armament.GunDesc(gun.Index);
    map::MapObjectPtr hit(this);
    // Written before the trace, so that rays which miss are recorded too.
    math::RandomNG::AddHistory((common::format(L"%d ExplosionOnRay %f %f %f - %f %f %f") % Id % from.x % from.y % from.z %
                                to.x % to.y % to.z)
                                   .str());
    math::vec3 end = to;
    std::int32_t zone = -1;
    if (!map::GameMap::Instance().TraceRay(from, end, hit, zone)) {
        return false;
    }
    const float distance = (end - from).Length();
    // No damage is dealt until the flight time is over. The trace is repeated on later calls, so
    // what is struck is whatever stands in the way on the call that finds the timer run out.
    if (!DelayElapsed(gun, distance)) {
        return true;
    }
    std::int32_t terrain = kTerrainAntiAir;
    GameObject* object = hit ? dynamic_cast<GameObject*>(hit.get()) : nullptr;
    // An object with id 0 takes no damage and is handled like bare ground. In anti-air fire the
    // terrain stays kTerrainAntiAir whatever was hit.
    if (object != nullptr && object->GetId() != 0) {
        object->CreditHit(Player);
        object->ReceiveDirectDamage(d.Damage, d.Caliber, zone, end, distance);
        if (!antiAir) {
            terrain = object->GetKind() == KindUnit ? kTerrainUnit
                      : object->GetLeafId() == TypeHouse ? kTerrainHouse
                                                         : kTerrainDynamic;
        }
    } else if (!antiAir) {
        terrain = map::GameMap::Instance().GetTerrainType(end);
    }
    CreateExplosion(gun, d.DetonationDesc, end, distance, terrain);
    return true;
}

bool Unit::DelayElapsed(Armament::Gun& gun, float distance) {
    // The timer is set once per flight, so a different distance on a later call does not change
    // it. At 500 units it is half a second of epochs. A distance short enough to truncate to 0
    // elapses on this same call.
    if (!gun.Has(Armament::GF_FlightStarted)) {
        gun.Flags |= Armament::GF_FlightStarted;
        gun.FlightTimer = static_cast<std::int32_t>(common::EpochsPerSecond * distance / kRayShotSpeed);
    }
    gun.Set(Armament::GF_ExplosionPending, gun.FlightTimer > 0);
    return gun.FlightTimer <= 0;
}

void Unit::CreateExplosion(Armament::Gun& gun, const std::wstring& name, const math::vec3& point, float distance,
                           std::int32_t terrainType) {
    if (name.empty()) {
        debug::WriteLogLineOnce((common::format(L"Empty ExplosionDesc for(%s)") % DescName).str());
    } else {
        try {
            const Transformation placement(point, math::AxisY, 0.0f);
            const GameObjectPtr object = managers::ObjectManager::Instance().CreateObject(name, Player, placement);
            if (object->GetLeafId() == TypeDetonation) {
                const ArmamentDesc::GunDescriptor& d = Armament.GunDesc(gun.Index);
                Detonation& detonation = static_cast<Detonation&>(*object);
                detonation.Start(terrainType, d.Caliber);
                // The guard avoids dividing by a zero speed. With Speed 600 and a distance of 300,
                // damage comes after half a second of epochs.
                if (std::fabs(d.Speed) > math::Epsilon) {
                    detonation.SetTimeToDamage(static_cast<std::int32_t>(common::EpochsPerSecond / d.Speed * distance));
                }
            }
            object->Activate();
            map::GameMap::Instance().AddObject(object);
        } catch (const common::exception& e) {
            debug::WriteLogLineOnce((common::format(L"Incorrect ExplosionDesc(%s): %s") % name % e.GetMessage()).str());
        } catch (const std::exception& e) {
            debug::WriteLogLineOnce(
                (common::format(L"Incorrect ExplosionDesc(%s): %s") % name % common::ToWide(e.what())).str());
        } catch (...) {
            debug::WriteLogLineOnce((common::format(L"Incorrect ExplosionDesc(%s)") % name).str());
        }
    }
    // Reached on every path, including an empty name and a caught failure. Otherwise the gun would
    // keep its old aim point and flight timer for the next shot.
    gun.Set(Armament::GF_FlightStarted, false);
}

// ---- The recoil.

void Unit::UpdateRecoil(Armament::Gun& gun) {
    // The offset is zero at rest and negative while the barrel is pushed back. Rising above zero
    // ends the recoil: both values are cleared and GF_NeedsReturn is set.
    const ArmamentDesc::GunDescriptor& d = Armament.GunDesc(gun.Index);
    const float dt = static_cast<float>(NextState().Epoch - CurrentState().Epoch);
    const float offset = gun.Current.RecoilOffset;
    const float velocity = gun.Current.RecoilVelocity;
    const float position = offset + dt * velocity;
    if (position > 0.0f) {
        Armament.NextMotion(gun).RecoilVelocity = gun.Next.RecoilOffset = 0.0f;
        gun.Flags |= Armament::GF_NeedsReturn;
        gun.Set(Armament::GF_Recoiling, false);
    } else {
        Armament.NextMotion(gun).RecoilOffset = position;
        // On the way back the spring term works against the negative velocity: -1 with offset -2
        // and spring 0.25 becomes -0.5. Once the velocity is no longer negative, it is computed
        // afresh from the offset: with RecoilSpeed 1 it is (1 + 0.5) * 0.3 = 0.45. Both use the
        // offset from before this step.
        gun.Next.RecoilVelocity =
            velocity < 0.0f ? velocity - offset * d.RecoilSpring : (d.RecoilSpeed - offset * d.RecoilSpring) * 0.3f;
    }
    Armament.Changes |= Armament::RecoilChanged;
}

}  // namespace objects
