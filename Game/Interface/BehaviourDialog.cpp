/*
 * Shows the standing orders shared by the selected units and sends changed ones as commands.
 * Update reads four values from each unit, compares them with those of a reference unit and turns
 * the common ones into control looks through LookOf. In the other direction, a control's
 * notification reaches PostChange, which turns the look back into a command argument through
 * ArgumentOf and posts one record per selected object. The Control enum ties it together: it
 * indexes the controls, their ids, their commands and the values read from a unit.
 */
#include "Game/Interface/BehaviourDialog.h"

#include <array>
#include <optional>

#include "Engine/sound/SoundManager.h"
#include "Game/Interface/GameObjectCast.h"
#include "GameCommon/Mission.h"
#include "GameComponents/GameObjects/core/GameObjectTypes.h"
#include "GameComponents/GameObjects/core/NetCommand.h"
#include "GameComponents/GameObjects/units/Unit.h"
#include "GameComponents/map/GameMap.h"

namespace {

using Types = objects::GameObjectTypes;
using Values = std::array<std::int32_t, BehaviourDialog::ControlCount>;

// The moving, firing, soldier behaviour and moving style of a unit.
std::optional<Values> ReadValues(GameObjectCast& cast, map::MapObject& object) {
    // Gives no values for an object that turns out not to be a unit, so callers have to test the
    // result.
    const auto* unit = dynamic_cast<const objects::Unit*>(cast(object));
    if (unit == nullptr) {
        return std::nullopt;
    }
    // The order has to match the Control enum, since Update indexes these values with it.
    return Values{unit->MovingBehaviour, unit->FiringBehaviour, unit->SoldierBehaviour, unit->MovingStyle};
}

}  // namespace

bool IsSoldier(const map::MapObject& object) { return (object.GetFlags() & Types::Soldier) != 0; }

bool IsDeadOrDying(const map::MapObject& object) { return (object.GetFlags() & (Types::Dead | Types::Dying)) != 0; }

// The control ids repeat those in kControlIds, so an id has to be changed in both places.
GUI_BEGIN_MESSAGE_MAP(BehaviourDialog, InGamePanel)
    GUI_ON_MESSAGE(BehaviourDialog, gui::MsgNotify, 4, 1199, OnMovingChanged),
    GUI_ON_MESSAGE(BehaviourDialog, gui::MsgNotify, 4, 1200, OnFiringChanged),
    GUI_ON_MESSAGE(BehaviourDialog, gui::MsgNotify, 4, 1201, OnPostureChanged),
    GUI_ON_MESSAGE(BehaviourDialog, gui::MsgNotify, 4, 1198, OnStyleChanged),
GUI_END_MESSAGE_MAP()

BehaviourDialog::BehaviourDialog(gui::Window* owner) : InGamePanel(kResource, owner) {}

void BehaviourDialog::BindControls() {
    for (int i = 0; i < ControlCount; ++i) {
        ReplaceControl(kControlIds[i], &m_controls[i]);
    }
}

void BehaviourDialog::InitDialog() {
    InGamePanel::InitDialog();
    EnableAll(false);
}

// Enabling leaves the looks as they were; only disabling empties them.
void BehaviourDialog::EnableAll(bool enable) {
    for (gui::CheckControl& control : m_controls) {
        control.SetEnabled(enable);
        if (!enable) {
            control.SetCheck(-1);
        }
    }
}

// The reverse of LookOf for the looks a control can show: Posture look 0 gives 3, and LookOf turns
// 3 back into 0. The two have to be changed together.
std::int32_t BehaviourDialog::ArgumentOf(Control control, int look) {
    switch (control) {
        case Moving:
        case Firing: return look == 1 ? 1 : 2;  // StandStill or HoldFire, else MovingFree or FiringFree
        case Posture: return look == 0 ? 3 : look == 1 ? 2 : 1;  // Stand, Crouch, Prone
        default: return look == 1 ? 1 : 0;
    }
}

