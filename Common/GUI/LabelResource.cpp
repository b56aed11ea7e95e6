/*
 * Turns stored label data into a live Label and offers the same data to editing tools and
 * archives. The three style switches use the constants of Label itself, so the resource and the
 * control agree on the bits. Caption and Color are the only members stored beyond the base record.
 */
#include "GUI/LabelResource.h"

#include "GUI/Label.h"
#include "GUI/ResourceFields.h"
#include "GUI/ResourceSerialization.h"

namespace gui {

std::unique_ptr<common::StructFieldDescriptor> LabelResource::BuildFieldList(const std::wstring& name) {
    auto fields = std::make_unique<common::StructFieldDescriptor>(this, TreeName(name, L"Label Control"));
    fields->AddField(ControlResource::BuildFieldList(L"Control"));
    fields->AddField(common::StringFieldDescriptor::Create(&Caption, L"Caption"));
    fields->AddField(std::make_unique<GUIColorFieldDescriptor>(&Color, L"Color"));
    AddStyleBit(*fields, this, L"Background", Label::Background);
    AddStyleBit(*fields, this, L"WrapText", Label::WrapText);
    AddStyleBit(*fields, this, L"AutoHideScroll", Label::AutoHideScroll);
    AddStyleChoice(*fields, this, L"Align Horizontal", HorizontalAlignments());
    AddStyleChoice(*fields, this, L"Align Vertical", VerticalAlignments());
    return fields;
}

Window* LabelResource::CreateControl(Window* parent) {
    auto label = std::make_unique<Label>();
    // Comes before the caption, because laying out the text measures with the window's font,
    // rectangle and flags.
    SetupWindow(*label, parent, true);
    label->SetText(Caption);
    label->OnTextChanged();
    label->SetTexCoords(TexCoords);
    label->SetColor(Color);
    return label.release();
}

template <class Archive>
void LabelResource::serialize(Archive& archive, unsigned int version) {
    BeginRecord<ControlResource>(archive, version, *this, "ControlResource", L"Label");
    // Read back in the order written, after the base record; swapping these lines would break
    // existing files.
    archive& boost::serialization::make_nvp("Caption", Caption);
    archive& boost::serialization::make_nvp("Color", Color);
}

}  // namespace gui

GUI_RESOURCE_ARCHIVE_BODIES(gui::LabelResource)
