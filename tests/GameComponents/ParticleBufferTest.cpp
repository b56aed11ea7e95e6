// Particle buffers, the particle effect and the manager: the vertices of a quad, how buffers are
// claimed, shared, filled past their size and flushed, what the effect sets per queue run and
// per buffer, and the manager's prototypes, preloading and per-frame steps.

#include <gtest/gtest.h>

#include <algorithm>

#include "BaseComponents/math/Constants.h"
#include "Engine/Camera.h"
#include "Engine/EngineTestSupport.h"
#include "GameComponents/partsys/PartEffect.h"
#include "ParticleTestSupport.h"

namespace {

using namespace particletest;
using partsys::PartBuffer;
using partsys::PartEffectInstance;

// Supplies the camera and a clock that moves on with each filled system. The camera's axes have
// distinct values, so they can be recognised in the logged effect parameters.
class ParticleBufferTest : public ParticleFixture {
protected:
    ParticleBufferTest() {
        camera.Up = math::vec3(0, 0.5f, 0.5f);
        camera.Right = math::vec3(1, 0, 0);
        renderer->SetCamera(&camera);
    }

    // A texture handle on data of its own.
    static render::TexturePtr Texture(const wchar_t* name) { return render::TexturePtr(new render::Texture(name)); }

    // A copy of a system of one emitter with `live` particles of these settings, all alive.
    partsys::ParticleSystemPtr Filled(int live, render::TexturePtr texture, int technique = 0, int plane = 0) {
        // The speed asks for more particles than MaxParticles allows, so the count stops at the
        // cap. With live = 10 the speed is 40, half a second asks for 20, and 10 stay alive.
        partsys::EmitterPtr e = PlainEmitter();
        e->MaxParticles = live;
        e->EmitSpeed = static_cast<float>(live) * 4.0f;
        e->Technique = technique;
        e->PlaneType = plane;
        e->SetTexture(std::move(texture));
        auto system = Copy({e});
        // The clock carries over between calls, so each new system gets its own half second. The
        // update also steps the systems filled earlier in the same test.
        clock += 0.5f;
        SetGameTime(clock);
        Manager().Update();
        EXPECT_EQ(system->Emitters[0]->GetLiveCount(), live);
        return system;
    }

    // Taking the log also empties it, so a bare call discards whatever was logged before.
    std::vector<std::string> EffectCalls() {
        std::vector<std::string> calls = renderer->log.Take();
        return calls;
    }

