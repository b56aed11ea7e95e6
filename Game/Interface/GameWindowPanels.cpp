// The game window's panels: made once when the mission loads, children of the window, placed by
// its layout, shown and hidden together for movies, swapped with their closed forms, numbered in
// the window's z order and destroyed with it. Panels that are not made are skipped everywhere.

#include "Engine/sound/SoundManager.h"
#include "Engine/Renderer.h"
#include "GUI/WindowManager.h"
#include "GUI/ResourceManager.h"
#include "Game/Interface/BehaviourDialog.h"
#include "Game/Interface/BonusPanel.h"
#include "Game/Interface/ButtonsDialog.h"
#include "Game/Interface/GameChatDialog.h"
#include "Game/Interface/GameWindow.h"
#include "Game/Interface/IconPanel.h"
#include "Game/Interface/InGamePanel.h"
#include "Game/Interface/MinimapDialog.h"
#include "Game/Interface/MissionResultDialog.h"
#include "Game/Interface/StatisticDialog.h"
#include "Game/Interface/StrategicMap.h"
#include "Game/Interface/TileFrame.h"
#include "GameComponents/GameObjects/core/GameObject.h"
#include "GameComponents/GameObjects/core/GameObjectTypes.h"
#include "GameComponents/map/GameMap.h"

namespace {

// The pairs of an open panel and its closed form.
constexpr GameWindow::Panel kForms[][2] = {{GameWindow::PanelMinimap, GameWindow::PanelClosedMinimap},
                                           {GameWindow::PanelOrders, GameWindow::PanelClosedOrders}};

// The panels hidden by ShowPanels(false), and the z order's walk.
constexpr GameWindow::Panel kEdgePanels[] = {GameWindow::PanelMinimap,     GameWindow::PanelClosedMinimap,
                                             GameWindow::PanelStatistics,  GameWindow::PanelBehaviour,
                                             GameWindow::PanelClosedOrders, GameWindow::PanelOrders};
// Rows that come earlier here receive lower numbers from AssignZOrder. The strategic map and the
// chat are not in the walk, so it gives them no number.
constexpr GameWindow::Panel kZOrder[] = {GameWindow::PanelMinimap,   GameWindow::PanelClosedMinimap,
                                         GameWindow::PanelStatistics, GameWindow::PanelBehaviour,
                                         GameWindow::PanelTileFrame,  GameWindow::PanelOrders,
                                         GameWindow::PanelClosedOrders, GameWindow::PanelIcons,
                                         GameWindow::PanelBonus};

}  // namespace

// The static casts in these getters rest on CreatePanels storing exactly that type in the row, so
// a change of class there must be made here too. A row that is not filled gives null, which the
// cast keeps, and callers have to test for it.
ButtonsDialog* GameWindow::GetOrdersPanel() const { return static_cast<ButtonsDialog*>(GetPanel(PanelOrders)); }
StatisticDialog* GameWindow::GetStatisticsPanel() const {
    return static_cast<StatisticDialog*>(GetPanel(PanelStatistics));
}
BehaviourDialog* GameWindow::GetBehaviourPanel() const {
    return static_cast<BehaviourDialog*>(GetPanel(PanelBehaviour));
}
TileFrame* GameWindow::GetTileFrame() const { return static_cast<TileFrame*>(GetPanel(PanelTileFrame)); }
IconPanel* GameWindow::GetIconPanel() const { return static_cast<IconPanel*>(GetPanel(PanelIcons)); }
BonusPanel* GameWindow::GetBonusPanel() const { return static_cast<BonusPanel*>(GetPanel(PanelBonus)); }
StrategicMap* GameWindow::GetStrategicMap() const {
    return static_cast<StrategicMap*>(GetPanel(PanelStrategicMap));
}

// A strategic map that was not made counts as not shown.
bool GameWindow::IsStrategicMapShown() const {
    const StrategicMap* strategic = GetStrategicMap();
    return strategic != nullptr && strategic->IsVisible();
}

// The limits are exclusive and depend on the resolution set: with set 1 a width of 1280 has no
// tile frame and 1281 has one. With any other set the same holds for 1024 and 1025.
bool GameWindow::HasTileFrame(float width, int resolutionSet) {
    return resolutionSet == 1 ? width > 1280.0f : width > 1024.0f;
}

MinimapDialog* GameWindow::GetMinimap() const { return static_cast<MinimapDialog*>(GetPanel(PanelMinimap)); }

