// The game window's panels: made once when the mission loads, children of the window, placed by
// its layout, shown and hidden together for movies, swapped with their closed forms, numbered in
// the window's z order and destroyed with it. Panels that are not made are skipped everywhere.

#include "Engine/sound/SoundManager.h"
#include "Engine/Renderer.h"
#include "Game/Interface/ButtonsDialog.h"
#include "Game/Interface/GameChatDialog.h"
#include "Game/Interface/GameWindow.h"
#include "Game/Interface/InGamePanel.h"

namespace {

// The pairs of an open panel and its closed form.
constexpr GameWindow::Panel kForms[][2] = {{GameWindow::PanelMinimap, GameWindow::PanelClosedMinimap},
                                           {GameWindow::PanelOrders, GameWindow::PanelClosedOrders}};

// The panels hidden by ShowPanels(false), and the z order's walk.
constexpr GameWindow::Panel kEdgePanels[] = {GameWindow::PanelMinimap,     GameWindow::PanelClosedMinimap,
                                             GameWindow::PanelStatistics,  GameWindow::PanelBehaviour,
                                             GameWindow::PanelClosedOrders, GameWindow::PanelOrders};
constexpr GameWindow::Panel kZOrder[] = {GameWindow::PanelMinimap,   GameWindow::PanelClosedMinimap,
                                         GameWindow::PanelStatistics, GameWindow::PanelBehaviour,
                                         GameWindow::PanelTileFrame,  GameWindow::PanelOrders,
                                         GameWindow::PanelClosedOrders, GameWindow::PanelIcons,
                                         GameWindow::PanelBonus};

}  // namespace

ButtonsDialog* GameWindow::GetOrdersPanel() const { return static_cast<ButtonsDialog*>(GetPanel(PanelOrders)); }

void GameWindow::CreatePanels() {
    DestroyPanels();
    const auto open = [this](Panel row, std::unique_ptr<InGamePanel> panel, bool shown) {
        panel->Open();
        if (!panel->IsCreated()) {
            return;
        }
        panel->Shown = shown;
        panel->Show(shown);
        m_panels[static_cast<std::size_t>(row)] = std::move(panel);
    };
    open(PanelClosedOrders, std::make_unique<ClosedButtonsDialog>(this), false);
    open(PanelOrders, std::make_unique<ButtonsDialog>(this), true);
    open(PanelChat, std::make_unique<GameChatDialog>(this), false);
}

void GameWindow::DestroyPanels() {
    for (std::unique_ptr<InGamePanel>& panel : m_panels) {
        if (panel) {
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

void GameWindow::LayOutPanels() {
    const gui::Rect client = GetClientRect();
    const float w = client.Width();
    const float h = client.Height();
    for (const Panel row : {PanelOrders, PanelClosedOrders}) {
        if (InGamePanel* panel = GetPanel(row)) {
            const gui::Rect& r = panel->GetLocalRect();
            panel->MoveTo(gui::Point(w - r.Width(), h - r.Height()));
        }
    }
    for (const Panel row : {PanelOrders, PanelClosedOrders}) {
        if (InGamePanel* panel = GetPanel(row); panel != nullptr && panel->IsVisible()) {
            m_informationAnchor = gui::Point(w - InformationMargin, panel->GetLocalRect().Top - InformationMargin);
        }
    }
}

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
    if (open == nullptr || closed == nullptr) {
        return;
    }
    const bool hide = open->IsVisible();
    sound::SoundManager::Instance().PlaySound(hide ? hideSound : showSound);
    open->Show(!hide);
    open->Shown = !hide;
    closed->Show(hide);
    closed->Shown = hide;
    BuildHitMask();
}

void GameWindow::ToggleMinimap() { TogglePanels(PanelMinimap, PanelClosedMinimap, L"Minimap_Hide", L"Minimap_Show"); }

void GameWindow::ToggleOrdersPanel() {
    TogglePanels(PanelOrders, PanelClosedOrders, L"Buttons_Hide", L"Buttons_Show");
}

int GameWindow::AssignZOrder(int next) {
    for (const Panel row : kZOrder) {
        if (InGamePanel* panel = GetPanel(row)) {
            next = panel->AssignZOrder(next);
        }
    }
    m_z = next;
    return next + 1;
}