    render::Camera camera;
    float clock = 0.0f;
};

TEST_F(ParticleBufferTest, AParticleIsFourVerticesOfOneQuad) {
    PartBuffer buffer;
    const render::MeshDesc desc = buffer.GetMeshDesc();
    EXPECT_EQ(desc.FVF, 0x20142u);
    // A position of 12 bytes, a colour of 4 and four floats make 32.
    EXPECT_EQ(desc.Stride, 32);
    // Room for 2048 quads: 4 vertices and 6 indices each give 8192 and 12288.
    EXPECT_EQ(desc.VertexCount, 8192);
    EXPECT_EQ(desc.IndexCount, 12288);
    EXPECT_EQ(desc.PrimitiveType, 4);
    EXPECT_EQ(desc.Kind, render::MeshDynamic);

    buffer.Lock();
    EXPECT_TRUE(buffer.AddParticle(math::vec3(1, 2, 3), 0.5f, 0.25f, 6.0f, 0x80FF0000u));
    EXPECT_TRUE(buffer.AddParticle(math::vec3(4, 5, 6), 1.0f, 0.0f, 0.0f, 0xFFFFFFFFu));
    buffer.Flush();
    const std::vector<partsys::PartVertex> v = ReadVertices(buffer, 8);
    // The four vertices repeat the particle's data, position included. Corner alone tells them
    // apart, and it starts again at 0 for the next particle.
    for (int corner = 0; corner < 4; ++corner) {
        EXPECT_TRUE(v[corner].Position == math::vec3(1, 2, 3));
        EXPECT_EQ(v[corner].Color, 0x80FF0000u);
        EXPECT_EQ(v[corner].Corner, static_cast<float>(corner));
        EXPECT_EQ(v[corner].Image, 6.0f);
        EXPECT_EQ(v[corner].Size, 0.5f);
        EXPECT_EQ(v[corner].Angle, 0.25f);
        EXPECT_EQ(v[4 + corner].Corner, static_cast<float>(corner));
    }
    // Each quad is two triangles sharing the edge between corners 0 and 2. The second quad's
    // indices are the first's plus 4.
    EXPECT_EQ(ReadIndices(buffer, 12), (std::vector<std::uint16_t>{0, 1, 2, 2, 3, 0, 4, 5, 6, 6, 7, 4}));
    ASSERT_EQ(renderer->queued.size(), 1u);
    const geometry::MeshSubset& subset = renderer->queued[0].subset;
    EXPECT_EQ(subset.Type, 4);
    EXPECT_EQ(subset.StartIndex, 0);
    EXPECT_EQ(subset.PrimitiveCount, 4);
    EXPECT_EQ(subset.StartVertex, 0);
    EXPECT_EQ(subset.VertexCount, 8);
    // The queue entry points at the buffer's own instance, not at a copy, so the buffer has to
    // outlive the entry.
    EXPECT_EQ(renderer->queued[0].instance, &buffer.GetInstance());
    // Flush leaves the buffer empty and unlocked, ready to be claimed with other settings.
    EXPECT_EQ(buffer.GetCount(), 0);
    EXPECT_FALSE(buffer.IsLocked());
}

TEST_F(ParticleBufferTest, AFullOrUnlockedBufferRefusesParticlesAndAnEmptyOneQueuesNothing) {
    PartBuffer buffer;
    // Without a Lock there is nowhere to write, so the particle is refused rather than kept for
    // later.
    EXPECT_FALSE(buffer.AddParticle(math::vec3(), 1, 0, 0, 0));
    buffer.Flush();
    EXPECT_TRUE(renderer->queued.empty());
    buffer.Lock();
    buffer.Flush();
    EXPECT_TRUE(renderer->queued.empty());
    buffer.Lock();
    for (int i = 0; i < PartBuffer::kCapacity; ++i) ASSERT_TRUE(buffer.AddParticle(math::vec3(), 1, 0, 0, 0));
    EXPECT_FALSE(buffer.AddParticle(math::vec3(), 1, 0, 0, 0));
    buffer.Lock();  // already locked: the count stays
    EXPECT_EQ(buffer.GetCount(), PartBuffer::kCapacity);
    buffer.Flush();
    ASSERT_EQ(renderer->queued.size(), 1u);
    // All 2048 particles arrive at 4 vertices each. The refused one added nothing.
    EXPECT_EQ(renderer->queued[0].subset.VertexCount, 8192);
}

TEST_F(ParticleBufferTest, AnEmptyBufferTakesAnySettingsAUsedOneOnlyItsOwn) {
    const render::TexturePtr smoke = Texture(L"smoke.dds");
    // A separate handle on the same data, to show that textures are compared by their data and not
    // by handle.
    const render::TexturePtr sameData(new render::Texture());
    sameData->Data = smoke->Data;
    PartBuffer buffer;
    // Accepts is more than a question: on an empty buffer it also stores the settings in the
    // instance.
    EXPECT_TRUE(buffer.Accepts(smoke, 1, 2));
    EXPECT_EQ(buffer.GetInstance().Texture, smoke);
    EXPECT_EQ(buffer.GetInstance().Technique, 1);
    EXPECT_EQ(buffer.GetInstance().PlaneType, 2);
    EXPECT_TRUE(buffer.Accepts(Texture(L"other.dds"), 0, 0));  // still empty
    // The call above replaced the settings, so smoke has to be claimed again before the first
    // particle fixes them.
    ASSERT_TRUE(buffer.Accepts(smoke, 1, 2));
    buffer.Lock();
    buffer.AddParticle(math::vec3(), 1, 0, 0, 0);
    EXPECT_TRUE(buffer.Accepts(smoke, 1, 2));
    EXPECT_TRUE(buffer.Accepts(sameData, 1, 2));
    EXPECT_FALSE(buffer.Accepts(Texture(L"other.dds"), 1, 2));
    EXPECT_FALSE(buffer.Accepts(smoke, 0, 2));
    EXPECT_FALSE(buffer.Accepts(smoke, 1, 0));
    // The refused requests left the stored settings alone.
    EXPECT_EQ(buffer.GetInstance().Texture, smoke);
    buffer.Flush();
}

TEST_F(ParticleBufferTest, InstancesMergeOnlyAtLevelZeroWithEqualSettings) {
    PartEffectInstance a;
    EXPECT_EQ(a.GetEffect(), partsys::PartEffect::GetEffect());
    EXPECT_TRUE(a.vParams == math::vec4(5, 6, 20, 21));  // SrcAlpha, InvSrcAlpha
    EXPECT_TRUE(a.Equals(0, a));
    // Even an instance compared with itself is unequal at levels other than 0, so no merging
    // happens there.
    for (int level : {1, 2, -1}) EXPECT_FALSE(a.Equals(level, a)) << level;
    PartEffectInstance b;
    EXPECT_TRUE(a.Equals(0, b));
    // Half of Epsilon lies within the tolerance, so rounding noise does not split a batch.
    b.vParams.z += math::Epsilon * 0.5f;
    EXPECT_TRUE(a.Equals(0, b));
    // The technique is carried by the second blend factor in vParams, which goes from 6 to 2.
    b.SetTechnique(1);
    EXPECT_TRUE(b.vParams == math::vec4(5, 2, 20, 21));  // SrcAlpha, One
    EXPECT_FALSE(a.Equals(0, b));
    b.SetTechnique(0);
    b.PlaneType = 1;
    EXPECT_FALSE(a.Equals(0, b));
    b.PlaneType = 0;
    b.SetTexture(Texture(L"smoke.dds"));
    EXPECT_FALSE(a.Equals(0, b));
    // Sharing the texture removes the last difference, since technique and plane type were set
    // back above.
    a.SetTexture(b.Texture);
    EXPECT_TRUE(a.Equals(0, b));
    EXPECT_EQ(a.GetQueueKind(0), render::EffectInstance::QueueMergeInstances);
    EXPECT_EQ(a.GetQueueKind(1), render::EffectInstance::QueueEachMesh);
    // Techniques 0 and 1 are accepted; 2 throws instead of picking a default.
    EXPECT_THROW(b.SetTechnique(2), common::failure);
}

TEST_F(ParticleBufferTest, TheEffectSwitchesFogOffForItsRunAndSetsTheAxesPerPlaneType) {
    const common::counted_ptr<partsys::PartEffect> effect = partsys::PartEffect::GetEffect();
    EXPECT_EQ(effect, partsys::PartEffect::GetEffect());
    EXPECT_EQ(effect->GetOrderKey(), 700);
    EXPECT_EQ(effect->GetInstancedSortKey(), 700);
    EXPECT_EQ(effect->GetName(), L"PartEffect");
    // Drops whatever was logged up to here, so the first comparison starts with an empty log.
    EffectCalls();
    // Runs with fog on and with fog off, because End has to bring back the state that Begin found
    // rather than simply switch fog on.
    for (bool fog : {true, false}) {
        SCOPED_TRACE(fog);
        renderer->fog = fog;
        EXPECT_EQ(effect->Begin(), 1);
        EXPECT_FALSE(renderer->fog);
        effect->End();
        EXPECT_EQ(renderer->fog, fog);
        // The logged InvMapSize is 1/1024, rounded to the digits the log prints.
        std::vector<std::string> expected = {"SetTechnique 0", "Begin", "InvMapSize = 0.000976562",
                                             "WarFogTexture = none", "matViewProj = matrix 0 0 0",
                                             "vParams = 5 6 20 21", "End"};
        // With fog already off neither call is logged. Otherwise fog goes off before the technique
        // is set and comes back just before the effect's own End.
        if (fog) {
            expected.insert(expected.begin(), "fog off");
            expected.insert(expected.end() - 1, "fog on");
        }
        EXPECT_EQ(EffectCalls(), expected);
    }

    PartEffectInstance instance;
    instance.SetTechnique(1);
    // Type 0 takes the camera's Up and Right from the fixture, while 1 and 2 use fixed axes. Type
    // 3 matches none of them, so no axes are set.
    const std::pair<int, std::vector<std::string>> planes[] = {
        {0, {"vBillBrdUp = 0 0.5 0.5", "vBillBrdRight = 1 0 0"}},
        {1, {"vBillBrdUp = 1 0 0", "vBillBrdRight = 0 0 -1"}},
        {2, {"vBillBrdUp = 0 1 0", "vBillBrdRight = 1 0 0"}},
        {3, {}},
    };
    for (const auto& [plane, axes] : planes) {
        instance.PlaneType = plane;
        // Pass 0 alone sets parameters; for pass 1 the call returns 0 and logs nothing.
        EXPECT_EQ(instance.CommitPass(1), 0);
        EXPECT_TRUE(EffectCalls().empty());
        instance.CommitPass(0);
        std::vector<std::string> expected = {"tPartTex = none", "vParams = 5 2 20 21"};
        expected.insert(expected.end(), axes.begin(), axes.end());
        EXPECT_EQ(EffectCalls(), expected) << plane;
    }
}

TEST_F(ParticleBufferTest, EmittersOfOtherPlaneTypesOrTexturesUseOtherBuffers) {
    // Preload makes the 50 buffers up front, so the claims below can be checked by position.
    Manager().Preload();
    ASSERT_EQ(Manager().GetBuffers().size(), 50u);
    const render::TexturePtr smoke = Texture(L"smoke.dds");
    auto billboards = Filled(10, smoke, 0, 0);
    auto flat = Filled(10, smoke, 0, 1);
    auto other = Filled(10, Texture(L"fire.dds"), 0, 0);
    Manager().FillBuffers();
    const auto& buffers = Manager().GetBuffers();
    // Buffers are claimed in list order. The flat emitter differs by plane type and the fire one
    // by texture, so neither can join buffer 0, and buffer 3 stays unused.
    EXPECT_EQ(buffers[0]->GetCount(), 10);
    EXPECT_EQ(buffers[1]->GetCount(), 10);
    EXPECT_EQ(buffers[2]->GetCount(), 10);
    EXPECT_EQ(buffers[1]->GetInstance().PlaneType, 1);
    EXPECT_EQ(buffers[3]->GetCount(), 0);
    Manager().DrawBuffers();
    EXPECT_EQ(renderer->queued.size(), 3u);
    // The next frame every buffer is free again: one emitter takes the first.
    flat.reset();
    other.reset();
    // Releasing a system does not take its emitters out of the manager at once; this update does.
    Manager().Update();
    // No frame is rendered in this test, so the queue is emptied by hand.
    renderer->queued.clear();
    Manager().FillBuffers();
    Manager().DrawBuffers();
    ASSERT_EQ(renderer->queued.size(), 1u);
    EXPECT_EQ(renderer->queued[0].instance, &buffers[0]->GetInstance());
    EXPECT_EQ(Manager().GetBuffers().size(), 50u);
}

TEST_F(ParticleBufferTest, ParticlesThatDoNotFitGoToTheNextBuffer) {
    const render::TexturePtr smoke = Texture(L"smoke.dds");
    Manager().Preload();
    auto first = Filled(600, smoke);
    auto second = Filled(1500, smoke);
    Manager().FillBuffers();
    const auto& buffers = Manager().GetBuffers();
    // 600 and 1500 make 2100, more than the 2048 a buffer holds. The second emitter is not split
    // to fill the gap but goes whole into the next buffer, although the settings match.
    EXPECT_EQ(buffers[0]->GetCount(), 600);
    EXPECT_EQ(buffers[1]->GetCount(), 1500);
    Manager().DrawBuffers();

    // More live particles than a buffer holds are written in pieces that fit.
    Manager().Clear();
    // Clear also dropped the emitters of the two systems still held above, so just the 2500 new
    // particles are drawn. The buffers have to be made again before they can be read by index.
    Manager().Preload();
    auto many = Filled(2500, smoke);
    Manager().FillBuffers();
    // A piece is at most one particle short of the full 2048, so 2500 splits into 2047 and 453.
    EXPECT_EQ(buffers[0]->GetCount(), 2047);
    EXPECT_EQ(buffers[1]->GetCount(), 453);
    Manager().DrawBuffers();
    // The queue still holds the two entries of the first half, so the new ones are at 2 and 3.
    ASSERT_EQ(renderer->queued.size(), 4u);
    EXPECT_EQ(renderer->queued[2].subset.PrimitiveCount, 2 * 2047);
    EXPECT_EQ(renderer->queued[3].subset.VertexCount, 4 * 453);
}

TEST_F(ParticleBufferTest, WithoutFreeBuffersTheManagerMakesOne) {
    // Nothing was preloaded, so there is no buffer to claim and FillBuffers has to add one with
    // the emitter's settings.
    ASSERT_TRUE(Manager().GetBuffers().empty());
    auto system = Filled(5, Texture(L"smoke.dds"), 1, 2);
    Manager().FillBuffers();
    ASSERT_EQ(Manager().GetBuffers().size(), 1u);
    const PartBuffer& made = *Manager().GetBuffers()[0];
    EXPECT_EQ(made.GetInstance().Technique, 1);
    EXPECT_EQ(made.GetInstance().PlaneType, 2);
    EXPECT_EQ(made.GetCount(), 5);
    Manager().DrawBuffers();
}

// The list goes from a, b, c to c, b. The freed slot has to be visited again after the swap, or
// the emitter moved into it would miss this step; its update time of 0.25 shows that it did not.
TEST_F(ParticleBufferTest, ADeadEmitterIsReplacedByTheLastWhichIsUpdatedInTheSamePass) {
    auto a = Copy({PlainEmitter()});
    auto b = Copy({PlainEmitter()});
    auto c = Copy({PlainEmitter()});
    const partsys::EmitterPtr last = c->Emitters[0];
    // The manager still lists the emitter at this point and finds out during Update that its
    // system is gone.
    a.reset();
    SetGameTime(0.25f);
    Manager().Update();
    ASSERT_EQ(Manager().GetEmitters().size(), 2u);
    EXPECT_EQ(Manager().GetEmitters()[0], last);
    EXPECT_EQ(last->GetLastUpdateTime(), 0.25f);
    EXPECT_EQ(Manager().GetEmitters()[1], b->Emitters[0]);
}

TEST_F(ParticleBufferTest, CreateLoadsPrototypesOnDemandAndTriesMissingFilesAgain) {
    partsys::ParticleSystem prototype;
    prototype.Emitters.push_back(PlainEmitter());
    prototype.Emitters.push_back(PlainEmitter());
    prototype.Emitters[1]->Name = L"Second";
    WriteSystemFile("late.psy", prototype);
    EXPECT_THROW(Manager().Create(L"absent.psy"), common::io_error);
    // A failed load must leave no entry behind, or the next Create would find it and return a
    // system without its emitters.
    EXPECT_TRUE(Manager().GetPrototypes().empty());
    EXPECT_THROW(Manager().Create(L"absent.psy"), common::io_error);

    const partsys::ParticleSystemPtr system = Manager().Create(L"late.psy");
    ASSERT_EQ(Manager().GetPrototypes().count(L"late.psy"), 1u);
    const partsys::ParticleSystem& kept = *Manager().GetPrototypes().at(L"late.psy");
    ASSERT_EQ(system->Emitters.size(), 2u);
    EXPECT_EQ(system->Emitters[1]->Name, L"Second");
    // The emitters are copied along with the system, so a running copy cannot change its
    // prototype.
    EXPECT_NE(system->Emitters[0], kept.Emitters[0]);
    // The owner is a plain back pointer, so copying has to redirect it to the new system.
    EXPECT_EQ(system->Emitters[0]->GetOwner(), system.get());
    EXPECT_EQ(kept.Emitters[0]->GetOwner(), &kept);
    // Create registers the copy's emitters in their order; those of the prototype are not stepped.
    EXPECT_EQ(Manager().GetEmitters(), system->Emitters);
    EXPECT_TRUE(system->Emitters[0]->IsEmitting());
    EXPECT_EQ(system->Emitters[0]->GetCapacity(), 1024);
    EXPECT_EQ(kept.Emitters[0]->GetCapacity(), 0);  // prototypes are never started

    // Names are compared exactly; a second Create copies without reading the file again.
    std::filesystem::remove(dir / "Particles/late.psy");
    // The file is gone, so this copy can only come from the kept prototype.
    EXPECT_NO_THROW(Manager().Create(L"late.psy"));
    EXPECT_THROW(Manager().Create(L"Late.psy"), common::io_error);
}

TEST_F(ParticleBufferTest, PreloadLoadsEveryFileAndLogsTheOnesThatFail) {
    partsys::ParticleSystem prototype;
    prototype.Emitters.push_back(PlainEmitter());
    WriteSystemFile("a.psy", prototype);
    WriteSystemFile("b.psy", prototype);
    dir.Write("Particles/broken.psy", "not a particle system");
    std::filesystem::create_directories(dir / "Particles/folder");
    enginetest::LogCapture log(dir / "log.txt");
    // Made before Preload, to show that loading prototypes leaves running emitters alone.
    auto running = Copy({PlainEmitter()});
    Manager().Preload();
    EXPECT_EQ(Manager().GetPrototypes().size(), 2u);
    EXPECT_EQ(Manager().GetPrototypes().count(L"a.psy"), 1u);
    EXPECT_EQ(Manager().GetPrototypes().count(L"b.psy"), 1u);
    EXPECT_EQ(Manager().GetBuffers().size(), 50u);
    EXPECT_EQ(Manager().GetEmitters().size(), 1u);  // the running copy stays
    const std::string text = log.Contents();
    EXPECT_NE(text.find("broken.psy"), std::string::npos) << text;
    // One line in total: the broken file is logged, and the folder is passed over without a
    // message.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
}

// Reports a single name as present. A test can change that name while the manager holds the
// pointer.
struct Events final : partsys::EventPresence {
    bool IsEventPresent(const std::wstring& name) const override { return name == present; }
    std::wstring present;
};

TEST_F(ParticleBufferTest, CreateWritesItsLogLineOnlyWhileTheEventIsPresent) {
    partsys::ParticleSystem prototype;
    // A system without emitters is enough here, since only the log line matters.
    WriteSystemFile("smoke.psy", prototype);
    enginetest::LogCapture log(dir / "log.txt");
    Manager().Create(L"smoke.psy");
    Events events;
    Manager().SetEventPresence(&events);
    Manager().Create(L"smoke.psy");
    events.present = L"log.particles.Create";
    Manager().Create(L"smoke.psy");
    // The manager was given the address of a local, so it is taken back before that object goes
    // out of scope.
    Manager().SetEventPresence(nullptr);
    Manager().Create(L"smoke.psy");
    // Of the four Create calls only the third logs: the others run with no presence set, with
    // another event, and with the presence removed.
    EXPECT_EQ(log.Contents(), " Create PartSys(smoke.psy)\n");  // the log's separator, then the line
}

}  // namespace
