#pragma once
// A combo box: an edit box with a drop-down list and a drop button. Style bits: those of an
// edit box, and 0x400000 "DropDown", 0x800000 "DropDownList".

#include "GUI/ButtonResource.h"
#include "GUI/EditBoxResource.h"
#include "GUI/ListBoxResource.h"

namespace gui {

class ComboBoxResource : public EditBoxResource {
public:
    int GetType() const override { return 18; }
    std::unique_ptr<common::StructFieldDescriptor> BuildFieldList(const std::wstring& name) override;
    // The edit box, then its list under the field and its drop button at the field's right end,
    // centred vertically: laid out as a combo box takes them over from a template.
    Window* CreateControl(Window* parent) override;

    ListBoxResource ListBox;
    ButtonResource Button;

private:
    friend class boost::serialization::access;
    template <class Archive>
    void serialize(Archive& archive, unsigned int version);
};

}  // namespace gui
