#pragma once
// A label: its caption and text colour. Style bits: the alignment (0x10000 "Left", 0x20000
// "Right", 0x40000 "Top", 0x80000 "Bottom"; 0x40000 is also WrapText and 0x80000 Background)
// and 0x100000 AutoHideScroll.

#include <string>

#include "Engine/RenderTypes.h"
#include "GUI/ControlResource.h"

namespace gui {

class LabelResource : public ControlResource {
public:
    int GetType() const override { return 7; }
    std::unique_ptr<common::StructFieldDescriptor> BuildFieldList(const std::wstring& name) override;
    Window* CreateControl(Window* parent) override;

    std::wstring Caption;
    render::ColorValue Color;

private:
    friend class boost::serialization::access;
    template <class Archive>
    void serialize(Archive& archive, unsigned int version);
};

}  // namespace gui
