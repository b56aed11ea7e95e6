// The overlays of the battlefield besides the status bars: the soldier icons while Alt is held,
// the damage diagram of the object under the pointer and the compass that turns with the camera.

#include <algorithm>
#include <cmath>

#include "BaseComponents/math/Angles.h"
#include "BaseComponents/math/Constants.h"
#include "Engine/KeptTextures.h"
#include "Engine/Renderer.h"
#include "GUI/ControlHelpers.h"
#include "GUI/DamageMaskSkin.h"
#include "GUI/InterfaceScale.h"
#include "GUI/QuadBatcher.h"
#include "GUI/TextureEffect.h"
#include "GUI/WindowManager.h"
#include "Game/GameApplication/GameApplication.h"
#include "Game/Interface/GameWindow.h"
#include "Game/Interface/MapEffects.h"
#include "GameComponents/GameObjects/core/GameObject.h"
#include "GameComponents/map/GameMap.h"
#include "Platform/win32/VirtualKeys.h"
#include "Platform/win32/WindowInput.h"

namespace {

using Types = objects::GameObjectTypes;

const math::vec4 kGreen(0.0f, 1.0f, 0.0f, 1.0f);
// F7, the diagram's test aid; its step, and the level past which it goes on to the next region.
constexpr int kTestKey = win32::VK_F1 + 6;
constexpr float kTestStep = 0.1f;
// Half a step above full damage, so rounding in the repeated additions does not matter: ten
// presses reach about 1.0 and are still shown, the eleventh gives about 1.1 and moves on.
constexpr float kTestTop = 1.05f;
// The regions the mask's shader colours.
constexpr std::int32_t kFirstRegion = 1;
// Slot 0 is not a region: DrawDamageDiagram sets it to transparent, so regions run from 1 to the
// shader's last colour.
constexpr std::int32_t kLastRegion = RegionMaskColoringEffect::ShaderColors - 1;
// Past this the camera looks too steeply for its forward direction to have a ground part.
constexpr float kSteepView = 0.99f;

}  // namespace

bool GameWindow::IsKeyHeld(int virtualKey) {
    // GetAsyncKeyState reports a key that is down now in its highest bit; the other bits are
    // ignored. The cast to 16 unsigned bits keeps a negative result from being sign-extended
    // before the mask.
    return (static_cast<std::uint16_t>(win32::GetAsyncKeyState(virtualKey)) & 0x8000u) != 0;
}

// ---- Compass ---------------------------------------------------------------------------------------

GameWindow::Compass::Compass() {
    // Without a renderer the compass keeps no effect, and Draw then returns at once.
    if (render::g_renderer == nullptr) {
        return;
    }
    Effect = std::make_unique<gui::TextureEffectSpecialAlphaInstance>();
    Effect->Texture = render::LoadKeptTexture(TextureName);
    const float width = gui::TextureSizeOf(Effect->Texture).CX;
    HalfSize = width * 0.5f;
    Margin = width * 0.5f * 1.4f;
    // North up until the first turn.
    O1 = O4 = HalfSize;
}

GameWindow::Compass::~Compass() = default;

void GameWindow::Compass::Turn(const math::BaseCamera& camera) {
    const math::vec3 worldUp(0.0f, 1.0f, 0.0f);
    // When the camera looks almost straight up or down, its direction has hardly any ground part
    // and the angle would jump about. The up vector then lies nearly flat and gives a steady
    // heading instead.
    const math::vec3& along = std::fabs(math::Dot(camera.Dir, worldUp)) > kSteepView ? camera.Up : camera.Dir;
    math::vec2 ground(along.x, along.z);
    const float length = ground.Length();
    // A ground part too short to normalise becomes the zero vector rather than being divided by
    // almost nothing.
    ground = length > math::Epsilon ? math::vec2(ground.x / length, ground.y / length) : math::vec2(0.0f, 0.0f);
    const float angle = math::AngleBetween2D(ground, math::vec2(0.0f, 1.0f));
    // The four values are the half size turned by the angle between the heading and +Z, stored so
    // that Corners only has to add them.
    O1 = HalfSize * std::cos(angle);
    O2 = HalfSize * std::sin(angle);
    O3 = -HalfSize * std::sin(angle);
    O4 = HalfSize * std::cos(angle);
}

