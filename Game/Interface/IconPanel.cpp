/*
 * Keeps a row of buttons in step with the members inside the shown unit or house. Update is the
 * regular entry: it rebuilds the buttons when the object or its cargo changes and then refreshes
 * which of them may be used. A right click runs from the button to ReleaseMember, which posts the
 * unload command and takes the icon away at once, ahead of the member itself leaving. Button
 * objects outlive their windows in m_released, because a release happens inside the button's own
 * handler.
 */
#include "Game/Interface/IconPanel.h"

#include <algorithm>
#include <cmath>

#include "GUI/InterfaceScale.h"
#include "GUI/QuadBatcher.h"
#include "GUI/ResourceManager.h"
#include "GUI/WindowManager.h"
#include "Game/Interface/GameWindow.h"
#include "GameCommon/Mission.h"
#include "GameComponents/GameObjects/core/GameObjectTypes.h"
#include "GameComponents/GameObjects/core/NetCommand.h"
#include "GameComponents/GameObjects/units/Unit.h"
#include "GameComponents/GameObjects/world/House.h"

namespace {

using Types = objects::GameObjectTypes;

}  // namespace

// ---- IconButton ---------------------------------------------------------------------------------

GUI_BEGIN_MESSAGE_MAP(IconButton, gui::Button)
    GUI_ON_MESSAGE(IconButton, gui::MsgRButtonUp, 0, 0, OnRButtonUp),
GUI_END_MESSAGE_MAP()

IconButton::IconButton(IconPanel& panel, Kind kind, objects::GameObjectPtr member)
    : m_panel(panel), m_kind(kind), m_member(std::move(member)) {}

// The bar is two pixels high and lies one pixel inside the button, half a depth step in front of
// it. On a 32-wide button w is 30, so a member at half health gets a bar of 15. The clamp keeps
// odd health values inside the button, and a maximum of zero is never divided by. The hover object
// is reported anew in each draw while the pointer stays; nothing is reported here when it leaves.
void IconButton::Draw(float step) {
    gui::Button::Draw(step);
    const float maximum = m_member && m_member->Desc ? m_member->GetMaxHealth() : 0.0f;
    if (maximum > 0.0f) {
        const gui::Rect& r = GetScreenRect();
        const float w = std::trunc(r.Width()) - 2.0f;
        const float filled = std::trunc(std::clamp(m_member->Health / maximum, 0.0f, 1.0f) * w);
        gui::WindowManager::Instance().GetQuadBatcher().AddRect(
            gui::Rect(r.Left + 1.0f, r.Bottom - 3.0f, r.Left + 1.0f + filled, r.Bottom - 1.0f),
            GetDepth(step) - step * 0.5f, HealthColour);
    }
    if (gui::WindowManager::Instance().GetHoverWindow() == this) {
        m_panel.SetHoverObject(m_member);
    }
}

// ReleaseMember destroys this button's window before it returns, so nothing that needs the window
// may follow the call.
void IconButton::OnRButtonUp(const gui::Message& /*message*/) {
    if (!IsDisabled()) {
        m_panel.ReleaseMember(*this);
    }
}

// ---- IconPanel ----------------------------------------------------------------------------------

IconPanel::IconPanel(gui::Window* owner) : AnchoredPanel(owner) {}

IconPanel::~IconPanel() { DropButtons(); }

// Cut to whole pixels: a size of 32 at a scale of 1.2 is 38.4 and gives 38.
float IconPanel::ScaledSize() const { return std::trunc(static_cast<float>(m_iconSize) * gui::InterfaceScale); }

// Each window is destroyed before its object is freed. The released buttons had their windows
// destroyed in ReleaseMember and are only freed here. This must not run from within a button's
// handler, as it would free the object that is still executing.
void IconPanel::DropButtons() {
    for (std::unique_ptr<IconButton>& button : m_buttons) {
        button->Destroy();
    }
    m_buttons.clear();
    m_released.clear();
}

// The object is compared by identity, and the cargo is asked about only when the object is the
// same. Icons are enabled on every call, since what the carrier can let out may change while its
// cargo does not.
bool IconPanel::Update(const objects::GameObjectPtr& object) {
    bool rebuilt = false;
    if (object.get() != m_shown.get()) {
        m_shown = object;
        rebuilt = true;
    } else if (m_shown && m_shown->TakeCargoChanged()) {
        rebuilt = true;
    }
    if (rebuilt) {
        Rebuild();
    }
    EnableIcons();
    return IsCreated() && !m_buttons.empty();
}

void IconPanel::EnableIcons() {
    for (std::unique_ptr<IconButton>& button : m_buttons) {
        bool enable = false;
        // A carrier with two crew and one passenger has both crew icons disabled until a rebuild
        // finds no passengers. A house's soldiers are of kind Crew too, but m_passengers is 0 for
        // a house, so this does not hold them back.
        if (button->GetKind() == IconButton::Crew && m_passengers > 0) {
            enable = false;
        } else if (m_shown) {
            // GetMember is not null here, because Rebuild makes no button for an empty place.
            const bool soldier = (button->GetMember()->GetFlags() & Types::Soldier) != 0;
            enable = soldier ? m_shown->CanTransferSoldiers() : m_shown->CanTransferUnits();
        }
        button->Enable(enable);
    }
}

