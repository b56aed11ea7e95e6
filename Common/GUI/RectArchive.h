#pragma once
// The archive form of gui::Rect: items "Left", "Top", "Right" and "Bottom" as whole numbers,
// truncated on writing.

#include "GUI/Rect.h"
#include "GUI/WholeNumberArchive.h"

namespace gui {

template <class Archive>
void serialize(Archive& archive, Rect& r, unsigned int /*version*/) {
    SerializeWholeNumbers(archive, {"Left", "Top", "Right", "Bottom"}, {&r.Left, &r.Top, &r.Right, &r.Bottom});
}

}  // namespace gui
