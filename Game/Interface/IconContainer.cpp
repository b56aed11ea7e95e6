/*
 * Shows the kinds of passengers in a carrier as wrapping rows of icons and lets clicks change how
 * many of each kind are chosen. SetUnits turns the members into icon ids and feeds them one by one
 * to AddIcon, which counts repeats and places new kinds. Mouse moves store the index of the icon
 * under the pointer; the click handlers and Draw work from that index, and GetSelection hands out
 * the result. Texture coordinates are fixed when an icon is made, so the texture has to be set
 * before the icons are added.
 */
#include "Game/Interface/IconContainer.h"

#include <algorithm>
#include <cmath>

#include "BaseComponents/Format.h"
#include "Engine/Renderer.h"
#include "GUI/ControlHelpers.h"
#include "GUI/QuadBatcher.h"
#include "GUI/WindowManager.h"
#include "GameComponents/GameObjects/units/Unit.h"

GUI_BEGIN_MESSAGE_MAP(IconContainer, gui::Window)
    GUI_ON_MESSAGE(IconContainer, gui::MsgLButtonDblClk, 0, 0, OnDoubleClick),
    GUI_ON_MESSAGE(IconContainer, gui::MsgRButtonDblClk, 0, 0, OnRightDoubleClick),
GUI_END_MESSAGE_MAP()

std::int32_t IconContainer::IconIdOf(const objects::GameObject& member) {
    return member.Desc ? std::max(member.Desc->IconIndex, 0) : 0;
}

// The result holds plain pointers and owns nothing, so it is for use at once, not for keeping.
// Empty places in the list are passed over, and an object that is no Unit gives an empty list.
std::vector<const objects::GameObject*> IconContainer::MembersOf(const objects::GameObject& unit) {
    std::vector<const objects::GameObject*> members;
    if (const auto* carrier = dynamic_cast<const objects::Unit*>(&unit)) {
        for (const objects::GameObjectPtr& member : carrier->Passengers.Members) {
            if (member) {
                members.push_back(member.get());
            }
        }
    }
    return members;
}

void IconContainer::AddIcon(std::int32_t id) {
    // 1.
    for (Icon& icon : m_icons) {
        // A kind has one icon at most, so a repeated id only raises its count and leaves position
        // and choice alone.
        if (icon.Id == id) {
            ++icon.Available;
            return;
        }
    }
    // 2.
    Icon icon;
    icon.Id = id;
    icon.Width = id >= WideId ? 2.0f * IconSize : IconSize;
    icon.Height = IconSize;
    icon.Available = 1;
    // 3. Without a texture the frames stay empty.
    const gui::Size size = m_iconTexture ? gui::TextureSizeOf(m_iconTexture) : gui::Size();
    // Guards the divisions below against a texture size of zero.
    if (size.CX > 0.0f && size.CY > 0.0f) {
        // Narrow icons have their normal and hover pictures in the first two 40-pixel columns;
        // wide ones start after them, at 80 pixels. On a 400 x 400 texture id 102 gives w = 0.2
        // and row 2, so top 0.2 and bottom 0.3, with the normal picture from 0.2 to 0.4 and the
        // hover one from 0.4 to 0.6.
        const float w = icon.Width / size.CX;
        const float row = static_cast<float>(id >= WideId ? id - WideId : id);
        const float top = icon.Height / size.CY * row;
        const float bottom = icon.Height / size.CY * (row + 1.0f);
        const float first = id >= WideId ? w : 0.0f;
        const float normal[4] = {first, top, first + w, bottom};
        const float hover[4] = {first + w, top, first + 2.0f * w, bottom};
        std::copy(normal, normal + 4, icon.Normal);
        std::copy(hover, hover + 4, icon.Hover);
    }
    // 4.
    if (!m_icons.empty()) {
        const Icon& last = m_icons.back();
        // Positions are relative to the client corner, so only the width matters here. With 100 to
        // fill, narrow icons stand at 0 and 40; a third would end at 120 and goes to X 0, Y 40. An
        // exact fit stays on the row.
        const float clientWidth = GetLocalRect().Width() - GetInsets().Left - GetInsets().Right;
        icon.X = last.X + last.Width;
        icon.Y = last.Y;
        if (icon.X + icon.Width > clientWidth) {
            icon.X = 0.0f;
            icon.Y = last.Y + last.Height;
        }
    }
    // 5.
    m_icons.push_back(icon);
}

void IconContainer::SetUnits(const objects::GameObject& unit) {
    // The old icons are set aside first, because their choices are needed after the list is
    // rebuilt.
    const std::vector<Icon> old = std::move(m_icons);
    Clear();
    for (const objects::GameObject* member : MembersOf(unit)) {
        AddIcon(IconIdOf(*member));
    }
    for (Icon& icon : m_icons) {
        const auto was = std::find_if(old.begin(), old.end(), [&](const Icon& o) { return o.Id == icon.Id; });
        if (was != old.end()) {
            // With 5 chosen before and only 3 available now, 3 stay chosen. A kind that was not
            // there before starts at 0.
            icon.Chosen = std::min(was->Chosen, icon.Available);
        }
    }
}

