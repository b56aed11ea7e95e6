/*
 * Borrows a stream from the global renderer, which must exist at construction but may be gone by
 * destruction.
 */
#include "Engine/InstanceStreamHandle.h"

#include "Engine/Renderer.h"

namespace render {

InstanceStreamHandle::InstanceStreamHandle(std::int32_t bytes) : Stream(g_renderer->CreateInstanceStream(bytes)) {}

InstanceStreamHandle::~InstanceStreamHandle() {
    if (g_renderer && Stream) {
        g_renderer->ReleaseInstanceStream(Stream);
    }
}

}  // namespace render
