#pragma once
// The family template every concrete object class is built on:
//   class House : public GameObjectLeaf<House, StandingObject, HouseState, HouseSaveState,
//                                       HouseDesc, TypeHouse>
// It stores the family's two states and gives each family its type identity, its table of
// command handlers, the state copy of ApplyChanges under the object's lock, and the
// construction order of a new object. A family passes its kind and flags to the constructors;
// its factory constructor takes (desc name, id, placement) and Create finishes it once the
// whole object exists.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "GameComponents/GameObjects/core/ClassConstants.h"
#include "GameComponents/GameObjects/core/GameObject.h"
#include "GameComponents/GameObjects/core/GameObjectCommands.h"
#include "GameComponents/GameObjects/core/ObjectManager.h"
#include "GameComponents/GameObjects/core/SeatRecords.h"
#include "GameComponents/GameObjects/core/Transformation.h"
#include "GameComponents/descs/ObjectTypeNames.h"
#include "GameComponents/managers/TimeManager.h"

namespace objects {

// XSaveState is the family's save record, for the save-state operations.
template <class X, class Base, class XState, class XSaveState, class XDesc, std::int32_t TypeId>
class GameObjectLeaf : public Base {
public:

    // A new object of the family: constructed, initialised from its desc, named after it, its
    // next state equal to the current one, its script's "PostCreate" heard, and only then handed to its owner, so that an object
    // whose desc fails is in no player's list.
    static common::counted_ptr<X> Create(const std::wstring& descName, std::int32_t id,
                                         const PlayerPtr& player, const Transformation& placement) {
        common::counted_ptr<X> object(new X(descName, id, placement));
        object->InitializeNew();
        object->Name = object->Desc->Name;
        object->NextStateRecord = object->CurrentStateRecord;
        object->ScriptPostCreate();
        object->SetPlayer(player);
        return object;
    }

    const std::wstring& GetObjectTypeName() const override { return ObjectTypeNames[TypeId]; }
    std::int32_t GetLeafId() const override { return TypeId; }
    // Final, so that the base's inline steps reach the states without a virtual call.
    const XState& CurrentState() const final { return CurrentStateRecord; }
    const XState& NextState() const final { return NextStateRecord; }
    XState& CurrentState() final { return CurrentStateRecord; }
    XState& NextState() final { return NextStateRecord; }
    void SetCurrentTransformation(const Transformation& placement) final {
        SeatRecords::Changed();
        CurrentStateRecord.Transformation = placement;
        GameObject::PublishMotion(placement.GetPosition(), math::vec3());
    }
    // A whole current state set outside the epoch step, published as standing.
    void SetCurrentState(const XState& state) {
        SeatRecords::Changed();
        CurrentStateRecord = state;
        GameObject::PublishMotion(state.Transformation.GetPosition(), math::vec3());
    }
    common::counted_ptr<GameObject> Clone() const override { return {}; }
    std::unique_ptr<GameObjectSaveState> CreateSaveState() const override {
        return std::make_unique<XSaveState>();
    }
    // A saved game's object keeps both states and the drawn matrix as its record held them;
    // otherwise the next state starts as the restored current one. The restored current state
    // is published first (the restore runs the script's "PostLoad").
    void RestoreFromSaveState() override {
        SeatRecords::Changed();
        GameObject::PublishMotion(CurrentStateRecord.Transformation.GetPosition(), math::vec3());
        if (!GameObject::NextStateRead || !GameObject::Resuming) {
            Base::RestoreFromSaveState();
            NextStateRecord = CurrentStateRecord;
            return;
        }
        const XState current = CurrentStateRecord;
        const XState next = NextStateRecord;
        const math::mat4x4 drawn = GameObject::RenderMatrix;
        Base::RestoreFromSaveState();
        CurrentStateRecord = current;
        NextStateRecord = next;
        GameObject::RenderMatrix = drawn;
        GameObject::Model.State.World = drawn;
    }
    void RestoreDeparted() override {
        SeatRecords::Changed();
        const XState current = CurrentStateRecord;
        const XState next = NextStateRecord;
        Base::RestoreDeparted();
        CurrentStateRecord = current;
        NextStateRecord = next;
    }
    XSaveState* GetFamilySaveState() { return static_cast<XSaveState*>(GameObject::SaveState.get()); }

    // "_Base" (the family's base record), then "State" (the current state only: the next one is
    // rebuilt from it). Defined in GameObjectSerialization.h.
    template <class Archive>
    void serialize(Archive& archive, unsigned int version);
    const XDesc& GetDesc() const { return static_cast<const XDesc&>(*GameObject::Desc); }

    // A saved game's object keeps its next state for the next epoch to apply.
    void Activate() override {
        Base::Activate();
        if (!GameObject::Resuming || !GameObject::NextStateRead) {
            ApplyChanges();
        }
        GameObject::PublishMotion(CurrentStateRecord.Transformation.GetPosition(), math::vec3());
    }

