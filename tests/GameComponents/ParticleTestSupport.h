#pragma once
// Shared pieces of the particle tests: the device-less renderer extended to keep the fog switch,
// to map blend factors as Direct3D does, to record queued meshes and to give the particle effect
// an implementation that writes its calls; the game clock set by hand; emitters set up in code
// and particle files written into a temporary "Particles/".

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BaseComponents/math/RandomNG.h"
#include "BaseComponents/poly/PolyContext.h"
#include "Engine/ConsoleRenderer.h"
#include "Engine/DrawRecording.h"
#include "Engine/EngineTestSupport.h"
#include "GameComponents/managers/TimeManager.h"
#include "GameComponents/partsys/PartSysManager.h"
#include "GameComponents/partsys/ParticleSystem.h"
#include "Platform/win32/Rand.h"
#include "support/TempDir.h"

namespace particletest {

using enginetest::CallLog;
using enginetest::Number;

// The particle effect's calls, by parameter name.
class PartEffectImpl : public enginetest::RecordingEffectImpl {
public:
    explicit PartEffectImpl(CallLog& log) : RecordingEffectImpl(log), m_log(log) {}

    void SetVector3(int p, const math::vec3& v) override {
        m_log.Add(parameters.at(std::size_t(p)) + " = " + Number(v.x) + " " + Number(v.y) + " " + Number(v.z));
    }
    void SetFloat(int p, float value) override { m_log.Add(parameters.at(std::size_t(p)) + " = " + Number(value)); }
    void SetTexture(int p, render::TexturePtr texture) override {
        m_log.Add(parameters.at(std::size_t(p)) + (texture ? " = texture" : " = none"));
    }

private:
    CallLog& m_log;
};

struct QueuedDraw {
    render::MeshInterface* mesh;
    geometry::MeshSubset subset;
    render::EffectInstance* instance;
};

class ParticleRenderer : public render::ConsoleRenderer {
public:
    render::EffectImplPtr LoadEffectImpl(const std::wstring& name) override {
        if (name == L"Effects/newparticles") {
            auto* impl = new PartEffectImpl(log);
            impl->Load(name);
            return render::EffectImplPtr(impl);
        }
        return ConsoleRenderer::LoadEffectImpl(name);
    }
    int ToApiBlend(int factor) const override { return factor >= 0 && factor <= 14 ? factor + 1 : 0; }
    void EnableFog(bool enable) override {
        fog = enable;
        log.Add(enable ? "fog on" : "fog off");
    }
    bool IsFogEnabled() const override { return fog; }
    void QueueMesh(render::MeshPtr mesh, const geometry::MeshSubset* subset, render::EffectInstance* instance) override {
        queued.push_back({mesh.get(), *subset, instance});
    }

    CallLog log;
    bool fog = false;
    std::vector<QueuedDraw> queued;
};

inline void SetGameTime(float seconds) {
    managers::TimeManager::Instance().GetTimer().ScaledSeconds = seconds;
}

// The recording renderer as g_renderer over a fresh file system whose "Particles/" is a
// temporary folder, both generators seeded, the clock at 0; the manager is emptied before the
// renderer goes.
class ParticleFixture : public testing::Test {
protected:
    ParticleFixture() {
        poly::CreateVFS();
        poly::GetVFS().Mount(L"Particles/", enginetest::Folder(dir / "Particles"));
        renderer = new ParticleRenderer();
        render::g_renderer = renderer;
        math::RandomNG::Local().SetSeed(12345);
        win32::srand15(777);
        SetGameTime(0.0f);
    }
    ~ParticleFixture() override {
        partsys::PartSysManager::Instance().Clear();
        delete renderer;
        render::g_renderer = nullptr;
    }

    static partsys::PartSysManager& Manager() { return partsys::PartSysManager::Instance(); }

    // Writes the system to "Particles/<name>".
    void WriteSystemFile(const std::string& name, const partsys::ParticleSystem& system) {
        std::ofstream out(dir / "Particles" / name, std::ios::binary);
        partsys::WriteParticleSystem(out, system);
    }

    // A registered, started copy of a system of these emitters.
    static partsys::ParticleSystemPtr Copy(const std::vector<partsys::EmitterPtr>& emitters) {
        partsys::ParticleSystem prototype;
        prototype.Emitters = emitters;
        return partsys::ParticleSystemPtr(new partsys::ParticleSystem(prototype));
    }

    testsupport::TempDir dir;
    ParticleRenderer* renderer = nullptr;
};

// What a flushed (unlocked) buffer holds.
inline std::vector<partsys::PartVertex> ReadVertices(const partsys::PartBuffer& buffer, int count) {
    const render::VertexLock lock = buffer.GetMesh()->LockVertices(0, 0);
    const auto* first = static_cast<const partsys::PartVertex*>(lock.Data);
    std::vector<partsys::PartVertex> vertices(first, first + count);
    buffer.GetMesh()->UnlockVertices();
    return vertices;
}

inline std::vector<std::uint16_t> ReadIndices(const partsys::PartBuffer& buffer, int count) {
    const render::IndexLock lock = buffer.GetMesh()->LockIndices(0, 0);
    std::vector<std::uint16_t> indices(lock.Data, lock.Data + count);
    buffer.GetMesh()->UnlockIndices();
    return indices;
}

// The first vertex of the particle as the emitter writes it at `now`.
inline partsys::PartVertex DrawnVertex(const partsys::Emitter& e, const partsys::Particle& p, float now) {
    partsys::PartBuffer buffer;
    buffer.Lock();
    EXPECT_TRUE(e.WriteParticle(buffer, now, p));
    buffer.Flush();
    const partsys::PartVertex vertex = ReadVertices(buffer, 1)[0];
    static_cast<ParticleRenderer*>(render::g_renderer)->queued.clear();
    return vertex;
}

// An emitter that spawns at the origin with no spread, no randomness in its attributes and a
// long particle life; tests change what they examine.
inline partsys::EmitterPtr PlainEmitter() {
    partsys::EmitterPtr e(new partsys::Emitter());
    e->RandomDirection = false;
    e->ParticleLife = 100.0f;
    e->Loop = false;
    return e;
}

}  // namespace particletest