// Climbs from the hovered window through its parents, so a pointer over a child of the minimap
// counts as over the minimap. The closed form is a different window and does not count. Without a
// minimap the loop does not run and the answer is false.
bool GameWindow::IsPointerOverMinimap() const {
    const gui::Window* minimap = GetPanel(PanelMinimap);
    for (const gui::Window* w = gui::WindowManager::Instance().GetHoverWindow(); minimap != nullptr && w != nullptr;
         w = w->GetParent()) {
        if (w == minimap) {
            return true;
        }
    }
    return false;
}

// Starts by destroying what an earlier call made, so it may be called again. The closed forms
// start hidden beside their open partners, which gives ShowPanels and TogglePanels a pair with one
// side showing.
void GameWindow::CreatePanels() {
    DestroyPanels();
    const auto open = [this](Panel row, std::unique_ptr<InGamePanel> panel, bool shown) {
        panel->Open();
        // A panel that fails to be created is dropped here with its unique_ptr. Its row stays
        // null, which is what the null tests in the other methods look for.
        if (!panel->IsCreated()) {
            return;
        }
        // Shown remembers the wanted state, while Show changes the actual visibility.
        // ShowPanels(true) later reads Shown to choose between the open and the closed form, so
        // the two have to agree from the start.
        panel->Shown = shown;
        panel->Show(shown);
        m_panels[static_cast<std::size_t>(row)] = std::move(panel);
    };
    open(PanelMinimap, std::make_unique<MinimapDialog>(this), true);
    open(PanelClosedMinimap, std::make_unique<ClosedMinimapDialog>(this), false);
    open(PanelStatistics, std::make_unique<StatisticDialog>(this), true);
    open(PanelBehaviour, std::make_unique<BehaviourDialog>(this), true);
    const render::Renderer* renderer = render::g_renderer;
    // The viewport's width decides on the tile frame. The window's own width stands in when there
    // is no renderer.
    const float width = renderer != nullptr ? static_cast<float>(renderer->GetViewport().Width) : GetLocalRect().Width();
    if (HasTileFrame(width, gui::ResourceManager::Instance().ResolutionSet)) {
        open(PanelTileFrame, std::make_unique<TileFrame>(this), true);
    }
    open(PanelClosedOrders, std::make_unique<ClosedButtonsDialog>(this), false);
    open(PanelOrders, std::make_unique<ButtonsDialog>(this), true);
    open(PanelIcons, std::make_unique<IconPanel>(this), false);
    open(PanelBonus, std::make_unique<BonusPanel>(this), false);
    open(PanelStrategicMap, std::make_unique<StrategicMap>(this), false);
    open(PanelChat, std::make_unique<GameChatDialog>(this), false);
    // The new statistics panel counts as already empty, so UpdatePanels sends it nothing until an
    // object is hovered.
    m_statisticsShowsNothing = true;
}

// Goes through the rows in the order of the Panel values, so reordering that enumeration changes
// the order of destruction. Empty rows are passed over, which makes a call before any panel
// exists, or a second call, harmless to the rows.
void GameWindow::DestroyPanels() {
    for (std::size_t row = 0; row < m_panels.size(); ++row) {
        // The result dialog goes between the closed orders panel and the icon panel.
        if (row == PanelIcons) {
            // This hangs on the row number and not on the icon panel, so the result dialog is
            // released even when no icon panel was made.
            m_resultDialog.reset();
        }
        // The reference lets reset() empty the row itself, so the getters return null from then
        // on. Destroy() has to run first, while the panel object still exists.
        if (std::unique_ptr<InGamePanel>& panel = m_panels[row]) {
            panel->Destroy();
            panel.reset();
        }
    }
}

void GameWindow::UpdateOrdersPanel() {
    if (ButtonsDialog* orders = GetOrdersPanel()) {
        orders->UpdateButtons();
    }
}

// The methods that change the selection call this afterwards, because the panels do not follow the
// map's selection by themselves. The behaviour panel is given one object, the first selected,
// however many there are.
void GameWindow::UpdateSelectionPanels() {
    if (BehaviourDialog* behaviour = GetBehaviourPanel()) {
        behaviour->Update(m_map.GetFirstSelected());
    }
    UpdateOrdersPanel();
}

