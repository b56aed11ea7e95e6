/*
 * Lets mesh-cutting code read and blend vertices it holds only as untyped bytes, by treating a
 * Modifier::Vertex as a plain run of floats.
 */
#include "GameComponents/map/ReliefCutHelper.h"

#include <cstring>

#include "GameComponents/map/Modifier.h"

namespace map {

namespace {

constexpr std::size_t kFloats = sizeof(Modifier::Vertex) / sizeof(float);

}  // namespace

math::vec3 ReliefCutHelper::GetVertexPosition(const void* vertex) const {
    math::vec3 position;
    std::memcpy(&position, vertex, sizeof position);
    return position;
}

void ReliefCutHelper::InterpolateVertex(void* target, const void* a, const void* b, const void* c,
                                        float wa, float wb, float wc) const {
    float fa[kFloats];
    float fb[kFloats];
    float fc[kFloats];
    // All three sources are copied before target is written, so target may be the same vertex as
    // a, b or c.
    std::memcpy(fa, a, sizeof fa);
    std::memcpy(fb, b, sizeof fb);
    std::memcpy(fc, c, sizeof fc);
    float out[kFloats];
    for (std::size_t i = 0; i < kFloats; ++i) {
        out[i] = wa * fa[i] + wb * fb[i] + wc * fc[i];
    }
    std::memcpy(target, out, sizeof out);
}

}  // namespace map
