#pragma once
// A unit of the tests that carries out every command by noting it: each handler records the
// step (handler, command, payload, epoch, status on entry) and completes the command once it has
// been stepped StepsToComplete times; a command told to cancel completes at its next step, as a
// unit's handler undoes what it started. Bound to the shipped effect desc, as the Effect family.
//
// A step holds its command, so that a later command made at the same address is never taken
// for it; a test whose commands target the recorder itself clears Steps before it ends.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "GameComponents/GameObjects/core/GameObjectCommand.h"
#include "support/TestGameObjects.h"

namespace testsupport {

struct CommandStep {
    std::wstring Handler;
    objects::GameObjectCommandPtr Command;
    // The payload in the handler's order: coordinates, radius, values, flags, counts.
    std::vector<float> Values;
    // The target's Id; -1 for a handler without one, 0 for an empty target.
    std::int32_t TargetId = -1;
    std::int32_t Epoch = 0;
    std::int32_t Status = 0;
};

class Recorder : public TestFamily<Recorder, objects::GameObject, objects::EffectDesc, objects::TypeEffect,
                                   objects::GameObject::KindUnit, 0, objects::GameObject::Relation1> {
public:
    using Command = objects::GameObjectCommand;
    using Target = objects::GameObjectPtr;
    using Position = math::vec3;
    using TestFamily::TestFamily;

    void ChangeDislocation(Command& c, const Position& p, float radius) override {
        Note(L"ChangeDislocation", c, {p.x, p.y, p.z, radius});
    }
    void Rotate(Command& c, const Position& p) override { Note(L"Rotate", c, {p.x, p.y, p.z}); }
    void StopAll(Command& c) override { Note(L"StopAll", c, {}); }
    void Assault(Command& c, const Position& p, float radius) override {
        Note(L"Assault", c, {p.x, p.y, p.z, radius});
    }
    void AttackPlace(Command& c, const Position& p) override { Note(L"AttackPlace", c, {p.x, p.y, p.z}); }
    void AttackObject(Command& c, Target t, const Position& p) override {
        Note(L"AttackObject", c, {p.x, p.y, p.z}, t);
    }
    void AttackFromHouse(Command& c, const math::mat4x4& fire, const Position& p, std::int32_t shots) override {
        Note(L"AttackFromHouse", c,
             {fire.m[3][0], fire.m[3][1], fire.m[3][2], p.x, p.y, p.z, static_cast<float>(shots)});
    }
    void ChangeMovingBehaviour(Command& c, std::int32_t v) override { Note(L"ChangeMovingBehaviour", c, {float(v)}); }
    void ChangeFiringBehaviour(Command& c, std::int32_t v) override { Note(L"ChangeFiringBehaviour", c, {float(v)}); }
    void ChangeSoldierBehaviour(Command& c, std::int32_t v) override {
        Note(L"ChangeSoldierBehaviour", c, {float(v)});
    }
    void ChangeMovingStyle(Command& c, std::int32_t v) override { Note(L"ChangeMovingStyle", c, {float(v)}); }
    void EnableMoving(Command& c, bool enabled) override { Note(L"EnableMoving", c, {enabled ? 1.0f : 0.0f}); }
    void Board(Command& c, Target t) override { Note(L"Board", c, {}, t); }
    void BoardToTrench(Command& c, Target t, std::int32_t index) override {
        Note(L"BoardToTrench", c, {float(index)}, t);
    }
    void Connect(Command& c, Target t) override { Note(L"Connect", c, {}, t, true); }
    void Disconnect(Command& c, const Position& p) override { Note(L"Disconnect", c, {p.x, p.y, p.z}); }
    void Load(Command& c, Target t) override { Note(L"Load", c, {}, t); }
    void StartPlane(Command& c, Target t, const Position& p) override { Note(L"StartPlane", c, {p.x, p.y, p.z}, t); }
    void UnloadAll(Command& c) override { Note(L"UnloadAll", c, {}); }
    void UnloadAllScript(Command& c) override { Note(L"UnloadAllScript", c, {}); }
    void UnloadLast(Command& c) override { Note(L"UnloadLast", c, {}); }
    void Unload(Command& c, Target t) override { Note(L"Unload", c, {}, t); }
    void UnloadTo(Command& c, const Position& p) override { Note(L"UnloadTo", c, {p.x, p.y, p.z}); }
    void Follow(Command& c, Target t, float distance) override { Note(L"Follow", c, {distance}, t); }
    void PrepareToTransport(Command& c, Target t) override { Note(L"PrepareToTransport", c, {}, t); }
    void PrepareToBattle(Command& c, Target t) override { Note(L"PrepareToBattle", c, {}, t); }
    void Refuel(Command& c, Target t) override { Note(L"Refuel", c, {}, t); }
    void Supply(Command& c, Target t) override { Note(L"Supply", c, {}, t); }
    void Heal(Command& c, Target t) override { Note(L"Heal", c, {}, t); }
    void Repair(Command& c, Target t) override { Note(L"Repair", c, {}, t); }
    void RefuelFrom(Command& c, Target t) override { Note(L"RefuelFrom", c, {}, t); }
    void SupplyFrom(Command& c, Target t) override { Note(L"SupplyFrom", c, {}, t); }
    void Mine(Command& c, const Position& p) override { Note(L"Mine", c, {p.x, p.y, p.z}); }
    void MineSearch(Command& c) override { Note(L"MineSearch", c, {}); }
    void Demine(Command& c) override { Note(L"Demine", c, {}); }
    void BinocularView(Command& c, const Position& p) override { Note(L"BinocularView", c, {p.x, p.y, p.z}); }

    // The members the cargo commands select by index; the null object beyond them.
    objects::GameObjectPtr GetCargoMember(std::int32_t index) const override {
        return index >= 0 && index < static_cast<std::int32_t>(CargoMembers.size())
                   ? CargoMembers[static_cast<std::size_t>(index)]
                   : TestFamily::GetCargoMember(index);
    }
    void ApplyChanges() override {
        TestFamily::ApplyChanges();
        if (OnApply) {
            OnApply(*this);
        }
    }

    // The steps a command has had so far.
    std::int32_t StepsOf(const Command& c) const {
        return static_cast<std::int32_t>(
            std::count_if(Steps.begin(), Steps.end(), [&c](const CommandStep& s) { return s.Command.get() == &c; }));
    }

    std::int32_t StepsToComplete = 1;
    std::vector<CommandStep> Steps;
    std::vector<objects::GameObjectPtr> CargoMembers;
    // Called at the end of each ApplyChanges.
    std::function<void(Recorder&)> OnApply;

private:
    void Note(const wchar_t* handler, Command& c, std::vector<float> values, const Target& target = {},
              bool hasTarget = false) {
        CommandStep step;
        step.Handler = handler;
        step.Command = objects::GameObjectCommandPtr(&c);
        step.Values = std::move(values);
        step.TargetId = target ? target->Id : (hasTarget ? 0 : -1);
        step.Epoch = NextState().Epoch;
        step.Status = c.Status;
        Steps.push_back(std::move(step));
        if (c.Status == Command::StatusCancelRequested || StepsOf(c) >= StepsToComplete) {
            c.Status = Command::StatusDone;
        } else {
            c.Status = Command::StatusStarted;
        }
    }
};

}  // namespace testsupport
