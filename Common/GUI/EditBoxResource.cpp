/*
 * Describes an edit box as stored data and builds the live control from it. Its style word and
 * three colours are reached in three ways: the descriptor tree for editing, serialize for the
 * archive and SetupEditBox for the control. A new member has to be added to each of them.
 */
#include "GUI/EditBoxResource.h"

#include "GUI/EditBox.h"

#include "GUI/ResourceFields.h"
#include "GUI/ResourceSerialization.h"

namespace gui {

std::unique_ptr<common::StructFieldDescriptor> EditBoxResource::BuildFieldList(const std::wstring& name) {
    auto fields = std::make_unique<common::StructFieldDescriptor>(this, TreeName(name, L"EditBox Control"));
    // Called with its class name, so the base's version runs instead of this override and its
    // fields hang here as one subtree.
    fields->AddField(ControlResource::BuildFieldList(L"Control"));
    AddStyleChoice(*fields, this, L"Align Horizontal", HorizontalAlignments());
    AddStyleChoice(*fields, this, L"Align Vertical", VerticalAlignments());
    fields->AddField(std::make_unique<GUIColorFieldDescriptor>(&SelTextColor, L"SelTextColor"));
    fields->AddField(std::make_unique<GUIColorFieldDescriptor>(&TextColor, L"TextColor"));
    fields->AddField(std::make_unique<GUIColorFieldDescriptor>(&SelBkColor, L"SelBkColor"));
    AddStyleBit(*fields, this, L"ReadOnly", 0x200000);
    AddStyleBit(*fields, this, L"BlinkCaret", 0x100000);
    return fields;
}

Window* EditBoxResource::CreateControl(Window* parent) {
    auto edit = std::make_unique<EditBox>();
    SetupEditBox(*edit, parent);
    // The caller takes over the raw pointer; until here the unique_ptr frees the box if the setup
    // throws.
    return edit.release();
}

void EditBoxResource::SetupEditBox(EditBox& edit, Window* parent) const {
    SetupWindow(edit, parent, true);
    edit.SetColors(TextColor, SelTextColor, SelBkColor);
    edit.SetFrameCoords(TexCoords);
}

template <class Archive>
void EditBoxResource::serialize(Archive& archive, unsigned int version) {
    using boost::serialization::make_nvp;
    BeginRecord<ControlResource>(archive, version, *this, "ControlResource", L"EditBox");
    archive& make_nvp("SelTextColor", SelTextColor);
    archive& make_nvp("TextColor", TextColor);
    archive& make_nvp("SelBkColor", SelBkColor);
}

}  // namespace gui

GUI_RESOURCE_ARCHIVE_BODIES(gui::EditBoxResource)