    // The base's part, then the next state copied whole over the current one and published
    // with the movement it makes, when it changed; otherwise only its epoch, and the object
    // stands still.
    void ApplyChanges() override {
        SeatRecords::Changed();
        Base::ApplyChanges();
        if ((GameObject::Flags & GameObject::NextStateChanged) != 0) {
            const math::vec3 move = NextStateRecord.Transformation.GetPosition() -
                                    CurrentStateRecord.Transformation.GetPosition();
            CurrentStateRecord = NextStateRecord;
            GameObject::PublishMotion(CurrentStateRecord.Transformation.GetPosition(), move);
        } else {
            CurrentStateRecord.Epoch = NextStateRecord.Epoch;
            if (GameObject::IsPublishedMoving()) {
                GameObject::PublishMotion(CurrentStateRecord.Transformation.GetPosition(), math::vec3());
            }
        }
        GameObject::Flags &= ~(GameObject::NextStateChanged | GameObject::NoInterpolation);
    }

    void Live(std::int32_t epoch) override {
        SeatRecords::Changed();
        GameObject::Flags &= ~GameObject::Lived;
        Base::Live(epoch);
    }

    // The drawn placement of the families whose state keeps one (the units'): taken from the
    // next placement, or from a matrix (a carried object's, relative to its carrier), on the
    // next state; Store makes the current state start from it. The other families keep their
    // base's.
    void SyncRenderPlacement() override {
        SeatRecords::Changed();
        if constexpr (KeepsRenderPlacement) {
            NextStateRecord.RenderTransform = NextStateRecord.Transformation;
        } else {
            Base::SyncRenderPlacement();
        }
    }
    void SetRenderPlacement(const math::mat4x4& matrix) override {
        SeatRecords::Changed();
        if constexpr (KeepsRenderPlacement) {
            NextStateRecord.RenderTransform.Matrix = matrix;
            NextStateRecord.RenderTransform.UpdateFromMatrix();
        } else {
            Base::SetRenderPlacement(matrix);
        }
    }
    void StoreRenderPlacement() override {
        SeatRecords::Changed();
        if constexpr (KeepsRenderPlacement) {
            CurrentStateRecord.RenderTransform = NextStateRecord.RenderTransform;
        } else {
            Base::StoreRenderPlacement();
        }
    }

    // Dead, then replaced by its effect, decal and ruin when asked.
    void Die(bool createRuin) override {
        Base::Die(createRuin);
        if (createRuin) {
            GameObject::CreateRuin();
        }
    }

protected:
    static constexpr bool KeepsRenderPlacement = requires(XState& state) { state.RenderTransform; };

    // The class's kind and flags, from its row of the class table.
    static constexpr const managers::ClassConstants& Row() { return managers::ClassConstantsById[TypeId]; }
    // Read from an archive, with the row's kind and flags.
    GameObjectLeaf() : GameObjectLeaf(Row().Kind, Row().Flags, Row().Flags2) {}
    // The factory's, with the row's kind and flags.
    GameObjectLeaf(const std::wstring& descName, std::int32_t id, const Transformation& placement)
        : GameObjectLeaf(descName, id, placement, Row().Kind, Row().Flags, Row().Flags2) {}
    // Read from an archive: both states at the identity, upright, heading 0, epoch 0.
    GameObjectLeaf(std::int32_t kind, std::uint32_t flags, std::uint32_t flags2) : Base(kind, flags, flags2) {
        GameObject::SetStatesAt(CurrentStateRecord, NextStateRecord);
        GameObject::SetCommandHandlerClass(CommandHandlerClassOf<X>());
    }
    // The factory's: the current state takes the placement and the processed epoch.
    GameObjectLeaf(const std::wstring& descName, std::int32_t id, const Transformation& placement,
                   std::int32_t kind, std::uint32_t flags, std::uint32_t flags2)
        : Base(descName, id, kind, flags, flags2) {
        GameObject::SetStatesAt(CurrentStateRecord, NextStateRecord);
        GameObject::SetCommandHandlerClass(CommandHandlerClassOf<X>());
        CurrentStateRecord.Transformation = placement;
        CurrentStateRecord.Epoch = managers::TimeManager::Instance().ProcessedEpoch;
        GameObject::PublishMotion(placement.GetPosition(), math::vec3());
    }

    // A family whose state asks for it (a static StartsCacheLine) keeps its current state at the
    // start of a cache line, so that both states, which every ApplyChanges reads whole, span as
    // few lines as their bytes fill; the others lie as their members align them.
    static constexpr std::size_t StatesAlignment = requires { XState::StartsCacheLine; } ? 64 : alignof(XState);

    alignas(StatesAlignment) XState CurrentStateRecord;
    XState NextStateRecord;
};

}  // namespace objects
