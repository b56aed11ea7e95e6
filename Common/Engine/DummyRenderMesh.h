#pragma once
// The mesh record older relief patches and spline meshes were stored with: the geometry and a
// location the game no longer has any use for. Only read; its geometry moves into the reader's
// own mesh.

#include <cstdint>

#include "BaseComponents/VIBuffers/Mesh.h"

namespace render {

struct DummyRenderMesh {
    geometry::Mesh GeometryMesh;
    std::int32_t Location = 0;
};

// "GeometryMesh", then "Location"; compiled for the XML and binary archives.
template <class Archive>
void serialize(Archive& archive, DummyRenderMesh& mesh, unsigned int version);

}  // namespace render
