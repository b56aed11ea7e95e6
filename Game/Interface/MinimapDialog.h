#pragma once
// The minimap in the bottom-left corner of the battlefield, in its two forms. The open one holds
// the map view (TacticalMapWindow), the hide button, the button that switches between the local
// view and the whole map, and the button that shows the strategic map in the battlefield's
// place. The closed form keeps only the button that opens the minimap again.
// Both keep their left edge on the screen's. Main thread only.

#include "Game/Interface/InGamePanel.h"
#include "Game/Interface/TacticalMapWindow.h"
#include "GUI/Button.h"
#include "GUI/Picture.h"

class MinimapDialog : public InGamePanel {
public:
    static constexpr int kResource = 2;
    static constexpr int kView = 1031;
    static constexpr int kHideButton = 1017;
    static constexpr int kStrategicMapButton = 1005;
    static constexpr int kModeButton = 1030;
    static constexpr int kBackdrop = 1037;
    // The broadcasts of the mode button's states.
    static constexpr int kLocalViewBroadcast = 32006;
    static constexpr int kWholeMapBroadcast = 32007;

    explicit MinimapDialog(gui::Window* owner);
    GUI_DECLARE_MESSAGE_MAP();

    bool PreCreate(gui::WindowCreateParams& params) override;
    void BindControls() override;
    // The controls bound, the view set up for the mission of the game window.
    void InitDialog() override;
    // The left edge stays at 0.
    void MoveTo(const gui::Point& point) override;

    // The other of the view's two modes (the player's action 209), the mode button along.
    void ToggleWholeMap();

    TacticalMapWindow& GetView() { return m_view; }

private:
    void OnHide(const gui::Message& message);
    void OnStrategicMap(const gui::Message& message);
    void OnWholeMap(const gui::Message& message);
    void OnLocalView(const gui::Message& message);
    // The mode with the button's click.
    void SetWholeMapClicked(std::int32_t wholeMap);

    gui::Button m_hide;
    gui::Button m_strategicMap;
    TacticalMapWindow m_view;
    gui::Picture m_backdrop;
};

class ClosedMinimapDialog : public InGamePanel {
public:
    static constexpr int kResource = 5;
    static constexpr int kShowButton = 1025;

    explicit ClosedMinimapDialog(gui::Window* owner);
    GUI_DECLARE_MESSAGE_MAP();
    void BindControls() override;
    // The left edge stays at 0.
    void MoveTo(const gui::Point& point) override;

private:
    void OnShowMinimap(const gui::Message& message);

    gui::Button m_show;
};
