#pragma once
// A list box: its two scroll bars, the texture rectangle of the list, its maximum size, its
// colours and the spacing of its items. Also the list of a combo box. Style bits: 0x100000
// Multiselect, 0x200000 Sort, 0x400000 Horizontal, 0x800000 WrapItemText, 0x1000000
// ComboBoxStyle, 0x4000000 VariableHeight, 0x8000000 AutoHideScrolls, 0x10000000 NoHScroll,
// 0x20000000 NoVScroll.

#include <cstdint>

#include "Engine/RenderTypes.h"
#include "GUI/ScrollBarResource.h"

namespace gui {

class ListBox;

class ListBoxResource : public ControlResource {
public:
    int GetType() const override { return 16; }
    std::unique_ptr<common::StructFieldDescriptor> BuildFieldList(const std::wstring& name) override;
    // A list box set up by SetupListBox that takes the resource's item interval.
    Window* CreateControl(Window* parent) override;
    // Sets up a list box that exists (also the list of a combo box, which keeps its own item
    // interval): the window with the list's texture rectangle, maximum size and colours, and its
    // two bars, which are parts of the list, at the edges of its client area.
    void SetupListBox(ListBox& list, Window* parent, bool autoDelete) const;

    ScrollBarResource Scroll;
    ScrollBarResource ScrollH;
    Rect Coords;  // texels: the list's own texture rectangle, used instead of TexCoords
    Size MaxSize;
    render::ColorValue TextColor;
    render::ColorValue SelectionColor;
    render::ColorValue FocusColor;
    render::ColorValue SelectTextColor;
    std::int32_t ItemInterval = 2;

private:
    friend class boost::serialization::access;
    template <class Archive>
    void serialize(Archive& archive, unsigned int version);
};

}  // namespace gui
