/*
 * Both lookups test the renderer pointer first and fall back to a function-local static, so the
 * returned reference has an object behind it even without a renderer.
 */
#include "Engine/SceneInputs.h"

#include "Engine/Camera.h"
#include "Engine/DirLight.h"
#include "Engine/Renderer.h"

namespace render {

const Camera& CurrentCamera() {
    static const Camera none;
    const Camera* camera = g_renderer ? g_renderer->GetCamera() : nullptr;
    return camera ? *camera : none;
}

const DirLight& CurrentLight() {
    static const DirLight none;
    const auto* light = g_renderer ? dynamic_cast<const DirLight*>(g_renderer->GetLight()) : nullptr;
    return light ? *light : none;
}

}  // namespace render
