// Builds the game's first models in code and writes them through the game's own model writer:
// a small tank and a truck (XML), a field gun, a small airplane and an airfield (in the tank's texture), a
// soldier of boxes with the animation sets soldiers bind, a small house and a billboard tree (binary), each other with
// a small texture of its own written as DDS; and the static objects (a bridge, an ammunition
// dump, a mine, a hedgehog) in the house's and the tank's textures.
//
// Usage: ModelBuilder <media folder>. Writes <media>/Models/... and <media>/Textures/Models/....

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <functional>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "BaseComponents/Exception.h"
#include "BaseComponents/math/Constants.h"
#include "BaseComponents/math/Matrix.h"
#include "BaseComponents/math/Quaternion.h"
#include "BaseComponents/poly/PolyContext_Impl_CRT.h"
#include "GameComponents/models/ModelCheck.h"
#include "GameComponents/models/ModelSerial.h"
#include "GameComponents/models/ModelVertices.h"
#include "ToolSupport/DdsOutput.h"

namespace {

using math::vec3;

using models::BillboardVertex;
using models::SkinVertex;

math::mat4x4 Translation(const vec3& t) {
    math::mat4x4 m;
    m.m[3][0] = t.x;
    m.m[3][1] = t.y;
    m.m[3][2] = t.z;
    return m;
}

math::quaternion RotationZ(float angle) {
    return math::quaternion(0.0f, 0.0f, std::sin(angle * 0.5f), std::cos(angle * 0.5f));
}

// A model put together piece by piece: bones in pre-order (so their ids are the pre-order), one
// frame per box, all drawn by one subset whose palette holds every bone.
class ModelMaker {
public:
    explicit ModelMaker(const std::wstring& name) : m_model(new models::Model(name)) {}

    // A bone below `parent` (-1 for the root); bones must be added in pre-order.
    std::int32_t AddBone(const std::wstring& name, std::int32_t parent, const vec3& rest, bool animated) {
        auto* bone = new models::Bone();
        bone->Name = name;
        bone->Id = m_model->BoneCount++;
        bone->DefTransform = Translation(rest);
        bone->Animated = animated;
        if (parent < 0) {
            m_model->RootBone = bone;
        } else {
            m_model->RootBone->FindBone(parent)->Childs.push_back(bone);
        }
        m_bones.push_back(bone);
        return bone->Id;
    }

    // A box frame on the bone, in the bone's space; each face shows the texture's region `uv`
    // (left, top, right, bottom).
    std::int32_t AddBox(const std::wstring& name, std::int32_t bone, const vec3& centre, const vec3& half,
                        const float (&uv)[4], bool visible = true) {
        const std::int32_t frame = AddFrame(name, bone, centre, half, visible);
        // Each face: its normal and two axes spanning it.
        const vec3 faces[6][3] = {{{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
                                  {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
                                  {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}}};
        for (const auto& face : faces) {
            const vec3& n = face[0];
            const std::uint16_t first = static_cast<std::uint16_t>(m_skin.size());
            const float corners[4][2] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
            for (const auto& c : corners) {
                const vec3 p(centre.x + half.x * (n.x + face[1].x * c[0] + face[2].x * c[1]),
                             centre.y + half.y * (n.y + face[1].y * c[0] + face[2].y * c[1]),
                             centre.z + half.z * (n.z + face[1].z * c[0] + face[2].z * c[1]));
                SkinVertex v = {{p.x, p.y, p.z, float(frame)},
                                {n.x, n.y, n.z},
                                {c[0] < 0 ? uv[0] : uv[2], c[1] < 0 ? uv[3] : uv[1]}};
                m_skin.push_back(v);
            }
            for (const int i : {0, 1, 2, 0, 2, 3}) {
                m_indices.push_back(static_cast<std::uint16_t>(first + i));
            }
        }
        return frame;
    }

    // A billboard frame on the bone: a square of the half size around the centre, showing `uv`.
    std::int32_t AddBillboard(const std::wstring& name, std::int32_t bone, const vec3& centre, float halfSize,
                              const vec3& boxHalf, const float (&uv)[4]) {
        const std::int32_t frame = AddFrame(name, bone, centre, boxHalf, true);
        const std::uint16_t first = static_cast<std::uint16_t>(m_billboards.size());
        const float corners[4][2] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
        for (const auto& c : corners) {
            BillboardVertex v = {{centre.x, centre.y, centre.z, float(frame)},
                                 {0, 0, -1},
                                 halfSize,
                                 0xFFFFFFFFu,
                                 {c[0] < 0 ? uv[0] : uv[2], c[1] < 0 ? uv[3] : uv[1]},
                                 {c[0], c[1]}};
            m_billboards.push_back(v);
        }
        for (const int i : {0, 1, 2, 0, 2, 3}) {
            m_indices.push_back(static_cast<std::uint16_t>(first + i));
        }
        return frame;
    }

    void AddGroup(const std::wstring& name, std::vector<std::int32_t> frames) {
        m_model->Groups.push_back({name, std::move(frames)});
    }

    void AddZone(const std::wstring& name, const vec3& centre, const vec3& half) {
        models::DamageZone zone;
        zone.Name = name;
        zone.Box = math::box(centre, half);
        m_model->DamageZones.push_back(zone);
    }

    // A locator of the bone (-1: of the model, type 2) at `position`, its x axis along the bone's.
    void AddLocator(const std::wstring& name, std::int32_t bone, const vec3& position) {
        models::Locator locator;
        locator.Name = name;
        locator.Transform = Translation(position);
        locator.ParentBone = bone;
        locator.Type = bone >= 0 ? 0 : 2;
        m_model->Locators.push_back(locator);
    }

    // A model locator (type 2) at `position` whose x axis points along the ground direction
    // `facing` (x, z), its y axis up.
    void AddFacingLocator(const std::wstring& name, const vec3& position, float facingX, float facingZ) {
        AddLocator(name, -1, position);
        math::mat4x4& m = m_model->Locators.back().Transform;
        const float row[3][3] = {{facingX, 0, facingZ}, {0, 1, 0}, {-facingZ, 0, facingX}};
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c) {
                m.m[r][c] = row[r][c];
            }
        }
    }

    void AddAnimation(models::AnimationSet set) { m_model->Animation.Tracks.push_back(std::move(set)); }

