/*
 * Finds the layout by its code, builds it there if missing, and returns a reference that later
 * lookups leave valid.
 */
#include "BaseComponents/VIBuffers/FVFTable.h"

#include "BaseComponents/Singleton.h"

namespace geometry {

FVFTable& FVFTable::Instance() { return common::Singleton<FVFTable>::Instance(); }

const VertexFormat& FVFTable::Lookup(std::uint32_t fvf) {
    std::unique_ptr<VertexFormat>& format = m_formats[fvf];
    if (!format) {
        format = std::make_unique<VertexFormat>(VertexFormat::Build(fvf));
    }
    return *format;
}

}  // namespace geometry
