#pragma once
// The process-wide table of vertex layouts, one per FVF code, built on first request and kept
// until exit.

#include <cstdint>
#include <map>
#include <memory>

#include "BaseComponents/VIBuffers/VertexFormat.h"

namespace geometry {

class FVFTable {
public:
    static FVFTable& Instance();

    // The same description for every lookup of one code.
    const VertexFormat& Lookup(std::uint32_t fvf);

private:
    std::map<std::uint32_t, std::unique_ptr<VertexFormat>> m_formats;
};

}  // namespace geometry
