#include "GUI/SelectorBaseResource.h"

#include "GUI/SelectorBase.h"

#include "GUI/ResourceFields.h"
#include "GUI/ResourceSerialization.h"

namespace gui {

std::unique_ptr<common::StructFieldDescriptor> SelectorBaseResource::BuildFieldList(const std::wstring& name) {
    auto fields = std::make_unique<common::StructFieldDescriptor>(this, TreeName(name, L"SelectorBase Control"));
    fields->AddField(ControlResource::BuildFieldList(L"Control"));
    fields->AddField(IntField(&ItemInterval, L"ItemInterval"));
    fields->AddField(SelectorList.BuildFieldList(L"Selector List"));
    return fields;
}

Window* SelectorBaseResource::CreateControl(Window* parent) {
    auto selector = std::make_unique<SelectorBase>();
    SetupSelector(*selector, parent);
    return selector.release();
}

void SelectorBaseResource::SetupSelector(SelectorBase& selector, Window* parent) const {
    SetupWindow(selector, parent, true);
    selector.SetTexCoords(TexCoords);
    SelectorList.SetupSelectorList(selector.GetDropDown(), &selector);
}

template <class Archive>
void SelectorBaseResource::serialize(Archive& archive, unsigned int version) {
    BeginRecord<ControlResource>(archive, version, *this, "ControlResource", L"SelectorBase");
    archive& boost::serialization::make_nvp("ItemInterval", ItemInterval);
    archive& boost::serialization::make_nvp("SelectorList", SelectorList);
}

}  // namespace gui

GUI_RESOURCE_ARCHIVE_BODIES(gui::SelectorBaseResource)
