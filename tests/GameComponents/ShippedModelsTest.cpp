// The models the game ships (built by the model builder): each loads through the model cache,
// passes the model check, carries the names the object descriptions bind, and draws on the
// headless Direct3D renderer; the soldier walks.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Engine/Camera.h"
#include "Engine/D3DRendererFixture.h"
#include "Engine/DirLight.h"
#include "GameComponents/models/ModelCache.h"
#include "GameComponents/models/ModelCheck.h"
#include "GameComponents/models/ModelInstance.h"
#include "ModelTestSupport.h"

namespace {

// One row of expectations for a model file, read only by the load-and-draw test. The names are a
// required minimum: each must be found, but extra names in the model go unnoticed, so the wagon
// can list seats 01 and 06 alone. An empty list, like the tree's locators, checks nothing.
struct Shipped {
    const wchar_t* name;
    std::vector<std::wstring> groups, zones, locators;
    // Compared with the effect class of the model's single subset; only the tree expects 1, the
    // other rows 0.
    std::int32_t effectClass;
};

const Shipped kShipped[] = {
    {L"units/tank_small.xmdl",
     {L"body", L"body_destroyed", L"turret", L"turret_destroyed"},
     {L"damagezone_hull", L"damagezone_turret"},
     {L"turret", L"gun_muzzle"},
     0},
    {L"units/gun_field.mdl",
     {L"body", L"body_destroyed", L"gun", L"gun_destroyed"},
     {L"damagezone_gun", L"damagezone_front"},
     {L"turret", L"gun_muzzle", L"locator_crew_01"},
     0},
    {L"units/locomotive.mdl", {L"body", L"body_destroyed"}, {L"damagezone_body"}, {L"connector_front", L"connector_back"}, 0},
    {L"units/wagon.mdl",
     {L"body", L"body_destroyed"},
     {L"damagezone_body"},
     {L"connector_front", L"connector_back", L"seat_passenger_01", L"seat_passenger_06"},
     0},
    {L"units/soldier.mdl", {L"body"}, {L"damagezone_stand", L"damagezone_crouch", L"damagezone_prone"}, {L"gun_muzzle"}, 0},
    {L"buildings/house_small.mdl",
     {L"intact", L"ruined"},
     {L"damagezone_1", L"damagezone_roof"},
     {L"locator_entrance", L"locator_fireposition_01"},
     0},
    {L"trees/tree_small.mdl", {L"Trunk", L"Crown"}, {L"damagezone_Trunk", L"damagezone_Crown"}, {}, 1},
};

class ShippedModelsTest : public enginetest::D3DRendererTest {
protected:
    // The light runs parallel to the view direction set up in Frame, and ambient plus diffuse adds
    // up to 1.0 in each colour channel.
    ShippedModelsTest() {
        modeltest::MountShippedFolders({L"Models/", L"ModelTextures/"});
        Start();
        light.Dir = math::vec3(0, 0, 1);
        light.Ambient = math::color4(0.5f, 0.5f, 0.5f, 0);
        light.Diffuse = math::color4(0.5f, 0.5f, 0.5f, 0);
        renderer->SetLight(&light);
    }
    // The cache is a singleton that outlives the fixture, so without this models would carry over
    // into the next test. A derived destructor runs before its base's, so the cache is emptied
    // while the renderer fixture still exists.
    ~ShippedModelsTest() override { models::ModelCache::Instance().Clear(); }

    // Looks at the box's centre from 20 units in front (-z), the box filling most of the view.
    void Frame(const math::box& box) {
        math::mat4x4 view, projection;
        view.SetLookAt(box.Origin - math::vec3(0, 0, 20), box.Origin, math::vec3(0, 1, 0));
        // The 4/3 factor turns height into the width a 4:3 view needs, so the tighter axis
        // decides. A Size of 1 by 3 gives max(1, 4) = 4, hence a view 9.6 wide and 7.2 high, which
        // is 2.4 times the Size on the governing axis.
        const float width = 2.4f * std::max(box.Size.x, box.Size.y * 4.0f / 3.0f);
        // With the eye 20 units from the centre, depths 1 to 40 cover geometry from 19 units in
        // front of the centre to 20 behind it.
        projection.SetOrthographic(width, width * 0.75f, 1, 40);
        camera.Up = math::vec3(0, 1, 0);
        camera.Right = math::vec3(1, 0, 0);
        camera.ViewProjection = view * projection;
        renderer->SetCamera(&camera);
    }