bool IconPanel::Rebuild() {
    if (!IsCreated()) {
        return false;
    }
    DestroyChildren();
    DropButtons();
    m_passengers = 0;
    // Has to be set before ScaledSize is called below, which reads it.
    m_iconSize = gui::ResourceManager::Instance().ResolutionSet == 1 ? LargeIcon : SmallIcon;

    std::vector<std::pair<IconButton::Kind, objects::GameObjectPtr>> members;
    // With nothing shown both casts give null, so the list stays empty and the panel shrinks to
    // nothing in LayOut. GetKind is reached only after the cast succeeded, which also proves
    // m_shown is set.
    if (const auto* unit = dynamic_cast<const objects::Unit*>(m_shown.get()); unit != nullptr && m_shown->GetKind() == Types::KindUnit) {
        for (const objects::GameObjectPtr& member : unit->Crew.Members) {
            members.emplace_back(IconButton::Crew, member);
        }
        for (const objects::GameObjectPtr& member : unit->Passengers.Members) {
            members.emplace_back(IconButton::Passenger, member);
            ++m_passengers;
        }
    } else if (const auto* house = dynamic_cast<const objects::House*>(m_shown.get())) {
        for (const objects::GameObjectPtr& member : house->GetGarrison().Members) {
            members.emplace_back(IconButton::Crew, member);
        }
    }

    const float s = ScaledSize();
    const GameWindow* window = GetGameWindow();
    const render::TexturePtr texture = window != nullptr ? window->GetIconTexture(0) : render::TexturePtr();
    for (const auto& [kind, member] : members) {
        if (!member) {
            continue;
        }
        auto button = std::make_unique<IconButton>(*this, kind, member);
        // Taken from the buttons made so far, so skipped members leave no gaps in the ids.
        const int id = static_cast<int>(m_buttons.size());
        // Every button starts at the corner; LayOut moves them once all are made. One whose window
        // cannot be created is freed here and gets no icon.
        if (!button->Create(gui::WindowCreateParams{gui::WindowChild | gui::WindowVisible, gui::Rect(0, 0, s, s), this, id})) {
            continue;
        }
        if (texture) {
            button->SetTexture(texture);
            const std::int32_t row = member->Desc ? std::max(member->Desc->IconIndex, 0) : 0;
            const float size = static_cast<float>(m_iconSize);
            // The row is five icons long and measured in unscaled sizes, as the interface scale
            // changes the button and not the texture. At size 40, row 3 is the rectangle from (0,
            // 120) to (200, 160).
            button->SetStateCoords(gui::Rect(0.0f, size * row, 5.0f * size, size * (row + 1)));
        }
        m_buttons.push_back(std::move(button));
    }
    LayOut();
    return !m_buttons.empty();
}

// Each icon takes its side plus one Gap, after a first Gap at the left. If Gap were 2 and the side
// 40, three icons would stand at 2, 44 and 86 in a panel 128 wide and 44 high. Without icons the
// panel is placed with no size.
void IconPanel::LayOut() {
    const float s = ScaledSize();
    for (std::size_t i = 0; i < m_buttons.size(); ++i) {
        m_buttons[i]->Move(0, Gap + static_cast<float>(i) * (Gap + s), Gap, 0);
    }
    const float n = static_cast<float>(m_buttons.size());
    if (m_buttons.empty()) {
        Place(gui::Point(m_anchor.X, m_anchor.Y - s), 0.0f, 0.0f);
    } else {
        Place(gui::Point(m_anchor.X, m_anchor.Y - s), Gap + n * (Gap + s), s + 2.0f * Gap);
    }
}

// Only a command is posted; the carrier's lists are not touched here. The member leaves them when
// the command is carried out, and the cargo change then brings the rebuild through Update.
void IconPanel::ReleaseMember(IconButton& button) {
    if (!m_shown) {
        return;
    }
    network::NetCommand record;
    record.Type = UnloadCommand;
    record.ObjectId = m_shown->GetId();
    record.Argument = button.GetMember()->GetId();
    Mission::Instance().PostCommand(record);

    // The passengers count on until the rebuild after the member is out: the crew stays
    // disabled meanwhile.
    const auto found = std::find_if(m_buttons.begin(), m_buttons.end(),
                                    [&button](const std::unique_ptr<IconButton>& b) { return b.get() == &button; });
    if (found == m_buttons.end()) {
        return;
    }
    button.Destroy();
    // Ownership moves to m_released before the erase, which would otherwise free the button while
    // its handler is still running. DropButtons frees it later.
    m_released.push_back(std::move(*found));
    m_buttons.erase(found);
    LayOut();
}

// Passes the member on to the game window, and does nothing when there is none.
void IconPanel::SetHoverObject(const objects::GameObjectPtr& member) {
    if (GameWindow* window = GetGameWindow()) {
        window->SetHoverObjectInWindow(map::MapObjectPtr(member.get()));
    }
}

// Paints the background only; the buttons are child windows with their own Draw.
void IconPanel::Draw(float step) {
    gui::WindowManager::Instance().GetQuadBatcher().AddRect(GetScreenRect(), GetDepth(step), BackColour);
}
