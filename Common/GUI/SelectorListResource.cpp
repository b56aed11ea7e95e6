#include "GUI/SelectorListResource.h"

#include "GUI/SelectorBase.h"
#include "GUI/SelectorList.h"

#include "GUI/ResourceFields.h"
#include "GUI/ResourceSerialization.h"

namespace gui {

std::unique_ptr<common::StructFieldDescriptor> SelectorListResource::BuildFieldList(const std::wstring& name) {
    auto fields = std::make_unique<common::StructFieldDescriptor>(this, TreeName(name, L"SelectorList Control"));
    fields->AddField(ControlResource::BuildFieldList(L"Control"));
    fields->AddField(IntField(&MaxHeight, L"MaxHeight"));
    AddStyleBit(*fields, this, L"HasButtons", 0x1000000);
    AddStyleBit(*fields, this, L"VariableHeight", 0x2000000);
    fields->AddField(UpButton.BuildFieldList(L"Up Button"));
    fields->AddField(DownButton.BuildFieldList(L"Down Button"));
    return fields;
}

Window* SelectorListResource::CreateControl(Window* parent) {
    auto list = std::make_unique<SelectorList>();
    SetupSelectorList(*list, parent);
    return list.release();
}

void SelectorListResource::SetupSelectorList(SelectorList& list, Window* owner) const {
    SetupWindow(list, nullptr, false);
    list.SetSelector(dynamic_cast<SelectorBase*>(owner));
    list.SetMaxHeight(MaxHeight);
    list.SetTexCoords(TexCoords);
    UpButton.SetupButton(list.GetUpButton(), &list, false);
    DownButton.SetupButton(list.GetDownButton(), &list, false);
}

template <class Archive>
void SelectorListResource::serialize(Archive& archive, unsigned int version) {
    using boost::serialization::make_nvp;
    BeginRecord<ControlResource>(archive, version, *this, "ControlResource", L"SelectorList");
    archive& make_nvp("MaxHeight", MaxHeight);
    archive& make_nvp("UpButton", UpButton);
    archive& make_nvp("DownButton", DownButton);
}

}  // namespace gui

GUI_RESOURCE_ARCHIVE_BODIES(gui::SelectorListResource)
