/*
 * Carries out the shared behaviour of every map object: its memory, its binding to a desc,
 * ownership, placement, supplies, death, ruins and saved state. A new object passes through
 * InitializeNew and ReinitializeFromDesc and then Activate; one read from an archive passes
 * through RestoreFromSaveState, which rebuilds it from the desc before laying the saved values
 * over it. Placement changes are written to the next state and only marked in Flags, and the next
 * ApplyChanges files them in the map. Flags and Flags2 are the state the steps share, so the order
 * in which bits are set and relations dropped matters, above all on the way from RaiseDieEvent to
 * Die.
 */
#include "GameComponents/GameObjects/core/GameObject.h"

#include <array>
#include <atomic>
#include <cmath>
#include <mutex>
#include <new>

#include "BaseComponents/Exception.h"
#include "BaseComponents/Format.h"
#include "BaseComponents/GameTime.h"
#include "BaseComponents/Log.h"
#include "BaseComponents/fields/FieldDescriptor.h"
#include "BaseComponents/fields/StructFieldDescriptor.h"
#include "BaseComponents/math/Angles.h"
#include "BaseComponents/math/Constants.h"
#include "BaseComponents/math/RandomNG.h"
#include "BaseComponents/scripts/LuaState.h"
#include "Engine/sound/SoundManager.h"
#include "GameComponents/GameObjects/core/DrawSwitches.h"
#include "GameComponents/GameObjects/core/ObjectManager.h"
#include "GameComponents/GameObjects/core/SeatRecords.h"
#include "GameComponents/GameObjects/core/Slots.h"
#include "GameComponents/GameObjects/core/SyncDraws.h"
#include "GameComponents/descs/DescRegistry.h"
#include "GameComponents/descs/ObjectTypeNames.h"
#include "GameComponents/managers/EventManager.h"
#include "GameComponents/managers/TimeManager.h"
#include "GameComponents/map/GameMap.h"
#include "GameComponents/map/TerrainType.h"
#include "GameComponents/models/ModelCache.h"