    // The renderer is handed the addresses of the camera and the light, so both are members that
    // last for the whole test body rather than locals of Frame or the constructor.
    render::Camera camera;
    render::DirLight light;
};

TEST_F(ShippedModelsTest, EachLoadsWithTheNamesItsDescriptionsBindAndDraws) {
    for (const Shipped& shipped : kShipped) {
        SCOPED_TRACE(modeltest::Narrow(shipped.name));
        const models::ModelPtr model = models::ModelCache::Instance().GetModel(shipped.name);
        // A failed ASSERT leaves the whole test, so the models after this one are not tried; the
        // EXPECT checks below let the loop go on.
        ASSERT_TRUE(model);
        models::CheckModel(*model);
        for (const std::wstring& group : shipped.groups) EXPECT_NE(model->FindFrameGroup(group), -1);
        for (const std::wstring& zone : shipped.zones) EXPECT_NE(model->FindDamageZone(zone), -1);
        for (const std::wstring& locator : shipped.locators) EXPECT_NE(model->FindLocator(locator), -1);
        // Must stay an ASSERT, because the next line indexes the first subset.
        ASSERT_EQ(model->Subsets.size(), 1u);
        EXPECT_EQ(model->Subsets[0].EffectClass, shipped.effectClass);
        EXPECT_FALSE(model->Box.IsEmpty());

        models::ModelInstance object;
        object.SetModel(model, -1);
        Frame(model->Box);
        // Opaque black is the background that the pixel checks compare against as 0xFF000000;
        // change one and the other must follow.
        renderer->Clear(render::Renderer::ClearColor | render::Renderer::ClearDepth, render::ColorValue{0, 0, 0, 1},
                        1.0f, 0);
        object.Render();
        renderer->RenderFrame();
        const std::vector<std::uint32_t> pixels = BackBufferPixels();
        const auto lit = std::count_if(pixels.begin(), pixels.end(), [](std::uint32_t p) { return p != 0xFF000000u; });
        // Integer division makes the threshold 153, so at least 154 pixels must differ from the
        // background.
        EXPECT_GT(lit, 64 * 48 / 20) << "the model shows";
        // Catches a draw that floods the view, which the count above would accept.
        EXPECT_EQ(pixels[0], 0xFF000000u) << "the corner stays clear";
    }
}

TEST_F(ShippedModelsTest, TheSoldierCarriesEverySetItsDescriptionBindsAndWalks) {
    const models::ModelPtr soldier = models::ModelCache::Instance().GetModel(L"units/soldier.mdl");
    ASSERT_TRUE(soldier);
    std::vector<std::wstring> names = {L"supplying", L"mine_sitting", L"mine_crawling", L"standing_idle_01",
                                       L"running_idle_01", L"sitting_idle_01", L"crawling_idle_01"};
    // Each stance adds eight names, from move_walking to firesecondary_walking_second. With the
    // seven fixed names and the nine cargo ones, 48 sets are looked up.
    for (const wchar_t* stance : {L"walking", L"running", L"sitting", L"crawling"}) {
        for (const wchar_t* action : {L"move_", L"movetoidle_", L"aim_", L"fire_", L"death_", L"binocular_"})
            names.push_back(action + std::wstring(stance));
        names.push_back(L"firesecondary_" + std::wstring(stance) + L"_first");
        names.push_back(L"firesecondary_" + std::wstring(stance) + L"_second");
    }
    for (const wchar_t* pose : {L"standing", L"sitting", L"crawling"})
        for (const wchar_t* n : {L"_01", L"_02", L"_03"}) names.push_back(L"cargo_" + std::wstring(pose) + n);
    for (const std::wstring& name : names) EXPECT_NE(soldier->FindAnimationSet(name), -1) << modeltest::Narrow(name);
    EXPECT_EQ(soldier->BoneCount, 6);

    modeltest::GameClock clock;
    // The clock is set before the model is attached, so that the later step to 10.25 makes Update
    // report exactly a quarter second.
    clock.Set(10.0f);
    models::ModelInstance object;
    object.SetModel(soldier, soldier->FindAnimationSet(L"move_walking"));
    std::vector<math::mat4x4> start;
    // Copies the transforms, since Update changes the bones in place and the starting pose would
    // be lost.
    for (const auto& bone : object.State.Bones) start.push_back(bone.Transform);
    clock.Set(10.25f);
    EXPECT_FLOAT_EQ(object.Update(), 0.25f);
    int moved = 0;
    // Each comparison adds 0 or 1, so this counts the bones whose transform differs from the
    // starting pose.
    for (std::size_t i = 0; i < start.size(); ++i) moved += !object.State.Bones[i].Transform.Equals(start[i]);
    EXPECT_GE(moved, 2) << "the legs swing";
    EXPECT_NE(object.State.AnimationSet, -1) << "walking loops";
}

}  // namespace