// An unknown posture gives -1, which empties the control, while an unknown value of the others
// gives -2, on which Update leaves the look alone.
int BehaviourDialog::LookOf(Control control, std::int32_t value) {
    switch (control) {
        case Moving:
        case Firing: return value == 2 ? 0 : value == 1 ? 1 : -2;
        case Posture: return value == 3 ? 0 : value == 2 ? 1 : value == 1 ? 2 : -1;
        default: return value == 0 || value == 1 ? value : -2;
    }
}

void BehaviourDialog::Update(const map::MapObjectPtr& first) {
    if (!first || first->GetId() == 0) {
        EnableAll(false);
        return;
    }
    GameObjectCast cast;
    const map::ObjectSet& selection = map::GameMap::Instance().GetSelection();
    // Empty when the first object is no unit; the loop below then fills it from the first unit it
    // meets.
    std::optional<Values> reference = ReadValues(cast, *first);
    EnableAll(true);
    m_controls[Posture].SetCheck(-1);
    // Without a soldier in the selection the posture control is disabled, and that state is tested
    // again before the looks are set.
    if (FindFirstObject(selection.begin(), selection.end(), IsSoldier) == selection.end()) {
        m_controls[Posture].SetEnabled(false);
    }
    // An entry starts true and turns false at the first unit that differs. For Moving values 2, 2
    // and 1, the third unit clears the entry and empties the control; later units cannot set it
    // again.
    std::array<bool, ControlCount> common{};
    common.fill(true);
    for (const map::MapObjectPtr& object : selection) {
        if (!object || object->GetKind() != Types::KindUnit) {
            continue;
        }
        const std::optional<Values> values = ReadValues(cast, *object);
        if (!values) {
            continue;
        }
        // The first object may be no unit (a house): the first unit gives the reference then.
        if (!reference) {
            reference = values;
        }
        for (int i = 0; i < ControlCount; ++i) {
            if (common[i] && (*values)[i] != (*reference)[i]) {
                common[i] = false;
                m_controls[i].SetCheck(-1);
            }
        }
    }
    // No unit was found, for example when only houses are selected: the controls show nothing, and
    // there are no values to read below.
    if (!reference) {
        for (gui::CheckControl& control : m_controls) {
            control.SetCheck(-1);
        }
        return;
    }
    // A posture is the soldiers' own: without one the control stays empty.
    common[Posture] = common[Posture] && !m_controls[Posture].IsDisabled();
    for (int i = 0; i < ControlCount; ++i) {
        const int look = LookOf(static_cast<Control>(i), (*reference)[i]);
        if (common[i] && look != -2) {
            m_controls[i].SetCheck(look);
        }
    }
}

void BehaviourDialog::PostChange(Control control) {
    if (!Live()) {
        return;
    }
    sound::SoundManager::Instance().PlaySound(L"Button_Click2");
    // Read once before the loop, so every object gets the same argument. Posture look 1 gives
    // argument 2 under command 10; with three objects selected, three such records are posted.
    const std::int32_t argument = ArgumentOf(control, m_controls[control].GetCheck());
    Mission& mission = Mission::Instance();
    // Copied: posting may not change the selection, but the records name what it held now.
    const map::ObjectSet& selection = map::GameMap::Instance().GetSelection();
    const std::vector<map::MapObjectPtr> objects(selection.begin(), selection.end());
    for (const map::MapObjectPtr& object : objects) {
        network::NetCommand record;
        record.Type = kCommands[control];
        record.ObjectId = object->GetId();
        record.Argument = argument;
        mission.PostCommand(record);
    }
}

// The handlers ignore the message, because PostChange reads the new look from the control itself.
void BehaviourDialog::OnMovingChanged(const gui::Message& /*message*/) { PostChange(Moving); }
void BehaviourDialog::OnFiringChanged(const gui::Message& /*message*/) { PostChange(Firing); }
void BehaviourDialog::OnPostureChanged(const gui::Message& /*message*/) { PostChange(Posture); }
void BehaviourDialog::OnStyleChanged(const gui::Message& /*message*/) { PostChange(Style); }