void GameWindow::UpdatePanels() {
    // 4.
    if (StatisticDialog* statistics = GetStatisticsPanel()) {
        // An object with id 0 is treated as no object. RefreshPick stores the null object when the
        // pick finds nothing visible, so the pointer and the id are both tested.
        if (m_hoverObjectInWindow && m_hoverObjectInWindow->GetId() != 0) {
            statistics->Update(m_hoverObjectInWindow);
            m_statisticsShowsNothing = false;
        } else if (!m_statisticsShowsNothing) {
            // The null object is sent once when the pointer leaves an object. The flag then stops
            // repeated updates until another object is shown.
            statistics->Update(map::GetNullObject());
            m_statisticsShowsNothing = true;
        }
    }
    // 5.
    if (IconPanel* icons = GetIconPanel()) {
        objects::GameObjectPtr shown;
        const map::ObjectSet& selection = m_map.GetSelection();
        // Only a single selected unit or house reaches the icon panel. With none, with two or
        // more, or with one object of another kind, shown stays empty. Update still runs then, and
        // its result decides whether the panel is visible.
        if (selection.Size() == 1) {
            const map::MapObjectPtr& only = *selection.begin();
            const std::int32_t kind = only->GetKind();
            if (kind == objects::GameObjectTypes::KindUnit || kind == objects::GameObjectTypes::KindHouse) {
                shown = objects::GameObjectPtr(dynamic_cast<objects::GameObject*>(only.get()));
            }
        }
        icons->Show(icons->Update(shown));
    }
    // 6.
    if (BonusPanel* bonuses = GetBonusPanel()) {
        bonuses->Show(bonuses->Update());
    }
}

// The order of the steps matters, since later ones read rectangles that earlier ones moved: the
// behaviour panel needs the orders panel in place, and the tile frame needs both the statistics
// and the behaviour panel.
void GameWindow::LayOutPanels() {
    const gui::Rect client = GetClientRect();
    const float w = client.Width();
    const float h = client.Height();
    // 4.
    for (const Panel row : {PanelMinimap, PanelClosedMinimap}) {
        // Both forms are placed whether visible or not, so TogglePanels can swap them without
        // moving either.
        if (InGamePanel* panel = GetPanel(row)) {
            panel->MoveTo(gui::Point(0.0f, h - panel->GetLocalRect().Height()));
        }
    }
    // The minimap's width less the frame it shares with the statistics panel; none without it.
    float minimapWidth = 0.0f;
    float minimapFrame = 0.0f;
    if (const InGamePanel* minimap = GetPanel(PanelMinimap)) {
        minimapWidth = minimap->GetLocalRect().Width();
        minimapFrame = minimap->GetInsets().Right;
    }
    // 5.
    StatisticDialog* statistics = GetStatisticsPanel();
    if (statistics != nullptr) {
        // The panel slides under the minimap's right frame so that the two share it. With a
        // minimap 200 wide and a right inset of 8, the statistics panel starts at 192.
        statistics->MoveTo(gui::Point(minimapWidth - minimapFrame, h - statistics->GetLocalRect().Height()));
    }
    // 6.
    for (const Panel row : {PanelOrders, PanelClosedOrders}) {
        if (InGamePanel* panel = GetPanel(row)) {
            const gui::Rect& r = panel->GetLocalRect();
            panel->MoveTo(gui::Point(w - r.Width(), h - r.Height()));
        }
    }
    // 7.
    BehaviourDialog* behaviour = GetBehaviourPanel();
    if (behaviour != nullptr) {
        const ButtonsDialog* orders = GetOrdersPanel();
        // The right edge reaches over the orders panel's left frame. With orders at 1000, an inset
        // of 10 and a behaviour panel 300 wide, the right edge is 1010 and the left 710. Without
        // orders it is the window's edge.
        const float right = orders != nullptr ? orders->GetLocalRect().Left + orders->GetInsets().Left : w;
        behaviour->MoveTo(gui::Point(right - behaviour->GetLocalRect().Width(), h - behaviour->GetLocalRect().Height()));
    }
    // 8.
    if (TileFrame* tile = GetTileFrame(); tile != nullptr && statistics != nullptr && behaviour != nullptr) {
        // The frame fills the space between its two neighbours and needs both. From a statistics
        // panel ending at 400 to a behaviour panel starting at 900 it is 501 wide, one more than
        // the gap.
        const float left = statistics->GetLocalRect().Right;
        tile->SetPlacement(gui::Point(left, h - tile->GetLocalRect().Height()), behaviour->GetLocalRect().Left - left + 1.0f);
    }
    // 9. The icons stand on the anchor: the panel's bottom is 5 above the statistics panel.
    if (IconPanel* icons = GetIconPanel()) {
        const float statisticsHeight = statistics != nullptr ? statistics->GetLocalRect().Height() : 0.0f;
        // The horizontal position uses the minimap's full width, without taking off the shared
        // frame. Without a statistics panel its height counts as 0 and the icons stand near the
        // window's bottom.
        icons->SetAnchor(gui::Point(minimapWidth + 5.0f, h - statisticsHeight - 5.0f - 2.0f * AnchoredPanel::Gap));
    }
    // 10.
    if (BonusPanel* bonuses = GetBonusPanel()) {
        bonuses->SetAnchor(gui::Point(20.0f, 20.0f));
    }
    // 12.
    for (const Panel row : {PanelOrders, PanelClosedOrders}) {
        // The anchor follows whichever form is visible. If neither is, it keeps its former value.
        if (InGamePanel* panel = GetPanel(row); panel != nullptr && panel->IsVisible()) {
            m_informationAnchor = gui::Point(w - InformationMargin, panel->GetLocalRect().Top - InformationMargin);
        }
    }
    PlaceScreenLogOverMinimap();
}

