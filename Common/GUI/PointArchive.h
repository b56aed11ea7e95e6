#pragma once
// The archive form of gui::Point: items "X" and "Y" as whole numbers, truncated on writing.

#include "GUI/Point.h"
#include "GUI/WholeNumberArchive.h"

namespace gui {

template <class Archive>
void serialize(Archive& archive, Point& point, unsigned int /*version*/) {
    SerializeWholeNumbers(archive, {"X", "Y"}, {&point.X, &point.Y});
}

}  // namespace gui