namespace objects {
namespace {

// The failures' locations, as the game's logs have always named them.
common::SourceLocation Source(int line) {
    return common::SourceLocation(std::wstring(L"Common/GameComponents/GameObjects/GameObject"), line);
}

}  // namespace

namespace {

// A multiple of 64, so the largest slotted size lands exactly on the last entry of the table in
// ObjectSlotsFor: 8192 / 64 = 128, in an array of 129.
constexpr std::size_t kMaxSlottedObject = 8 * 1024;
constexpr std::size_t kObjectBlockBytes = 64 * 1024;
// The class is aligned to a cache line, which plain operator new need not honour. The heap path
// must pass this same value when allocating and when freeing.
constexpr std::align_val_t kObjectAlignment{alignof(GameObject)};

// The slots of each size in lines, made on first use and never destroyed: objects held by
// static holders go at the process's exit, after them.
SlotBlocks& ObjectSlotsFor(std::size_t bytes) {
    // Allocated and never freed, so that no destructor runs on it at exit. The table below holds
    // only atomic pointers, which need no destruction either.
    static std::mutex* const making = new std::mutex;
    static std::array<std::atomic<SlotBlocks*>, kMaxSlottedObject / 64 + 1> slots{};
    // Sizes are rounded up to whole lines, so classes of nearly equal size share slots: 200 bytes
    // give (200 + 63) / 64 = 4, the slots of 256 bytes.
    std::atomic<SlotBlocks*>& of = slots[(bytes + 63) / 64];
    // The acquire pairs with the release store below: a thread that sees the pointer also sees the
    // finished SlotBlocks behind it, without taking the mutex.
    SlotBlocks* made = of.load(std::memory_order_acquire);
    if (made == nullptr) {
        const std::lock_guard<std::mutex> hold(*making);
        // Looked up again under the mutex, because another thread may have made the slots between
        // the first load and the lock. Relaxed is enough here, as the mutex already orders the two
        // threads.
        made = of.load(std::memory_order_relaxed);
        if (made == nullptr) {
            made = new SlotBlocks((bytes + 63) / 64 * 64, kObjectBlockBytes);
            of.store(made, std::memory_order_release);
        }
    }
    return *made;
}

}  // namespace

void* GameObject::operator new(std::size_t bytes) {
    if (!kSlotted || bytes > kMaxSlottedObject) {
        return ::operator new(bytes, kObjectAlignment);
    }
    return ObjectSlotsFor(bytes).Take();
}

// The destructor is virtual, so the size passed in is that of the complete object and leads back
// to the slots operator new took it from. The test for the heap path must stay the same in both
// operators, or memory would be returned to the wrong place.
void GameObject::operator delete(void* object, std::size_t bytes) {
    if (object == nullptr) {
        return;
    }
    if (!kSlotted || bytes > kMaxSlottedObject) {
        ::operator delete(object, kObjectAlignment);
        return;
    }
    ObjectSlotsFor(bytes).Give(object);
}

GameObject::GameObject(PlayerPtr player) : Player(std::move(player)) {}

GameObject::GameObject(std::int32_t kind, std::uint32_t flags, std::uint32_t flags2)
    : Flags(flags | Visible), Kind(kind), Flags2(flags2), Player(managers::GetNullPlayer()) {}

GameObject::GameObject(const std::wstring& descName, std::int32_t id, std::int32_t kind,
                       std::uint32_t flags, std::uint32_t flags2)
    : GameObject(kind, flags, flags2) {
    // The delegated constructor has finished by now, so if GetDesc throws further down, the
    // language runs the destructor, and its ForgetObject undoes the IndexObject made here. The id
    // is set first, since the object still carries 0 until then.
    Id = id;
    managers::ObjectManager::IndexObject(*this);
    DescName = descName;
    // A desc of another kind stays unbound here; ReinitializeFromDesc refuses its class.
    Desc = common::counted_ptr<GameObjectDesc>(dynamic_cast<GameObjectDesc*>(descs::GetDesc(descName).get()));
}

// Members go in reverse order of declaration: the carrier, viewers and owner, then the model
// before the desc whose model it shows.
GameObject::~GameObject() {
    // Another object may take the address next.
    s_positionRevision.fetch_add(1, std::memory_order_relaxed);
    // Runs in the destructor's body, while the id and the names are still intact; the members are
    // destroyed only after it.
    managers::ObjectManager::ForgetObject(*this);
}

// The creation line is logged before the desc is loaded, so it appears even for an object whose
// desc then fails.
void GameObject::InitializeNew() {
    if ((debug::g_DrawSwitches & debug::SwitchCreationLog) != 0) {
        debug::LogFormatLine(common::format(L"CreateGameObject(\"%s\",%i)") % DescName % Id);
    }
    if ((debug::g_DrawSwitches & debug::SwitchCommandLog) != 0) {
        Flags |= Logged;
    }
    ReinitializeFromDesc();
}

void GameObject::AddObjectError(const std::wstring& name, const std::wstring& message) {
    descs::DescRegistry::Instance().ReportLoadError(name, Id, CurrentState().Transformation.Matrix,
                                                    (Flags & Placed) != 0 ? 1 : 0, message);
}

// Resets fuel, ammunition, health and model to the desc's values, which is why the restoring
// methods call it first and apply saved values afterwards. The class and TargetType are checked
// before Desc is replaced, so those failures leave the old binding; a bad locator throws later,
// with the new desc already bound.
void GameObject::ReinitializeFromDesc() {
    descs::DescPtr loaded;
    try {
        loaded = descs::GetDesc(DescName);
    } catch (const std::exception&) {
        // The entry keeps the object's name; the failure names the desc, which a new object
        // (still without a name) is known by.
        AddObjectError(Name, L"Can't load desc");
        throw common::failure(Source(227), L"Can't load desc (%s)") % DescName;
    }
    const std::wstring& typeName = GetObjectTypeName();
    if (loaded->GetClassName() != typeName) {
        AddObjectError(DescName, (common::format(L"Incorrect class (%s, desc: %s)") % typeName %
                                  loaded->GetClassName())
                                     .str());
        throw common::failure(Source(233), L"Incorrect Desc(%s) for %s") % DescName % typeName;
    }
    // The cast is unchecked and relies on the class name having matched above.
    const common::counted_ptr<GameObjectDesc> desc(static_cast<GameObjectDesc*>(loaded.get()));
    if (desc->TargetType < 0 || desc->TargetType > 15) {
        throw common::failure(Source(236), L"Incorrect TargetType in %s") % DescName;
    }
    Desc = desc;
    // Mirrors the rule that an object with health below 1 is destroyed: a desc with health 0.5
    // makes an indestructible object, one with exactly 1 does not. The flag is also cleared here
    // when the desc calls for it.
    SetFlags(Indestructible, desc->Health < 1.0f);
    // A name already there, such as one read from an archive, is kept; only a nameless object
    // takes the desc's.
    if (Name.empty()) {
        Name = desc->Name;
    }
    Fuel = static_cast<float>(desc->Fuel);
    Ammo = desc->Ammo;
    Health = desc->Health;
    TargetCost = desc->TargetCost;

    ModelFactor = 0.0f;
    const std::wstring& modelName = GetModelName();
    if (!modelName.empty()) {
        // GetModelName is virtual, so a family can name a model though the desc has no ModelFile;
        // that one is fetched from the cache by name. Whenever the desc has a file, the desc's own
        // model is used.
        const models::ModelPtr model = desc->ModelFile.empty()
                                           ? models::ModelCache::Instance().GetModel(modelName)
                                           : desc->GetModel();
        Model.SetModel(model, desc->StoppedAnimationIndex);
        if (model) {
            // Checked once here because GetPivotPosition later passes these locators on without a
            // test. Without a model the check is skipped.
            for (std::int32_t i = 0; i < desc->PivotCount; ++i) {
                if (!Model.IsValidLocator(desc->PivotLocators[i])) {
                    throw common::failure(Source(208), L"Incorrect PivotLocator(%i) in %s") %
                        desc->PivotLocators[i] % DescName;
                }
            }
            ModelFactor = (Flags & Soldier) != 0 ? 1.0f : 3.0f;
            for (const GameObjectDesc::RotationDescriptor& rotation : desc->Rotations) {
                if (!Model.IsValidLocator(rotation.Locator) || Model.FindFrameGroup(rotation.Name) < 0) {
                    throw common::failure(Source(212), L"Incorrect RotationLocator(%i) in %s") %
                        rotation.Locator % DescName;
                }
            }
        }
    }
    // The drawn placement starts at the current state's. RenderMatrix and the model's world matrix
    // must be written together wherever either changes. The script is loaded last, when desc,
    // values and model are in place.
    RenderMatrix = CurrentState().Transformation.Matrix;
    Model.State.World = RenderMatrix;
    SeatRecords::Changed();
    LoadScript();
}

void GameObject::Activate() {
    // A saved game's states keep the epochs they were saved with.
    if (!Resuming) {
        // With one epoch in both states the interpolation factor is 1, until Live stamps a later
        // epoch on the next state.
        const std::int32_t epoch = managers::TimeManager::Instance().ProcessedEpoch;
        CurrentState().Epoch = epoch;
        NextState().Epoch = epoch;
    }
    UpdateRelation();
    PlaySound(Desc->Sounds.IdleSound, false);
    StartScript();
}

// Called by ApplyChanges for a changed placement. Cargo is not filed in the map, so only its marks
// are updated; PlacementChanged is cleared either way, so that the work is done once per change.
void GameObject::RefilePlacement() {
    if ((Flags & Cargo) == 0) {
        map::GameMap::Instance().UpdateObject(map::MapObjectPtr(this));
    }
    Flags &= ~PlacementChanged;
    Flags |= RenderPlacementStale;
    SeatRecords::Changed();
}

// The last qualifying hit wins, and a hit that does not qualify leaves the earlier credit alone:
// if player 3 and then the owner, player 2, hit an object, player 3 stays credited.
void GameObject::CreditHit(const PlayerPtr& player) {
    if (player && player->Id != 0 && player->Id != PlayerId && !IsDeadOrDying()) {
        CreditedPlayer = player;
    }
}

// Both RaiseDieEvent and Die call this, yet a unit that goes through both is counted once: the
// Detach between them sets the owner to the null player and clears CreditedPlayer, so the second
// call finds neither. It must therefore run before Detach in each of them.
void GameObject::CountLoss() {
    if (Kind != KindUnit) {
        return;
    }
    if (PlayerId != 0) {
        Player->LostStat.Add(*this);
    }
    // A player that took the object over since its hit destroyed nothing of another's.
    if (CreditedPlayer && CreditedPlayer->AllianceId != 0 && CreditedPlayer->Id != PlayerId) {
        CreditedPlayer->KilledStat.Add(*this);
    }
}

// Alive is cleared first, so the UpdateRelation that Detach sets off no longer touches
// OwnSelectable. Dying is set last, and from then on CreditHit ignores the object.
void GameObject::RaiseDieEvent() {
    Flags2 &= ~Alive;
    SeatRecords::Changed();
    if (!DieEventName.empty()) {
        managers::EventManager::Instance().SetEvent(
            DieEventName, managers::EventManager::EventPtr(new scripts::Event(scripts::LuaValue(static_cast<double>(Id)))));
    }
    CountLoss();
    Detach();
    Flags |= Dying;
}

// In this base version createRuin goes only into the history line; no ruin is made here.
void GameObject::Die(bool createRuin) {
    math::RandomNG::AddHistory((common::format(L"Die %d (%s - %s) %d") % Id % Name %
                                Desc->GetClassName() % (createRuin ? 1 : 0))
                                   .str());
    if ((debug::g_DrawSwitches & debug::SwitchDeathTrace) != 0) {
        debug::LogFormatLine(common::format(L"ObjectDie: %i,\"%s\"") % Id % Name);
    }
    // Dying gives way to Dead in one assignment, so IsDeadOrDying stays true throughout.
    Flags = (Flags | Dead) & ~Dying;
    SeatRecords::Changed();
    CountLoss();
    Detach();
    map::GameMap::Instance().RemoveObject(map::MapObjectPtr(this));
    Flags |= StatusChanged;
    UpdateVisibleState();
    if ((Flags & Aerial) == 0) {
        // Has to come after Detach, whose StopSounds would otherwise silence it. It is started as
        // a detached sound.
        PlaySound(Desc->Sounds.DeathSound, true);
    }
}

// The script is released first, because SetPlayer ends in UpdateScriptPlayer. A second call finds
// the owner's id already 0, and SetPlayer returns at once.
void GameObject::Detach() {
    ReleaseScript();
    ResetCarrier();
    ClearSeenBy();
    SetPlayer(managers::GetNullPlayer());
    CreditedPlayer.reset();
    StopSounds();
}

void GameObject::FixPlacement() {
    Flags = (Flags | PlacementChanged | NextStateChanged) & ~PlacementPending;
}

// FixPlacement is virtual, so a family's override is entered with PlacementPending on; the base's
// own version simply clears it again.
void GameObject::ForceFixPlacement() {
    Flags |= PlacementPending;
    FixPlacement();
}

void GameObject::UpdatePendingPlacement() {
    if ((Flags & PlacementPending) != 0 && (Flags & Placed) != 0) {
        // The base's: a family's FixPlacement may itself end here.
        GameObject::FixPlacement();
    }
}

// Only the next state is written. The current placement, which the map, picking and the sound
// worker go by, stays as it is until the changes are applied.
void GameObject::SetTransformation(const math::mat4x4& matrix) {
    SeatRecords::Changed();
    NextState().Transformation.SetMatrix(matrix);
    Flags |= PlacementChanged | NextStateChanged;
}

void GameObject::PlaceRelative(const math::box& /*box*/, const math::mat4x4& matrix) {
    FixPlacement();
    // Matrices here apply from left to right: the object's own placement first, then the given
    // matrix.
    SetRenderPlacement(NextState().Transformation.Matrix * matrix);
}

// Blends position, normal and heading separately and composes a fresh matrix from them, since
// blending two matrices entry by entry would distort the rotation. Moving from x = 10 to x = 14, t
// = 0.25 draws the object at 11.
void GameObject::InterpolateRenderTransformation(float t) {
    const Transformation& c = CurrentState().Transformation;
    const Transformation& n = NextState().Transformation;
    const math::vec3 from = c.GetPosition();
    const math::vec3 position = from + (n.GetPosition() - from) * t;
    const math::vec3 normal = c.Normal + (n.Normal - c.Normal) * t;
    ComposeRenderPlacement(position, normal, math::LerpAngle(c.Angle, n.Angle, t));
}

void GameObject::ComposeRenderPlacement(const math::vec3& position, const math::vec3& normal, float heading) {
    Transformation::Compose(RenderMatrix, position, normal, heading);
    Model.State.World = RenderMatrix;
}

// The player must not be null; to take the owner away, callers pass the null player, whose id is
// 0. An equal id returns before UpdateRelation, so a caller that needs the relation refreshed for
// an unchanged owner must call that itself.
void GameObject::SetPlayer(const PlayerPtr& player) {
    if (player->Id == PlayerId) {
        return;
    }
    // The old owner may hold the last reference but this object's own.
    const PlayerPtr keep(player);
    // Id 0 stands for no owner and has no list to leave or enter. The old list is left while
    // Player still points to the old owner.
    if (PlayerId != 0) {
        Player->RemoveObject(this);
    }
    Player = keep;
    PlayerId = keep->Id;
    if (PlayerId != 0) {
        keep->AddObject(GameObjectPtr(this));
    } else {
        VisibleHold = 0;
    }
    Flags |= StatusChanged;
    UpdateRelation();
}

// Rates the object against the current player, so it must run again when the owner changes.
// Alliance 0 takes no side: 1 against 2 is Hostile, 1 against 1 is Allied, 0 against 2 is neither.
// The current player's own object is Own and Allied whatever its alliance.
void GameObject::UpdateRelation() {
    const PlayerPtr current = managers::GetCurrentPlayer();
    if (current->Id == PlayerId) {
        Flags2 = (Flags2 | Own | Allied) & ~Hostile;
    } else {
        const std::int32_t mine = Player->AllianceId;
        const std::int32_t theirs = current->AllianceId;
        const bool both = mine != 0 && theirs != 0;
        Flags2 &= ~(Own | Allied | Hostile);
        Flags2 |= (both && mine != theirs ? Hostile : 0u) | (both && mine == theirs ? Allied : 0u);
    }
    // Only a hideable object of an enemy starts hidden; it becomes Visible again through a
    // revealing AddSeenBy.
    SetFlags(Visible, (Flags & Hideable) == 0 || (Flags2 & Hostile) == 0);
    UpdateVisibleState();
    if ((Flags2 & Alive) != 0) {
        SetFlags(OwnSelectable, (Flags2 & Own) != 0);
    }
    UpdateScriptPlayer();
}

// Compares with whichever player is given, whereas the Hostile bit of Flags2 holds only for the
// current player.
bool GameObject::IsHostileTo(const objects::Player& player) const {
    const std::int32_t mine = Player->AllianceId;
    return mine != 0 && player.AllianceId != 0 && mine != player.AllianceId;
}

void GameObject::ConsumeFuel(float amount) {
    Fuel = std::max(Fuel - amount, 0.0f);
    Flags |= StatusChanged;
}

// Capped at the desc's maximum: 90 plus 20 with a maximum of 100 leaves 100. SetFuel, by contrast,
// stores its value without a limit.
void GameObject::AddFuel(float amount) {
    Fuel = std::min(Fuel + amount, GetMaxFuel());
    Flags |= StatusChanged;
}

void GameObject::ConsumeAmmo(std::int32_t n) {
    Ammo = std::max(Ammo - n, 0);
    Flags |= StatusChanged;
}

void GameObject::AddAmmo(std::int32_t n) {
    Ammo = std::min(Ammo + n, GetMaxAmmo());
    Flags |= StatusChanged;
}

bool GameObject::TakeCargoChanged() {
    const bool changed = (Flags & CargoChanged) != 0;
    Flags &= ~CargoChanged;
    return changed;
}

// Uses the drawn matrix, so locator points move with the interpolation inside an epoch and can
// differ from the current state's placement.
math::mat4x4 GameObject::GetLocatorMatrix(std::int32_t index) const {
    math::mat4x4 local;
    Model.GetLocatorTransform(index, local);
    return local * RenderMatrix;
}

math::vec3 GameObject::GetLocatorPosition(std::int32_t index) const {
    return math::TransformCoord(Model.GetLocatorPosition(index), RenderMatrix);
}

math::vec3 GameObject::GetPivotPosition(std::int32_t i) const {
    return GetLocatorPosition(Desc->PivotLocators[i]);
}

// On false the origin is left untouched, so callers must look at the result first.
bool GameObject::GetDamageZoneOrigin(std::int32_t index, math::vec3& origin) const {
    if (!Model.Model || !Model.IsValidDamageZone(index)) {
        return false;
    }
    origin = Model.GetDamageZoneBox(index).Origin;
    return true;
}

float GameObject::Random(float a) { return DrawRandom(L"Object: ", Id, Name, a); }

float GameObject::RandomHalf(float a) { return DrawRandomHalf(L"Object: ", Id, Name, a); }

std::int32_t GameObject::RandomInt(std::int32_t n) { return DrawRandomInt(L"Object: ", Id, Name, n); }

std::int32_t GameObject::RandomInt() { return DrawRandomInt(L"Object: ", Id, Name); }

void GameObject::PlaySound(const std::wstring& scheme, bool detached) {
    if (!scheme.empty()) {
        sound::SoundManager::Instance().PlayObjectSound(common::counted_ptr<sound::SoundObject>(this),
                                                        scheme, detached);
    }
}

void GameObject::StopSound(const std::wstring& scheme) {
    if (!scheme.empty()) {
        sound::SoundManager::Instance().StopObjectScheme(this, scheme);
    }
}

void GameObject::StopSoundSchemes(const std::vector<std::wstring>& schemes) {
    if (!schemes.empty()) {
        sound::SoundManager::Instance().StopObjectSchemes(this, schemes);
    }
}

void GameObject::StopSounds() { sound::SoundManager::Instance().StopObjectSounds(this); }

void GameObject::PlayCountrySound(const std::wstring& event) {
    if ((Flags2 & Own) == 0 || event.empty()) {
        return;
    }
    const std::wstring scheme =
        Player->Country != 0 ? Player->GetCountryName() + L"." + event : event;
    sound::SoundManager::Instance().PlayVoice(common::counted_ptr<sound::SoundObject>(this), scheme);
}

void GameObject::PlayAnimation(std::int32_t set) {
    Model.SetAnimationSet(set);
    // The length is rounded up to whole epochs, so the animation is not reported finished early.
    // If there were 5 epochs a second, 1.25 seconds started at epoch 100 would give 6.25, rounded
    // to 7, and end at 107; a length of 0 is finished at once.
    AnimationEndEpoch = CurrentState().Epoch +
                        static_cast<std::int32_t>(std::ceil(Model.GetAnimationSetLength(set) *
                                                            common::EpochsPerSecond));
}

bool GameObject::IsAnimationFinished() const { return CurrentState().Epoch >= AnimationEndEpoch; }

std::unique_ptr<common::StructFieldDescriptor> GameObject::CreateFieldDescriptor(const std::wstring& name) {
    auto record = std::make_unique<common::StructFieldDescriptor>(this, name);
    record->AddField(common::StringFieldDescriptor::Create(&Name, L"Name"));
    record->AddField(common::StaticFieldDescriptor::Create(&DescName, L"Desc"));
    return record;
}

void GameObject::SetFlags(std::uint32_t mask, bool on) {
    Flags = on ? Flags | mask : Flags & ~mask;
    // Removed is the one bit here that also invalidates the seat records. Code that writes Flags
    // directly bypasses this and must call SeatRecords::Changed itself, as Die does.
    if ((mask & Removed) != 0) {
        SeatRecords::Changed();
    }
}

math::box GameObject::GetWorldBounds() const {
    return math::box::Transform(GetLocalBounds(), CurrentState().Transformation.Matrix);
}

// Stores only values below the desc's maximum, or marked as changed, each with its Has bit. A
// missing bit tells the restoring code to keep what ReinitializeFromDesc set.
void GameObject::StoreSaveState() {
    SaveState = CreateSaveState();
    GameObjectSaveState& save = *SaveState;
    save.Flags = ((Flags & Placed) != 0 ? GameObjectSaveState::SavedPlaced : 0u) |
                 ((Flags & Strategic) != 0 ? GameObjectSaveState::SavedStrategic : 0u) |
                 ((Flags2 & Alive) != 0 ? GameObjectSaveState::SavedAlive : 0u);
    if (!DieEventName.empty()) {
        save.DieEventName = DieEventName;
        save.Flags |= GameObjectSaveState::HasDieEventName;
    }
    if (Health < Desc->Health) {
        save.Health = Health;
        save.Flags |= GameObjectSaveState::HasHealth;
    }
    if (Fuel < GetMaxFuel()) {
        save.Fuel = Fuel;
        save.Flags |= GameObjectSaveState::HasFuel;
    }
    if (Ammo < GetMaxAmmo()) {
        save.Ammo = Ammo;
        save.Flags |= GameObjectSaveState::HasAmmo;
    }
    if (Model.Model) {
        if ((Flags & ModelFramesChanged) != 0) {
            save.ModelFrames = Model.State.Frames;
            save.Flags |= GameObjectSaveState::HasModelFrames;
        }
        if ((Flags & DamageZonesChanged) != 0) {
            save.DamageZones = Model.State.DamageZoneStates;
            save.Flags |= GameObjectSaveState::HasDamageZones;
        }
    }
    // The script's hook runs last, so whatever it changes in health, fuel or ammunition no longer
    // reaches this record.
    ScriptPreSave(save.LuaData);
}

namespace {

// Frame states as the model compares them: the same visibility, damage within the tolerance.
bool SameFrames(const std::vector<models::ModelFrameState>& a, const std::vector<models::ModelFrameState>& b) {
    // Both lists must have the same length; the caller compares the sizes first.
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].Visible != b[i].Visible || std::fabs(a[i].Damage - b[i].Damage) > math::Epsilon) {
            return false;
        }
    }
    return true;
}

}  // namespace

