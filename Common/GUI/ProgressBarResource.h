#pragma once
// A progress bar: the texture rectangles of its filled bar and of its background, the bar's
// offset inside the control, and its kind (0 "Texture", 1 "Color", 2 "Masked").

#include <cstdint>

#include "GUI/ControlResource.h"

namespace gui {

class ProgressBarResource : public ControlResource {
public:
    int GetType() const override { return 19; }
    std::unique_ptr<common::StructFieldDescriptor> BuildFieldList(const std::wstring& name) override;
    // A kind outside 0 to 2 makes the colour bar, as files without a kind do.
    Window* CreateControl(Window* parent) override;

    std::int32_t OffsetX = 0;
    std::int32_t OffsetY = 0;
    Rect BarCoords;  // texels
    Rect Coords;     // texels
    std::int32_t ProgressType = 1;

private:
    friend class boost::serialization::access;
    template <class Archive>
    void serialize(Archive& archive, unsigned int version);
};

}  // namespace gui
