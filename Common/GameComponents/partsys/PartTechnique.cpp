/*
 * Turns an emitter's technique number into its two blend factors and then into the particle
 * effect's parameter vector, throwing for a number outside the table.
 */
#include "GameComponents/partsys/PartTechnique.h"

#include "BaseComponents/Exception.h"
#include "Engine/Renderer.h"

namespace partsys {

const PartTechnique& GetPartTechnique(std::int32_t index) {
    // Static, so the returned references stay valid after the call.
    static const PartTechnique rows[kPartTechniqueCount] = {{L"Replace", 4, 5}, {L"Add", 4, 1}};
    if (index < 0 || index >= kPartTechniqueCount) {
        throw common::failure(COMMON_HERE, L"No particle technique %d") % index;
    }
    return rows[index];
}

math::vec4 GetTechniqueParams(std::int32_t index) {
    const PartTechnique& row = GetPartTechnique(index);
    const render::Renderer& renderer = *render::g_renderer;
    return math::vec4(static_cast<float>(renderer.ToApiBlend(row.SrcBlend)),
                      static_cast<float>(renderer.ToApiBlend(row.DestBlend)), 20.0f, 21.0f);
}

}  // namespace partsys
