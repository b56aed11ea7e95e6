#pragma once
// The behaviour panel beside the orders panel: four controls that show and change the standing
// orders of the selection (moving style, moving or standing still, firing or holding fire, the
// soldiers' posture). Each shows the selection's common value, or no look where the selected
// units differ; a change posts the order for every selected object as command records through
// the mission (Mission::PostCommand). Main thread only.

#include <cstdint>
#include <iterator>

#include "Game/Interface/InGamePanel.h"
#include "GUI/CheckControl.h"
#include "GameComponents/map/MapObject.h"

// Object tests on selections.
bool IsSoldier(const map::MapObject& object);
bool IsDeadOrDying(const map::MapObject& object);
// The first object of the range for which `test` holds, or the end.
template <class Iterator, class Test>
Iterator FindFirstObject(Iterator first, Iterator last, const Test& test) {
    for (; first != last; ++first) {
        if (*first && test(**first)) {
            return first;
        }
    }
    return last;
}

class BehaviourDialog : public InGamePanel {
public:
    static constexpr int kResource = 23;
    // The controls in the order of the panel's rows.
    enum Control : int { Moving, Firing, Posture, Style, ControlCount };
    static constexpr int kControlIds[ControlCount] = {1199, 1200, 1201, 1198};
    static constexpr std::int32_t kCommands[ControlCount] = {8, 9, 10, 11};

    explicit BehaviourDialog(gui::Window* owner);
    GUI_DECLARE_MESSAGE_MAP();

    void BindControls() override;
    // Bound, all four disabled and empty.
    void InitDialog() override;

    // Enabled or disabled with their enable notification; disabled ones show no look.
    void EnableAll(bool enable);
    // The selection's common values, its first object given (or the null object, which
    // disables all four).
    void Update(const map::MapObjectPtr& first);

    // The command argument of a look of the control, and the look a unit's value shows (-1 for
    // none, -2 for a value that leaves the look as it was).
    static std::int32_t ArgumentOf(Control control, int look);
    static int LookOf(Control control, std::int32_t value);

    gui::CheckControl& GetControl(Control control) { return m_controls[control]; }

private:
    void OnMovingChanged(const gui::Message& message);
    void OnFiringChanged(const gui::Message& message);
    void OnPostureChanged(const gui::Message& message);
    void OnStyleChanged(const gui::Message& message);
    // The control's look as its order for every selected object.
    void PostChange(Control control);

    gui::CheckControl m_controls[ControlCount];
};
