// Making the concrete renderers, apart from the abstract renderer, which knows none of them.

#include <new>

#include "Engine/ConsoleRenderer.h"
#include "Engine/Renderer.h"
#include "Engine/d3dRenderer/d3dRenderer.h"

namespace render {

Renderer* CreateRenderer(int kind) {
    switch (kind) {
    case 0:
        g_renderer = new (std::nothrow) ConsoleRenderer();
        return g_renderer;
    case 1:
        g_renderer = new (std::nothrow) d3dRender::d3dRenderer();
        return g_renderer;
    default:
        return g_renderer;
    }
}

}  // namespace render
