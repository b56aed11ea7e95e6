#pragma once
// Triangles and triangle strips for the regions Clipper returns, in Clipper's integer
// coordinates, with exact predicates. The strips are what the clipper's strip results hold.

#include <polyclipping/clipper.hpp>

#include <array>
#include <vector>

namespace gpc {

using Triangle = std::array<int, 3>;

// Triangles covering the region that `rings` enclose by the even-odd rule, as indices into
// `points` (filled with the rings' distinct vertices), each counter-clockwise. The rings must
// cross one another nowhere; they may touch at vertices and along edges, as Clipper's results
// may. The triangulation uses the given vertices only.
void TriangulateRegion(const ClipperLib::Paths& rings, std::vector<ClipperLib::IntPoint>& points,
                       std::vector<Triangle>& triangles);

// Strips over counter-clockwise triangles that share vertices by index: every triangle lies in
// exactly one strip, each strip starts counter-clockwise and alternates (see Gpc.h).
std::vector<std::vector<int>> MakeStrips(const std::vector<Triangle>& triangles);

}  // namespace gpc
