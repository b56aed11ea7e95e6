/*
 * Turns an FVF code into a vertex layout in two passes. The first marks the slots in use with
 * their value counts, testing the flags in no particular order; the second walks the slots in
 * vertex order and gives out the offsets.
 */
#include "BaseComponents/VIBuffers/VertexFormat.h"

#include "BaseComponents/VIBuffers/FVF.h"

namespace geometry {
namespace {

void Use(VertexFormat& f, int slot, int count, int kind) {
    f.elements[slot].count = static_cast<std::uint8_t>(count);
    f.elements[slot].kind = kind;
}

}  // namespace

VertexFormat VertexFormat::Build(std::uint32_t fvf) {
    VertexFormat f{};
    f.fvf = fvf;
    f.textureSets = static_cast<std::int32_t>((fvf & FVF_TEXCOUNT_MASK) >> FVF_TEXCOUNT_SHIFT);
    for (VertexElement& e : f.elements) {
        e = {-1, 0, KindUnused};
    }

    const std::uint32_t position = fvf & FVF_POSITION_MASK;
    if (position == FVF_XYZW) {
        Use(f, SlotPosition, 4, KindPosition);
    } else if (position == FVF_XYZRHW) {
        Use(f, SlotPosition, 4, KindTransformedPosition);
    } else if (position >= FVF_XYZB1 && position <= FVF_XYZB5) {
        Use(f, SlotPosition, 3, KindPosition);
        // The codes from XYZB1 to XYZB5 lie 2 apart, starting 2 above XYZRHW, so XYZB3 gives 6 / 2
        // = 3 weights.
        Use(f, SlotBlendWeights, static_cast<int>((position - FVF_XYZRHW) / 2), KindBlendWeights);
    } else if (position == FVF_XYZ) {
        Use(f, SlotPosition, 3, KindPosition);
    }
    const int blend = f.elements[SlotBlendWeights].count;
    // The indices take the place of the last weight, so the total size stays the same: three
    // weights become two weights and one index value.
    if (blend > 0 && (fvf & (FVF_LASTBETA_UBYTE4 | FVF_LASTBETA_D3DCOLOR)) != 0) {
        Use(f, SlotBlendIndices, 1, KindBlendIndices);
        if (blend == 1) {
            Use(f, SlotBlendWeights, 0, KindUnused);
        } else {
            Use(f, SlotBlendWeights, blend - 1, KindBlendWeights);
        }
    }

    // Indexed by the two size bits of a texture set, which start at bit 16; 0 stands for two
    // coordinates.
    static const int kSizes[4] = {2, 3, 4, 1};
    for (int set = 0; set < 8 && set < f.textureSets; ++set) {
        Use(f, SlotTexCoord0 + set, kSizes[(fvf >> (16 + 2 * set)) & 3], KindTexCoord);
    }
    if (fvf & FVF_NORMAL) {
        Use(f, SlotNormal, 3, KindNormal);
    }
    if (fvf & FVF_PSIZE) {
        Use(f, SlotPointSize, 1, KindPointSize);
    }
    if (fvf & FVF_DIFFUSE) {
        Use(f, SlotDiffuse, 1, KindColor);
    }
    if (fvf & FVF_SPECULAR) {
        Use(f, SlotSpecular, 1, KindColor);
    }

    // Position, normal and one 2D texture set get offsets 0, 12 and 24, for a stride of 32.
    int offset = 0;
    for (VertexElement& e : f.elements) {
        if (e.count == 0) {
            e.offset = -1;
            continue;
        }
        e.offset = offset;
        offset += 4 * e.count;
    }
    f.stride = offset;
    return f;
}

}  // namespace geometry
