#pragma once
// The archive form of gui::Size: items "CX" and "CY" as whole numbers, truncated on writing.

#include "GUI/Size.h"
#include "GUI/WholeNumberArchive.h"

namespace gui {

template <class Archive>
void serialize(Archive& archive, Size& size, unsigned int /*version*/) {
    SerializeWholeNumbers(archive, {"CX", "CY"}, {&size.CX, &size.CY});
}

}  // namespace gui