    // The mesh and the one subset of every frame, the box from the frames; then the model check.
    models::ModelPtr Finish(const std::wstring& texture, bool billboards) {
        render::Mesh mesh;
        const std::int32_t vertices = static_cast<std::int32_t>(billboards ? m_billboards.size() : m_skin.size());
        mesh.Reset(billboards ? models::kBillboardVertexFVF : models::kSkinVertexFVF, geometry::PrimitiveTriangleList, vertices,
                   static_cast<std::int32_t>(m_indices.size()));
        if (billboards) {
            for (const BillboardVertex& v : m_billboards) mesh.Vertices.Append(&v);
        } else {
            for (const SkinVertex& v : m_skin) mesh.Vertices.Append(&v);
        }
        for (const std::uint16_t i : m_indices) mesh.Indices.PushBack(i);
        mesh.ResetSubset();
        m_model->Meshes.push_back(mesh);

        models::Subset subset;
        subset.GeometryMeshSubset = m_model->Meshes[0].Subset;
        subset.GeometryMeshSubset.StartVertex = 0;
        subset.GeometryMeshSubset.VertexCount = vertices;
        subset.MeshId = 0;
        subset.StartFrame = 0;
        subset.FrameCount = static_cast<std::int32_t>(m_model->Frames.size());
        for (const models::Bone* bone : m_bones) subset.BonePalette.push_back(bone->Id);
        subset.EffectClass = billboards ? 1 : 0;
        subset.SetTexture(render::TexturePtr(new render::Texture(L"ModelTextures/" + texture)));
        m_model->Subsets.push_back(subset);

        m_model->ComputeBox();
        models::CheckModel(*m_model);
        return m_model;
    }

private:
    std::int32_t AddFrame(const std::wstring& name, std::int32_t bone, const vec3& centre, const vec3& half,
                          bool visible) {
        models::Frame frame;
        frame.FrameName = name;
        frame.BoneName = m_bones.at(static_cast<std::size_t>(bone))->Name;
        frame.BoneId = bone;
        frame.BonePaletteId = bone;  // the palette holds every bone in id order
        frame.DefFrameState.Visible = visible;
        frame.DefFrameState.Damage = visible ? 0.0f : 1.0f;
        frame.Box = math::box(centre, half);
        m_model->Frames.push_back(frame);
        return static_cast<std::int32_t>(m_model->Frames.size()) - 1;
    }

