/*
 * Builds a Picture window from its stored record, which adds no fields to those of
 * ControlResource.
 */
#include "GUI/PictureResource.h"

#include "BaseComponents/fields/StructFieldDescriptor.h"
#include "GUI/Picture.h"
#include "GUI/ResourceSerialization.h"

namespace gui {

Window* PictureResource::CreateControl(Window* parent) {
    auto picture = std::make_unique<Picture>();
    SetupWindow(*picture, parent, true);
    // Set after SetupWindow, so that the record's texel rectangle is the one that stays.
    picture->SetCoords(TexCoords);
    return picture.release();
}

std::unique_ptr<common::FieldDescriptor> PictureResource::CreateDescriptor(PictureResource& piece,
                                                                           const std::wstring& name) {
    // A piece is described by the same field list as a picture standing alone.
    return piece.BuildFieldList(name);
}

template <class Archive>
void PictureResource::serialize(Archive& archive, unsigned int version) {
    BeginRecord<ControlResource>(archive, version, *this, "ControlResource", L"Picture");
}

}  // namespace gui

GUI_RESOURCE_ARCHIVE_BODIES(gui::PictureResource)
