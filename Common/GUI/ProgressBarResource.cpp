/*
 * Turns the stored settings of a progress bar into a field tree, archive items or a live window.
 * The field tree and the archive work on the resource's own members, while CreateControl copies
 * them into a new bar whose class follows from ProgressType.
 */
#include "GUI/ProgressBarResource.h"

#include "GUI/ColorProgressBar.h"
#include "GUI/MaskedProgressBar.h"
#include "GUI/ResourceFields.h"
#include "GUI/ResourceSerialization.h"
#include "GUI/TextureProgressBar.h"

namespace gui {

namespace {

std::unique_ptr<BaseProgressBar> MakeBar(std::int32_t type) {
    switch (type) {
    case 0:
        return std::make_unique<TextureProgressBar>();
    case 2:
        return std::make_unique<MaskedProgressBar>();
    default:
        return std::make_unique<ColorProgressBar>();
    }
}

}  // namespace

std::unique_ptr<common::StructFieldDescriptor> ProgressBarResource::BuildFieldList(const std::wstring& name) {
    auto fields = std::make_unique<common::StructFieldDescriptor>(this, TreeName(name, L"ProgressBar Control"));
    fields->AddField(ControlResource::BuildFieldList(L"Control"));
    fields->AddField(IntField(&OffsetX, L"Offset x"));
    fields->AddField(IntField(&OffsetY, L"Offset y"));
    fields->AddField(std::make_unique<GUIRectFieldDescriptor>(&Coords, L"Coords"));
    fields->AddField(std::make_unique<GUIRectFieldDescriptor>(&BarCoords, L"Bar Coords"));
    const StyleTable types = ProgressTypes();
    fields->AddField(common::EnumFieldDescriptor::Create(&ProgressType, L"Progress Type", types.First, types.End));
    return fields;
}

Window* ProgressBarResource::CreateControl(Window* parent) {
    std::unique_ptr<BaseProgressBar> bar = MakeBar(ProgressType);
    SetupWindow(*bar, parent, true);
    // The bar's rectangle goes first and the background's second; both are Rect, so swapping them
    // would still compile.
    bar->SetCoords(BarCoords, Coords);
    bar->SetOffset(OffsetX, OffsetY);
    // Ownership leaves this function only here, so an exception during the setup above still
    // destroys the bar.
    return bar.release();
}

template <class Archive>
void ProgressBarResource::serialize(Archive& archive, unsigned int version) {
    using boost::serialization::make_nvp;
    BeginRecord<ControlResource>(archive, version, *this, "ControlResource", L"ProgressBar");
    archive& make_nvp("OffsetX", OffsetX);
    archive& make_nvp("OffsetY", OffsetY);
    archive& make_nvp("BarCoords", BarCoords);
    archive& make_nvp("Coords", Coords);
    // A version 0 record has no such item, so loading one leaves ProgressType as it was: 1, the
    // colour bar, in a fresh resource.
    if (version >= 1) {
        archive& make_nvp("ProgressType", ProgressType);
    }
}

}  // namespace gui

GUI_RESOURCE_ARCHIVE_BODIES(gui::ProgressBarResource)