namespace {

// The player a record names as the object's owner: the null player for none or one not in game.
PlayerPtr SavedOwner(std::int32_t playerId) {
    return playerId > 0 ? managers::ObjectManager::Instance().GetPlayer(playerId) : managers::GetNullPlayer();
}

}  // namespace

// The owner is looked up before PlayerId is zeroed, as the id is the only trace of it. The record
// is then applied by version: Alive from 1, model frames from 2, Strategic from 3, the Has bits
// from 4. What an older record lacks stays as it was.
void GameObject::RestoreFromSaveState() {
    if ((debug::g_DrawSwitches & debug::SwitchCommandLog) != 0) {
        Flags |= Logged;
    }
    ReinitializeFromDesc();
    const PlayerPtr owner = SavedOwner(PlayerId);
    // An object read is in no player's list yet: the owner takes it as SetPlayer does.
    PlayerId = 0;
    // With id 0 and the null player, SetPlayer neither returns early as if nothing had changed nor
    // tries to take the object out of a list it never entered.
    Player = managers::GetNullPlayer();
    if (owner->Id != 0) {
        SetPlayer(owner);
    } else {
        UpdateRelation();
    }
    if (!SaveState) {
        ScriptPostLoad(nullptr);
        return;
    }
    GameObjectSaveState& save = *SaveState;
    const std::int32_t version = save.Version;
    SetFlags(Placed, (save.Flags & GameObjectSaveState::SavedPlaced) != 0);
    if ((Flags & Placed) != 0) {
        SyncRenderPlacement();
    }
    if (version >= 1) {
        Flags2 = (save.Flags & GameObjectSaveState::SavedAlive) != 0 ? Flags2 | Alive : Flags2 & ~Alive;
    }
    if (version >= 3) {
        SetFlags(Strategic, (save.Flags & GameObjectSaveState::SavedStrategic) != 0);
    }
    if (version >= 2) {
        Flags &= ~ModelFramesChanged;
    }
    const bool model = static_cast<bool>(Model.Model);
    if (version >= 4) {
        // A record whose frame count differs from the model's cannot be matched frame by frame, so
        // it is dropped and the model keeps its initial frames. The damage zones below follow the
        // same rule.
        if ((save.Flags & GameObjectSaveState::HasModelFrames) != 0 && model &&
            save.ModelFrames.size() == Model.State.Frames.size()) {
            Model.SwapFrameStates(save.ModelFrames);
            Flags |= ModelFramesChanged;
        }
        Flags &= ~DamageZonesChanged;
        if ((save.Flags & GameObjectSaveState::HasDamageZones) != 0 && model &&
            save.DamageZones.size() == Model.State.DamageZoneStates.size()) {
            Model.SwapDamageZoneStates(save.DamageZones);
            Flags |= DamageZonesChanged;
        }
        if ((save.Flags & GameObjectSaveState::HasDieEventName) != 0) {
            DieEventName = save.DieEventName;
        }
        if ((save.Flags & GameObjectSaveState::HasHealth) != 0) {
            Health = save.Health;
        }
        if ((save.Flags & GameObjectSaveState::HasFuel) != 0) {
            Fuel = save.Fuel;
        }
        if ((save.Flags & GameObjectSaveState::HasAmmo) != 0) {
            Ammo = save.Ammo;
        }
    } else if (version >= 2 && model && save.ModelFrames.size() == Model.State.Frames.size()) {
        // Versions 2 and 3 are read without a bit for changed frames, so the mark is worked out by
        // comparing with the fresh model. This must precede the swap, which replaces the frames
        // compared against.
        if (!SameFrames(save.ModelFrames, Model.State.Frames)) {
            Flags |= ModelFramesChanged;
        }
        Model.SwapFrameStates(save.ModelFrames);
    }
    // Comes last, so the script's hook sees the object fully restored.
    ScriptPostLoad(&save.LuaData);
}

