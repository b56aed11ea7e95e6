/*
 * Turns a stored list box description into a live control, and also exposes it for editing and
 * archiving. CreateControl allocates the list and leaves window, colours and bars to SetupListBox,
 * which can equally fill a list that already exists. The field list and the archive code work on
 * the same members, so a new setting normally needs a place in both as well as in the setup.
 */
#include "GUI/ListBoxResource.h"

#include "GUI/ListBox.h"

#include "GUI/ResourceFields.h"
#include "GUI/ResourceSerialization.h"

namespace gui {

std::unique_ptr<common::StructFieldDescriptor> ListBoxResource::BuildFieldList(const std::wstring& name) {
    auto fields = std::make_unique<common::StructFieldDescriptor>(this, TreeName(name, L"ListBox Control"));
    fields->AddField(ControlResource::BuildFieldList(L"Control"));
    fields->AddField(std::make_unique<GUIRectFieldDescriptor>(&Coords, L"Coords"));
    // The masks repeat the ListBox constants as plain numbers and must stay equal to them:
    // 0x800000 here is WrapItemText there. OwnerDrawn, 0x2000000, has no entry.
    AddStyleBit(*fields, this, L"Multiselect", 0x100000);
    AddStyleBit(*fields, this, L"Sort", 0x200000);
    AddStyleBit(*fields, this, L"Horizontal", 0x400000);
    AddStyleBit(*fields, this, L"ComboBoxStyle", 0x1000000);
    AddStyleBit(*fields, this, L"AutoHideScrolls", 0x8000000);
    AddStyleBit(*fields, this, L"WrapItemText", 0x800000);
    AddStyleBit(*fields, this, L"VariableHeight", 0x4000000);
    AddStyleBit(*fields, this, L"NoHScroll", 0x10000000);
    AddStyleBit(*fields, this, L"NoVScroll", 0x20000000);
    fields->AddField(std::make_unique<GUISizeFieldDescriptor>(&MaxSize, L"MaxSize"));
    fields->AddField(IntField(&ItemInterval, L"ItemInterval"));
    fields->AddField(Scroll.BuildFieldList(L"Scroll Vertical"));
    fields->AddField(ScrollH.BuildFieldList(L"Scroll Horizontal"));
    fields->AddField(std::make_unique<GUIColorFieldDescriptor>(&TextColor, L"TextColor"));
    fields->AddField(std::make_unique<GUIColorFieldDescriptor>(&SelectionColor, L"SelectionColor"));
    fields->AddField(std::make_unique<GUIColorFieldDescriptor>(&FocusColor, L"FocusColor"));
    fields->AddField(std::make_unique<GUIColorFieldDescriptor>(&SelectTextColor, L"SelectTextColor"));
    return fields;
}

Window* ListBoxResource::CreateControl(Window* parent) {
    auto list = std::make_unique<ListBox>();
    SetupListBox(*list, parent, true);
    list->SetItemInterval(ItemInterval);
    return list.release();
}

void ListBoxResource::SetupListBox(ListBox& list, Window* parent, bool autoDelete) const {
    SetupWindow(list, parent, autoDelete);
    list.SetTexCoords(Coords);
    list.SetMaxSize(MaxSize);
    list.SetColors(TextColor, SelectionColor, FocusColor, SelectTextColor);
    // The bars are members of the list, so they are set up with autoDelete false: deleting them
    // separately would free part of the list. Placing comes last, once the window and both bars
    // are set up.
    Scroll.SetupScrollBar(list.GetVerticalBar(), &list, false);
    ScrollH.SetupScrollBar(list.GetHorizontalBar(), &list, false);
    list.PlaceScrollBars();
}

template <class Archive>
void ListBoxResource::serialize(Archive& archive, unsigned int version) {
    using boost::serialization::make_nvp;
    BeginRecord<ControlResource>(archive, version, *this, "ControlResource", L"ListBox");
    archive& make_nvp("Scroll", Scroll);
    archive& make_nvp("ScrollH", ScrollH);
    archive& make_nvp("Coords", Coords);
    if (version == 1) {
        // Only a height then, as a plain number.
        float height = 0.0f;
        archive& make_nvp("MaxHeight", height);
        MaxSize = Size(0.0f, height);
        ItemInterval = 2;
        // The colours are not in such a record and keep the values they had before loading.
        return;
    }
    if (version >= 2) {
        // Written twice since version 3, the second time under its own name.
        archive& make_nvp("MaxHeight", MaxSize);
    }
    if (version >= 3) {
        // On loading, this second value overwrites the one just read as MaxHeight. Both reads must
        // stay, in this order, to match the records.
        archive& make_nvp("MaxSize", MaxSize);
        archive& make_nvp("TextColor", TextColor);
        archive& make_nvp("SelectionColor", SelectionColor);
        archive& make_nvp("FocusColor", FocusColor);
        archive& make_nvp("SelectTextColor", SelectTextColor);
    }
    if (version >= 4) {
        archive& make_nvp("ItemInterval", ItemInterval);
    } else {
        // Records before version 4 carry no interval, so loading one resets it to the member's
        // default of 2.
        ItemInterval = 2;
    }
}

}  // namespace gui

GUI_RESOURCE_ARCHIVE_BODIES(gui::ListBoxResource)