// Turns the square about (X, Y), with the texture's corners in the order top left, top right,
// bottom right, bottom left. At angle 0 the first corner is at (X - HalfSize, Y - HalfSize); at 90
// degrees O1 and O4 are 0, O2 is HalfSize and O3 is -HalfSize, which puts it at (X + HalfSize, Y -
// HalfSize).
std::array<gui::TexturedVertex, 4> GameWindow::Compass::Corners(float depth) const {
    return {{{X - O1 - O3, Y - O4 - O2, depth, 0.0f, 0.0f},
             {X + O1 - O3, Y - O4 + O2, depth, 1.0f, 0.0f},
             {X + O1 + O3, Y + O2 + O4, depth, 1.0f, 1.0f},
             {X - O1 + O3, Y + O4 - O2, depth, 0.0f, 1.0f}}};
}

void GameWindow::Compass::Draw(float depth) const {
    if (!Effect || HalfSize <= 0.0f) {
        return;
    }
    const std::array<gui::TexturedVertex, 4> corners = Corners(depth);
    std::copy(corners.begin(), corners.end(),
              gui::WindowManager::Instance().GetQuadBatcher().ReserveTexturedQuad(Effect.get()));
}

// ---- Soldier icons ---------------------------------------------------------------------------------

void GameWindow::DrawSoldierIcons(float depth) {
    const render::TexturePtr& icons = m_iconTextures[0];
    const gui::Size size = gui::TextureSizeOf(icons);
    const float w = size.CX;
    const float h = size.CY;
    const float c = SoldierIconCell * gui::InterfaceScale;
    gui::QuadBatcher& batcher = gui::WindowManager::Instance().GetQuadBatcher();
    // The range holds a single kind, and the static_cast below relies on that filter to meet
    // nothing but game objects.
    m_map.ObjectIndex.ForKinds(Types::KindUnit, Types::KindUnit, [&](map::MapObject* entry) {
        auto* object = static_cast<objects::GameObject*>(entry);
        if (!object->Desc || (object->Flags & (Types::Dead | Types::Cargo)) != 0) {
            return;
        }
        // Hostile units never get an icon: the visible ones show their status bars, the hidden
        // ones nothing, so the overlay does not give them away.
        if (IsHostile(*object)) {
            if (IsVisible(*object)) {
                DrawStatusBars(*object, depth);
            }
            return;
        }
        float x = 0.0f;
        float y = 0.0f;
        // Besides the object's own state this guards the divisions by w and h below: an icon
        // texture that is missing or narrower than one cell ends here. The projection comes last
        // and fills x and y only for an object that passed the rest.
        if ((object->Flags & Types::Soldier) == 0 || !IsOwn(*object) || !object->IsDrawable() || w < SoldierIconCell ||
            h <= 0.0f || !ProjectToView(object->GetTopPosition(), x, y)) {
            return;
        }
        const float i = static_cast<float>(std::max(object->Desc->IconIndex, 0));
        // The icons stand in the rightmost column of the texture, one row for each IconIndex, and
        // a negative index uses row 0. If the cell were 32 and the texture 256 wide, the column
        // would start at 224/256. Half a texel is added to both corners.
        const gui::Point uv0((w - SoldierIconCell) / w + 0.5f / w, SoldierIconCell * i / h + 0.5f / h);
        const gui::Point uv1(1.0f + 0.5f / w, (SoldierIconCell * i + SoldierIconCell) / h + 0.5f / h);
        // The projected top of the soldier is the middle of the icon's lower edge, so the icon
        // stands above the head. Only the size on screen follows the interface scale, not the
        // texture cell.
        batcher.AddTexturedRect(gui::Rect(x - c * 0.5f, y - c, x + c * 0.5f, y), depth, icons, uv0, uv1);
    });
}

// ---- Damage diagram --------------------------------------------------------------------------------

math::vec4 GameWindow::DamageColor(float x) {
    // Runs from green through yellow to red: 0 gives (0, 1, 0), 0.25 gives (0.5, 1, 0), 0.5 gives
    // (1, 1, 0) and 0.75 gives (1, 0.5, 0). Values above 1 stay red.
    if (x < 0.5f) {
        return math::vec4(2.0f * x, 1.0f, 0.0f, 1.0f);
    }
    return math::vec4(1.0f, 1.0f - 2.0f * (std::min(x, 1.0f) - 0.5f), 0.0f, 1.0f);
}

