// Builds the game's particle systems and their atlases: the .psy files are written by the
// game's own serializer from emitters set up below, the atlases are drawn here as A8R8G8B8 .dds
// files (white, the shape in alpha; the emitters' colour curves tint them) with their whole chain
// of levels, reduced as the game would reduce them, so that loading one reduces nothing.
//
// ParticleBuilder <Media folder>
//   Particles/smoke.psy      a looping column of grey smoke, "Replace", billboards
//   Particles/exhaust.psy    a small looping puff of exhaust, "Add"
//   Particles/explosion.psy  one burst of fire balls and a little smoke, from a sphere
//   Particles/dust.psy       looping dust lying on the ground (horizontal quads)
//   Textures/Particles/smoke.dds  2 x 2 atlas of puffs
//   Textures/Particles/flame.dds  4 x 4 atlas of a fire ball growing and fading

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "ToolSupport/DdsOutput.h"

#include "BaseComponents/math/Constants.h"
#include "GameComponents/partsys/ParticleSystem.h"

namespace {

namespace fs = std::filesystem;
using math::color4;
using partsys::Emitter;
using partsys::EmitterPtr;

// Computes two texture atlases pixel by pixel and sets up five emitters in code, then writes two
// .dds and four .psy files under the folder given. Each atlas function fills an Atlas cell by cell
// from a shading lambda built on the value noise, and WriteDds turns the floats into bytes. Each
// emitter function returns a fresh emitter, which WriteSystem finishes and serialises. The two
// halves meet only in names and layout: an emitter's TextureName must match a path written in
// main, and its TextureType must suit that atlas's grid. Failures arrive in main as exceptions and
// become the exit code.
constexpr float kDegree = math::DegToRad;

// ---- Atlases ------------------------------------------------------------------------------

// Smooth value noise in [0, 1] over a 1-spaced lattice, the same on every build.
float Lattice(int x, int y, int seed) {
    // The casts to unsigned make negative coordinates and overflow wrap modulo 2^32, so the hash
    // is well defined for the left and upper halves of a cell, where u and v are below zero.
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u +
                      static_cast<std::uint32_t>(seed) * 2246822519u;
    // Folding the high bits down before multiplying lets them affect the low 16 bits, which are
    // the ones kept below.
    h = (h ^ (h >> 13)) * 1274126177u;
    // Sixteen bits divided by 65535 reach both ends: 0 gives 0.0 and 0xFFFF gives exactly 1.0.
    return static_cast<float>((h ^ (h >> 16)) & 0xFFFF) / 65535.0f;
}

float Noise(float x, float y, int seed) {
    // Floor, not a plain cast, because a cast rounds towards zero: x = -0.25 must give ix = -1 and
    // fx = 0.75, not ix = 0 and fx = -0.25, which would lie outside the lattice square.
    const int ix = static_cast<int>(std::floor(x));
    const int iy = static_cast<int>(std::floor(y));
    const float fx = x - static_cast<float>(ix);
    const float fy = y - static_cast<float>(iy);
    // The smoothstep weight has zero slope at 0 and 1, so neighbouring squares join without a
    // visible crease. For example, fx = 0.25 gives 0.0625 * 2.5 = 0.15625.
    const float sx = fx * fx * (3.0f - 2.0f * fx);
    const float sy = fy * fy * (3.0f - 2.0f * fy);
    const float top = Lattice(ix, iy, seed) + (Lattice(ix + 1, iy, seed) - Lattice(ix, iy, seed)) * sx;
    const float bottom = Lattice(ix, iy + 1, seed) + (Lattice(ix + 1, iy + 1, seed) - Lattice(ix, iy + 1, seed)) * sx;
    return top + (bottom - top) * sy;
}

float Turbulence(float x, float y, int seed) {
    // The weights add up to 1, so the sum stays in [0, 1] like each octave. The shifted seeds give
    // the finer octaves lattices of their own instead of shrunken copies of the first.
    return 0.5f * Noise(x, y, seed) + 0.3f * Noise(x * 2.0f, y * 2.0f, seed + 1) +
           0.2f * Noise(x * 4.0f, y * 4.0f, seed + 2);
}

struct Pixel {
    float r, g, b, a;
};

class Atlas {
public:
    // Size() is called while the members are still being initialised. This works because m_cells
    // and m_cellSize are declared before m_pixels, so keep that order. The pixels start as all
    // zeros, that is, transparent.
    Atlas(int cells, int cellSize) : m_cells(cells), m_cellSize(cellSize), m_pixels(std::size_t(Size() * Size())) {}

    // The side of the whole square atlas in pixels: 2 * 64 = 128 for smoke, 4 * 64 = 256 for
    // flame. Both are powers of two, so each level halves evenly down to 1 x 1.
    int Size() const { return m_cells * m_cellSize; }

