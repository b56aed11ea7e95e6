/*
 * Turns a slider's stored record into a live control: the archive fills the two texel rectangles,
 * the field list offers them for editing, and CreateControl hands them to a new Slider.
 */
#include "GUI/SliderResource.h"

#include "GUI/ResourceFields.h"
#include "GUI/ResourceSerialization.h"
#include "GUI/Slider.h"

namespace gui {

std::unique_ptr<common::StructFieldDescriptor> SliderResource::BuildFieldList(const std::wstring& name) {
    auto fields = std::make_unique<common::StructFieldDescriptor>(this, TreeName(name, L"Slider Control"));
    fields->AddField(ControlResource::BuildFieldList(L"Control"));
    fields->AddField(std::make_unique<GUIRectFieldDescriptor>(&LineTextCoords, L"Line"));
    fields->AddField(std::make_unique<GUIRectFieldDescriptor>(&ThumbTextCoords, L"Thumb"));
    AddStyleBit(*fields, this, L"Horizontal", 0x100000);
    return fields;
}

Window* SliderResource::CreateControl(Window* parent) {
    auto slider = std::make_unique<Slider>();
    // SetCoords centres the line in the window, so the window is set up first. The unique_ptr
    // frees the slider if either call throws; after release the raw pointer is the caller's.
    SetupWindow(*slider, parent, true);
    slider->SetCoords(LineTextCoords, ThumbTextCoords);
    return slider.release();
}

template <class Archive>
void SliderResource::serialize(Archive& archive, unsigned int version) {
    using boost::serialization::make_nvp;
    BeginRecord<ControlResource>(archive, version, *this, "ControlResource", L"Slider");
    // Both items must still be consumed, in this order, or the rectangles behind them would be
    // read from the wrong place.
    if (version == 0) {
        // The first sliders stored the line's and the thumb's sizes, which nothing uses.
        Size line;
        Size thumb;
        archive& make_nvp("Line", line);
        archive& make_nvp("Thumb", thumb);
    }
    archive& make_nvp("LineTextCoords", LineTextCoords);
    archive& make_nvp("ThumbTextCoords", ThumbTextCoords);
}

}  // namespace gui

GUI_RESOURCE_ARCHIVE_BODIES(gui::SliderResource)
