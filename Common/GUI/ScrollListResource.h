#pragma once
// A scroll list: the caption colours of its items in their five states.

#include "Engine/RenderTypes.h"
#include "GUI/ControlResource.h"

namespace gui {

class ScrollListResource : public ControlResource {
public:
    int GetType() const override { return 14; }
    Window* CreateControl(Window* parent) override;

    render::ColorValue TextColor[5] = {};

private:
    friend class boost::serialization::access;
    template <class Archive>
    void serialize(Archive& archive, unsigned int version);
};

}  // namespace gui