    // Fills cell k; `shade` gets the cell coordinates from -1 to 1.
    template <class Shade>
    void Cell(int k, Shade shade) {
        // Cells are numbered row by row from the top left: in a 4 x 4 atlas of 64-pixel cells, k =
        // 5 starts at left = 64, top = 64. k must be from 0 to m_cells * m_cells - 1; it isn't
        // checked.
        const int left = (k % m_cells) * m_cellSize;
        const int top = (k / m_cells) * m_cellSize;
        for (int y = 0; y < m_cellSize; ++y) {
            for (int x = 0; x < m_cellSize; ++x) {
                // Sampling at pixel centres keeps the cell symmetric: with 64 pixels, x = 0 gives
                // -0.984375 and x = 63 gives 0.984375.
                const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(m_cellSize) * 2.0f - 1.0f;
                const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(m_cellSize) * 2.0f - 1.0f;
                m_pixels[std::size_t((top + y) * Size() + left + x)] = shade(u, v);
            }
        }
    }

    void WriteDds(const fs::path& path) const {
        // Clamping comes first because converting an out-of-range float to a byte is undefined.
        // Adding 0.5 rounds to nearest: 0.5 becomes 128, and 1.0 becomes 255.5, cut to 255.
        const auto channel = [](float c) { return static_cast<std::uint8_t>(std::clamp(c, 0.0f, 1.0f) * 255.0f + 0.5f); };
        std::vector<tools::Colour> texels;
        for (const Pixel& p : m_pixels) {
            texels.push_back({channel(p.r), channel(p.g), channel(p.b), channel(p.a)});
        }
        fs::create_directories(path.parent_path());
        tools::WriteArgbDds(path, Size(), Size(), texels, tools::DdsLevels::FullChain);
    }

private:
    int m_cells;
    int m_cellSize;
    std::vector<Pixel> m_pixels;
};

// Four lumpy puffs, white, soft at the rim.
Atlas SmokeAtlas() {
    Atlas atlas(2, 64);
    for (int k = 0; k < 4; ++k) {
        atlas.Cell(k, [k](float u, float v) {
            const float r = std::sqrt(u * u + v * v);
            // Both the offset and the seed depend on k, so the four puffs get different lumps.
            const float lumps = Turbulence(u * 2.5f + 3.0f * static_cast<float>(k), v * 2.5f, 11 + k);
            // Full strength up to r = 0.375, then falling to 0 at r = 1, so the corners of the
            // cell stay empty. Squaring it below flattens the approach to zero.
            const float edge = std::clamp((1.0f - r) * 1.6f, 0.0f, 1.0f);
            const float density = edge * edge * (0.55f + 0.6f * lumps);
            const float light = 0.8f + 0.2f * lumps;
            return Pixel{light, light, light, std::clamp(density, 0.0f, 1.0f)};
        });
    }
    return atlas;
}

// Sixteen frames of a fire ball: a white-yellow core that swells, turns red and fades.
Atlas FlameAtlas() {
    Atlas atlas(4, 64);
    for (int k = 0; k < 16; ++k) {
        // Dividing by 15, not 16, makes the last frame land exactly on t = 1.
        const float t = static_cast<float>(k) / 15.0f;
        atlas.Cell(k, [k, t](float u, float v) {
            // Dividing by a growing radius makes the ball swell, from 0.55 of the half cell in the
            // first frame to 0.95 in the last.
            const float r = std::sqrt(u * u + v * v) / (0.55f + 0.4f * t);
            const float flicker = Turbulence(u * 3.0f, v * 3.0f - t * 2.0f, 40 + k);
            const float body = std::clamp(1.0f - r + 0.35f * (flicker - 0.5f), 0.0f, 1.0f);
            // Heat drives green and blue. With body = 1, the first frame has heat 1 and colour (1,
            // 1, 0.8), a pale yellow; the last has heat 0.4 and about (1, 0.61, 0.13), an orange
            // red. Alpha there drops to 0.6.
            const float heat = std::clamp(body * (1.4f - t), 0.0f, 1.0f);
            return Pixel{1.0f, 0.35f + 0.65f * heat, heat * heat * 0.8f, std::clamp(body * 1.5f * (1.0f - 0.6f * t), 0.0f, 1.0f)};
        });
    }
    return atlas;
}

// ---- Particle systems ---------------------------------------------------------------------

// A curve through (time, value) nodes.
template <class T>
math::LinearFunc<T> Curve(std::initializer_list<std::pair<float, T>> nodes) {
    math::LinearFunc<T> curve;
    // Leaves only the nodes passed in, whatever a default curve holds. They are stored in the
    // order given, without sorting, so callers list them by rising time.
    curve.Nodes.clear();
    for (const auto& [time, value] : nodes) {
        curve.Nodes.push_back({time, value});
    }
    return curve;
}

EmitterPtr Smoke() {
    EmitterPtr e(new Emitter(L"Smoke"));
    e->TextureName = L"Textures/Particles/smoke.dds";
    e->Technique = 0;  // "Replace"
    e->Type = partsys::Directional;
    e->Form = partsys::Disc;
    e->Size = 0.4f;
    e->MaxParticles = 200;
    e->Life = 1.0f;
    e->Loop = true;
    e->EmitSpeed = 12.0f;
    // Angles are in radians, hence kDegree here and Pi for StartAngleSpread.
    e->EmitSpread = 25.0f * kDegree;
    e->ParticleLife = 4.0f;
    e->ParticleLifeSpread = 1.0f;
    e->ParticleSpeed = 1.6f;
    e->ParticleSpeedSpread = 0.4f;
    e->ParticleMass = 1.0f;
    e->ParticleMassSpread = 0.2f;
    e->Deceleration = 0.8f;
    e->GravityInfluence = -0.02f;  // warm smoke keeps rising
    e->ParticleSize = 1.6f;
    e->ParticleSizeSpread = 0.3f;
    e->SizeFunc = Curve<float>({{0.0f, 0.6f}, {1.0f, 2.6f}});
    // Alpha is 0 at both ends, so that a particle neither pops in nor vanishes abruptly.
    e->ColorFunc = Curve<color4>({{0.0f, color4(0.55f, 0.55f, 0.55f, 0.0f)},
                                  {0.1f, color4(0.5f, 0.5f, 0.5f, 0.75f)},
                                  {1.0f, color4(0.7f, 0.7f, 0.7f, 0.0f)}});
    e->StartAngleSpread = math::Pi;
    e->RotateSpeed = 0.3f;
    e->RotateSpeedSpread = 0.2f;
    // 1 goes with the 2 x 2 smoke atlas in every emitter that uses it; Fire has 2 for its 4 x 4
    // atlas. Change the number together with TextureName.
    e->TextureType = 1;
    e->ImageId = -1;
    e->PlaneType = partsys::Billboard;
    return e;
}

EmitterPtr Exhaust() {
    EmitterPtr e(new Emitter(L"Exhaust"));
    e->TextureName = L"Textures/Particles/smoke.dds";
    e->Technique = 1;  // "Add"
    e->Type = partsys::Directional;
    e->Form = partsys::Point;
    e->Direction = math::vec3(0.0f, 0.0f, -1.0f);
    e->MaxParticles = 64;
    e->Life = 1.0f;
    e->Loop = true;
    e->EmitSpeed = 30.0f;
    e->EmitSpread = 15.0f * kDegree;
    e->ParticleLife = 0.6f;
    e->ParticleLifeSpread = 0.15f;
    e->ParticleSpeed = 2.0f;
    e->ParticleSpeedSpread = 0.5f;
    e->Deceleration = 3.0f;
    e->GravityInfluence = -0.05f;
    e->ParticleSize = 0.25f;
    e->ParticleSizeSpread = 0.05f;
    e->SizeFunc = Curve<float>({{0.0f, 1.0f}, {1.0f, 3.5f}});
    e->ColorFunc = Curve<color4>({{0.0f, color4(0.35f, 0.33f, 0.3f, 0.5f)}, {1.0f, color4(0.2f, 0.2f, 0.2f, 0.0f)}});
    e->StartAngleSpread = math::Pi;
    e->RotateSpeed = 1.0f;
    e->TextureType = 1;
    e->ImageId = -1;
    return e;
}

EmitterPtr Fire() {
    EmitterPtr e(new Emitter(L"Fire"));
    e->TextureName = L"Textures/Particles/flame.dds";
    e->Technique = 1;  // "Add"
    e->Type = partsys::Random;
    e->Form = partsys::SphereVolume;
    e->Size = 0.5f;
    e->MaxParticles = 80;
    e->Life = 0.15f;
    e->Loop = false;
    // Taken as a rate over Life, 400 * 0.15 gives 60 particles, which fits under MaxParticles =
    // 80. Raising either factor may need a higher cap.
    e->EmitSpeed = 400.0f;
    e->ParticleLife = 0.9f;
    e->ParticleLifeSpread = 0.25f;
    e->ParticleSpeed = 5.0f;
    e->ParticleSpeedSpread = 2.0f;
    e->Deceleration = 3.0f;
    e->GravityInfluence = 0.1f;
    e->ParticleSize = 1.2f;
    e->ParticleSizeSpread = 0.3f;
    e->SizeFunc = Curve<float>({{0.0f, 0.8f}, {1.0f, 2.5f}});
    e->ColorFunc = Curve<color4>({{0.0f, color4(1.0f, 1.0f, 1.0f, 1.0f)}, {0.7f, color4(1.0f, 0.8f, 0.6f, 0.6f)},
                                  {1.0f, color4(0.6f, 0.4f, 0.3f, 0.0f)}});
    e->StartAngleSpread = math::Pi;
    e->RotateSpeedSpread = 1.0f;
    e->TextureType = 2;
    e->FixedImage = false;
    // Stops just short of 1. If the value is scaled by the sixteen frames and truncated, 0.999
    // gives frame 15, while 1.0 would give 16, one past the last.
    e->ImageFunc = Curve<float>({{0.0f, 0.0f}, {1.0f, 0.999f}});
    return e;
}

EmitterPtr ExplosionSmoke() {
    // Starts from a new Smoke() emitter, so the changes below don't reach smoke.psy. The reverse
    // does hold: texture, technique, size curve, deceleration, rotation and whatever else isn't
    // overridden follow any edit made in Smoke().
    EmitterPtr e = Smoke();
    e->Name = L"Smoke";
    e->Form = partsys::SphereVolume;
    e->Type = partsys::Random;
    e->Size = 0.8f;
    e->MaxParticles = 24;
    e->Life = 0.3f;
    e->EmitStart = 0.1f;
    e->Loop = false;
    e->EmitSpeed = 80.0f;
    e->ParticleLife = 3.0f;
    e->ParticleSpeed = 1.0f;
    e->ColorFunc = Curve<color4>({{0.0f, color4(0.2f, 0.19f, 0.18f, 0.0f)},
                                  {0.15f, color4(0.22f, 0.21f, 0.2f, 0.8f)},
                                  {1.0f, color4(0.4f, 0.4f, 0.4f, 0.0f)}});
    return e;
}

EmitterPtr Dust() {
    EmitterPtr e(new Emitter(L"Dust"));
    e->TextureName = L"Textures/Particles/smoke.dds";
    e->Technique = 0;  // "Replace"
    e->Type = partsys::Directional;
    e->Form = partsys::Disc;
    e->Size = 1.0f;
    e->MaxParticles = 40;
    e->Life = 1.0f;
    e->Loop = true;
    e->EmitSpeed = 6.0f;
    e->EmitSpread = 60.0f * kDegree;
    e->ParticleLife = 2.5f;
    e->ParticleLifeSpread = 0.5f;
    e->ParticleSpeed = 0.4f;
    e->Deceleration = 1.5f;
    e->GravityInfluence = 0.01f;
    e->ParticleSize = 2.0f;
    e->ParticleSizeSpread = 0.4f;
    e->SizeFunc = Curve<float>({{0.0f, 1.0f}, {1.0f, 2.0f}});
    e->ColorFunc = Curve<color4>({{0.0f, color4(0.62f, 0.52f, 0.38f, 0.0f)},
                                  {0.2f, color4(0.6f, 0.5f, 0.36f, 0.6f)},
                                  {1.0f, color4(0.6f, 0.5f, 0.36f, 0.0f)}});
    e->StartAngleSpread = math::Pi;
    e->RotateSpeed = 0.2f;
    e->TextureType = 1;
    e->ImageId = -1;
    e->PlaneType = partsys::Horizontal;
    return e;
}

void WriteSystem(const fs::path& path, std::vector<EmitterPtr> emitters) {
    partsys::ParticleSystem system;
    system.Emitters = std::move(emitters);
    for (const EmitterPtr& e : system.Emitters) {
        // Changes the emitters in place through their pointers. The direction gets unit length
        // before UpdateAxes runs, and both must come before the system is serialised.
        e->Direction = math::Normalize(e->Direction);
        e->UpdateAxes();
    }
    // The system is serialised in memory first, so an exception from the serializer leaves the
    // file on disk untouched.
    std::ostringstream out;
    partsys::WriteParticleSystem(out, system);
    const std::string bytes = out.str();
    fs::create_directories(path.parent_path());
    tools::WriteFile(path, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

}  // namespace

int main(int argc, char** argv) {
    // Exit code 2 means wrong usage and 1 a failed build, so a calling script can tell them apart.
    if (argc != 2) {
        std::cerr << "usage: ParticleBuilder <Media folder>\n";
        return 2;
    }
    try {
        const fs::path media(argv[1]);
        // The path below the media folder is the same string the emitters carry in TextureName;
        // rename both together. Files are written one after another, so a failure leaves the
        // earlier ones in place.
        SmokeAtlas().WriteDds(media / "Textures/Particles/smoke.dds");
        FlameAtlas().WriteDds(media / "Textures/Particles/flame.dds");
        WriteSystem(media / "Particles/smoke.psy", {Smoke()});
        WriteSystem(media / "Particles/exhaust.psy", {Exhaust()});
        WriteSystem(media / "Particles/explosion.psy", {Fire(), ExplosionSmoke()});
        WriteSystem(media / "Particles/dust.psy", {Dust()});
    } catch (const std::exception& e) {
        std::cerr << "ParticleBuilder: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
