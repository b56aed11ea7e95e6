/*
 * Builds a combo box from three nested resources: the edit box it derives from, a list box and a
 * button. The same three parts, in that order, make up the field tree and the archive record.
 */
#include "GUI/ComboBoxResource.h"

#include "GUI/ComboBox.h"

#include "GUI/ResourceFields.h"
#include "GUI/ResourceSerialization.h"

namespace gui {

std::unique_ptr<common::StructFieldDescriptor> ComboBoxResource::BuildFieldList(const std::wstring& name) {
    auto fields = std::make_unique<common::StructFieldDescriptor>(this, TreeName(name, L"ComBox Control"));
    fields->AddField(EditBoxResource::BuildFieldList(L"EditBox Control"));
    fields->AddField(ListBox.BuildFieldList(L"ComboListBox"));
    fields->AddField(Button.BuildFieldList(L"ComboButton"));
    AddStyleChoice(*fields, this, L"ComboBoxStyle", ComboBoxStyles());
    return fields;
}

Window* ComboBoxResource::CreateControl(Window* parent) {
    auto combo = std::make_unique<ComboBox>();
    SetupEditBox(*combo, parent);
    // The list and the button are members of the ComboBox and are destroyed with it, so nothing
    // else may delete them. Both get the combo box as parent.
    ListBox.SetupListBox(combo->GetList(), combo.get(), false);
    Button.SetupButton(combo->GetDropButton(), combo.get(), false);
    const Rect& field = combo->GetScreenRect();
    const Rect& button = combo->GetDropButton().GetLocalRect();
    const Rect& insets = combo->GetInsets();
    // Placed relative to the field here, not to the screen as in LayoutParts: under a field 24
    // high the list starts at (0, 24).
    combo->GetList().Move(0, 0.0f, field.Height(), 0);
    combo->GetDropButton().Move(0, field.Width() - button.Width() - insets.Left,
                                field.Height() / 2.0f - button.Height() / 2.0f - insets.Top, 0);
    return combo.release();
}

// Version 0 and 1 hold the same items.
template <class Archive>
void ComboBoxResource::serialize(Archive& archive, unsigned int version) {
    // Reading and writing share this sequence, so reordering the items would break archives
    // already stored.
    BeginRecord<EditBoxResource>(archive, version, *this, "EditBoxResource", L"ComboBox");
    archive& boost::serialization::make_nvp("ListBox", ListBox);
    archive& boost::serialization::make_nvp("Button", Button);
}

}  // namespace gui

GUI_RESOURCE_ARCHIVE_BODIES(gui::ComboBoxResource)
