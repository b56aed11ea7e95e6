/*
 * Keeps a decal's placement and turns a requested size into its stored width and length. Both
 * constructors start with an empty mesh in the decal layout, and the matrix and bounds are worked
 * out from the current fields on each call.
 */
#include "GameComponents/map/Decal.h"

#include <cfloat>
#include <cmath>

#include "BaseComponents/math/Constants.h"
#include "GameComponents/map/DecalDesc.h"
#include "GameComponents/map/DecalVertex.h"

namespace map {

namespace {

constexpr std::int32_t TriangleList = geometry::PrimitiveTriangleList;

}  // namespace

Decal::Decal(const DecalDesc* desc) : Desc(desc) { ResetMesh(); }

Decal::Decal(const DecalDesc* desc, const math::vec3& position, float size, float rotation)
    : Desc(desc), Position(position), Rotation(rotation) {
    ResetMesh();
    SetSize(size);
}

void Decal::ResetMesh() {
    Mesh.Reset(DecalVertex::FVF, TriangleList, 0, 0);
}

bool Decal::SetSize(float size) {
    math::vec2 shape = size > 0.0f ? math::vec2(size, size) : math::vec2(1.0f, 1.0f);
    if (Desc != nullptr) {
        if (size <= 0.0f) {
            size = Desc->DefSize;
        }
        // The limits apply after the default is filled in, so a DefSize outside the range is held
        // as well.
        if (size < Desc->SizeRange.x) {
            size = Desc->SizeRange.x;
        }
        if (size > Desc->SizeRange.y) {
            size = Desc->SizeRange.y;
        }
        const math::vec2& image = Desc->TexSize;
        // The longer image side gets the full size: a 256 by 128 image at size 4 gives 4 by 2.
        const math::vec2 aspect =
            image.x > image.y ? math::vec2(1.0f, image.y / image.x) : math::vec2(image.x / image.y, 1.0f);
        shape = aspect * size;
    }
    if (std::fabs(shape.x - Size.x) > math::Epsilon || std::fabs(shape.y - Size.y) > math::Epsilon) {
        Size = shape;
        return true;
    }
    return false;
}

math::mat4x4 Decal::GetWorldMatrix() const {
    math::mat4x4 world;
    world.SetRotationAxis(math::vec3(0.0f, 1.0f, 0.0f), Rotation);
    // The fourth row holds the translation, so points turn about the decal's own origin before
    // they move.
    world.m[3][0] += Position.x;
    world.m[3][1] += Position.y;
    world.m[3][2] += Position.z;
    return world;
}

math::box Decal::GetLocalBounds() const {
    // Centre and half extents: a 4 by 2 decal reaches 2 and 1 from its origin.
    return math::box(math::vec3(0.0f, 0.0f, 0.0f),
                     math::vec3(std::fabs(Size.x * 0.5f), FLT_MAX, std::fabs(Size.y * 0.5f)));
}

}  // namespace map
