#pragma once
// The device's time of a frame's passes: timestamps before each effect of the renderer's sorted
// draw queue and after the last one (the shadow map's queue is drawn first, the frame's after
// it), read back once the frame is done, summed over the effects of each pass. On the software
// rasteriser a timestamp is taken when its threads get to that point of the frame: its threads
// work through the screen's tiles apart, so the time between two marks is not the time of the
// pass between them (making the ground's shader constant moved about 13 ms from the ground's
// row to the objects'). The rows show where the work lies, not what each pass costs: for that,
// time the frame on one rasteriser thread with passes or shaders taken out.

#include <cstdio>
#include <map>
#include <string>
#include <typeinfo>
#include <vector>

#include "Engine/BasicEffect.h"
#include "Engine/d3dRenderer/d3dRenderer.h"
#include "Platform/d3d9/Testing.h"

namespace benchsupport {

// What an effect of the queue is called in the table: its file, else its class.
inline std::string EffectName(render::BasicEffect* effect) {
    if (const auto* named = dynamic_cast<render::BasicManagedResource*>(effect->GetImpl().get())) {
        const std::wstring name = named->GetName();
        if (!name.empty()) {
            return std::string(name.begin(), name.end());
        }
    }
    return typeid(*effect).name();
}

// The pass an effect's draws belong to.
inline std::string PassOf(const std::string& effect, bool shadow) {
    if (shadow) {
        return "shadow map";
    }
    const auto has = [&](const char* part) { return effect.find(part) != std::string::npos; };
    if (has("terrain") || has("Water") || has("water")) {
        return "terrain layers";
    }
    if (has("decal")) {
        return "decals";
    }
    if (has("particle")) {
        return "particles";
    }
    if (has("gui") || has("font") || has("text") || has("cursor") || has("Font") || has("Gui")) {
        return "interface";
    }
    return "objects";
}

// `frames` frames drawn by `frame` (which presents); the table of milliseconds per frame.
template <class Frame>
std::string TimeFramePasses(render::d3dRender::d3dRenderer& renderer, int frames, const Frame& frame) {
    d3d9::test::GpuTimestamps stamps(renderer.GetDevice());
    if (!stamps.Ok()) {
        return "no timestamp queries on this device\n";
    }
    std::vector<std::string> names;  // the effect begun at each mark, empty for a queue's end
    renderer.SetDrawObserver([&](render::BasicEffect* effect) {
        stamps.Mark();
        names.push_back(effect ? EffectName(effect) : std::string());
    });
    std::map<std::string, double> passes;
    std::map<std::string, double> effects;
    for (int f = 0; f < frames; ++f) {
        names.assign(1, "<frame>");
        stamps.Mark();
        frame();
        stamps.Mark();
        names.push_back("<end>");
        d3d9::test::Finish(renderer.GetDevice());
        const std::vector<std::uint64_t> times = stamps.Take();
        // The first queue drawn is the shadow pass's, up to its end mark.
        bool inShadow = true;
        for (std::size_t i = 1; i + 1 < times.size() && i < names.size(); ++i) {
            if (names[i].empty()) {
                inShadow = false;
                continue;
            }
            const double ms = static_cast<double>(times[i + 1] - times[i]) / 1e6 / frames;
            passes[PassOf(names[i], inShadow)] += ms;
            effects[(inShadow ? "shadow: " : "") + names[i]] += ms;
        }
        if (!times.empty()) {
            passes["<whole frame>"] += static_cast<double>(times.back()) / 1e6 / frames;
        }
    }
    renderer.SetDrawObserver({});
    std::string table = "\nper pass (device timestamps, ms per frame, mean of " + std::to_string(frames) + " frames)\n";
    char line[160];
    for (const auto& [pass, ms] : passes) {
        std::snprintf(line, sizeof line, "  %-16s %8.2f\n", pass.c_str(), ms);
        table += line;
    }
    table += "per effect\n";
    for (const auto& [effect, ms] : effects) {
        std::snprintf(line, sizeof line, "  %-48s %8.2f\n", effect.c_str(), ms);
        table += line;
    }
    return table;
}

// The overdraw of the frame's model draws (the effects named "mskin", outside the shadow map's
// pass): over one frame drawn by `frame`, their pixel shader's invocations (FragmentCounts) and
// the fragments that passed the depth test, against the pixels they newly cover. The counts wait
// for the device after each stretch of them, so the frame is not timed.
template <class Frame>
std::string CountModelFragments(render::d3dRender::d3dRenderer& renderer, const Frame& frame) {
    d3d9::IDirect3DDevice9* device = renderer.GetDevice();
    d3d9::test::FragmentCounts counts(device);
    if (!counts.Ok()) {
        return "no pipeline statistics on this device\n";
    }
    bool open = false;
    std::uint64_t covered = 0;
    renderer.SetDrawObserver([&](render::BasicEffect* effect) {
        const bool model = effect && !renderer.GetShadowState().InShadowPass &&
                           EffectName(effect).find("mskin") != std::string::npos;
        if (model && !open) {
            covered -= d3d9::test::CountDepthPixelsDrawn(device);
            counts.Begin();
        } else if (!model && open) {
            counts.End();
            covered += d3d9::test::CountDepthPixelsDrawn(device);
        }
        open = model;
    });
    frame();
    renderer.SetDrawObserver({});
    d3d9::test::Finish(device);
    const d3d9::test::FragmentCounts::Counts sums = counts.Take();
    char line[240];
    std::snprintf(line, sizeof line,
                  "model draws: %llu shader invocations, %llu fragments passed the depth test, %llu pixels "
                  "covered (%.2f and %.2f a pixel)\n",
                  static_cast<unsigned long long>(sums.Shaded), static_cast<unsigned long long>(sums.Passed),
                  static_cast<unsigned long long>(covered),
                  covered ? static_cast<double>(sums.Shaded) / static_cast<double>(covered) : 0.0,
                  covered ? static_cast<double>(sums.Passed) / static_cast<double>(covered) : 0.0);
    return line;
}

}  // namespace benchsupport