std::vector<std::pair<float, float>> IconContainer::GetSelection() const {
    std::vector<std::pair<float, float>> pairs;
    pairs.reserve(m_icons.size());
    for (const Icon& icon : m_icons) {
        // Kinds with nothing chosen are listed too. Floats hold these whole numbers exactly up to
        // 16777216.
        pairs.emplace_back(static_cast<float>(icon.Id), static_cast<float>(icon.Chosen));
    }
    return pairs;
}

void IconContainer::Clear() {
    m_icons.clear();
    // The index must go with the icons: GetHovered and the click handlers use it on m_icons
    // without checking it against the size. Clicks then do nothing until the next mouse move finds
    // an icon.
    m_hovered = -1;
}

void IconContainer::ClearChoice() {
    for (Icon& icon : m_icons) {
        icon.Chosen = 0;
    }
}

void IconContainer::OnMouseMove(const gui::Message& message) {
    // Reset before anything else, so that a move off the icons, or a message without mouse data,
    // leaves none hovered.
    m_hovered = -1;
    const gui::DefMouseData* mouse = message.Get<gui::DefMouseData>();
    if (mouse == nullptr) {
        return;
    }
    const gui::Rect client = GetClientRect();
    const float px = mouse->X - client.Left;
    const float py = mouse->Y - client.Top;
    for (std::size_t i = 0; i < m_icons.size(); ++i) {
        const Icon& icon = m_icons[i];
        // Both edges count as inside, so on a border shared by two icons the earlier one wins.
        if (icon.X <= px && px <= icon.X + icon.Width && icon.Y <= py && py <= icon.Y + icon.Height) {
            m_hovered = static_cast<std::int32_t>(i);
            return;
        }
    }
}

std::int32_t IconContainer::StepOf(const gui::Message& message) {
    const gui::DefMouseData* mouse = message.Get<gui::DefMouseData>();
    return mouse != nullptr && (mouse->Flags & gui::ModShift) != 0 ? ShiftStep : 1;
}

void IconContainer::OnLButtonDown(const gui::Message& message) {
    if (m_hovered < 0) {
        return;
    }
    Icon& icon = m_icons[static_cast<std::size_t>(m_hovered)];
    if (icon.Chosen < icon.Available) {
        // A step may overshoot and is cut to what is there: 8 of 12 with Shift gives min(18, 12) =
        // 12.
        icon.Chosen = std::min(icon.Chosen + StepOf(message), icon.Available);
    }
}

void IconContainer::OnRButtonDown(const gui::Message& message) {
    if (m_hovered < 0) {
        return;
    }
    Icon& icon = m_icons[static_cast<std::size_t>(m_hovered)];
    if (icon.Chosen > 0) {
        // Cut at zero in the same way: 4 less a Shift step of 10 would be -6 and becomes 0.
        icon.Chosen = std::max(icon.Chosen - StepOf(message), 0);
    }
}

// A double click counts as one more ordinary click, so quick clicking on an icon loses no steps.
void IconContainer::OnDoubleClick(const gui::Message& message) { OnLButtonDown(message); }
void IconContainer::OnRightDoubleClick(const gui::Message& message) { OnRButtonDown(message); }

void IconContainer::Draw(float step) {
    // 1.
    gui::Window::Draw(step);
    if (m_icons.empty()) {
        return;
    }
    gui::QuadBatcher& batcher = gui::WindowManager::Instance().GetQuadBatcher();
    render::Renderer* renderer = render::g_renderer;
    const gui::Rect client = GetClientRect();
    // Just in front of the window's own background, which lies at its depth.
    const float z = (static_cast<float>(GetZ()) - 0.5f) * step;
    for (std::size_t i = 0; i < m_icons.size(); ++i) {
        const Icon& icon = m_icons[i];
        // 2.
        const float* uv = static_cast<std::int32_t>(i) == m_hovered ? icon.Hover : icon.Normal;
        const gui::Rect r(client.Left + icon.X, client.Top + icon.Y, client.Left + icon.X + icon.Width,
                          client.Top + icon.Y + icon.Height);
        batcher.AddTexturedRect(r, z, m_iconTexture, gui::Point(uv[0], uv[1]), gui::Point(uv[2], uv[3]));
        // 3.
        if (renderer == nullptr) {
            // Goes on instead of returning: the pictures need only the batcher, so the remaining
            // icons are still drawn without their counts.
            continue;
        }
        const std::wstring text = (common::format(L"%d\\%d") % icon.Chosen % icon.Available).str();
        int width = 0;
        int height = 0;
        renderer->MeasureText(text, CountFont, width, height);
        // The measured size puts the text's lower right corner at the icon's. Rounding down keeps
        // it on whole pixels.
        renderer->DrawText(text, CountFont,
                           math::vec3(std::floor(r.Right - static_cast<float>(width)),
                                      std::floor(r.Bottom - static_cast<float>(height)), 0.0f),
                           0xFFFFFFFF);
    }
}
