// What every object queues for the renderer: its model, and the debug views the drawing
// switches ask for; and how its drawn model moves between epochs.

#include <cmath>

#include "BaseComponents/math/Color.h"
#include "BaseComponents/math/Constants.h"
#include "Engine/LineBatch.h"
#include "Engine/Renderer.h"
#include "GameComponents/GameObjects/core/DrawSwitches.h"
#include "GameComponents/GameObjects/core/GameObject.h"
#include "GameComponents/managers/TimeManager.h"

namespace objects {

namespace {

// Queues an object's model for the renderer, draws the debug shapes selected by g_DrawSwitches,
// and updates the drawn model's placement and bones. Render, RenderOverlay and RenderInto need
// both IsDrawable and a model; the editor and highlight views skip the IsDrawable test and draw a
// circle when there is no model. The two animation entry points rebuild the drawn placement only
// when a flag or their caller asks for it, and both end in AnimateModel.
constexpr std::uint32_t kBoundingRadiusColor = 0xff555555;
constexpr std::uint32_t kBoundsColor = 0xffff0000;
// What an object without a model shows where a model would be drawn.
constexpr std::uint32_t kDefaultBoundsColor = 0xffffffff;
// Seventeen points make sixteen segments: the last point falls on the first again, which closes
// the line strip.
constexpr std::int32_t kDebugCirclePoints = 17;

math::color4 ColorOf(std::uint32_t argb) {
    math::color4 color;
    color.FromARGB(argb);
    return color;
}

bool SwitchOn(std::uint32_t which) { return (debug::g_DrawSwitches & which) != 0; }

}  // namespace

void GameObject::Render() {
    if (IsDrawable() && Model.Model) {
        Model.RenderNotCached();
    }
}

void GameObject::RenderOverlay() {
    if (IsDrawable() && Model.Model) {
        Model.Render();
    }
}

void GameObject::RenderInto(managers::InstancingManager& instancing) {
    if (IsDrawable() && Model.Model) {
        Model.RegisterInstances(instancing);
    }
}

void GameObject::RenderEditor() {
    if (Model.Model) {
        Model.RenderNotCached();
    } else {
        RenderBounds(kDefaultBoundsColor);
    }
}

void GameObject::RenderHighlight() {
    if (Model.Model) {
        Model.Render();
    } else {
        RenderBounds(kDefaultBoundsColor);
    }
}

void GameObject::RenderDebugModel() {
    if (SwitchOn(debug::SwitchDebugModel) && Model.Model) {
        Model.Render();
    }
}

void GameObject::RenderDebug(render::LineBatch& lines) {
    RenderDebugModel();
    if (SwitchOn(debug::SwitchBoundingRadius)) {
        lines.AddCircle16Transformed(Desc->BoundingRadius, kBoundingRadiusColor, RenderMatrix);
    }
    if (SwitchOn(debug::SwitchBounds) && (Flags & ShowBounds) != 0) {
        lines.AddBox(GetLocalBounds(), 0.95f, kBoundsColor, RenderMatrix);
    }
    if (SwitchOn(debug::SwitchModelDebugView) && Model.Model) {
        Model.RenderDamageZones();
    }
}

void GameObject::RenderBounds(std::uint32_t color) {
    if (render::g_renderer == nullptr) {
        return;
    }
    // Stands in for bounds with a circle of radius 0.5, one unit above the object's current
    // position.
    const math::vec3 above = CurrentState().Transformation.GetPosition() + math::vec3(0.0f, 1.0f, 0.0f);
    render::g_renderer->AuxDrawCircle(above, math::vec3(0.0f, 1.0f, 0.0f), 0.5f, 8, ColorOf(color),
                                      math::mat4x4());
}

void GameObject::BuildDebugCircle(float radius) {
    DebugCircle = std::make_unique<math::vec3[]>(kDebugCirclePoints);
    for (std::int32_t i = 0; i < kDebugCirclePoints; ++i) {
        // One step is a sixteenth of a turn: i = 4 gives Pi/2, the point (0, 0, radius), and i =
        // 16 gives the full turn that meets i = 0.
        const float angle = static_cast<float>(i) * 2.0f * math::Pi / 16.0f;
        DebugCircle[i] = math::vec3(std::cos(angle) * radius, 0.0f, std::sin(angle) * radius);
    }
}

void GameObject::DrawDebugCircle(std::uint32_t color) {
    // The points are relative to the object and the current matrix places them. Nothing is drawn
    // before BuildDebugCircle has run.
    if (DebugCircle && render::g_renderer != nullptr) {
        render::g_renderer->AuxDrawLineStrip(DebugCircle.get(), kDebugCirclePoints, ColorOf(color),
                                             CurrentState().Transformation.Matrix);
    }
}

float GameObject::GetInterpolationFactor() const {
    if ((Flags & NoInterpolation) != 0) {
        return 1.0f;
    }
    const std::int32_t current = CurrentState().Epoch;
    const std::int32_t next = NextState().Epoch;
    // Equal epochs would also make the divisor below zero.
    if (current == next) {
        return 1.0f;
    }
    const managers::TimeManager& clock = managers::TimeManager::Instance();
    const float epoch = clock.SecondsPerEpoch;
    // The share of the way from the current epoch to the next, not clamped here. With 0.25 seconds
    // per epoch, current 8, next 10 and time 2.25 it is (2.25 - 2.0) / 0.5 = 0.5.
    return (clock.GetTime() - static_cast<float>(current) * epoch) / (epoch * static_cast<float>(next - current));
}

void GameObject::DoUpdateAnimation(float t) {
    if ((Flags & (PlacementChanged | RenderPlacementStale)) != 0) {
        // Only the stale flag is used up here. PlacementChanged stays set, so the placement is
        // interpolated again on each call while it lasts.
        Flags &= ~RenderPlacementStale;
        InterpolateRenderTransformation(t);
    }
    AnimateModel();
}

void GameObject::UpdateAnimation(float t, const math::mat4x4& carrier, bool force) {
    if (force || (Flags & (PlacementChanged | RenderPlacementStale)) != 0) {
        Flags &= ~RenderPlacementStale;
        InterpolateAt(t, carrier);
    }
    AnimateModel();
}

void GameObject::AnimateModel() {
    if (Model.Model) {
        const std::vector<models::Locator>& locators = Model.Model->Locators;
        for (const GameObjectDesc::RotationDescriptor& rotation : Desc->Rotations) {
            // The index comes from the desc and the list from the model, so a negative or too
            // large one is skipped.
            if (rotation.Locator >= 0 && static_cast<std::size_t>(rotation.Locator) < locators.size()) {
                Model.RotateBone(locators[static_cast<std::size_t>(rotation.Locator)].ParentBone,
                                 math::vec3(0.0f, 1.0f, 0.0f), rotation.Speed);
            }
        }
        Model.UpdateIfChanged();
    }
    // Runs for objects without a model too.
    UpdateVisibleState();
}

}  // namespace objects
