#pragma once
// A terrain patch: the ground of one leaf of the patch tree, which owns it. The relief and
// ocean patches derive from it and the terrain code gives it its operations; the map's trees
// only own and delete patches.

namespace map {

class BasePatch {
public:
    virtual ~BasePatch() = default;
};

}  // namespace map
