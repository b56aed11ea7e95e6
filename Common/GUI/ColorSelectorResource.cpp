/*
 * Describes a colour selector for three uses: a tree of editable fields, an archive record and the
 * live control. The colour words in Items are the data all three share, and their order is the
 * index order of the selector that is built.
 */
#include "GUI/ColorSelectorResource.h"

#include "GUI/ColorSelector.h"

#include "GUI/ResourceFields.h"
#include "GUI/ResourceSerialization.h"

namespace gui {

std::unique_ptr<common::FieldDescriptor> ColorSelectorResource::Item::CreateDescriptor(Item& item,
                                                                                       const std::wstring& name) {
    auto fields = std::make_unique<common::StructFieldDescriptor>(&item, name);
    fields->AddField(std::make_unique<GUIColorDWFieldDescriptor>(&item.Value, L"Value"));
    return fields;
}

template <class Archive>
void ColorSelectorResource::Item::serialize(Archive& archive, unsigned int version) {
    // The version is checked before the value is read or written, under the item's own record
    // name.
    common::CheckRecordVersion<Item>(version, L"ColorItem");
    SerializeColorWord(archive, "Value", Value);
}

std::unique_ptr<common::StructFieldDescriptor> ColorSelectorResource::BuildFieldList(const std::wstring& name) {
    auto fields = std::make_unique<common::StructFieldDescriptor>(this, TreeName(name, L"ColorSelector Control"));
    fields->AddField(SelectorBaseResource::BuildFieldList(L"SelectorBase Control"));
    fields->AddField(ItemArrayField(Items));
    return fields;
}

Window* ColorSelectorResource::CreateControl(Window* parent) {
    auto selector = std::make_unique<ColorSelector>();
    // The base set-up comes first, then the colours are appended one by one, so item 0 of the
    // resource becomes index 0.
    SetupSelector(*selector, parent);
    for (const Item& item : Items) {
        selector->AddColor(item.Value);
    }
    // Until this point the unique_ptr deletes the selector if a step throws; afterwards the raw
    // pointer carries it to the caller.
    return selector.release();
}

template <class Archive>
void ColorSelectorResource::serialize(Archive& archive, unsigned int version) {
    BeginRecord<SelectorBaseResource>(archive, version, *this, "SelectorBaseResource", L"ColorSelector");
    SerializeItems(archive, "Items", Items, L"a colour selector");
}

}  // namespace gui

GUI_RESOURCE_ARCHIVE_BODIES(gui::ColorSelectorResource)
GUI_RESOURCE_ARCHIVE_BODIES(gui::ColorSelectorResource::Item)
