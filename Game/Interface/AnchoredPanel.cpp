/*
 * Creates the panel's child window with an empty rectangle and then opens it as a dialog; its
 * position and size come later, through SetAnchor and Place.
 */
#include "Game/Interface/AnchoredPanel.h"

AnchoredPanel::AnchoredPanel(gui::Window* owner) : InGamePanel(0, owner) {}

void AnchoredPanel::Open() {
    gui::Window* parent = GetOwnerArgument();
    // Without a parent or a window, the panel is not marked created.
    if (parent == nullptr || !Create(gui::WindowCreateParams{gui::WindowChild, gui::Rect(), parent, kControlId})) {
        return;
    }
    SetCreated(true);
    gui::Dialog::Open();
}

void AnchoredPanel::InitDialog() { BindControls(); }

void AnchoredPanel::SetAnchor(const gui::Point& point) {
    m_anchor = point;
    MoveTo(point);
}

void AnchoredPanel::Place(const gui::Point& corner, float width, float height) {
    SetWindowPos(0, corner.X, corner.Y, width, height, 0);
}
