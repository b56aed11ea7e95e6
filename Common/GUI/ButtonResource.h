#pragma once
// A push button: its caption and the caption colours of its five states (normal, hover,
// pressed, pressed and hovered, disabled). Its texture rectangle holds the five frames side by
// side, so its size is one fifth of the rectangle's width. Style bits: the alignment of the
// caption, as for labels.

#include <string>

#include "Engine/RenderTypes.h"
#include "GUI/ControlResource.h"

namespace gui {

class ButtonBase;

class ButtonResource : public ControlResource {
public:
    int GetType() const override { return 10; }
    void GetSize(Size& size) const override;
    std::unique_ptr<common::StructFieldDescriptor> BuildFieldList(const std::wstring& name) override;
    Window* CreateControl(Window* parent) override;
    // Sets up a button that exists (also the drop button of a combo box and the buttons of a
    // selector list, which are members of their control): the window, the caption, the five
    // frames and the caption colours.
    void SetupButton(ButtonBase& button, Window* parent, bool autoDelete) const;

    std::wstring Caption;
    render::ColorValue TextColor[5] = {};

private:
    friend class boost::serialization::access;
    template <class Archive>
    void serialize(Archive& archive, unsigned int version);
};

}  // namespace gui
