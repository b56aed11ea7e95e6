#pragma once
// A slider: the texture rectangles of its line and its thumb. Style bit 0x100000 Horizontal.

#include "GUI/ControlResource.h"

namespace gui {

class SliderResource : public ControlResource {
public:
    int GetType() const override { return 12; }
    std::unique_ptr<common::StructFieldDescriptor> BuildFieldList(const std::wstring& name) override;
    Window* CreateControl(Window* parent) override;

    Rect LineTextCoords;   // texels
    Rect ThumbTextCoords;  // texels

private:
    friend class boost::serialization::access;
    template <class Archive>
    void serialize(Archive& archive, unsigned int version);
};

}  // namespace gui
