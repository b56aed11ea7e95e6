#include "GUI/ScrollListResource.h"

#include "GUI/ResourceSerialization.h"
#include "GUI/ScrollList.h"

namespace gui {

Window* ScrollListResource::CreateControl(Window* parent) {
    auto list = std::make_unique<ScrollList>();
    SetupWindow(*list, parent, true);
    for (int state = 0; state < 5; ++state) {
        list->SetItemColor(state, TextColor[state]);
    }
    return list.release();
}

template <class Archive>
void ScrollListResource::serialize(Archive& archive, unsigned int version) {
    BeginRecord<ControlResource>(archive, version, *this, "ControlResource", L"Scroll");
    FiveColors colors(TextColor);
    archive& boost::serialization::make_nvp("TextColor", colors);
}

}  // namespace gui

GUI_RESOURCE_ARCHIVE_BODIES(gui::ScrollListResource)