void GameObject::RestoreDeparted() {
    ReinitializeFromDesc();
    // Its owner as it was, without taking it into the owner's list: it had left it.
    Player = SavedOwner(PlayerId);
    if (SaveState) {
        const GameObjectSaveState& save = *SaveState;
        Flags2 = (save.Flags & GameObjectSaveState::SavedAlive) != 0 ? Flags2 | Alive : Flags2 & ~Alive;
        if ((save.Flags & GameObjectSaveState::HasHealth) != 0) {
            Health = save.Health;
        }
    }
    // Done here because this object is never activated, and no later step would bring its saved
    // marks back.
    ResumePendingFlags();
    SaveState.reset();
}

void GameObject::CreateRuinGameObject(bool falling, const math::vec3& direction) {
    math::RandomNG::AddHistory(
        (common::format(L"CreateRuinGameObject %d (%s) %d") % Id % Name % (falling ? 1 : 0)).str());
    const Transformation placement = CurrentState().Transformation;
    const GameObjectDesc& desc = *Desc;
    managers::ObjectManager& manager = managers::ObjectManager::Instance();
    map::GameMap& gameMap = map::GameMap::Instance();
    const auto pick = [this](const std::vector<std::wstring>& names) {
        // Drawn before the list is tested, so an empty list uses up the generator just as a full
        // one does and the later draws stay in step. A draw of 17 over 5 names picks index 2.
        const std::int32_t draw = RandomInt();
        return names.empty() ? std::wstring() : names[static_cast<std::size_t>(draw) % names.size()];
    };

    const std::wstring effect = pick(desc.EffectDescs);
    if (!effect.empty()) {
        try {
            Transformation at = placement;
            const bool atLocator = Model.Model && Model.IsValidLocator(desc.EffectLocator);
            if (atLocator) {
                math::mat4x4 local;
                Model.GetLocatorTransform(desc.EffectLocator, local);
                // Built on the current state's matrix rather than the drawn one GetLocatorMatrix
                // uses, so the effect's place does not depend on the frame being drawn.
                at.SetMatrix(local * placement.Matrix);
            }
            const GameObjectPtr made = manager.CreateObject(effect, managers::GetNullPlayer(), at);
            if (made->GetLeafId() == TypeDetonation) {
                made->StartOnTerrain(atLocator ? map::TerrainDynamic : gameMap.GetTerrainType(placement.GetPosition()));
            }
            made->Activate();
            // The object joins the map only after every step that may throw has succeeded; a
            // failure leaves nothing of it on the map, and the decal and the ruin are still tried.
            gameMap.AddObject(map::MapObjectPtr(made.get()));
        } catch (const std::exception&) {
            debug::LogFormatLine(common::format(L"Incorrect EffectDesc(%s) in %s!") % effect % DescName);
        }
    }
    const std::wstring decal = pick(desc.DecalDescs);
    if (!decal.empty()) {
        try {
            // The angle is one more synchronised draw, made only when a decal was picked, and lies
            // between -Pi and Pi.
            gameMap.AddTerrainDecal(decal, placement.GetPosition(), -1.0f, Random(math::Pi));
        } catch (const std::exception&) {
            debug::LogFormatLine(common::format(L"Incorrect DecalDesc(%s) in %s!") % decal % DescName);
        }
    }
    const std::wstring ruin = pick(desc.RuinDescs);
    if (!ruin.empty()) {
        try {
            const GameObjectPtr made = manager.CreateObject(ruin, managers::GetNullPlayer(), placement);
            made->TakeOverLook(*this, falling, direction);
            made->Activate();
            // Set after creation and activation, so that the ruin is first drawn exactly where the
            // destroyed object was last drawn, which may lie between two epochs' placements.
            made->RenderMatrix = RenderMatrix;
            made->Model.State.World = RenderMatrix;
            gameMap.AddObject(map::MapObjectPtr(made.get()));
        } catch (const std::exception&) {
            debug::LogFormatLine(common::format(L"Incorrect RuinDesc(%s) in %s!") % ruin % DescName);
        }
    }
}

// Takes no lock: position and movement are published together and read as one value. Separate
// calls for the two may still fall on either side of a publication.
void GameObject::GetPositionLocked(math::vec3& position) { position = m_motion.Read().Position; }

void GameObject::GetVelocityLocked(math::vec3& velocity) { velocity = m_motion.Read().Move; }

// Reads the next state, which the simulation is still writing, so the result is final only once
// the object has moved this epoch; the published velocity is the movement of the last applied one.
void GameObject::GetMoveDelta(math::vec3& delta) const {
    delta = NextState().Transformation.GetPosition() - CurrentState().Transformation.GetPosition();
}

}  // namespace objects
