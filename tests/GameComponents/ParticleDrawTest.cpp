// Particles on the headless Direct3D renderer: the particle effect compiles with the parameters
// the program sets, the shipped systems and atlases load, and a burning smoke system changes the
// picture where it stands and nowhere else.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "BaseComponents/poly/Mounts.h"
#include "Engine/Camera.h"
#include "Engine/D3DRendererFixture.h"
#include "GameComponents/managers/TimeManager.h"
#include "GameComponents/partsys/PartEffect.h"
#include "GameComponents/partsys/PartSysManager.h"

namespace {

// Sets up the real renderer, a fixed camera and time zero, so that frames from the same state can
// be compared pixel by pixel.
class ParticleDrawTest : public enginetest::D3DRendererTest {
protected:
    ParticleDrawTest() {
        // The shipped systems and textures, where the game's own folder table puts them.
        for (const poly::FolderMount& row : poly::StandardFolderTable())
            if (row.name == L"Particles/" || row.name == L"Textures/")
                poly::MountFolderTable(std::filesystem::path(VHT_SOURCE_DIR).wstring(), {row});
        Start();
        // Matches the 64 by 48 pixels that the picture test walks through.
        camera.SetAspect(64.0f / 48.0f);
        camera.SetPerspective(0.9f, 0.5f, 100.0f);
        camera.SetView(math::vec3(0, 2, -8), math::vec3(0, 0, 1), math::vec3(0, 1, 0));
        renderer->SetCamera(&camera);
        SetTime(0.0f);
    }
    // The manager is a singleton and outlives the fixture. This body runs before the members and
    // the base class are destroyed, so the manager is emptied while the renderer still exists.
    ~ParticleDrawTest() override { Manager().Clear(); }

    static partsys::PartSysManager& Manager() { return partsys::PartSysManager::Instance(); }
    // Writes the game time directly, so tests move particles on without waiting.
    static void SetTime(float t) { managers::TimeManager::Instance().GetTimer().ScaledSeconds = t; }

    // Draws one picture and reads it back. The order matters: particles are written into buffers,
    // the buffers are queued, and RenderFrame then draws the queue. Time does not move here, so
    // stepping is left to the caller.
    std::vector<std::uint32_t> Frame() {
        renderer->Clear(render::Renderer::ClearColor | render::Renderer::ClearDepth, render::ColorValue{0, 0, 0, 1},
                        1.0f, 0);
        Manager().FillBuffers();
        Manager().DrawBuffers();
        renderer->RenderFrame();
        return BackBufferPixels();
    }

    render::Camera camera;
};

TEST_F(ParticleDrawTest, TheEffectFileDeclaresWhatTheEffectSets) {
    const common::counted_ptr<partsys::PartEffect> effect = partsys::PartEffect::GetEffect();
    struct Expected {
        const wchar_t* name;
        std::int32_t type;
    };
    const Expected parameters[] = {{L"tPartTex", render::ParameterTexture},     {L"matViewProj", render::ParameterFloat4x4},
                                   {L"vParams", render::ParameterFloat4},       {L"vBillBrdUp", render::ParameterFloat4},
                                   {L"vBillBrdRight", render::ParameterFloat4}, {L"InvMapSize", render::ParameterFloat},
                                   {L"WarFogTexture", render::ParameterTexture}};
    // Looks each parameter up by name in the compiled effect, so a renamed or retyped one in the
    // effect file fails here with its name.
    for (const Expected& p : parameters) EXPECT_EQ(effect->GetImpl()->GetParameterInfo(p.name).Type, p.type) << p.name;
    std::vector<std::wstring> techniques;
    effect->GetImpl()->GetTechniqueNames(techniques);
    // One technique serves both particle techniques, as those differ in the blend factors sent
    // through vParams.
    EXPECT_EQ(techniques.size(), 1u);
}

TEST_F(ParticleDrawTest, TheShippedSystemsLoadWithTheirAtlases) {
    Manager().Preload();
    const auto& prototypes = Manager().GetPrototypes();
    struct Shipped {
        const wchar_t* file;
        std::int32_t technique, planeType;
        bool loop;
    };
    const Shipped shipped[] = {{L"smoke.psy", 0, partsys::Billboard, true},
                               {L"exhaust.psy", 1, partsys::Billboard, true},
                               {L"explosion.psy", 1, partsys::Billboard, false},
                               {L"dust.psy", 0, partsys::Horizontal, true}};
    // Preload logs a file that fails and carries on, so a broken shipped system shows up as a
    // wrong count.
    ASSERT_EQ(prototypes.size(), 4u);
    for (const Shipped& s : shipped) {
        SCOPED_TRACE(std::string(s.file, s.file + std::wcslen(s.file)));
        // Stops here if the entry is missing, since the next line reads through it.
        ASSERT_EQ(prototypes.count(s.file), 1u);
        const partsys::Emitter& e = *prototypes.at(s.file)->Emitters[0];
        EXPECT_EQ(e.Technique, s.technique);
        EXPECT_EQ(e.PlaneType, s.planeType);
        EXPECT_EQ(e.Loop, s.loop);
        // Checks the data behind the handle, because a handle alone does not prove that the atlas
        // was loaded.
        EXPECT_TRUE(e.GetTexture()->GetImpl()) << "no atlas " << std::string(e.TextureName.begin(), e.TextureName.end());
    }
    EXPECT_EQ(prototypes.at(L"explosion.psy")->Emitters[0]->Form, partsys::SphereVolume);
    EXPECT_LT(prototypes.at(L"exhaust.psy")->Emitters[0]->ParticleSize,
              prototypes.at(L"smoke.psy")->Emitters[0]->ParticleSize);
}

TEST_F(ParticleDrawTest, SmokeChangesThePictureWhereItStands) {
    Manager().Preload();
    // The reference picture, taken before any system runs.
    const std::vector<std::uint32_t> empty = Frame();
    partsys::ParticleSystemPtr smoke = Manager().Create(L"smoke.psy");
    // Row 3 of the matrix holds the translation, so this moves the system 3 units along negative
    // x.
    smoke->Transform.m[3][0] = -3.0f;  // left of the middle
    // Steps of a tenth of a second let particles be born and age along the way, as they would in
    // play, instead of in one jump of 3 seconds.
    for (float t = 0.0f; t <= 3.0f; t += 0.1f) {
        SetTime(t);
        Manager().Update();
    }
    const std::vector<std::uint32_t> smoky = Frame();
    // The plume stands in the left half; the right third sees nothing of it.
    int changedLeft = 0, changedRight = 0;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            if (smoky[std::size_t(y * 64 + x)] != empty[std::size_t(y * 64 + x)]) {
                // Columns 0 to 31 count as left and 40 to 63 as right. The 8 columns between count
                // for neither, which leaves the plume's edge some room.
                changedLeft += x < 32 ? 1 : 0;
                changedRight += x >= 40 ? 1 : 0;
            }
    EXPECT_GT(changedLeft, 100);
    EXPECT_EQ(changedRight, 0);
    EXPECT_EQ(smoky[0], 0xFF000000u);  // the top corners stay clear
    EXPECT_EQ(smoky[63], 0xFF000000u);

    smoke.reset();
    // Without this update the manager would still list the emitter and draw it. Afterwards the
    // frame has to equal the reference in every pixel.
    Manager().Update();
    EXPECT_EQ(Frame(), empty);
}

}  // namespace
