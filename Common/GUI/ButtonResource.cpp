/*
 * Turns a stored button description into a live Button and exposes the same data as editable
 * fields. CreateControl makes the object and hands it to SetupButton, which also serves buttons
 * embedded in other controls.
 */
#include "GUI/ButtonResource.h"

#include "GUI/Button.h"
#include "GUI/ResourceFields.h"
#include "GUI/ResourceSerialization.h"

namespace gui {

void ButtonResource::GetSize(Size& size) const {
    ControlResource::GetSize(size);
    // A strip 500 texels wide gives a button 100 wide.
    size.CX /= 5.0f;
}

std::unique_ptr<common::StructFieldDescriptor> ButtonResource::BuildFieldList(const std::wstring& name) {
    auto fields = std::make_unique<common::StructFieldDescriptor>(this, TreeName(name, L"Button Control"));
    fields->AddField(ControlResource::BuildFieldList(L"Control"));
    fields->AddField(common::StringFieldDescriptor::Create(&Caption, L"Caption"));
    AddStyleChoice(*fields, this, L"Align Horizontal", HorizontalAlignments());
    AddStyleChoice(*fields, this, L"Align Vertical", VerticalAlignments());
    return fields;
}

Window* ButtonResource::CreateControl(Window* parent) {
    auto button = std::make_unique<Button>();
    // The unique_ptr frees the button if the setup throws; afterwards the caller gets the bare
    // pointer.
    SetupButton(*button, parent, true);
    return button.release();
}

void ButtonResource::SetupButton(ButtonBase& button, Window* parent, bool autoDelete) const {
    SetupWindow(button, parent, autoDelete);
    button.SetText(Caption);
    // The caption's offset depends on its measured size, so it is laid out after the text is set.
    button.OnTextChanged();
    button.SetStateCoords(TexCoords);
    // The states' caption colours start transparent: without these a caption would not show.
    for (int state = 0; state < 5; ++state) {
        button.SetStateColor(state, TextColor[state]);
    }
}

template <class Archive>
void ButtonResource::serialize(Archive& archive, unsigned int version) {
    // The order and names here are the stored format: base record, caption, colours. Changing them
    // breaks the reading of existing archives.
    BeginRecord<ControlResource>(archive, version, *this, "ControlResource", L"Button");
    archive& boost::serialization::make_nvp("Caption", Caption);
    // A named local, since make_nvp takes its value by non-const reference.
    FiveColors colors(TextColor);
    archive& boost::serialization::make_nvp("TextColor", colors);
}

}  // namespace gui

GUI_RESOURCE_ARCHIVE_BODIES(gui::ButtonResource)
