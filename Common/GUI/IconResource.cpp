/*
 * Narrows the inherited size to one frame and stores nothing beyond the base record.
 */
#include "GUI/IconResource.h"

#include "GUI/ResourceSerialization.h"

namespace gui {

void IconResource::GetSize(Size& size) const {
    GUIResource::GetSize(size);
    // An 80 by 16 rectangle gives a 16 by 16 icon.
    size.CX /= 5.0f;
}

template <class Archive>
void IconResource::serialize(Archive& archive, unsigned int version) {
    BeginRecord<GUIResource>(archive, version, *this, "GUIResource", L"Icon");
}

}  // namespace gui

GUI_RESOURCE_ARCHIVE_BODIES(gui::IconResource)
