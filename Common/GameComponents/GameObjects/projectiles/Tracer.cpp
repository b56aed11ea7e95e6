/*
 * Refuses a desc that brings a model and keeps the trails at the drawn placement.
 */
#include "GameComponents/GameObjects/projectiles/Tracer.h"

#include "BaseComponents/Exception.h"

namespace objects {

void Tracer::ReinitializeFromDesc() {
    ShellObject::ReinitializeFromDesc();
    if (Model.Model) {
        throw common::failure(common::SourceLocation(std::wstring(L"Common/GameComponents/GameObjects/Tracer"), 22),
                              L"%s should be non-model object") %
            DescName;
    }
}

void Tracer::UpdateTrails() {
    const bool shown = EffectsShown();
    for (const partsys::ParticleSystemPtr& trail : Trails) {
        // Hidden trails are moved too, so one that is shown again is already in place.
        trail->Transform = RenderMatrix;
        trail->SetEnabled(shown);
    }
}

}  // namespace objects
