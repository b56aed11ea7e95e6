#pragma once
// A scroll bar: the texture rectangles of its arrow pair, its thumb and its track. Style bit
// 0x100000 Horizontal. Also the two bars of a list box.

#include "GUI/ControlResource.h"

namespace gui {

class ScrollBar;

class ScrollBarResource : public ControlResource {
public:
    int GetType() const override { return 15; }
    std::unique_ptr<common::StructFieldDescriptor> BuildFieldList(const std::wstring& name) override;
    Window* CreateControl(Window* parent) override;
    // Sets up a bar that exists (a list box's): the window, its coordinates and its layout.
    void SetupScrollBar(ScrollBar& bar, Window* parent, bool autoDelete) const;

    Rect TextCoordsButton;  // texels
    Rect TextCoordsThumb;
    Rect TextCoordsTrack;

private:
    friend class boost::serialization::access;
    template <class Archive>
    void serialize(Archive& archive, unsigned int version);
};

}  // namespace gui
