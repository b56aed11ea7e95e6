/*
 * Describes a check control as a list of texel strips plus one default strip, for storage, for
 * editing and for creating the control. The position of a strip in Items becomes the look index in
 * the CheckControl, so reordering the list changes the order in which clicks cycle.
 */
#include "GUI/CheckControlResource.h"

#include "GUI/CheckControl.h"
#include "GUI/ResourceFields.h"
#include "GUI/ResourceSerialization.h"

namespace gui {

std::unique_ptr<common::FieldDescriptor> CheckControlResource::Item::CreateDescriptor(Item& item,
                                                                                      const std::wstring& name) {
    auto fields = std::make_unique<common::StructFieldDescriptor>(&item, name);
    // The field works on the item's own rectangle through its address, so the item has to outlive
    // the descriptor.
    fields->AddField(std::make_unique<GUIRectFieldDescriptor>(&item.Coords, L"Rect"));
    return fields;
}

template <class Archive>
void CheckControlResource::Item::serialize(Archive& archive, unsigned int version) {
    // The version is checked before any data of the item is read.
    common::CheckRecordVersion<Item>(version, L"StateCoords");
    archive& boost::serialization::make_nvp("Coords", Coords);
}

std::unique_ptr<common::StructFieldDescriptor> CheckControlResource::BuildFieldList(const std::wstring& name) {
    auto fields = std::make_unique<common::StructFieldDescriptor>(this, TreeName(name, L"Check Control"));
    fields->AddField(ControlResource::BuildFieldList(L"Control"));
    fields->AddField(std::make_unique<GUIRectFieldDescriptor>(&CoordsMixed, L"Coords"));
    fields->AddField(ItemArrayField(Items));
    return fields;
}

Window* CheckControlResource::CreateControl(Window* parent) {
    auto check = std::make_unique<CheckControl>();
    // Comes first, because SetLookCoords cuts its frames from the window's texture.
    SetupWindow(*check, parent, true);
    // The count has to be set before the strips: SetLookCoords ignores an index beyond the looks,
    // and the strip would be lost.
    check->SetLookCount(static_cast<int>(Items.size()));
    for (std::size_t i = 0; i < Items.size(); ++i) {
        check->SetLookCoords(static_cast<int>(i), Items[i].Coords);
    }
    // Index -1 addresses the default look, which is shown until a click or SetCheck selects
    // another.
    check->SetLookCoords(-1, CoordsMixed);
    return check.release();
}

template <class Archive>
void CheckControlResource::serialize(Archive& archive, unsigned int version) {
    BeginRecord<ControlResource>(archive, version, *this, "ControlResource", L"CheckControl");
    // The items are stored before the default strip, the reverse of the field list's order; the
    // archive depends on this sequence.
    SerializeItems(archive, "Item", Items, L"a check control");
    archive& boost::serialization::make_nvp("CoordsMixed", CoordsMixed);
}

}  // namespace gui

GUI_RESOURCE_ARCHIVE_BODIES(gui::CheckControlResource)
GUI_RESOURCE_ARCHIVE_BODIES(gui::CheckControlResource::Item)
