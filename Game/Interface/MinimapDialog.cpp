/*
 * Runs the open and closed forms of the minimap and ties their buttons to the map view and the
 * game window. Button presses arrive through the message maps: hiding, showing and the strategic
 * map go on to the game window when Live() allows, while the two mode broadcasts change only the
 * view. ToggleWholeMap switches the mode without a button press and also brings the mode button
 * into line.
 */
#include "Game/Interface/MinimapDialog.h"

#include "Engine/sound/SoundManager.h"
#include "GUI/MultiButton.h"
#include "Game/Interface/GameWindow.h"

GUI_BEGIN_MESSAGE_MAP(MinimapDialog, InGamePanel)
    GUI_ON_MESSAGE(MinimapDialog, gui::MsgNotify, 0, MinimapDialog::kHideButton, OnHide),
    GUI_ON_MESSAGE(MinimapDialog, gui::MsgNotify, 0, MinimapDialog::kStrategicMapButton, OnStrategicMap),
    GUI_ON_MESSAGE(MinimapDialog, gui::MsgBroadcast, MinimapDialog::kWholeMapBroadcast, 0, OnWholeMap),
    GUI_ON_MESSAGE(MinimapDialog, gui::MsgBroadcast, MinimapDialog::kLocalViewBroadcast, 0, OnLocalView),
GUI_END_MESSAGE_MAP()

MinimapDialog::MinimapDialog(gui::Window* owner) : InGamePanel(kResource, owner) {}

bool MinimapDialog::PreCreate(gui::WindowCreateParams& params) {
    // Only the controls draw: the backdrop is a picture under them.
    params.Flags |= gui::WindowNoBackground;
    return InGamePanel::PreCreate(params);
}

void MinimapDialog::BindControls() {
    ReplaceControl(kView, &m_view);
    ReplaceControl(kHideButton, &m_hide);
    ReplaceControl(kStrategicMapButton, &m_strategicMap);
    ReplaceControl(kBackdrop, &m_backdrop);
}

void MinimapDialog::InitDialog() {
    InGamePanel::InitDialog();
    m_view.Initialize(GetGameWindow());
}

// Only y is taken from the point: (40, 600) places the panel at (0, 600).
void MinimapDialog::MoveTo(const gui::Point& point) { InGamePanel::MoveTo(gui::Point(0.0f, point.Y)); }

void MinimapDialog::ToggleWholeMap() {
    // Any mode other than 0 counts as the whole map and turns to 0; the new value is also the mode
    // button's index.
    const std::int32_t wholeMap = m_view.GetWholeMap() != 0 ? 0 : 1;
    m_view.SetWholeMap(wholeMap);
    // The button has no member of its own, so it is looked up by id; if it is absent or of another
    // type, only the view changes.
    if (auto* mode = dynamic_cast<gui::MultiButton*>(FindChild(kModeButton))) {
        mode->SetCurrentIndex(wholeMap);
    }
}

void MinimapDialog::SetWholeMapClicked(std::int32_t wholeMap) {
    sound::SoundManager::Instance().PlaySound(L"Button_Click1");
    m_view.SetWholeMap(wholeMap);
}

void MinimapDialog::OnHide(const gui::Message& /*message*/) { SwapMinimaps(); }

void MinimapDialog::OnStrategicMap(const gui::Message& /*message*/) {
    if (Live()) {
        sound::SoundManager::Instance().PlaySound(L"Button_Click1");
        GetGameWindow()->SetViewMode(GameWindow::ViewStrategicMap);
    }
}
void MinimapDialog::OnWholeMap(const gui::Message& /*message*/) { SetWholeMapClicked(1); }
void MinimapDialog::OnLocalView(const gui::Message& /*message*/) { SetWholeMapClicked(0); }

// ---- ClosedMinimapDialog ------------------------------------------------------------------------

GUI_BEGIN_MESSAGE_MAP(ClosedMinimapDialog, InGamePanel)
    GUI_ON_MESSAGE(ClosedMinimapDialog, gui::MsgNotify, 0, ClosedMinimapDialog::kShowButton, OnShowMinimap),
GUI_END_MESSAGE_MAP()

ClosedMinimapDialog::ClosedMinimapDialog(gui::Window* owner) : InGamePanel(kResource, owner) {}

void ClosedMinimapDialog::BindControls() { ReplaceControl(kShowButton, &m_show); }

void ClosedMinimapDialog::MoveTo(const gui::Point& point) { InGamePanel::MoveTo(gui::Point(0.0f, point.Y)); }

// The same swap as the open form's hide button: one toggle serves both directions.
void ClosedMinimapDialog::OnShowMinimap(const gui::Message& /*message*/) { SwapMinimaps(); }
