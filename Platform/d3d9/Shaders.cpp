/*
 * Maps vertex declaration usages to attribute locations through a fixed table, and interns uniform
 * names as numbers in one registry shared by the whole process. An id is the name's index in a
 * list that only grows, so looking a name up by id is a plain index, while the map serves the
 * other direction.
 */
#include "Platform/d3d9/Shaders.h"

#include <array>
#include <deque>
#include <string>
#include <unordered_map>

namespace d3d9 {

namespace {

constexpr std::array<VertexAttributeSlot, 17> kSlots = {{
    {D3DDECLUSAGE_POSITION, 0, 0, "inPosition"},
    {D3DDECLUSAGE_BLENDWEIGHT, 0, 1, "inBlendWeight"},
    {D3DDECLUSAGE_BLENDINDICES, 0, 2, "inBlendIndices"},
    {D3DDECLUSAGE_NORMAL, 0, 3, "inNormal"},
    {D3DDECLUSAGE_PSIZE, 0, 4, "inPSize"},
    {D3DDECLUSAGE_COLOR, 0, 5, "inColor0"},
    {D3DDECLUSAGE_COLOR, 1, 6, "inColor1"},
    {D3DDECLUSAGE_TEXCOORD, 0, 7, "inTexCoord0"},
    {D3DDECLUSAGE_TEXCOORD, 1, 8, "inTexCoord1"},
    {D3DDECLUSAGE_TEXCOORD, 2, 9, "inTexCoord2"},
    {D3DDECLUSAGE_TEXCOORD, 3, 10, "inTexCoord3"},
    {D3DDECLUSAGE_TEXCOORD, 4, 11, "inTexCoord4"},
    {D3DDECLUSAGE_TEXCOORD, 5, 12, "inTexCoord5"},
    {D3DDECLUSAGE_TEXCOORD, 6, 13, "inTexCoord6"},
    {D3DDECLUSAGE_TEXCOORD, 7, 14, "inTexCoord7"},
    {D3DDECLUSAGE_TANGENT, 0, 15, "inTangent"},
    {D3DDECLUSAGE_BINORMAL, 0, 15, "inBinormal"},
}};

struct UniformNames {
    std::unordered_map<std::string, UniformId> ids;
    // A deque leaves existing strings in place when it grows at the end, so views handed out by
    // GetUniformName stay valid; a vector could move them.
    std::deque<std::string> names{std::string()};  // id 0 stays unused
};

UniformNames& Names() {
    static UniformNames names;
    return names;
}

}  // namespace

std::span<const VertexAttributeSlot> VertexAttributeSlots() { return kSlots; }

int VertexAttributeLocation(D3DDECLUSAGE usage, UINT usageIndex) {
    // The table has no POSITIONT row, so the usage is rewritten before the search.
    if (usage == D3DDECLUSAGE_POSITIONT)
        usage = D3DDECLUSAGE_POSITION;
    for (const VertexAttributeSlot& slot : kSlots)
        if (slot.usage == usage && slot.usageIndex == usageIndex)
            return slot.location;
    return -1;
}

UniformId GetUniformId(std::string_view name) {
    UniformNames& names = Names();
    auto found = names.ids.find(std::string(name));
    if (found != names.ids.end())
        return found->second;
    // Taken before the append, so it equals the new string's index; the first name gets 1.
    UniformId id = static_cast<UniformId>(names.names.size());
    names.names.emplace_back(name);
    names.ids.emplace(names.names.back(), id);
    return id;
}

std::string_view GetUniformName(UniformId id) {
    UniformNames& names = Names();
    // An id never handed out yields an empty view.
    return id < names.names.size() ? std::string_view(names.names[id]) : std::string_view();
}

}  // namespace d3d9