void GameWindow::PlaceScreenLogOverMinimap() const {
    for (const Panel row : {PanelMinimap, PanelClosedMinimap}) {
        if (InGamePanel* panel = GetPanel(row); panel != nullptr && panel->IsVisible() && render::g_renderer != nullptr) {
            // The offset is negative by the visible form's height plus the gap, cut to whole
            // pixels. With neither form visible, or no renderer, the former placement stays.
            render::g_renderer->SetScreenLogPlacement(
                0, -static_cast<int>(panel->GetLocalRect().Height() + ScreenLogGap), ScreenLogTimeToLive);
        }
    }
}

// Hiding does not write Shown, so the choice between open and closed forms survives a movie.
// Showing reads it back.
void GameWindow::ShowPanels(bool show) {
    if (!show) {
        for (const Panel row : kEdgePanels) {
            if (InGamePanel* panel = GetPanel(row); panel != nullptr && panel->IsVisible()) {
                panel->Show(false);
            }
        }
        return;
    }
    for (const Panel row : {PanelStatistics, PanelBehaviour}) {
        if (InGamePanel* panel = GetPanel(row)) {
            panel->Show(true);
        }
    }
    for (const auto& [openRow, closedRow] : kForms) {
        InGamePanel* open = GetPanel(openRow);
        InGamePanel* closed = GetPanel(closedRow);
        // If the player had closed the minimap, its Shown is false and the closed form returns.
        // The closed form also steps in when the open one was not made. Its own Shown is not
        // consulted.
        if (open != nullptr && open->Shown) {
            open->Show(true);
        } else if (closed != nullptr) {
            closed->Show(true);
        }
    }
}

void GameWindow::TogglePanels(Panel openRow, Panel closedRow, const wchar_t* hideSound, const wchar_t* showSound) {
    InGamePanel* open = GetPanel(openRow);
    InGamePanel* closed = GetPanel(closedRow);
    // Both forms must exist, otherwise hiding one would leave nothing to bring it back with.
    if (open == nullptr || closed == nullptr) {
        return;
    }
    // Read once before anything changes: the sound, both visibilities and both Shown flags follow
    // from this value. Asking IsVisible() again after Show would give the opposite answer.
    const bool hide = open->IsVisible();
    sound::SoundManager::Instance().PlaySound(hide ? hideSound : showSound);
    open->Show(!hide);
    open->Shown = !hide;
    closed->Show(hide);
    closed->Shown = hide;
    // The mask is rebuilt last, when both forms have their new visibility.
    BuildHitMask();
}

void GameWindow::ToggleMinimap() { TogglePanels(PanelMinimap, PanelClosedMinimap, L"Minimap_Hide", L"Minimap_Show"); }

void GameWindow::ToggleOrdersPanel() {
    TogglePanels(PanelOrders, PanelClosedOrders, L"Buttons_Hide", L"Buttons_Show");
}

// Each panel takes its numbers from next on and returns the next free one; the window takes the
// number after its panels. Starting at 10 with two panels that use one number each, they get 10
// and 11, the window gets 12 and the caller receives 13.
int GameWindow::AssignZOrder(int next) {
    for (const Panel row : kZOrder) {
        if (InGamePanel* panel = GetPanel(row)) {
            next = panel->AssignZOrder(next);
        }
    }
    m_z = next;
    return next + 1;
}
