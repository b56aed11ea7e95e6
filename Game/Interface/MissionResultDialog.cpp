/*
 * Shows the outcome of a mission and records what the player picks next. InitDialog sets the title
 * and buttons, shrinks the window to its frame, then lets AddPlayerRow grow it row by row. Each
 * growth moves the bottom edge, so Centre and LayoutControls run again from the new size. The
 * button handlers only set m_menu or m_restart and end the dialog, leaving the flags for the
 * caller to read.
 */
#include "Game/Interface/MissionResultDialog.h"

#include "Engine/Renderer.h"
#include "GUI/InterfaceScale.h"
#include "Game/Interface/PlayerResultDialog.h"
#include "GameComponents/GameObjects/core/ObjectManager.h"
#include "Network/Network.h"

GUI_BEGIN_MESSAGE_MAP(MissionResultDialog, CentredDialog)
    GUI_ON_MESSAGE(MissionResultDialog, gui::MsgNotify, 0, MissionResultDialog::kContinueButton, OnContinue),
    GUI_ON_MESSAGE(MissionResultDialog, gui::MsgNotify, 0, MissionResultDialog::kMenuButton, OnMenu),
    GUI_ON_MESSAGE(MissionResultDialog, gui::MsgNotify, 0, MissionResultDialog::kRestartButton, OnRestart),
GUI_END_MESSAGE_MAP()

namespace {

// SetWindowPos's flag for a plain move or resize.
constexpr std::uint32_t kPlace = 0x40;

}  // namespace

MissionResultDialog::MissionResultDialog(int kind, gui::Window* owner) : CentredDialog(kResource, owner), m_kind(kind) {}

MissionResultDialog::~MissionResultDialog() {
    // The rows are child windows of this dialog, so they go first, while their parent window still
    // exists.
    m_rows.clear();
    Destroy();
}

void MissionResultDialog::BindControls() {
    ReplaceControl(kTitle, &m_title);
    ReplaceControl(kContinueButton, &m_continue);
    ReplaceControl(kMenuButton, &m_menuButton);
    ReplaceControl(kRestartButton, &m_restartButton);
    ReplaceControl(kHeadingPicture, &m_headingPicture);
    ReplaceControl(kCaption, &m_caption);
}

void MissionResultDialog::InitDialog() {
    // 1.
    CentredDialog::InitDialog();
    // 2.
    if (m_kind == KindVictory || m_kind == KindDefeat) {
        const bool victory = m_kind == KindVictory;
        m_title.SetText(victory ? kVictoryText : kDefeatText);
        m_title.OnTextChanged();
        // Continue and Menu share one place in LayoutControls, so one is hidden (0) when the other
        // is shown (2).
        m_menuButton.ShowWindow(victory ? 0 : 2);
        m_continue.ShowWindow(victory ? 2 : 0);
    }
    // A peer's own restart would restart its mission only: the others would play on without it.
    if (network::Network::Instance().IsNetworkGame) {
        m_restartButton.ShowWindow(0);
    }
    // 3.
    const gui::Rect& r = GetLocalRect();
    const gui::Rect& insets = GetInsets();
    // The client area starts with height 0 and the rows add to it: with insets of 60 and 50 the
    // window is 110 high, and three rows of 40 bring it to 230.
    SetWindowPos(0, r.Left, r.Top, r.Width(), insets.Top + insets.Bottom, kPlace);
    Centre();
    // 4, 5.
    LayoutControls();
    for (const objects::PlayerPtr& player : managers::ObjectManager::Instance().Players) {
        AddPlayerRow(player);
    }
}

void MissionResultDialog::Centre() {
    const render::Renderer* renderer = render::g_renderer;
    if (renderer == nullptr) {
        return;
    }
    const render::Viewport& view = renderer->GetViewport();
    const gui::Rect& r = GetLocalRect();
    SetWindowPos(0, (static_cast<float>(view.Width) - r.Width()) * 0.5f,
                 (static_cast<float>(view.Height) - r.Height()) * 0.5f, r.Width(), r.Height(), kPlace);
}

void MissionResultDialog::LayoutControls() {
    const float s = gui::InterfaceScale;
    const gui::Rect& insets = GetInsets();
    // Positions count from the top of the client area, so a negative y lies in the top inset and a
    // y beyond clientHeight in the bottom one. At scale 1 with two rows of 40, the buttons go to
    // 10 + 80 = 90.
    const float clientHeight = GetLocalRect().Height() - insets.Top - insets.Bottom;
    const struct {
        gui::Window* control;
        float x;
        float y;
    } places[] = {
        {&m_title, 345.0f * s, 5.0f * s - insets.Top},
        {&m_continue, 260.0f * s, 10.0f * s + clientHeight},
        {&m_menuButton, 260.0f * s, 10.0f * s + clientHeight},
        {&m_restartButton, 450.0f * s, 10.0f * s + clientHeight},
        {FindChild(kHeadings), 61.0f * s, -20.0f * s},
        {&m_headingPicture, 268.0f * s, -20.0f * s},
        {&m_caption, 32.0f * s, -60.0f * s},
    };
    for (const auto& place : places) {
        // A decoration the resource does not have is not placed.
        if (place.control != nullptr && place.control->GetParent() == this) {
            place.control->Move(0, place.x, place.y, kPlace);
        }
    }
}

void MissionResultDialog::AddPlayerRow(const objects::PlayerPtr& player) {
    // 1.
    auto row = std::make_unique<PlayerResultDialog>(player, this);
    // Leaving before the resize keeps the window's height in step with the rows in m_rows.
    if (!row->CreateAsChild(0, this)) {
        return;
    }
    // 2.
    const float height = row->GetLocalRect().Height();
    const gui::Rect& r = GetLocalRect();
    SetWindowPos(0, r.Left, r.Top, r.Width(), r.Height() + height, kPlace);
    Centre();
    LayoutControls();
    // 3.
    row->Move(0, -GetInsets().Left, static_cast<float>(m_rows.size()) * height, kPlace);
    row->InitDialog();
    row->ShowWindow(2);
    m_rows.push_back(std::move(row));
}

void MissionResultDialog::OnOK() {
    // After a victory m_menu keeps its 0, so Enter and Escape read like Continue.
    if (m_kind == KindDefeat) {
        m_menu = 1;
    }
    CentredDialog::OnOK();
}

void MissionResultDialog::OnCancel() {
    if (m_kind == KindDefeat) {
        m_menu = 1;
    }
    CentredDialog::OnCancel();
}

void MissionResultDialog::OnContinue(const gui::Message& /*message*/) {
    m_menu = 0;
    EndDialog(ResultOk);
}

void MissionResultDialog::OnMenu(const gui::Message& /*message*/) {
    m_menu = 1;
    EndDialog(ResultOk);
}

void MissionResultDialog::OnRestart(const gui::Message& /*message*/) {
    m_restart = 1;
    EndDialog(ResultOk);
}
