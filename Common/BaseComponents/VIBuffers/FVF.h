#pragma once
// The flexible-vertex-format bits of the game's vertex buffers. The values are the graphics
// device's own, so an FVF code goes to the device unchanged; the device layer checks its
// constants against these.

#include <cstdint>

namespace geometry {

constexpr std::uint32_t FVF_POSITION_MASK = 0x400E;
constexpr std::uint32_t FVF_XYZ = 0x002;
constexpr std::uint32_t FVF_XYZRHW = 0x004;
constexpr std::uint32_t FVF_XYZB1 = 0x006;
constexpr std::uint32_t FVF_XYZB2 = 0x008;
constexpr std::uint32_t FVF_XYZB3 = 0x00A;
constexpr std::uint32_t FVF_XYZB4 = 0x00C;
constexpr std::uint32_t FVF_XYZB5 = 0x00E;
constexpr std::uint32_t FVF_XYZW = 0x4002;

constexpr std::uint32_t FVF_NORMAL = 0x010;
constexpr std::uint32_t FVF_PSIZE = 0x020;
constexpr std::uint32_t FVF_DIFFUSE = 0x040;
constexpr std::uint32_t FVF_SPECULAR = 0x080;

constexpr std::uint32_t FVF_TEXCOUNT_MASK = 0xF00;
constexpr std::uint32_t FVF_TEXCOUNT_SHIFT = 8;
constexpr std::uint32_t FVF_TEX0 = 0x000;
constexpr std::uint32_t FVF_TEX1 = 0x100;
constexpr std::uint32_t FVF_TEX2 = 0x200;
constexpr std::uint32_t FVF_TEX3 = 0x300;
constexpr std::uint32_t FVF_TEX4 = 0x400;
constexpr std::uint32_t FVF_TEX5 = 0x500;
constexpr std::uint32_t FVF_TEX6 = 0x600;
constexpr std::uint32_t FVF_TEX7 = 0x700;
constexpr std::uint32_t FVF_TEX8 = 0x800;

// The last blend weight carries four packed blend indices.
constexpr std::uint32_t FVF_LASTBETA_UBYTE4 = 0x1000;
constexpr std::uint32_t FVF_LASTBETA_D3DCOLOR = 0x8000;

// Size bits of texture set `set`; sets without them hold two values.
constexpr std::uint32_t FVF_TEXTUREFORMAT1 = 3;
constexpr std::uint32_t FVF_TEXTUREFORMAT2 = 0;
constexpr std::uint32_t FVF_TEXTUREFORMAT3 = 1;
constexpr std::uint32_t FVF_TEXTUREFORMAT4 = 2;
constexpr std::uint32_t FVF_TEXCOORDSIZE1(unsigned set) { return FVF_TEXTUREFORMAT1 << (set * 2 + 16); }
constexpr std::uint32_t FVF_TEXCOORDSIZE2(unsigned /*set*/) { return FVF_TEXTUREFORMAT2; }
constexpr std::uint32_t FVF_TEXCOORDSIZE3(unsigned set) { return FVF_TEXTUREFORMAT3 << (set * 2 + 16); }
constexpr std::uint32_t FVF_TEXCOORDSIZE4(unsigned set) { return FVF_TEXTUREFORMAT4 << (set * 2 + 16); }

}  // namespace geometry
