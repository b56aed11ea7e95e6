#pragma once
// A decal placed on the ground: its description, where it lies, how large and how turned, and
// the triangles cut for it from the ground under it (a non-indexed triangle list of
// DecalVertex, empty until cut or read). The decal container owns the decals.

#include <boost/serialization/version.hpp>

#include "BaseComponents/VIBuffers/ArchiveMembers.h"
#include "BaseComponents/VIBuffers/Mesh.h"
#include "BaseComponents/math/Box.h"
#include "BaseComponents/math/Matrix.h"
#include "BaseComponents/math/Vector.h"

namespace map {

class DecalDesc;

class Decal {
public:
    // Not owned; null only for the scratch decals that stand in for refused records.
    explicit Decal(const DecalDesc* desc);
    // The size by the description's rule (SetSize).
    Decal(const DecalDesc* desc, const math::vec3& position, float size, float rotation);
    Decal(const Decal&) = delete;
    Decal& operator=(const Decal&) = delete;

    // Width and length from `size` by the description's rule: a size not above 0 is its DefSize,
    // held within its SizeRange and shaped to its image's aspect. True when the stored size
    // moved by more than math::Epsilon.
    bool SetSize(float size);
    // Turned by Rotation about the vertical axis, then moved to Position.
    math::mat4x4 GetWorldMatrix() const;
    // The ground rectangle, without bound vertically.
    math::box GetLocalBounds() const;
    std::int32_t GetVertexCount() const { return Mesh.Vertices.GetCount(); }

    const DecalDesc* Desc;
    math::vec3 Position;
    math::vec2 Size{1.0f, 1.0f};  // width, length
    float Rotation = 0.0f;
    geometry::Mesh Mesh;

private:
    // "Position", "Size", "Rotation", "Mesh"; version 0 stored an indexed mesh in any vertex
    // layout, which reading spreads into the triangle list. The record is read whole before it is
    // checked, so a refused one (an index past the stored vertices, a list not in the decal
    // layout) throws common::failure with the archive positioned after it.
    GEOMETRY_SPLIT_ARCHIVE_MEMBERS;

    void ResetMesh();
};

}  // namespace map

BOOST_CLASS_VERSION(map::Decal, 1)
