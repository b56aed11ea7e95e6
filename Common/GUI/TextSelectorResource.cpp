/*
 * Stores the texts and colour of a text selector and builds the control from them. Loading goes
 * through the serialize templates, editing through the field lists, and CreateControl copies the
 * result into a new TextSelector.
 */
#include "GUI/TextSelectorResource.h"

#include "GUI/TextSelector.h"

#include "GUI/ResourceFields.h"
#include "GUI/ResourceSerialization.h"

namespace gui {

std::unique_ptr<common::FieldDescriptor> TextSelectorResource::Item::CreateDescriptor(Item& item,
                                                                                      const std::wstring& name) {
    auto fields = std::make_unique<common::StructFieldDescriptor>(&item, name);
    fields->AddField(common::StringFieldDescriptor::Create(&item.Text, L"Text"));
    return fields;
}

template <class Archive>
void TextSelectorResource::Item::serialize(Archive& archive, unsigned int version) {
    // The version is checked before the item's text is touched.
    common::CheckRecordVersion<Item>(version, L"TextItem");
    archive& boost::serialization::make_nvp("Text", Text);
}

std::unique_ptr<common::StructFieldDescriptor> TextSelectorResource::BuildFieldList(const std::wstring& name) {
    auto fields = std::make_unique<common::StructFieldDescriptor>(this, TreeName(name, L"TextSelector Control"));
    fields->AddField(SelectorBaseResource::BuildFieldList(L"SelectorBase Control"));
    fields->AddField(ItemArrayField(Items));
    fields->AddField(std::make_unique<GUIColorDWFieldDescriptor>(&TextColor, L"TextColor"));
    return fields;
}

Window* TextSelectorResource::CreateControl(Window* parent) {
    auto selector = std::make_unique<TextSelector>();
    SetupSelector(*selector, parent);
    // The texts are copied in order, so an index in the control is the index in Items, and the
    // resource keeps its own list for further controls.
    for (const Item& item : Items) {
        selector->AddText(item.Text);
    }
    selector->SetTextColor(TextColor);
    return selector.release();
}

template <class Archive>
void TextSelectorResource::serialize(Archive& archive, unsigned int version) {
    // Base record, items and colour follow one another in the archive; reading and writing share
    // this code, so a changed order would no longer fit stored data.
    BeginRecord<SelectorBaseResource>(archive, version, *this, "SelectorBaseResource", L"TextSelector");
    SerializeItems(archive, "Items", Items, L"a text selector");
    SerializeColorWord(archive, "TextColor", TextColor);
}

}  // namespace gui

// The serialize templates are defined only in this file, so their bodies for the archive types
// have to be produced here, after the definitions; the nested Item needs its own line.
GUI_RESOURCE_ARCHIVE_BODIES(gui::TextSelectorResource)
GUI_RESOURCE_ARCHIVE_BODIES(gui::TextSelectorResource::Item)
