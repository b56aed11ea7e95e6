#pragma once
// The base of the interface's effects: a program effect over a compiled effect file that draws
// screen-space geometry in pixels with a depth, set up by the renderer's screen parameters
// ("TLParameters"). Each effect class exists once per renderer, filed in its resource registry
// under its resource name (render::GetRegisteredEffect makes or finds it).

#include "Engine/BasicEffect.h"
#include "Engine/ResourceRegistry.h"
#include "Engine/TLHelper.h"

namespace gui {

class ScreenEffect : public render::BasicEffect, public render::TLHelper {
public:
    explicit ScreenEffect(render::EffectImplPtr impl);
    // Takes the effect out of the registry.
    ~ScreenEffect() override;

    // The first technique, begun, with the active view's screen parameters; returns the passes.
    int Begin() override;

private:
    render::ResourceRegistryPtr m_registry;
};

}  // namespace gui
