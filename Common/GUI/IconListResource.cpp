/*
 * Stores an icon list as the inherited resource record followed by its icons, in the same order
 * for saving and loading.
 */
#include "GUI/IconListResource.h"

#include "GUI/ResourceSerialization.h"

namespace gui {

template <class Archive>
void IconListResource::serialize(Archive& archive, unsigned int version) {
    BeginRecord<GUIResource>(archive, version, *this, "GUIResource", L"IconList");
    SerializeItems(archive, "Icons", Icons, L"an icon list");
}

}  // namespace gui

GUI_RESOURCE_ARCHIVE_BODIES(gui::IconListResource)
