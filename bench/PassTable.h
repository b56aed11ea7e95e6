#pragma once
// The time of a frame's pieces: the device is finished and the clock read before each effect of
// the renderer's sorted draw queue, after the last one (the shadow map's queue is drawn first,
// the frame's after it), and at each of the renderer's stages outside the queue (its clears, its
// debug batch, its text, its present), so that each stretch holds that piece's own work, the
// main thread's and the rasteriser's, with nothing of the pieces before or after it. Summed over
// the effects of each pass and the stages, the rows add up to the whole frame. Finishing at
// every mark takes from the rasteriser the overlap of one piece with the next: the whole is
// longer than a frame drawn without marks, the more so with many rasteriser threads, and on one
// rasteriser thread each row is about the work of its piece. (Device timestamps do not serve
// here: the software rasteriser takes one when the last of its tiles gets to it, so a run of
// draws handed over together books its work to the mark before it.)

#include <chrono>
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

// The row of the frame's work that follows one of the renderer's stage marks (a clear before
// the shadow pass's queue has ended is the shadow map's).
inline std::string StageRow(const char* stage, bool shadow) {
    const std::string name = stage;
    if (name == "clear") {
        return shadow ? "shadow map clear" : "clears";
    }
    if (name == "after clear") {
        return "main thread";
    }
    if (name == "text") {
        return "interface";
    }
    return name;
}

// `frames` frames drawn by `frame` (which presents); the table of milliseconds per frame. Every
// stretch between two marks is in a row: an effect's to its pass, the renderer's stages (its
// clears, its debug batch, its text, its present) to theirs, the start of the frame up to its
// first mark and what follows a queue's end up to the next mark to rows of their own, so that
// the rows add up to the whole frame.
template <class Frame>
std::string TimeFramePasses(render::d3dRender::d3dRenderer& renderer, int frames, const Frame& frame) {
    d3d9::IDirect3DDevice9* device = renderer.GetDevice();
    using Clock = std::chrono::steady_clock;
    std::vector<Clock::time_point> times;
    const auto mark = [&] {
        d3d9::test::Finish(device);
        times.push_back(Clock::now());
    };
    // The row and the effect of the stretch each mark begins (the effect empty for the others).
    std::vector<std::pair<std::string, std::string>> marks;
    bool inShadow = true;  // the first queue drawn is the shadow pass's, up to its end
    renderer.SetDrawObserver([&](render::BasicEffect* effect) {
        mark();
        if (!effect) {
            inShadow = false;
            marks.emplace_back("main thread", std::string());
            return;
        }
        const std::string name = EffectName(effect);
        marks.emplace_back(PassOf(name, inShadow), (inShadow ? "shadow: " : "") + name);
    });
    renderer.SetStageObserver([&](const char* stage) {
        mark();
        marks.emplace_back(StageRow(stage, inShadow), std::string());
    });
    std::map<std::string, double> passes;
    std::map<std::string, double> effects;
    for (int f = 0; f < frames; ++f) {
        inShadow = true;
        marks.assign(1, {"frame start", std::string()});
        times.clear();
        mark();
        frame();
        mark();
        for (std::size_t i = 0; i + 1 < times.size() && i < marks.size(); ++i) {
            const double ms = std::chrono::duration<double, std::milli>(times[i + 1] - times[i]).count() / frames;
            passes[marks[i].first] += ms;
            if (!marks[i].second.empty()) {
                effects[marks[i].second] += ms;
            }
        }
        passes["<whole frame>"] +=
            std::chrono::duration<double, std::milli>(times.back() - times.front()).count() / frames;
    }
    renderer.SetStageObserver({});
    renderer.SetDrawObserver({});
    std::string table = "\nper pass (finished at every mark, ms per frame, mean of " + std::to_string(frames) + " frames)\n";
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