    models::ModelPtr m_model;
    std::vector<models::Bone*> m_bones;
    std::vector<SkinVertex> m_skin;
    std::vector<BillboardVertex> m_billboards;
    std::vector<std::uint16_t> m_indices;
};

constexpr float kWholeTexture[4] = {0, 0, 1, 1};

// ---- Tank: hull on the root, a turret that turns on it and a gun that rises in the turret ----

models::ModelPtr MakeTank() {
    ModelMaker tank(L"tank_small.xmdl");
    const std::int32_t hull = tank.AddBone(L"hull", -1, vec3(0, 0, 0), false);
    const std::int32_t turret = tank.AddBone(L"turret", hull, vec3(-0.2f, 1.2f, 0), false);
    const std::int32_t gun = tank.AddBone(L"gun", turret, vec3(0.9f, 0.25f, 0), false);
    const std::int32_t body = tank.AddBox(L"hull", hull, vec3(0, 0.6f, 0), vec3(2.4f, 0.6f, 1.3f), kWholeTexture);
    const std::int32_t top = tank.AddBox(L"turret", turret, vec3(0, 0.25f, 0), vec3(1.0f, 0.25f, 0.9f), kWholeTexture);
    const std::int32_t barrel = tank.AddBox(L"gun", gun, vec3(1.2f, 0, 0), vec3(1.2f, 0.08f, 0.08f), kWholeTexture);
    const std::int32_t wreck =
        tank.AddBox(L"hull_destroyed", hull, vec3(0, 0.5f, 0), vec3(2.4f, 0.5f, 1.3f), kWholeTexture, false);
    const std::int32_t turretWreck =
        tank.AddBox(L"turret_destroyed", turret, vec3(0, 0.2f, 0), vec3(1.0f, 0.2f, 0.9f), kWholeTexture, false);
    tank.AddGroup(L"body", {body});
    tank.AddGroup(L"body_destroyed", {wreck});
    tank.AddGroup(L"turret", {top, barrel});
    tank.AddGroup(L"turret_destroyed", {turretWreck});
    tank.AddLocator(L"turret", turret, vec3(0, 0, 0));
    tank.AddLocator(L"gun_muzzle", gun, vec3(2.4f, 0, 0));
    // The four ground contacts under the tracks' corners, in the order whose diagonals
    // (pivot_c - pivot_a, pivot_d - pivot_b) cross upwards, and the height it floats at.
    tank.AddLocator(L"pivot_a", -1, vec3(2.2f, 0, 1.1f));
    tank.AddLocator(L"pivot_b", -1, vec3(2.2f, 0, -1.1f));
    tank.AddLocator(L"pivot_c", -1, vec3(-2.2f, 0, -1.1f));
    tank.AddLocator(L"pivot_d", -1, vec3(-2.2f, 0, 1.1f));
    tank.AddLocator(L"waterline", -1, vec3(0, 0.8f, 0));
    tank.AddZone(L"damagezone_hull", vec3(0, 0.6f, 0), vec3(2.4f, 0.6f, 1.3f));
    tank.AddZone(L"damagezone_turret", vec3(-0.2f, 1.45f, 0), vec3(1.0f, 0.25f, 0.9f));
    return tank.Finish(L"tank_small.dds", false);
}

// ---- Truck: a cab and a bed on one bone, seats for its crew and passengers and a ramp ----

// Locators in this order, which the shipped truck desc indexes: "seat_driver", "seat_crew",
// "seat_passenger_01" .. "_04", "exhaust", "trace", "locator_unload", "locator_unload_start",
// "tow_hook". The supply truck's has four stacks of boxes on the bed, "boxes_01" to "boxes_04",
// which it shows as its stock allows.
models::ModelPtr MakeTruck(const wchar_t* name = L"truck_small.xmdl", bool boxes = false) {
    ModelMaker truck(name);
    const std::int32_t chassis = truck.AddBone(L"chassis", -1, vec3(0, 0, 0), false);
    const std::int32_t cab = truck.AddBox(L"cab", chassis, vec3(1.6f, 1.0f, 0), vec3(0.6f, 0.6f, 0.9f), kWholeTexture);
    const std::int32_t bed = truck.AddBox(L"bed", chassis, vec3(-0.6f, 0.7f, 0), vec3(1.6f, 0.3f, 1.0f), kWholeTexture);
    const std::int32_t wreck =
        truck.AddBox(L"body_destroyed", chassis, vec3(0.2f, 0.5f, 0), vec3(2.2f, 0.5f, 1.0f), kWholeTexture, false);
    truck.AddGroup(L"body", {cab, bed});
    truck.AddGroup(L"body_destroyed", {wreck});
    truck.AddLocator(L"seat_driver", chassis, vec3(1.6f, 1.1f, 0.4f));
    truck.AddLocator(L"seat_crew", chassis, vec3(1.6f, 1.1f, -0.4f));
    truck.AddLocator(L"seat_passenger_01", chassis, vec3(0.2f, 1.0f, 0.7f));
    truck.AddLocator(L"seat_passenger_02", chassis, vec3(0.2f, 1.0f, -0.7f));
    truck.AddLocator(L"seat_passenger_03", chassis, vec3(-1.2f, 1.0f, 0.7f));
    truck.AddLocator(L"seat_passenger_04", chassis, vec3(-1.2f, 1.0f, -0.7f));
    truck.AddLocator(L"exhaust", chassis, vec3(-2.1f, 0.4f, 0.8f));
    truck.AddLocator(L"trace", chassis, vec3(-1.0f, 0.0f, 0));
    // Cargo leaves over the tailgate, from the bed down to the ground behind the truck.
    truck.AddLocator(L"locator_unload", chassis, vec3(-3.4f, 0.0f, 0));
    truck.AddLocator(L"locator_unload_start", chassis, vec3(-1.8f, 1.0f, 0));
    // The hook a towed gun's trail is hitched to, below the tailgate.
    truck.AddLocator(L"tow_hook", chassis, vec3(-2.3f, 0.4f, 0));
    // The wheels' ground contacts, ordered as the tank's.
    truck.AddLocator(L"pivot_a", -1, vec3(1.8f, 0, 0.9f));
    truck.AddLocator(L"pivot_b", -1, vec3(1.8f, 0, -0.9f));
    truck.AddLocator(L"pivot_c", -1, vec3(-1.8f, 0, -0.9f));
    truck.AddLocator(L"pivot_d", -1, vec3(-1.8f, 0, 0.9f));
    truck.AddZone(L"damagezone_front", vec3(1.6f, 1.0f, 0), vec3(0.6f, 0.6f, 0.9f));
    truck.AddZone(L"damagezone_back", vec3(-0.6f, 0.7f, 0), vec3(1.6f, 0.3f, 1.0f));
    for (int i = 0; boxes && i < 4; ++i) {
        const std::wstring group = L"boxes_0" + std::to_wstring(i + 1);
        const vec3 at(-1.7f + 0.75f * static_cast<float>(i), 1.25f, 0);
        truck.AddGroup(group, {truck.AddBox(group, chassis, at, vec3(0.3f, 0.25f, 0.6f), kWholeTexture)});
    }
    return truck.Finish(L"tank_small.dds", false);
}

// ---- Small airplane: a fuselage with wings, two propellers (turning and still), wheels ----

// Locators in this order, which the shipped airplane descs index: "pivot_a", "pivot_b",
// "gun_muzzle", "bomb_bay", "smoke". The pivots are the main wheels and the tail wheel, so that
// a slow airplane rests nose up on the ground.
models::ModelPtr MakeSmallAirplane() {
    ModelMaker plane(L"airplane_small.mdl");
    const std::int32_t root = plane.AddBone(L"fuselage", -1, vec3(0, 0, 0), false);
    const std::int32_t hub = plane.AddBone(L"propeller", root, vec3(2.1f, 1.0f, 0), false);
    const std::int32_t fuselage =
        plane.AddBox(L"fuselage", root, vec3(0, 1.0f, 0), vec3(2.0f, 0.35f, 0.35f), kWholeTexture);
    const std::int32_t wings = plane.AddBox(L"wings", root, vec3(0.4f, 1.0f, 0), vec3(0.5f, 0.06f, 3.0f), kWholeTexture);
    const std::int32_t tail = plane.AddBox(L"tail", root, vec3(-1.8f, 1.4f, 0), vec3(0.2f, 0.4f, 0.05f), kWholeTexture);
    const std::int32_t wreck =
        plane.AddBox(L"fuselage_destroyed", root, vec3(0, 0.3f, 0), vec3(1.8f, 0.3f, 1.5f), kWholeTexture, false);
    const std::int32_t blur = plane.AddBox(L"propeller_disc", hub, vec3(0, 0, 0), vec3(0.02f, 0.6f, 0.6f), kWholeTexture);
    const std::int32_t blades =
        plane.AddBox(L"propeller_blades", hub, vec3(0, 0, 0), vec3(0.03f, 0.6f, 0.08f), kWholeTexture, false);
    const std::int32_t wheels = plane.AddBox(L"wheels", root, vec3(0.8f, 0.3f, 0), vec3(0.15f, 0.3f, 0.8f), kWholeTexture);
    plane.AddGroup(L"body", {fuselage, wings, tail});
    plane.AddGroup(L"body_destroyed", {wreck});
    plane.AddGroup(L"propeller_started", {blur});
    plane.AddGroup(L"propeller_stopped", {blades});
    plane.AddGroup(L"wheels", {wheels});
    plane.AddLocator(L"pivot_a", root, vec3(-1.9f, 0.6f, 0));
    plane.AddLocator(L"pivot_b", root, vec3(0.8f, 0.0f, 0));
    plane.AddLocator(L"gun_muzzle", root, vec3(2.2f, 1.0f, 0));
    plane.AddLocator(L"bomb_bay", root, vec3(0.2f, 0.6f, 0));
    plane.AddLocator(L"smoke", root, vec3(-0.5f, 1.2f, 0));
    plane.AddZone(L"damagezone_body", vec3(0, 1.0f, 0), vec3(2.0f, 0.35f, 3.0f));
    return plane.Finish(L"tank_small.dds", false);
}

// ---- Rail cars: a body on one bone with a coupling at each end ----
// Locators in this order, which the shipped locomotive and wagon descs index: "connector_front",
// "connector_back", then the wagon's "seat_passenger_01" .. "_06". Frame group 0 is the whole
// car, group 1 its wreck.
models::ModelPtr MakeRailCar(const wchar_t* name, float halfLength, bool seats) {
    ModelMaker car(name);
    const std::int32_t frame = car.AddBone(L"frame", -1, vec3(0, 0, 0), false);
    const std::int32_t body =
        car.AddBox(L"body", frame, vec3(0, 1.4f, 0), vec3(halfLength, 1.0f, 1.4f), kWholeTexture);
    const std::int32_t chassis =
        car.AddBox(L"chassis", frame, vec3(0, 0.3f, 0), vec3(halfLength - 0.5f, 0.3f, 1.2f), kWholeTexture);
    const std::int32_t wreck =
        car.AddBox(L"body_destroyed", frame, vec3(0, 0.8f, 0), vec3(halfLength, 0.8f, 1.4f), kWholeTexture, false);
    car.AddGroup(L"body", {body, chassis});
    car.AddGroup(L"body_destroyed", {wreck});
    car.AddLocator(L"connector_front", frame, vec3(halfLength + 0.3f, 0.8f, 0));
    car.AddLocator(L"connector_back", frame, vec3(-halfLength - 0.3f, 0.8f, 0));
    if (seats) {
        for (int i = 0; i < 6; ++i) {
            const float x = (static_cast<float>(i / 2) - 1.0f) * 0.6f * halfLength;
            car.AddLocator(L"seat_passenger_0" + std::to_wstring(i + 1), frame,
                           vec3(x, 1.0f, i % 2 == 0 ? 0.7f : -0.7f));
        }
    }
    car.AddZone(L"damagezone_body", vec3(0, 1.4f, 0), vec3(halfLength, 1.0f, 1.4f));
    return car.Finish(L"tank_small.dds", false);
}

// ---- Field gun: a carriage on the root and a shielded gun that turns and rises on it ----

models::ModelPtr MakeFieldGun() {
    ModelMaker gun(L"gun_field.mdl");
    const std::int32_t carriage = gun.AddBone(L"carriage", -1, vec3(0, 0, 0), false);
    const std::int32_t mount = gun.AddBone(L"turret", carriage, vec3(0.3f, 0.7f, 0), false);
    const std::int32_t barrel = gun.AddBone(L"gun", mount, vec3(0.2f, 0.1f, 0), false);
    const std::int32_t trail =
        gun.AddBox(L"carriage", carriage, vec3(-0.6f, 0.35f, 0), vec3(1.0f, 0.35f, 0.7f), kWholeTexture);
    const std::int32_t shield = gun.AddBox(L"shield", mount, vec3(0.1f, 0.3f, 0), vec3(0.05f, 0.4f, 0.8f), kWholeTexture);
    const std::int32_t tube = gun.AddBox(L"barrel", barrel, vec3(0.9f, 0, 0), vec3(0.9f, 0.06f, 0.06f), kWholeTexture);
    const std::int32_t wreck =
        gun.AddBox(L"carriage_destroyed", carriage, vec3(-0.6f, 0.25f, 0), vec3(1.0f, 0.25f, 0.7f), kWholeTexture, false);
    const std::int32_t bent =
        gun.AddBox(L"gun_destroyed", mount, vec3(0.6f, -0.2f, 0), vec3(0.8f, 0.06f, 0.06f), kWholeTexture, false);
    gun.AddGroup(L"body", {trail});
    gun.AddGroup(L"body_destroyed", {wreck});
    gun.AddGroup(L"gun", {shield, tube});
    gun.AddGroup(L"gun_destroyed", {bent});
    gun.AddLocator(L"turret", mount, vec3(0, 0, 0));
    gun.AddLocator(L"gun_muzzle", barrel, vec3(1.8f, 0, 0));
    gun.AddLocator(L"locator_crew_01", -1, vec3(-0.4f, 0, 0.9f));
    gun.AddLocator(L"locator_crew_02", -1, vec3(-0.4f, 0, -0.9f));
    gun.AddLocator(L"locator_crew_03", -1, vec3(-1.4f, 0, 0.5f));
    // The trail's eye that hitches to a tower's hook, a travel lock shown on the march and the
    // trail's spades dug in for battle.
    gun.AddLocator(L"connector", carriage, vec3(-1.6f, 0.3f, 0));
    const std::int32_t lock = gun.AddBox(L"travel_lock", carriage, vec3(-0.9f, 0.75f, 0), vec3(0.1f, 0.1f, 0.1f), kWholeTexture, false);
    const std::int32_t spades = gun.AddBox(L"spades", carriage, vec3(-1.55f, 0.1f, 0), vec3(0.05f, 0.1f, 0.5f), kWholeTexture);
    gun.AddGroup(L"march", {lock});
    gun.AddGroup(L"battle", {spades});
    // The mount lowered for the march, raised for battle; the crew's fall when it is knocked out.
    const auto mountSet = [&](const std::wstring& name, float from, float to, float length) {
        models::AnimationSet set;
        set.Name = name;
        models::AnimationTrack track;
        track.Target = mount;
        track.Keys.resize(2);
        const float times[2] = {0.0f, length};
        const float angles[2] = {from, to};
        for (std::size_t k = 0; k < 2; ++k) {
            track.Keys[k].Time = times[k];
            track.Keys[k].Translation = vec3(0.3f, 0.7f, 0);
            track.Keys[k].Rotation = RotationZ(angles[k]);
        }
        set.Sets.push_back(std::move(track));
        set.TrackTime = models::GetLongestTrackTime(set);
        return set;
    };
    gun.AddAnimation(mountSet(L"march_to_battle", -0.2f, 0.0f, 1.0f));
    gun.AddAnimation(mountSet(L"battle_to_march", 0.0f, -0.2f, 1.0f));
    gun.AddAnimation(mountSet(L"crew_dead", 0.0f, -0.35f, 1.5f));
    gun.AddZone(L"damagezone_gun", vec3(0.6f, 0.9f, 0), vec3(1.0f, 0.4f, 0.8f));
    gun.AddZone(L"damagezone_front", vec3(-0.6f, 0.35f, 0), vec3(1.0f, 0.35f, 0.7f));
    return gun.Finish(L"tank_small.dds", false);
}

// ---- Soldier: six animated bones, a pose per stance and the animation sets soldiers bind ----

// The soldier's bones in pre-order, with their rest offsets from the parent.
enum SoldierBone { Pelvis, Torso, Head, Arms, LegLeft, LegRight, BoneCount };
const vec3 kRest[BoneCount] = {vec3(0, 0.95f, 0), vec3(0, 0.1f, 0),     vec3(0, 0.55f, 0),
                               vec3(0, 0.42f, 0), vec3(0, 0, -0.12f), vec3(0, 0, 0.12f)};

// Angles about z (a positive angle raises what points forward, +x) and the pelvis height.
struct Pose {
    float height = 0.95f;
    float lean = 0.0f;  // the pelvis, carrying the whole body
    float bend = 0.0f;  // the torso on the pelvis
    float head = 0.0f;
    float arms = 0.0f;
    float legLeft = 0.0f;
    float legRight = 0.0f;
    float recoil = 0.0f;  // the arms drawn back
};

enum Stance { Walking, Running, Sitting, Crawling };

Pose StancePose(Stance stance) {
    Pose pose;
    switch (stance) {
    case Walking:
        break;
    case Running:
        pose.lean = -0.2f;
        break;
    case Sitting:
        pose.height = 0.6f;
        pose.lean = -0.35f;
        pose.legLeft = pose.legRight = 1.0f;
        break;
    case Crawling:
        pose.height = 0.22f;
        pose.lean = -math::HalfPi;
        pose.bend = 0.0f;
        pose.head = 0.9f;
        pose.arms = math::HalfPi;
        break;
    }
    return pose;
}

models::AnimationSet MakeSet(const std::wstring& name, bool loop, const std::vector<std::pair<float, Pose>>& keys) {
    models::AnimationSet set;
    set.Name = name;
    set.Loop = loop;
    for (int bone = 0; bone < BoneCount; ++bone) {
        models::AnimationTrack track;
        track.Target = bone;
        track.Keys.resize(keys.size());
        for (std::size_t k = 0; k < keys.size(); ++k) {
            const Pose& pose = keys[k].second;
            models::AnimationKey& key = track.Keys[k];
            key.Time = keys[k].first;
            key.Translation = kRest[bone];
            float angle = 0.0f;
            switch (bone) {
            case Pelvis:
                key.Translation.y = pose.height;
                angle = pose.lean;
                break;
            case Torso:
                angle = pose.bend;
                break;
            case Head:
                angle = pose.head;
                break;
            case Arms:
                key.Translation.x -= pose.recoil;
                angle = pose.arms;
                break;
            case LegLeft:
                angle = pose.legLeft;
                break;
            case LegRight:
                angle = pose.legRight;
                break;
            }
            key.Rotation = RotationZ(angle);
        }
        set.Sets.push_back(std::move(track));
    }
    set.TrackTime = models::GetLongestTrackTime(set);
    return set;
}

// Keys at `steps` + 1 even times over `period`, each pose made by `at` from its phase (0 to 1).
std::vector<std::pair<float, Pose>> Cycle(float period, int steps, const std::function<Pose(float)>& at) {
    std::vector<std::pair<float, Pose>> keys;
    for (int i = 0; i <= steps; ++i) {
        const float phase = float(i) / float(steps);
        keys.emplace_back(period * phase, at(phase));
    }
    return keys;
}

void AddSoldierAnimations(ModelMaker& soldier) {
    const std::wstring stanceWords[4] = {L"walking", L"running", L"sitting", L"crawling"};
    const float periods[4] = {1.0f, 0.6f, 1.2f, 1.6f};
    const float swings[4] = {0.35f, 0.6f, 0.2f, 0.15f};
    for (int s = 0; s < 4; ++s) {
        const Stance stance = static_cast<Stance>(s);
        const std::wstring& word = stanceWords[s];
        const Pose base = StancePose(stance);
        Pose aim = base;
        aim.arms += 0.1f;
        soldier.AddAnimation(MakeSet(L"move_" + word, true, Cycle(periods[s], 4, [&](float phase) {
            Pose pose = base;
            const float swing = swings[s] * std::sin(phase * math::TwoPi);
            pose.legLeft += swing;
            pose.legRight -= swing;
            pose.arms += 0.3f * swing;
            return pose;
        })));
        soldier.AddAnimation(MakeSet(L"movetoidle_" + word, false, {{0.0f, base}, {0.4f, base}}));
        soldier.AddAnimation(MakeSet(L"aim_" + word, true, {{0.0f, aim}, {1.0f, aim}}));
        Pose recoil = aim;
        recoil.recoil = 0.06f;
        recoil.arms += 0.05f;
        soldier.AddAnimation(MakeSet(L"fire_" + word, false, {{0.0f, aim}, {0.1f, recoil}, {0.3f, aim}}));
        Pose falling = base;
        falling.height = std::max(0.3f, base.height * 0.5f);
        falling.lean = base.lean + 0.8f;
        Pose dead = base;
        dead.height = 0.15f;
        dead.lean = math::HalfPi;
        dead.arms = 0.4f;
        dead.legLeft = dead.legRight = 0.0f;
        soldier.AddAnimation(MakeSet(L"death_" + word, false, {{0.0f, base}, {0.6f, falling}, {1.2f, dead}}));
        Pose windUp = base;
        windUp.arms = base.arms + 1.4f;
        Pose thrown = base;
        thrown.arms = base.arms - 0.5f;
        soldier.AddAnimation(MakeSet(L"firesecondary_" + word + L"_first", false, {{0.0f, base}, {0.5f, windUp}}));
        soldier.AddAnimation(
            MakeSet(L"firesecondary_" + word + L"_second", false, {{0.0f, windUp}, {0.2f, thrown}, {0.4f, base}}));
        Pose glasses = base;
        glasses.arms = base.arms + 0.9f;
        glasses.head = base.head + 0.1f;
        soldier.AddAnimation(MakeSet(L"binocular_" + word, true, {{0.0f, glasses}, {2.0f, glasses}}));
    }
    const Pose sitting = StancePose(Sitting);
    const Pose crawling = StancePose(Crawling);
    const auto working = [](Pose base, float period) {
        return Cycle(period, 4, [base](float phase) {
            Pose pose = base;
            pose.arms = base.arms - 0.6f + 0.3f * std::sin(phase * math::TwoPi);
            return pose;
        });
    };
    soldier.AddAnimation(MakeSet(L"supplying", true, working(sitting, 1.5f)));
    soldier.AddAnimation(MakeSet(L"mine_sitting", true, working(sitting, 1.2f)));
    soldier.AddAnimation(MakeSet(L"mine_crawling", true, working(crawling, 1.2f)));

    // Idle sets per idle stance: standing twice, the others once each.
    const std::pair<std::wstring, Stance> idles[] = {{L"standing_idle_01", Walking}, {L"standing_idle_02", Walking},
                                                     {L"running_idle_01", Running},  {L"sitting_idle_01", Sitting},
                                                     {L"crawling_idle_01", Crawling}};
    int variant = 0;
    for (const auto& [name, stance] : idles) {
        const Pose base = StancePose(stance);
        const float nod = 0.05f * float(1 + variant++);
        soldier.AddAnimation(MakeSet(name, true, Cycle(2.0f, 2, [&](float phase) {
            Pose pose = base;
            pose.head += nod * std::sin(phase * math::TwoPi);
            return pose;
        })));
    }

    // Cargo poses: standing, sitting and crawling, three arm positions each.
    const Stance cargoStances[3] = {Walking, Sitting, Crawling};
    const std::wstring cargoWords[3] = {L"standing", L"sitting", L"crawling"};
    for (int c = 0; c < 3; ++c) {
        for (int k = 1; k <= 3; ++k) {
            Pose pose = StancePose(cargoStances[c]);
            pose.arms += 0.3f * float(k - 2);
            wchar_t name[40];
            std::swprintf(name, 40, L"cargo_%ls_%02d", cargoWords[c].c_str(), k);
            soldier.AddAnimation(MakeSet(name, true, {{0.0f, pose}, {1.0f, pose}}));
        }
    }
}

models::ModelPtr MakeSoldier() {
    ModelMaker soldier(L"soldier.mdl");
    const std::int32_t pelvis = soldier.AddBone(L"pelvis", -1, kRest[Pelvis], true);
    const std::int32_t torso = soldier.AddBone(L"torso", pelvis, kRest[Torso], true);
    const std::int32_t head = soldier.AddBone(L"head", torso, kRest[Head], true);
    const std::int32_t arms = soldier.AddBone(L"arms", torso, kRest[Arms], true);
    const std::int32_t legLeft = soldier.AddBone(L"leg_left", pelvis, kRest[LegLeft], true);
    const std::int32_t legRight = soldier.AddBone(L"leg_right", pelvis, kRest[LegRight], true);
    // The texture: top half uniform, bottom half face and boots.
    const float cloth[4] = {0, 0, 1, 0.5f};
    const float skin[4] = {0, 0.5f, 1, 1};
    soldier.AddBox(L"pelvis", pelvis, vec3(0, 0, 0), vec3(0.12f, 0.1f, 0.2f), cloth);
    soldier.AddBox(L"torso", torso, vec3(0, 0.25f, 0), vec3(0.12f, 0.25f, 0.22f), cloth);
    soldier.AddBox(L"head", head, vec3(0, 0.12f, 0), vec3(0.1f, 0.12f, 0.1f), skin);
    soldier.AddBox(L"arms", arms, vec3(0.3f, 0, 0), vec3(0.32f, 0.06f, 0.18f), cloth);
    soldier.AddBox(L"leg_left", legLeft, vec3(0, -0.45f, 0), vec3(0.08f, 0.45f, 0.08f), cloth);
    soldier.AddBox(L"leg_right", legRight, vec3(0, -0.45f, 0), vec3(0.08f, 0.45f, 0.08f), cloth);
    soldier.AddGroup(L"body", {0, 1, 2, 3, 4, 5});
    soldier.AddLocator(L"gun_muzzle", arms, vec3(0.62f, 0, 0));
    soldier.AddZone(L"damagezone_stand", vec3(0, 0.9f, 0), vec3(0.3f, 0.9f, 0.3f));
    soldier.AddZone(L"damagezone_crouch", vec3(0, 0.6f, 0), vec3(0.35f, 0.6f, 0.3f));
    soldier.AddZone(L"damagezone_prone", vec3(0.3f, 0.2f, 0), vec3(0.9f, 0.2f, 0.3f));
    AddSoldierAnimations(soldier);
    return soldier.Finish(L"soldier.dds", false);
}

// ---- House: walls and a roof, and the ruin that replaces them ----

models::ModelPtr MakeHouse() {
    ModelMaker house(L"house_small.mdl");
    const std::int32_t root = house.AddBone(L"house", -1, vec3(0, 0, 0), false);
    const float walls[4] = {0, 0, 1, 0.5f};
    const float roof[4] = {0, 0.5f, 1, 1};
    const std::int32_t wall = house.AddBox(L"walls", root, vec3(0, 1.5f, 0), vec3(3.0f, 1.5f, 2.5f), walls);
    const std::int32_t top = house.AddBox(L"roof", root, vec3(0, 3.4f, 0), vec3(3.2f, 0.4f, 2.7f), roof);
    const std::int32_t ruin = house.AddBox(L"ruins", root, vec3(0, 0.4f, 0), vec3(3.0f, 0.4f, 2.5f), walls, false);
    house.AddGroup(L"intact", {wall, top});
    house.AddGroup(L"ruined", {ruin});
    house.AddGroup(L"wall_1", {wall});
    house.AddGroup(L"roof", {top});
    house.AddZone(L"damagezone_1", vec3(0, 1.5f, 0), vec3(3.0f, 1.5f, 2.5f));
    house.AddZone(L"damagezone_roof", vec3(0, 3.4f, 0), vec3(3.2f, 0.4f, 2.7f));
    house.AddLocator(L"locator_entrance", -1, vec3(3.1f, 0, 0));
    house.AddLocator(L"locator_fireposition_01", -1, vec3(0, 1.5f, 2.6f));
    house.AddLocator(L"locator_fireposition_02", -1, vec3(0, 1.5f, -2.6f));
    return house.Finish(L"house_small.dds", false);
}

// A stone house soldiers garrison: a basement, an interior, two walls with a fire position
// each (wall_1 facing +z, wall_2 facing -z), a corner and a roof, each a damage zone with its
// frame group and, but for the basement and the interior, its debris.
models::ModelPtr MakeStoneHouse() {
    ModelMaker house(L"house_stone.mdl");
    const std::int32_t root = house.AddBone(L"house", -1, vec3(0, 0, 0), false);
    const float stone[4] = {0, 0, 1, 0.5f};
    const float tiles[4] = {0, 0.5f, 1, 1};
    struct Part {
        const wchar_t* zone;   // after "damagezone_"
        const wchar_t* group;  // the intact frame group
        vec3 centre;
        vec3 half;
        bool debris;
    };
    const Part parts[] = {
        {L"basement", L"basement", vec3(0, 0.25f, 0), vec3(4.0f, 0.25f, 3.0f), false},
        {L"interior", L"interior", vec3(0, 1.75f, 0), vec3(3.6f, 1.25f, 2.6f), false},
        {L"1", L"wall_1", vec3(0, 1.75f, 2.8f), vec3(3.6f, 1.25f, 0.2f), true},
        {L"2", L"wall_2", vec3(0, 1.75f, -2.8f), vec3(3.6f, 1.25f, 0.2f), true},
        {L"1a", L"corner_1a", vec3(3.8f, 1.75f, 2.8f), vec3(0.2f, 1.25f, 0.2f), true},
        {L"roof", L"roof", vec3(0, 3.4f, 0), vec3(4.0f, 0.4f, 3.0f), true},
    };
    for (const Part& part : parts) {
        const std::wstring suffix = part.zone;
        const std::int32_t frame =
            house.AddBox(part.group, root, part.centre, part.half, suffix == L"roof" ? tiles : stone);
        house.AddGroup(part.group, {frame});
        if (part.debris) {
            const vec3 low(part.centre.x, 0.3f, part.centre.z);
            const std::int32_t debris = house.AddBox(L"debris_" + suffix, root, low,
                                                     vec3(part.half.x, 0.3f, part.half.z), stone, false);
            house.AddGroup(L"debris_" + suffix, {debris});
        }
        house.AddZone(L"damagezone_" + suffix, part.centre, part.half);
    }
    house.AddFacingLocator(L"locator_fireposition_wall_1_a", vec3(0, 1.8f, 3.1f), 0.0f, 1.0f);
    house.AddFacingLocator(L"locator_fireposition_wall_2_a", vec3(0, 1.8f, -3.1f), 0.0f, -1.0f);
    house.AddLocator(L"locator_entrance", -1, vec3(4.5f, 0, 0));
    house.AddLocator(L"locator_debris_1", -1, vec3(0, 1.0f, 3.0f));
    return house.Finish(L"house_small.dds", false);
}

// ---- Tree: a trunk and a crown, both billboards ----

models::ModelPtr MakeTree() {
    ModelMaker tree(L"tree_small.mdl");
    const std::int32_t root = tree.AddBone(L"tree", -1, vec3(0, 0, 0), false);
    const float trunk[4] = {0, 0, 0.5f, 1};
    const float crown[4] = {0.5f, 0, 1, 1};
    const std::int32_t stem = tree.AddBillboard(L"trunk", root, vec3(0, 1.0f, 0), 1.0f, vec3(0.2f, 1.0f, 0.2f), trunk);
    const std::int32_t leaves =
        tree.AddBillboard(L"crown", root, vec3(0, 3.0f, 0), 1.6f, vec3(1.4f, 1.4f, 1.4f), crown);
    tree.AddGroup(L"Trunk", {stem});
    tree.AddGroup(L"Crown", {leaves});
    tree.AddZone(L"damagezone_Trunk", vec3(0, 1.0f, 0), vec3(0.2f, 1.0f, 0.2f));
    tree.AddZone(L"damagezone_Crown", vec3(0, 3.0f, 0), vec3(1.4f, 1.4f, 1.4f));
    return tree.Finish(L"tree_small.dds", true);
}

// ---- Static objects: a bridge, an ammunition dump, a mine and a hedgehog ----

models::ModelPtr MakeBridge() {
    ModelMaker bridge(L"bridge_small.mdl");
    const std::int32_t root = bridge.AddBone(L"bridge", -1, vec3(0, 0, 0), false);
    const float deck[4] = {0, 0, 1, 0.5f};
    const std::int32_t span = bridge.AddBox(L"deck", root, vec3(0, 0.2f, 0), vec3(12.0f, 0.2f, 3.0f), deck);
    bridge.AddGroup(L"all", {span});
    bridge.AddZone(L"damagezone_deck", vec3(0, 0.2f, 0), vec3(12.0f, 0.2f, 3.0f));
    return bridge.Finish(L"house_small.dds", false);
}

// The dump's stock shows as four stacks of boxes; the crates and the debris swap when it dies.
models::ModelPtr MakeAmmoDump() {
    ModelMaker dump(L"ammo_dump.mdl");
    const std::int32_t root = dump.AddBone(L"dump", -1, vec3(0, 0, 0), false);
    const float wood[4] = {0, 0, 1, 0.5f};
    const std::int32_t crates = dump.AddBox(L"crates", root, vec3(0, 0.5f, 0), vec3(2.0f, 0.5f, 1.5f), wood);
    const std::int32_t debris = dump.AddBox(L"debris", root, vec3(0, 0.15f, 0), vec3(2.2f, 0.15f, 1.7f), wood, false);
    std::vector<std::int32_t> stacks;
    for (int i = 0; i < 4; ++i) {
        const float x = -1.5f + static_cast<float>(i);
        stacks.push_back(dump.AddBox(L"boxes_0" + std::to_wstring(i + 1), root, vec3(x, 1.3f, 0),
                                     vec3(0.4f, 0.3f, 0.4f), wood));
    }
    dump.AddGroup(L"part_a", {crates});
    dump.AddGroup(L"debris_part_a", {debris});
    for (int i = 0; i < 4; ++i) {
        dump.AddGroup(L"boxes_0" + std::to_wstring(i + 1), {stacks[static_cast<std::size_t>(i)]});
    }
    dump.AddGroup(L"all", {crates, stacks[0], stacks[1], stacks[2], stacks[3]});
    dump.AddZone(L"damagezone_1", vec3(0, 0.8f, 0), vec3(2.0f, 0.8f, 1.5f));
    return dump.Finish(L"house_small.dds", false);
}

models::ModelPtr MakeMine() {
    ModelMaker mine(L"mine.mdl");
    const std::int32_t root = mine.AddBone(L"mine", -1, vec3(0, 0, 0), false);
    const float metal[4] = {0, 0.5f, 1, 1};
    mine.AddBox(L"mine", root, vec3(0, 0.05f, 0), vec3(0.15f, 0.05f, 0.15f), metal);
    return mine.Finish(L"tank_small.dds", false);
}

models::ModelPtr MakeHedgehog() {
    ModelMaker hedgehog(L"hedgehog.mdl");
    const std::int32_t root = hedgehog.AddBone(L"hedgehog", -1, vec3(0, 0, 0), false);
    const float metal[4] = {0, 0.5f, 1, 1};
    hedgehog.AddBox(L"beam_1", root, vec3(0, 0.6f, 0), vec3(0.9f, 0.08f, 0.08f), metal);
    hedgehog.AddBox(L"beam_2", root, vec3(0, 0.6f, 0), vec3(0.08f, 0.6f, 0.08f), metal);
    hedgehog.AddBox(L"beam_3", root, vec3(0, 0.6f, 0), vec3(0.08f, 0.08f, 0.9f), metal);
    return hedgehog.Finish(L"tank_small.dds", false);
}

// ---- Ships: a hull with two turret places and a ramp, a flat-decked carrier, a submarine ----

// The ramp shows raised ("trap_01") until a unit drives over it lowered ("trap_02").
models::ModelPtr MakeSmallShip() {
    ModelMaker ship(L"ship_small.mdl");
    const std::int32_t root = ship.AddBone(L"hull", -1, vec3(0, 0, 0), false);
    const float steel[4] = {0, 0.5f, 1, 1};
    const std::int32_t hull = ship.AddBox(L"hull", root, vec3(0, 1.0f, 0), vec3(12.0f, 2.0f, 3.0f), steel);
    const std::int32_t bridge = ship.AddBox(L"bridge", root, vec3(-1.0f, 4.0f, 0), vec3(2.0f, 1.0f, 1.5f), steel);
    const std::int32_t raised =
        ship.AddBox(L"ramp_raised", root, vec3(12.2f, 2.0f, 0), vec3(0.2f, 1.0f, 1.5f), steel);
    const std::int32_t lowered =
        ship.AddBox(L"ramp_lowered", root, vec3(13.5f, 0.2f, 0), vec3(1.5f, 0.2f, 1.5f), steel, false);
    ship.AddGroup(L"body", {hull, bridge});
    ship.AddGroup(L"trap_01", {raised});
    ship.AddGroup(L"trap_02", {lowered});
    ship.AddLocator(L"locator_turret_main_01", -1, vec3(7.0f, 3.0f, 0));
    ship.AddLocator(L"locator_turret_main_02", -1, vec3(-7.0f, 3.0f, 0));
    ship.AddZone(L"damagezone_hull", vec3(0, 1.0f, 0), vec3(12.0f, 2.0f, 3.0f));
    return ship.Finish(L"tank_small.dds", false);
}

// The flight deck runs from the stern to the bow, for the take-off and the landing alike (the
// landing's touchdown zone lies inside the deck, short of the bow by more than a landing run
// needs to slow down); two parking places lie beside the island.
models::ModelPtr MakeSmallCarrier() {
    ModelMaker carrier(L"carrier_small.mdl");
    const std::int32_t root = carrier.AddBone(L"hull", -1, vec3(0, 0, 0), false);
    const float steel[4] = {0, 0.5f, 1, 1};
    const std::int32_t hull = carrier.AddBox(L"hull", root, vec3(0, 2.0f, 0), vec3(30.0f, 3.0f, 5.0f), steel);
    const std::int32_t island = carrier.AddBox(L"island", root, vec3(0, 7.0f, -4.0f), vec3(3.0f, 2.0f, 1.0f), steel);
    carrier.AddGroup(L"body", {hull, island});
    carrier.AddLocator(L"locator_airfield_spawn", -1, vec3(-20.0f, 5.0f, 0));
    carrier.AddLocator(L"locator_airfield_start", -1, vec3(-26.0f, 5.0f, 0));
    carrier.AddLocator(L"locator_airfield_end", -1, vec3(28.0f, 5.0f, 0));
    carrier.AddLocator(L"locator_parking_01", -1, vec3(-8.0f, 5.0f, 3.0f));
    carrier.AddLocator(L"locator_parking_02", -1, vec3(-14.0f, 5.0f, 3.0f));
    carrier.AddLocator(L"locator_landing_start", -1, vec3(-22.0f, 5.0f, 0));
    carrier.AddLocator(L"locator_landing_end", -1, vec3(24.0f, 5.0f, 0));
    carrier.AddZone(L"damagezone_hull", vec3(0, 2.0f, 0), vec3(30.0f, 3.0f, 5.0f));
    return carrier.Finish(L"tank_small.dds", false);
}

// A berth that a ship enters bow first: it comes in past "locator_waypoint_01" to "_02" ("_03"
// is left out: the way in ends at the first number missing) with its bow toward the landing
// stage at the berth's head, where the water ahead of a docked bow is shallow enough for a ramp;
// units step aboard at "locator_load" on the stage, and three unload points line it. A mole
// runs along the berth's side, clear of a docked hull.
models::ModelPtr MakeHarbor() {
    ModelMaker harbor(L"harbor.mdl");
    const std::int32_t root = harbor.AddBone(L"quay", -1, vec3(0, 0, 0), false);
    const float stone[4] = {0, 0, 0.5f, 0.5f};
    const std::int32_t stage = harbor.AddBox(L"quay", root, vec3(-36.0f, 1.0f, 0), vec3(4.0f, 1.0f, 14.0f), stone);
    const std::int32_t mole = harbor.AddBox(L"pier", root, vec3(-8.0f, 1.0f, -10.0f), vec3(24.0f, 1.0f, 2.0f), stone);
    harbor.AddGroup(L"body", {stage, mole});
    harbor.AddLocator(L"locator_waypoint_01", -1, vec3(40.0f, 0, 0));
    harbor.AddLocator(L"locator_waypoint_02", -1, vec3(0, 0, 0));
    harbor.AddLocator(L"locator_waypoint_04", -1, vec3(-12.0f, 0, 0));
    harbor.AddLocator(L"locator_unload_01", -1, vec3(-34.0f, 2.0f, -8.0f));
    harbor.AddLocator(L"locator_unload_02", -1, vec3(-34.0f, 2.0f, 0));
    harbor.AddLocator(L"locator_unload_03", -1, vec3(-34.0f, 2.0f, 8.0f));
    harbor.AddLocator(L"locator_load", -1, vec3(-32.0f, 2.0f, 0));
    harbor.AddZone(L"damagezone_quay", vec3(-36.0f, 1.0f, 0), vec3(4.0f, 1.0f, 14.0f));
    return harbor.Finish(L"house_small.dds", false);
}

// ---- Airfield: a runway strip with its start, end and spawn places and two parking places ----

// Locators in this order, which the shipped desc indexes: "locator_airfield_spawn",
// "locator_airfield_start", "locator_airfield_end", "locator_parking_01", "locator_parking_02".
// An airplane put out at the spawn place faces the runway's start; it has no landing locators,
// so an airplane lands from the runway's end towards its start and rolls on to the parking
// places beyond it.
models::ModelPtr MakeAirfield() {
    ModelMaker field(L"airfield.mdl");
    const std::int32_t root = field.AddBone(L"runway", -1, vec3(0, 0, 0), false);
    const float concrete[4] = {0, 0.5f, 1, 1};
    const std::int32_t strip = field.AddBox(L"strip", root, vec3(0, 0.05f, 0), vec3(70.0f, 0.05f, 6.0f), concrete);
    const std::int32_t apron =
        field.AddBox(L"apron", root, vec3(-100.0f, 0.05f, 6.0f), vec3(25.0f, 0.05f, 8.0f), concrete);
    const std::int32_t tower = field.AddBox(L"tower", root, vec3(0, 3.0f, 30.0f), vec3(2.0f, 3.0f, 2.0f), concrete);
    field.AddGroup(L"body", {strip, apron, tower});
    field.AddLocator(L"locator_airfield_spawn", -1, vec3(-78.0f, 0.1f, 0));
    field.AddLocator(L"locator_airfield_start", -1, vec3(-60.0f, 0.1f, 0));
    field.AddLocator(L"locator_airfield_end", -1, vec3(60.0f, 0.1f, 0));
    field.AddLocator(L"locator_parking_01", -1, vec3(-100.0f, 0.1f, 6.0f));
    field.AddLocator(L"locator_parking_02", -1, vec3(-115.0f, 0.1f, 6.0f));
    field.AddZone(L"damagezone_tower", vec3(0, 3.0f, 30.0f), vec3(2.0f, 3.0f, 2.0f));
    return field.Finish(L"tank_small.dds", false);
}

models::ModelPtr MakeSubmarine() {
    ModelMaker submarine(L"submarine.mdl");
    const std::int32_t root = submarine.AddBone(L"hull", -1, vec3(0, 0, 0), false);
    const float steel[4] = {0, 0.5f, 1, 1};
    const std::int32_t hull = submarine.AddBox(L"hull", root, vec3(0, 0, 0), vec3(10.0f, 1.0f, 1.2f), steel);
    const std::int32_t tower = submarine.AddBox(L"tower", root, vec3(1.0f, 1.6f, 0), vec3(1.5f, 0.6f, 0.6f), steel);
    submarine.AddGroup(L"body", {hull, tower});
    submarine.AddZone(L"damagezone_hull", vec3(0, 0, 0), vec3(10.0f, 1.0f, 1.2f));
    return submarine.Finish(L"tank_small.dds", false);
}

// ---- Textures ----

using Rgba = tools::Colour;

// A 32 x 32 texture from a colour per texel (u, v in 0 to 1).
void WriteTexture(const std::filesystem::path& path, const std::function<Rgba(float, float)>& texel) {
    tools::WriteArgbDds(path, 32, 32, texel);
}

void WriteTextures(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    // Olive plates with darker seams.
    WriteTexture(folder / "tank_small.dds", [](float u, float v) {
        const bool seam = std::fmod(u * 4.0f, 1.0f) < 0.08f || std::fmod(v * 4.0f, 1.0f) < 0.08f;
        return seam ? Rgba{62, 70, 40, 255} : Rgba{96, 108, 58, 255};
    });
    // Khaki cloth above, face and boots below.
    WriteTexture(folder / "soldier.dds", [](float u, float v) {
        if (v < 0.5f) return Rgba{120, 112, 72, 255};
        return u < 0.5f ? Rgba{214, 170, 130, 255} : Rgba{50, 40, 30, 255};
    });
    // Plastered walls with windows above, red tiles below.
    WriteTexture(folder / "house_small.dds", [](float u, float v) {
        if (v < 0.5f) {
            const bool window = u > 0.3f && u < 0.7f && v > 0.12f && v < 0.32f;
            return window ? Rgba{40, 50, 60, 255} : Rgba{200, 190, 170, 255};
        }
        return std::fmod(v * 16.0f, 1.0f) < 0.2f ? Rgba{120, 40, 30, 255} : Rgba{160, 60, 40, 255};
    });
    // A brown trunk on the left, a round green crown on the right, transparent around them.
    WriteTexture(folder / "tree_small.dds", [](float u, float v) {
        if (u < 0.5f) {
            return std::fabs(u - 0.25f) < 0.05f ? Rgba{90, 60, 35, 255} : Rgba{0, 0, 0, 0};
        }
        const float du = (u - 0.75f) * 4.0f, dv = (v - 0.5f) * 2.0f;
        return du * du + dv * dv < 1.0f ? Rgba{50, 110, 40, 255} : Rgba{0, 0, 0, 0};
    });
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: ModelBuilder <media folder>\n";
        return 2;
    }
    try {
        const std::filesystem::path media = argv[1];
        const std::filesystem::path models = media / "Models";
        for (const char* folder : {"units", "buildings", "trees", "objects"}) {
            std::filesystem::create_directories(models / folder);
        }
        const poly::PolyContext context(new poly::PolyContext_Impl_CRT(models.wstring()));
        models::SaveModel(*MakeTank(), L"units/tank_small.xmdl", context);
        models::SaveModel(*MakeSoldier(), L"units/soldier.mdl", context);
        models::SaveModel(*MakeFieldGun(), L"units/gun_field.mdl", context);
        models::SaveModel(*MakeTruck(), L"units/truck_small.xmdl", context);
        models::SaveModel(*MakeTruck(L"truck_supply.xmdl", true), L"units/truck_supply.xmdl", context);
        models::SaveModel(*MakeSmallShip(), L"units/ship_small.mdl", context);
        models::SaveModel(*MakeSmallCarrier(), L"units/carrier_small.mdl", context);
        models::SaveModel(*MakeSubmarine(), L"units/submarine.mdl", context);
        models::SaveModel(*MakeHarbor(), L"units/harbor.mdl", context);
        models::SaveModel(*MakeSmallAirplane(), L"units/airplane_small.mdl", context);
        models::SaveModel(*MakeAirfield(), L"units/airfield.mdl", context);
        models::SaveModel(*MakeRailCar(L"locomotive.mdl", 5.0f, false), L"units/locomotive.mdl", context);
        models::SaveModel(*MakeRailCar(L"wagon.mdl", 4.5f, true), L"units/wagon.mdl", context);
        models::SaveModel(*MakeHouse(), L"buildings/house_small.mdl", context);
        models::SaveModel(*MakeStoneHouse(), L"buildings/house_stone.mdl", context);
        models::SaveModel(*MakeTree(), L"trees/tree_small.mdl", context);
        models::SaveModel(*MakeBridge(), L"objects/bridge_small.mdl", context);
        models::SaveModel(*MakeAmmoDump(), L"objects/ammo_dump.mdl", context);
        models::SaveModel(*MakeMine(), L"objects/mine.mdl", context);
        models::SaveModel(*MakeHedgehog(), L"objects/hedgehog.mdl", context);
        WriteTextures(media / "Textures" / "Models");
    } catch (const common::exception& e) {
        std::wcerr << L"ModelBuilder: " << e.GetMessage() << L"\n";
        return 1;
    } catch (const std::exception& e) {
        std::cerr << "ModelBuilder: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
