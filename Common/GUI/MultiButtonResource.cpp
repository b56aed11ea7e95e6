/*
 * Turns a stored list of items into a working MultiButton, and describes the same items to the
 * field tree and the archive. The order of Items is the order in which clicks go through the
 * states, the first being current at the start.
 */
#include "GUI/MultiButtonResource.h"

#include "GUI/MultiButton.h"
#include "GUI/ResourceFields.h"
#include "GUI/ResourceSerialization.h"

namespace gui {

std::unique_ptr<common::FieldDescriptor> MultiButtonResource::Item::CreateDescriptor(Item& item,
                                                                                     const std::wstring& name) {
    auto fields = std::make_unique<common::StructFieldDescriptor>(&item, name);
    // These labels belong to the field tree; the archive knows the same two members as "Id" and
    // "Coords".
    fields->AddField(IntField(&item.Id, L"Command"));
    fields->AddField(std::make_unique<GUIRectFieldDescriptor>(&item.Coords, L"Rect"));
    return fields;
}

template <class Archive>
void MultiButtonResource::Item::serialize(Archive& archive, unsigned int version) {
    common::CheckRecordVersion<Item>(version, L"Item");
    // Boost archives read values in the order they were written, so these two lines cannot be
    // swapped without losing existing data.
    archive& boost::serialization::make_nvp("Id", Id);
    archive& boost::serialization::make_nvp("Coords", Coords);
}

std::unique_ptr<common::StructFieldDescriptor> MultiButtonResource::BuildFieldList(const std::wstring& name) {
    auto fields = std::make_unique<common::StructFieldDescriptor>(this, TreeName(name, L"MultiButton Control"));
    fields->AddField(ControlResource::BuildFieldList(L"Control"));
    fields->AddField(ItemArrayField(Items));
    return fields;
}

Window* MultiButtonResource::CreateControl(Window* parent) {
    // Held by the unique_ptr while images are cut, so an exception frees the button; release then
    // hands on the bare pointer.
    auto button = std::make_unique<MultiButton>();
    SetupWindow(*button, parent, true);
    for (const Item& item : Items) {
        MultiButton::Image image;
        // Each state gets a texture object of its own, made from the resource's one texture, with
        // its own strip cut from it.
        image.SetImage(render::TexturePtr(new render::Texture(Texture)), item.Coords);
        button->AddState(item.Id, image);
    }
    return button.release();
}

template <class Archive>
void MultiButtonResource::serialize(Archive& archive, unsigned int version) {
    BeginRecord<ControlResource>(archive, version, *this, "ControlResource", L"MultiButton");
    SerializeItems(archive, "Items", Items, L"a multi-state button");
}

}  // namespace gui

GUI_RESOURCE_ARCHIVE_BODIES(gui::MultiButtonResource)
GUI_RESOURCE_ARCHIVE_BODIES(gui::MultiButtonResource::Item)
