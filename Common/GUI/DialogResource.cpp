#include "GUI/DialogResource.h"

#include "BaseComponents/Owned.h"
#include "BaseComponents/fields/StructFieldDescriptor.h"
#include "GUI/ControlResource.h"
#include "GUI/ResourceFields.h"
#include "GUI/ResourceSerialization.h"

namespace gui {

DialogResource::~DialogResource() { common::DeleteAll(Controls); }

std::unique_ptr<common::StructFieldDescriptor> DialogResource::BuildFieldList(const std::wstring& name) {
    auto fields = std::make_unique<common::StructFieldDescriptor>(this, name);
    fields->AddField(GUIResource::BuildFieldList(L"GUIResource"));
    AddStyleChoice(*fields, this, L"Style", DialogStyles());
    return fields;
}

// Loading only reads the pointers: the resource file reader checks that each is a control made
// for this list and no other, before anything deletes through them.
template <class Archive>
void DialogResource::serialize(Archive& archive, unsigned int version) {
    BeginRecord<GUIResource>(archive, version, *this, "GUIResource", L"Dialog");
    SerializeItems(archive, "Controls", Controls, L"a dialog");
}

}  // namespace gui

GUI_RESOURCE_ARCHIVE_BODIES(gui::DialogResource)
