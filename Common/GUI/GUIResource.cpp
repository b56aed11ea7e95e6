/*
 * Adds the flags of top-level windows and a stored ID to the base record; the flags are bits of
 * the inherited Style word, so they must stay clear of the base's 0x10 and 0x200.
 */
#include "GUI/GUIResource.h"

#include "BaseComponents/fields/StructFieldDescriptor.h"
#include "GUI/ResourceFields.h"
#include "GUI/ResourceSerialization.h"

namespace gui {

std::unique_ptr<common::StructFieldDescriptor> GUIResource::BuildFieldList(const std::wstring& name) {
    auto fields = std::make_unique<common::StructFieldDescriptor>(this, name);
    // The base's tree goes in whole, under the same name. ID is stored by serialize but gets no
    // field here.
    fields->AddField(GUIBaseResource::BuildFieldList(name));
    AddStyleBit(*fields, this, L"TopMost", 0x8);
    AddStyleBit(*fields, this, L"TabStop", 0x40);
    AddStyleBit(*fields, this, L"Caption", 0x80);
    AddStyleBit(*fields, this, L"Modal", 0x100);
    AddStyleBit(*fields, this, L"NoParentNotify", 0x400);
    AddStyleChoice(*fields, this, L"WindowStyle", WindowStyles());
    return fields;
}

template <class Archive>
void GUIResource::serialize(Archive& archive, unsigned int version) {
    BeginRecord<GUIBaseResource>(archive, version, *this, "GUIBaseResource", L"Resource");
    archive& boost::serialization::make_nvp("ID", ID);
}

}  // namespace gui

GUI_RESOURCE_ARCHIVE_BODIES(gui::GUIResource)
