/*
 * Builds scroll bars from stored texture rectangles, and offers the same rectangles to a field
 * tree and to archives. CreateControl makes a new bar and passes it through SetupScrollBar.
 */
#include "GUI/ScrollBarResource.h"

#include "GUI/ResourceFields.h"
#include "GUI/ResourceSerialization.h"
#include "GUI/ScrollBar.h"

namespace gui {

std::unique_ptr<common::StructFieldDescriptor> ScrollBarResource::BuildFieldList(const std::wstring& name) {
    auto fields = std::make_unique<common::StructFieldDescriptor>(this, TreeName(name, L"ScrollBar Control"));
    fields->AddField(ControlResource::BuildFieldList(L"Control"));
    fields->AddField(std::make_unique<GUIRectFieldDescriptor>(&TextCoordsButton, L"Button"));
    fields->AddField(std::make_unique<GUIRectFieldDescriptor>(&TextCoordsThumb, L"Thumb"));
    fields->AddField(std::make_unique<GUIRectFieldDescriptor>(&TextCoordsTrack, L"Track"));
    AddStyleBit(*fields, this, L"Horizontal", ScrollBar::Horizontal);
    return fields;
}

Window* ScrollBarResource::CreateControl(Window* parent) {
    auto bar = std::make_unique<ScrollBar>();
    // The unique_ptr frees the bar if setup throws; after that the raw pointer goes to the caller,
    // with autoDelete set.
    SetupScrollBar(*bar, parent, true);
    return bar.release();
}

void ScrollBarResource::SetupScrollBar(ScrollBar& bar, Window* parent, bool autoDelete) const {
    // The order matters: SetCoords cuts its coordinates from the bar's texture, and Layout needs
    // the bar's rectangle and the sizes from SetCoords.
    SetupWindow(bar, parent, autoDelete);
    bar.SetCoords(TextCoordsButton, TextCoordsThumb, TextCoordsTrack);
    bar.Layout();
}

template <class Archive>
void ScrollBarResource::serialize(Archive& archive, unsigned int version) {
    using boost::serialization::make_nvp;
    // The base record comes first, and the order of these lines is the order in the archive.
    BeginRecord<ControlResource>(archive, version, *this, "ControlResource", L"ScrollBar");
    archive& make_nvp("TextCoordsButton", TextCoordsButton);
    archive& make_nvp("TextCoordsThumb", TextCoordsThumb);
    archive& make_nvp("TextCoordsTrack", TextCoordsTrack);
}

}  // namespace gui

GUI_RESOURCE_ARCHIVE_BODIES(gui::ScrollBarResource)