// Colours the object's regions in the shared effect and draws its picture from the mask texture.
// False means that nothing was drawn: no effect, no game object, id 0, no desc or an index outside
// the picture table.
bool GameWindow::DrawDamageDiagram(const map::MapObject& mapObject, float depth) {
    const auto* object = dynamic_cast<const objects::GameObject*>(&mapObject);
    if (!m_damageEffect || object == nullptr || object->GetId() == 0 || !object->Desc) {
        return false;
    }
    // Indexes of no picture were logged when the desc was read.
    const std::int32_t index = object->GetDamageDiagramIndex();
    if (index < 0 || index >= static_cast<std::int32_t>(gui::skin::kDamagePictures.size())) {
        return false;
    }
    RegionMaskColoringEffectInstance& colours = *m_damageEffect;
    const std::int32_t zones = object->GetDamageZoneCount();
    // The effect keeps its colours between draws, so a new object starts with all slots green;
    // regions without a zone would otherwise show the last object's damage. The same reset ends
    // the test once its region number has passed the object's zone count.
    if (object->GetId() != m_diagramObject || zones < m_testRegion) {
        m_diagramObject = object->GetId();
        m_testRegion = 0;
        m_testLevel = 0.0f;
        for (int slot = 0; slot < RegionMaskColoringEffectInstance::ColorSlots; ++slot) {
            colours.GetColor(slot) = kGreen;
        }
    }
    colours.GetColor(0) = math::vec4(0.0f, 0.0f, 0.0f, 0.0f);
    for (std::int32_t i = 0; i < zones; ++i) {
        const objects::GameObject::DamageZoneState zone = object->GetDamageZoneState(i);
        // The region is used as a colour slot, so values outside the range are skipped; this also
        // keeps slot 0 transparent.
        if (zone.Region >= kFirstRegion && zone.Region <= kLastRegion) {
            colours.GetColor(zone.Region) = DamageColor(zone.Fraction);
        }
    }
    // The test aid: each press of F7 darkens one region after the other.
    const bool testKey = GameApplication::Instance().IsDebugDrawing() && IsKeyHeld(kTestKey);
    // Counts only the change from up to down, so holding the key does not run through the levels
    // frame by frame.
    if (testKey && !m_testKeyDown) {
        if (m_testRegion == 0) {
            m_testRegion = 1;
        }
        m_testLevel += kTestStep;
        if (m_testLevel > kTestTop) {
            m_testLevel = 0.0f;
            ++m_testRegion;
        }
    }
    m_testKeyDown = testKey;
    // Written after the real zones, so the test colour replaces the region's actual damage.
    if (m_testRegion >= kFirstRegion && m_testRegion <= kLastRegion) {
        colours.GetColor(m_testRegion) = DamageColor(m_testLevel);
    }

    const gui::skin::DamagePicture& picture = gui::skin::kDamagePictures[static_cast<std::size_t>(index)];
    const float size = static_cast<float>(gui::skin::kDamageMaskSize);
    const float u0 = (static_cast<float>(picture.Left) + 0.5f) / size;
    const float v0 = (static_cast<float>(picture.Top) + 0.5f) / size;
    const float u1 = (static_cast<float>(picture.Left + picture.Width) + 0.5f) / size;
    const float v1 = (static_cast<float>(picture.Top + picture.Height) + 0.5f) / size;
    const float right = m_informationAnchor.X;
    const float bottom = m_informationAnchor.Y;
    // The anchor is the picture's lower right corner, and the picture is drawn at its own size in
    // texels, growing to the left and upwards.
    const float left = right - static_cast<float>(picture.Width);
    const float top = bottom - static_cast<float>(picture.Height);
    gui::TexturedVertex* v = gui::WindowManager::Instance().GetQuadBatcher().ReserveTexturedQuad(&colours);
    v[0] = {left, top, depth, u0, v0};
    v[1] = {right, top, depth, u1, v0};
    v[2] = {right, bottom, depth, u1, v1};
    v[3] = {left, bottom, depth, u0, v1};
    return true;
}
