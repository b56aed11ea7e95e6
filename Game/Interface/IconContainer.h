#pragma once
// The strategic map's cargo chooser: one icon per kind of unit among a carrier's members, each
// with the chosen and the available number ("3\5"). A left click on an icon chooses one more of
// its kind and a right click one fewer, ten at a time with Shift, never beyond what is there.
// The strategic map fills it from the selected carrier and reads the choice back as (kind,
// count) pairs. Main thread only.

#include <cstdint>
#include <utility>
#include <vector>

#include "Engine/Texture.h"
#include "GUI/Window.h"

namespace objects {
class GameObject;
}

class IconContainer : public gui::Window {
public:
    // Icons are 40 x 40; an id of WideId or more takes an 80-wide icon from row id - WideId.
    static constexpr float IconSize = 40.0f;
    static constexpr std::int32_t WideId = 100;
    static constexpr std::int32_t ShiftStep = 10;
    static constexpr const wchar_t* CountFont = L"arial_08";

    struct Icon {
        float Width = IconSize;
        float Height = IconSize;
        float X = 0.0f;
        float Y = 0.0f;
        std::int32_t Id = 0;
        float Normal[4] = {};  // left, top, right, bottom in texture coordinates
        float Hover[4] = {};
        std::int32_t Available = 0;
        std::int32_t Chosen = 0;
    };

    IconContainer() = default;
    GUI_DECLARE_MESSAGE_MAP();

    // One more available of the kind, or a new icon after the last (on a new row when it would
    // pass the client width).
    void AddIcon(std::int32_t id);
    // Rebuilt from the unit's members (crew and passengers in loading order), each kind keeping
    // its choice up to its new number available.
    void SetUnits(const objects::GameObject& unit);
    // (id, chosen) of every icon in order.
    std::vector<std::pair<float, float>> GetSelection() const;
    void Clear();
    // Every choice back to 0.
    void ClearChoice();

    // The window, then the icons and their counts.
    void Draw(float step) override;
    void OnMouseMove(const gui::Message& message) override;
    void OnLButtonDown(const gui::Message& message) override;
    void OnRButtonDown(const gui::Message& message) override;

    void SetIconTexture(const render::TexturePtr& texture) { m_iconTexture = texture; }
    const std::vector<Icon>& GetIcons() const { return m_icons; }
    const Icon* GetHovered() const { return m_hovered < 0 ? nullptr : &m_icons[static_cast<std::size_t>(m_hovered)]; }
    // The icon id of a member: its desc's IconIndex, negative ones 0.
    static std::int32_t IconIdOf(const objects::GameObject& member);
    // The members of a unit that the chooser lists: crew, then passengers; none for an object
    // that is no unit.
    static std::vector<const objects::GameObject*> MembersOf(const objects::GameObject& unit);

private:
    void OnDoubleClick(const gui::Message& message);
    void OnRightDoubleClick(const gui::Message& message);
    // The step of a click: ShiftStep with Shift held, else 1.
    static std::int32_t StepOf(const gui::Message& message);

    render::TexturePtr m_iconTexture;
    std::vector<Icon> m_icons;
    // The index of the icon under the mouse, -1 for none; an index, so that a rebuilt list
    // never leaves it dangling.
    std::int32_t m_hovered = -1;
};
