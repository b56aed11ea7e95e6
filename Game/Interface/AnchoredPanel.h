#pragma once
// A panel of the game window made in code rather than from a resource, whose buttons it lays out
// itself from an anchor point the window's layout gives: the icon panel and the bonus panel. Its
// window is a child of the game window with the control id 25, made hidden and empty; the
// buttons are the panel's own, made anew at every rebuild.

#include "Game/Interface/InGamePanel.h"

class AnchoredPanel : public InGamePanel {
public:
    static constexpr int kControlId = 25;
    // The space around and between the buttons.
    static constexpr float Gap = 1.0f;

    explicit AnchoredPanel(gui::Window* owner);

    // The window made as a child of the owner, then opened as a dialog.
    void Open() override;
    // Only binds, which binds nothing.
    void InitDialog() override;
    // The anchor stored and the panel moved there, its size kept.
    virtual void SetAnchor(const gui::Point& point);
    const gui::Point& GetAnchor() const { return m_anchor; }

protected:
    // The panel at `corner` with the given size.
    void Place(const gui::Point& corner, float width, float height);

    gui::Point m_anchor;
};
