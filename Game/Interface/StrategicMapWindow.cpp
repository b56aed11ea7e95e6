/*
 * Draws the whole map with its units, groups and objectives and turns mouse input on it into
 * selections and unit orders. Each frame UpdateUnitButtons matches child buttons to the strategic
 * objects in the map's index; clicking one of the player's own selects it. Mouse input sets
 * m_mouse and m_world, from which ComputeOffer derives the order that the cursor shows and a right
 * click posts as a command. Positions pass from world to view fractions (0 to 1) to pixels.
 * Initialize creates the projection; until then updating and drawing do nothing. The order mode
 * and the page come from the StrategicMap screen, and several steps also cope without one.
 */
#include "Game/Interface/StrategicMapWindow.h"

#include <algorithm>
#include <cmath>

#include "BaseComponents/StringTable.h"
#include "BaseComponents/math/Truncate.h"
#include "Engine/Renderer.h"
#include "GUI/ControlHelpers.h"
#include "GUI/QuadBatcher.h"
#include "GUI/ResourceManager.h"
#include "GUI/WindowManager.h"
#include "Game/Interface/GameObjectCast.h"
#include "Game/Interface/GameWindow.h"
#include "Game/Interface/MapViewDrawing.h"
#include "Game/Interface/StrategicMap.h"
#include "Game/Interface/TacticalMapWindow.h"
#include "GameCommon/Mission.h"
#include "GameComponents/GameObjects/core/CommandDescs.h"
#include "GameComponents/GameObjects/core/GameObjectTypes.h"
#include "GameComponents/GameObjects/core/ObjectManager.h"
#include "GameComponents/GameObjects/core/Player.h"
#include "GameComponents/GameObjects/units/Unit.h"
#include "GameComponents/map/GameMap.h"

namespace {

using Types = objects::GameObjectTypes;

// Last kind of the range UpdateUnitButtons walks, starting at KindUnit. Objects of the later kinds
// can have a button and be selected, but orders still ask for KindUnit.
constexpr std::int32_t kLastButtonKind = 5;

bool IsDeadOrDying(const objects::GameObject& object) { return (object.Flags & (Types::Dead | Types::Dying)) != 0; }
bool IsStrategic(const objects::GameObject& object) { return (object.Flags & Types::Strategic) != 0; }
bool IsEnemy(const objects::GameObject& object) { return (object.Flags2 & Types::Hostile) != 0; }
// The edges count as inside here, while StrictlyInside leaves them out. Dots, group icons and
// objectives use this test, unit buttons the strict one.
bool IsInside(const gui::Point& p) { return p.X >= 0.0f && p.X <= 1.0f && p.Y >= 0.0f && p.Y <= 1.0f; }

bool CarriesCargo(const objects::GameObject& unit) {
    // Anything that isn't a Unit counts as empty, so the cast's null result needs no handling by
    // the caller.
    const auto* carrier = dynamic_cast<const objects::Unit*>(&unit);
    return carrier != nullptr && !carrier->Passengers.IsEmpty();
}

render::TexturePtr InterfaceTexture(const wchar_t* name) {
    const poly::PolyContext& folder = gui::ResourceManager::Instance().GetFolder();
    if (folder && folder.FileExists(poly::PolyPath(name))) {
        return render::TexturePtr(new render::Texture(name, folder, 0));
    }
    // A missing file gives an empty texture object instead of null, so the texture pointers are
    // always filled. Code that divides by the texture's size therefore raises it to at least 1.
    return render::TexturePtr(new render::Texture());
}

}  // namespace

// ---- UnitButton ---------------------------------------------------------------------------------

GUI_BEGIN_MESSAGE_MAP(UnitButton, gui::FixedButton)
    GUI_ON_MESSAGE(UnitButton, gui::MsgMouseMove, 0, 0, OnMouseMove),
    GUI_ON_MESSAGE(UnitButton, gui::MsgRButtonDown, 0, 0, OnRButtonDown),
    GUI_ON_MESSAGE(UnitButton, gui::MsgLButtonDblClk, 0, 0, OnLButtonDblClk),
GUI_END_MESSAGE_MAP()

UnitButton::UnitButton(const objects::GameObjectPtr& object, StrategicMapWindow* view)
    : m_object(object), m_position(object->CurrentState().Transformation.GetPosition()), m_view(view) {}

// The constructor and all the handlers use the object without a null check, so a button must be
// made for a real object.
std::wstring UnitButton::GetToolTip() const { return m_object->GetName(); }

void UnitButton::OnPress() { gui::FixedButton::OnPress(); }

void UnitButton::SetHover(bool hover) {
    gui::FixedButton::SetHover(hover);
    // The view has to know the object under the mouse, because hovering an enemy changes the
    // offered order. Leaving the button passes null and clears it.
    m_view->SetHoveredButton(hover ? this : nullptr);
}

void UnitButton::OnClick() {
    gui::FixedButton::OnClick();
    // Only an object with the Own flag can be selected. A click on any other drops the current
    // selection, and the button is raised again so that it doesn't look selected.
    if ((m_object->Flags2 & Types::Own) != 0) {
        m_view->SelectUnitButton(this);
    } else {
        m_view->SelectUnitButton(nullptr);
        Uncheck(false);
    }
}

void UnitButton::Draw(float step) {
    const gui::Rect& r = GetScreenRect();
    const float left = std::round(r.Left);
    const float top = std::round(r.Top);
    // The corner is rounded and the size kept, so the pictogram sits on whole pixels without being
    // stretched: 10.6 to 42.6 becomes 11 to 43. Rounding both edges separately could change the
    // width by a pixel.
    DrawOver(gui::Rect(left, top, left + (r.Right - r.Left), top + (r.Bottom - r.Top)), step);
}

// The buttons lie over the map and receive the mouse in its place, so these three messages are
// handed on. They can go unchanged because the view takes the coordinates as screen coordinates
// and converts them itself.
void UnitButton::OnMouseMove(const gui::Message& message) { m_view->OnMouseMove(message); }
void UnitButton::OnRButtonDown(const gui::Message& message) { m_view->OnRButtonDown(message); }
void UnitButton::OnLButtonDblClk(const gui::Message& message) { m_view->OnLButtonDblClk(message); }

// ---- StrategicMapWindow -------------------------------------------------------------------------

GUI_BEGIN_MESSAGE_MAP(StrategicMapWindow, gui::Window)
    GUI_ON_MESSAGE(StrategicMapWindow, gui::MsgLButtonDblClk, 0, 0, OnLButtonDblClk),
GUI_END_MESSAGE_MAP()

StrategicMapWindow::StrategicMapWindow()
    : m_cellEffect(std::make_unique<StrategicMiniMapEffectInstance>()),
      m_clearCellEffect(std::make_unique<StrategicClearCellsEffectInstance>()),
      m_markerEffect(std::make_unique<gui::TextureEffectSpecialAlphaInstance>()) {}

StrategicMapWindow::~StrategicMapWindow() = default;

// May run again for a new mission: the old timers are stopped and the old buttons destroyed before
// new ones come. The projection is made before the grid and the effects, which read the map's size
// and image from it.
void StrategicMapWindow::Initialize(GameWindow* gameWindow, StrategicMap* screen) {
    // 1.
    m_gameWindow = gameWindow;
    m_screen = screen;
    m_greenCircle = render::TexturePtr(new render::Texture(TacticalMapWindow::GreenCircle));
    m_redCircle = render::TexturePtr(new render::Texture(TacticalMapWindow::RedCircle));
    m_markerTexture = m_greenCircle;
    // -1 means that no click marker is running; StartClickMarker sets 0 to begin one.
    m_markerFrame = -1;
    if (m_markerTimer != -1) {
        // Without this a second Initialize would leave the old timer running while its id is
        // overwritten, and nothing could stop it any more.
        KillTimer(m_markerTimer);
    }
    m_markerTimer = SetTimer(mapview::MarkerStep);
    m_pingTexture = render::TexturePtr(new render::Texture(TacticalMapWindow::PingTexture));
    m_markerEffect->Texture = m_pingTexture;
    if (m_pingTimer != -1) {
        KillTimer(m_pingTimer);
    }
    m_pingTimer = SetTimer(mapview::PingInterval);
    // Stays at -1 until the ping timer first fires and stores a game clock time.
    m_pingStart = -1.0f;
    // 2.
    const int set = gui::ResourceManager::Instance().ResolutionSet == 1 ? 1 : 0;
    // ResolutionSet is narrowed to 0 or 1 before it is used as an index, so any other value falls
    // back to the first size.
    m_buttonSize = ButtonSizes[set];
    m_groupIconSize = GroupIconSizes[set];
    m_buttonHalf = m_buttonSize / 2;
    m_groupIconHalf = m_groupIconSize / 2;
    // 3.
    m_projection = std::make_unique<MapViewProjection>(MapViewProjection::ModeWholeMap);
    m_cellEffect->SetTexture(m_projection->GetMapImage());
    m_clearCellEffect->SetTexture(m_projection->GetMapImage());
    // 4.
    m_pictograms = InterfaceTexture(PictogramTexture);
    m_objectives = InterfaceTexture(ObjectiveTexture);
    // 5.
    m_grid.Resize(TacticalMapWindow::GridSide(m_projection->GetMapSize()));
    // One cell as a fraction of the view. With 64 cells a side it is 0.015625, which in a view 640
    // pixels wide makes m_pixelStep 10. OnMove works out the pixel step again when the width
    // changes.
    m_cellStep = 1.0f / static_cast<float>(m_grid.Side());
    m_pixelStep = m_width * m_cellStep;
    // 6.
    mapview::ReadGridSettings(m_gridColour, m_gridPattern, DefaultGridPattern);
    // 7.
    m_selected = managers::GetNullGameObject();
    m_hovered = managers::GetNullGameObject();
    // Taken from the end, so no button has to be moved into a gap. The loop goes through
    // DestroyButton to keep m_buttonOf in step with the vector.
    while (!m_buttons.empty()) {
        DestroyButton(m_buttons.size() - 1);
    }
    // 8.
    m_briefingPicture = Mission::Instance().GetBriefingTexture();
    m_pauseText = common::StringTable::Instance().GetString(PauseTextId);
}

// Gives the view several depths of its own, with the child buttons between the first and the rest.
// If next is 10 and the base call returns 15, m_layers[Z0] is 10, entries 1 to 4 are 15 to 18, and
// 19 is returned as the next free number.
int StrategicMapWindow::AssignZOrder(int next) {
    m_layers[Z0] = next;
    const int after = gui::Window::AssignZOrder(next + 1);
    for (int i = 1; i < 5; ++i) {
        m_layers[static_cast<std::size_t>(i)] = after + i - 1;
    }
    return after + 4;
}

void StrategicMapWindow::OnMove() {
    const gui::Rect& r = GetLocalRect();
    // At least 1, so that the inverses below stay finite for a view that has no size yet.
    m_width = std::max(r.Width(), 1.0f);
    m_height = std::max(r.Height(), 1.0f);
    m_inverseWidth = 1.0f / m_width;
    m_inverseHeight = 1.0f / m_height;
    m_pixelStep = m_width * m_cellStep;
    gui::Window::OnMove();
}

// View fraction to screen pixel. Only the offset inside the view is truncated: with the left edge
// at 100 and a width of 333, 0.5 gives 166.5, then 166, then 266.
gui::Point StrategicMapWindow::Pixel(const gui::Point& view) const {
    const gui::Rect& r = GetScreenRect();
    return gui::Point(r.Left + static_cast<float>(math::TruncateToInt32(r.Width() * view.X)),
                      r.Top + static_cast<float>(math::TruncateToInt32(r.Height() * view.Y)));
}

// The way back from client pixels to view fractions, using the inverses kept by OnMove. The result
// isn't clamped, so a point outside the window lies outside 0 to 1.
gui::Point StrategicMapWindow::ViewPoint(const gui::Point& client) const {
    return gui::Point(client.X * m_inverseWidth, client.Y * m_inverseHeight);
}

bool StrategicMapWindow::StrictlyInside(const gui::Point& view) {
    // A point exactly on an edge is out: an object at view X 0 gets a hidden button.
    return view.X > 0.0f && view.X < 1.0f && view.Y > 0.0f && view.Y < 1.0f;
}

bool StrategicMapWindow::IsBriefing() const { return m_screen != nullptr && m_screen->IsBriefing(); }

// The game window comes first when there is one; otherwise the renderer's system cursor is set,
// and without a renderer the call does nothing.
void StrategicMapWindow::SelectCursor(std::int32_t id) const {
    if (m_gameWindow != nullptr) {
        m_gameWindow->SelectCursor(id);
    } else if (render::g_renderer != nullptr) {
        render::g_renderer->GetSystemCursor().Select(id);
    }
}

// ---- The unit buttons ---------------------------------------------------------------------------

void StrategicMapWindow::SetPictogram(UnitButton& button) const {
    const objects::GameObject& object = *button.GetObject();
    const float s = static_cast<float>(m_buttonSize);
    const std::int32_t index = object.Desc ? object.Desc->StrategicIconIndex : -1;
    // An object without a description, or with a negative index, uses row 0 instead of reading
    // above the texture.
    const float row = static_cast<float>(std::max(index, 0));
    // Own objects and those of a player who is no enemy on the first strip, objects of no player
    // on the second, enemies on the third.
    float x0 = 0.0f;
    // Enemy is tested first, so a hostile object is on the third strip even if its player id is 0.
    if (IsEnemy(object)) {
        x0 = 10.0f * s;
    } else if (object.GetPlayerId() == 0) {
        x0 = 5.0f * s;
    }
    // Cut again only when the strip changed: the object changed sides or pictogram.
    if (button.StripX == x0 && button.StripY == s * row) {
        // Comparing floats exactly works here: the stored values came from the same products of
        // whole numbers.
        return;
    }
    button.StripX = x0;
    button.StripY = s * row;
    button.SetTexture(m_pictograms);
    // Cuts a strip five squares wide and one high. With squares of 32 and index 3, an own object
    // gets X 0 to 160 and Y 96 to 128; an enemy gets X 320 to 480 on the same rows.
    button.SetStateCoords(gui::Rect(x0, s * row, x0 + 5.0f * s, s * row + s));
}

// Centres the button on the point by moving its corner back by half a button.
void StrategicMapWindow::PlaceButton(UnitButton& button, const gui::Point& view) {
    button.Move(0, m_width * view.X - static_cast<float>(m_buttonHalf),
                m_height * view.Y - static_cast<float>(m_buttonHalf), 0);
    // Visible records only whether the position lies on the map. ShowUnitButtons joins it with the
    // current page to decide whether the window is really shown.
    button.Visible = StrictlyInside(view) ? 1 : 0;
}

// Brings the buttons in line with the objects: places or makes them, drops those no longer
// strategic, and refreshes visibility, hover and offer only if something changed. It also passes
// changes in the selected unit's cargo to the screen.
void StrategicMapWindow::UpdateUnitButtons() {
    if (!m_projection) {
        return;
    }
    bool changed = false;
    GameObjectCast cast;
    // The index is walked in the same order every frame and the buttons were made in it: the
    // button after the last one met is looked at before the table.
    std::size_t next = 0;
    // 1.
    map::GameMap::Instance().ObjectIndex.ForKinds(Types::KindUnit, kLastButtonKind, [&](const map::MapObject* entry) {
        objects::GameObject* object = cast(const_cast<map::MapObject&>(*entry));
        if (object == nullptr || !IsStrategic(*object) || IsDeadOrDying(*object) || !GameWindow::IsVisible(*object)) {
            return;
        }
        const math::vec3 position = object->CurrentState().Transformation.GetPosition();
        // A wrong guess costs only the table lookup. If B appears between A and C, its button goes
        // to the back and the vector reads A, C, B; from then on B and C are found through
        // m_buttonOf, and the result is the same.
        UnitButton* button = next < m_buttons.size() && m_buttons[next]->GetObject().get() == object
                                 ? m_buttons[next].get()
                                 : FindUnitButton(object);
        if (button != nullptr) {
            ++next;
            SetPictogram(*button);
            const math::vec3 d = position - button->GetPlacedPosition();
            // Measured from where the button was last placed, not from the previous frame, so slow
            // movement adds up. A unit moving 0.4 a frame is left alone at 0.4 and 0.8 and moved
            // at 1.2.
            if (std::abs(d.x) > 1.0f || std::abs(d.y) > 1.0f || std::abs(d.z) > 1.0f) {
                PlaceButton(*button, m_projection->WorldToView(position));
                button->SetPlacedPosition(position);
                changed = true;
            }
            return;
        }
        auto made = std::make_unique<UnitButton>(objects::GameObjectPtr(object), this);
        const gui::Point view = m_projection->WorldToView(position);
        const float x = m_width * view.X;
        const float y = m_height * view.Y;
        const float half = static_cast<float>(m_buttonHalf);
        made->Create(gui::WindowCreateParams{gui::WindowChild | gui::WindowVisible,
                                             gui::Rect(x - half, y - half, x + half, y + half), this, 0});
        SetPictogram(*made);
        made->Visible = StrictlyInside(view) ? 1 : 0;
        // The address has to be taken before the next line moves the pointer into the vector. The
        // map doesn't own the button, so DestroyButton must remove the entry as well.
        m_buttonOf[object] = made.get();
        m_buttons.push_back(std::move(made));
        changed = true;
    });
    // 2. Every button is tested once: the one moved into a gap is tested in its new place.
    for (std::size_t i = 0; i < m_buttons.size();) {
        // Only the loss of the Strategic flag removes a button here; dead objects wait for
        // RemoveDeadButtons. An object that is no longer visible is skipped by the walk above, so
        // its button remains where it was last placed.
        if (IsStrategic(*m_buttons[i]->GetObject())) {
            ++i;
            continue;
        }
        DestroyButton(i);
        changed = true;
    }
    if (changed) {
        // Needed for new buttons too: they are created visible, even when they lie outside the
        // view or the objectives page is up.
        ShowUnitButtons();
        // 3.
        gui::WindowManager& manager = gui::WindowManager::Instance();
        // Buttons may have moved, come or gone under a mouse that stands still. No mouse message
        // would report that, so the hover is worked out again from the last position.
        manager.UpdateHover(manager.GetLastMousePosition());
        RefreshOffer(true);
    }
    // 4.
    if (m_selected && m_selected->Id != 0 && m_selected->Kind == Types::KindUnit && m_selected->TakeCargoChanged() &&
        m_screen != nullptr) {
        // The chooser follows loading and unloading while the unit stays selected, without a new
        // call of ShowUnit, which would clear the armed order.
        m_screen->RefreshCargo(*m_selected);
    }
}

void StrategicMapWindow::ShowUnitButtons() {
    // The buttons belong to the units page. Without a screen the view behaves as if that page were
    // up, as it does in Draw.
    const bool units = m_screen == nullptr || m_screen->IsUnitsPage();
    for (const std::unique_ptr<UnitButton>& button : m_buttons) {
        const bool show = units && button->Visible != 0;
        if (button->IsVisible() != show) {
            button->Show(show);
        }
    }
}

// Makes the given button the only pressed one and tells the screen. Null clears the selection, and
// so does a button that isn't pressed when the call comes.
void StrategicMapWindow::SelectUnitButton(UnitButton* button) {
    for (const std::unique_ptr<UnitButton>& other : m_buttons) {
        if (other.get() != button) {
            other->SetState(0);
        }
    }
    // "Nothing" is kept as the null game object, whose Id other code here tests against 0. The
    // screen is given an empty pointer instead, so it sees a single form of "no unit".
    m_selected = button != nullptr && button->IsPressed() ? button->GetObject() : managers::GetNullGameObject();
    if (m_screen != nullptr) {
        m_screen->ShowUnit(m_selected && m_selected->Id != 0 ? m_selected : objects::GameObjectPtr());
    }
}

void StrategicMapWindow::SetHoveredButton(UnitButton* button) {
    m_hovered = button != nullptr ? button->GetObject() : managers::GetNullGameObject();
    // The hovered object is part of the offer, so cursor and offer are worked out again at once,
    // without waiting for the next mouse move.
    RefreshOffer(true);
}

UnitButton* StrategicMapWindow::FindUnitButton(const objects::GameObject* object) const {
    const auto at = m_buttonOf.find(object);
    return at != m_buttonOf.end() ? at->second : nullptr;
}

// Takes a button out of the hover, the lookup table, the window tree and the vector. Indexes
// change, so a caller's loop must look at i again and not step past it.
void StrategicMapWindow::DestroyButton(std::size_t i) {
    UnitButton& button = *m_buttons[i];
    // A destroyed button can no longer report that the mouse has left it, so the hovered object is
    // cleared here.
    if (button.GetObject() == m_hovered) {
        m_hovered = managers::GetNullGameObject();
    }
    m_buttonOf.erase(button.GetObject().get());
    // Comes before the vector is touched: the assignment below destroys the button at i, after
    // which the reference is no longer valid. If i is the last index, the pointer is moved onto
    // itself, which a unique_ptr survives, and pop_back destroys it.
    button.Destroy();
    // The last one fills the gap.
    m_buttons[i] = std::move(m_buttons.back());
    m_buttons.pop_back();
}

// Goes through the list without moving on after a removal, since another button now stands at i.
void StrategicMapWindow::RemoveDeadButtons() {
    for (std::size_t i = 0; i < m_buttons.size();) {
        if (IsDeadOrDying(*m_buttons[i]->GetObject())) {
            DestroyButton(i);
        } else {
            ++i;
        }
    }
}

// ---- The offered order --------------------------------------------------------------------------

std::int32_t StrategicMapWindow::ComputeOffer() const {
    // An offer needs a free camera and a selected object of KindUnit. The Id test catches the null
    // game object, which is a filled pointer.
    if (Mission::Instance().CameraLocked || !m_selected || m_selected->Id == 0 ||
        m_selected->Kind != Types::KindUnit) {
        return OfferNone;
    }
    const auto* unit = dynamic_cast<const objects::Unit*>(m_selected.get());
    if (unit == nullptr) {
        return OfferNone;
    }
    // Without a screen there are no order buttons, so the view works as if none were pressed.
    const std::int32_t mode = m_screen != nullptr ? m_screen->GetOrderMode() : ModeContext;
    const bool hovered = m_hovered && m_hovered->Id != 0;
    const auto fireTest = [&]() -> std::int32_t {
        if (!unit->CanFire()) {
            return OfferNone;
        }
        if (hovered) {
            if (IsEnemy(*m_hovered)) {
                // An enemy is offered as a target only when its position is outside the gun's dead
                // zone; inside it there is no offer, and a right click does nothing.
                return unit->IsOutsideGunDeadZone(m_hovered->CurrentState().Transformation.GetPosition(), 0)
                           ? OfferAttackObject
                           : OfferNone;
            }
            return mode == ModeFire ? OfferAttackPlace : OfferNone;
        }
        // With nothing hovered the target is the ground under the mouse, so m_world takes the
        // place of an object's position.
        return unit->IsOutsideGunDeadZone(m_world, 0) ? OfferAttackPlace : OfferNone;
    };
    const auto moveTest = [&]() -> std::int32_t {
        // Depends on m_world, so TakeMousePoint must have run for the current mouse position.
        return unit->CanMove() && unit->IsPositionPassable(m_world) ? OfferMove : OfferNone;
    };
    switch (mode) {
        // With no order armed the target decides: an enemy under the mouse means attack, anything
        // else means move. A unit that can't fire gets no offer over an enemy, not a move.
        case ModeContext: return hovered && IsEnemy(*m_hovered) ? fireTest() : moveTest();
        case ModeMove: return moveTest();
        case ModeFire: return fireTest();
        // Both cargo orders need at least one passenger. Which members go is settled only at the
        // click, from the chooser.
        case ModeUnload: return CarriesCargo(*unit) ? OfferUnload : OfferNone;
        case ModeStartPlanes: return CarriesCargo(*unit) ? OfferStartPlanes : OfferNone;
        default: return OfferNone;
    }
}

// Both attacks and the start of planes share one cursor. No offer gives 0, the same value
// RefreshOffer uses when the mouse is away.
std::int32_t StrategicMapWindow::OfferCursor(std::int32_t offer) {
    switch (offer) {
        case OfferMove: return 2;
        case OfferAttackObject:
        case OfferAttackPlace:
        case OfferStartPlanes: return 3;
        case OfferUnload: return 18;
        default: return 0;
    }
}

void StrategicMapWindow::RefreshOffer(bool hovered) {
    m_offer = ComputeOffer();
    // The offer is brought up to date even when the mouse isn't over the view; only the cursor
    // goes back to 0.
    SelectCursor(hovered ? OfferCursor(m_offer) : 0);
}

// ---- Input --------------------------------------------------------------------------------------

void StrategicMapWindow::TakeMousePoint(const gui::Message& message) {
    if (const gui::DefMouseData* mouse = message.Get<gui::DefMouseData>()) {
        // The message carries screen coordinates, so this also holds for messages handed on by a
        // unit button.
        m_mouse = ScreenToClient(gui::Point(mouse->X, mouse->Y));
    }
    if (m_projection) {
        const gui::Point view = ViewPoint(m_mouse);
        // m_world follows from m_mouse, so both are set here together. Code that read only one
        // after a move would mix an old point with a new one.
        m_world = m_projection->ViewToWorld(view.X, view.Y);
    }
}

void StrategicMapWindow::OnMouseMove(const gui::Message& message) {
    TakeMousePoint(message);
    RefreshOffer(true);
}

void StrategicMapWindow::SetHover(bool hover) { RefreshOffer(hover); }

void StrategicMapWindow::StartClickMarker(const render::TexturePtr& texture, float x, float y) {
    m_markerTexture = texture;
    // x and y are screen coordinates, and the marker is centred on them.
    const float h = mapview::MarkerHalfSize;
    m_markerRect = gui::Rect(x - h, y - h, x + h, y + h);
    m_markerFrame = 0;
}

void StrategicMapWindow::OnRButtonDown(const gui::Message& message) {
    if (!m_selected || m_selected->Id == 0 || m_selected->Kind != Types::KindUnit) {
        return;
    }
    TakeMousePoint(message);
    // Worked out afresh for the point just taken, so the command fits the place of the click even
    // if the last mouse move was elsewhere.
    m_offer = ComputeOffer();
    const std::int32_t id = m_selected->Id;
    Mission& mission = Mission::Instance();
    // Every order to the selected unit goes out as a command record through the mission; the view
    // changes nothing on the unit itself.
    const auto post = [&](std::int32_t type, std::int32_t argument, std::int32_t queue, const math::vec3& point) {
        mission.PostCommand(objects::MakeCommandRecord(type, id, argument, queue, point));
    };
    // Red stands for each order but the move, which replaces it with green.
    render::TexturePtr marker = m_redCircle;
    switch (m_offer) {
        case OfferMove:
            post(MoveCommand, -1, 0, m_world);
            marker = m_greenCircle;
            break;
        // The only offer that names an object. ComputeOffer returns it only with a hovered enemy
        // whose Id isn't 0, so m_hovered can be used here without a test.
        case OfferAttackObject: post(AttackObjectCommand, m_hovered->Id, 0, m_hovered->GetLocalBoundsOrigin()); break;
        case OfferAttackPlace: post(AttackPlaceCommand, -1, 0, m_world); break;
        case OfferStartPlanes:
        case OfferUnload: {
            const std::int32_t type = m_offer == OfferStartPlanes ? StartPlaneCommand : UnloadCommand;
            const std::vector<objects::GameObjectPtr> chosen =
                m_screen != nullptr ? m_screen->GetCargoChoice(*m_selected) : std::vector<objects::GameObjectPtr>();
            for (std::size_t i = 0; i < chosen.size(); ++i) {
                // One command for each chosen member, with queue 0 for the first and 1 for the
                // rest: three members send 0, 1, 1.
                post(type, chosen[i]->Id, i == 0 ? 0 : 1, m_world);
            }
            if (!chosen.empty() && m_screen != nullptr) {
                // The chosen members are on their way, so the choice is emptied; otherwise the
                // next order would start from the same numbers.
                m_screen->ClearCargoChoice();
            }
            break;
        }
        // Without an offer the function leaves here, so no marker appears and the armed order
        // stays armed for another try.
        default: return;
    }
    const gui::Point screen = ClientToScreen(m_mouse);
    StartClickMarker(marker, screen.X, screen.Y);
    if (m_screen != nullptr) {
        // A button arms one order only. The mode goes back to 0, and the offer has to be computed
        // again after it.
        m_screen->SetOrderMode(nullptr);
    }
    m_offer = ComputeOffer();
    // The cursor shows 0 until the next mouse move or change of hover brings back the one for the
    // new offer.
    SelectCursor(0);
}

void StrategicMapWindow::OnLButtonDown(const gui::Message& message) {
    gui::Window::OnLButtonDown(message);
    if (m_screen == nullptr || m_screen->IsUnitsPage()) {
        // A press on a unit button goes to that button, so a press arriving here is on open map
        // and clears the selection.
        SelectUnitButton(nullptr);
        return;
    }
    if (!m_screen->IsObjectivesPage()) {
        return;
    }
    TakeMousePoint(message);
    const gui::Rect& r = GetScreenRect();
    // The icon rectangles are in screen coordinates, so the client point is moved by the view's
    // corner before the comparison.
    const gui::Point at(r.Left + m_mouse.X, r.Top + m_mouse.Y);
    scripts::MissionObjectivePtr chosen;
    if (const objects::PlayerPtr player = managers::GetCurrentPlayer()) {
        for (const scripts::MissionObjectivePtr& objective : player->MissionObjectives) {
            gui::Rect icon;
            // Left and top edges count as inside, right and bottom don't, so two icons side by
            // side never both match. Where icons overlap, the first in the player's order wins.
            if (objective && objective->State != scripts::MissionObjective::Disabled &&
                GetObjectiveRect(*objective, icon) && icon.Left <= at.X && at.X < icon.Right && icon.Top <= at.Y &&
                at.Y < icon.Bottom) {
                chosen = objective;
                break;
            }
        }
    }
    // A click beside all icons passes null, which clears the selection and the tracked objective.
    m_screen->SelectObjective(chosen);
}

// Used for drawing and, through GetObjectiveRect, for clicks, so an icon can be clicked exactly
// where it is drawn. It returns false and leaves out alone when there is no projection or the
// position is off the map.
bool StrategicMapWindow::ObjectiveRectAt(const math::vec3& position, gui::Rect& out) const {
    if (!m_projection) {
        return false;
    }
    const gui::Point view = m_projection->WorldToView(position);
    if (!IsInside(view)) {
        return false;
    }
    const gui::Point at = Pixel(view);
    const float half = ObjectiveIconSize * 0.5f;
    out = gui::Rect(at.X - half, at.Y - half, at.X + half, at.Y + half);
    return true;
}

bool StrategicMapWindow::GetObjectiveRect(scripts::MissionObjective& objective, gui::Rect& out) const {
    math::vec3 position;
    // The order matters: position is only filled when GetPosition succeeds, and a failure ends the
    // test before it is read.
    return objective.GetPosition(position) && ObjectiveRectAt(position, out);
}

bool StrategicMapWindow::ObjectiveIconUV(std::int32_t state, std::int32_t iconId, bool selected, gui::Point& uv0,
                                         gui::Point& uv1) const {
    if (state < 0 || state >= scripts::MissionObjective::StateCount) {
        return false;
    }
    const gui::Size size = gui::TextureSizeOf(m_objectives);
    const float W = std::max(size.CX, 1.0f);
    const float H = std::max(size.CY, 1.0f);
    const int rows = static_cast<int>(H / ObjectiveIconSize);
    // An icon id without a row in the texture falls back to row 0. A height of 128 with icons of
    // 32 has four rows, so id 5 uses the first.
    const float row = iconId >= 0 && iconId < rows ? static_cast<float>(iconId) : 0.0f;
    // Each state owns two neighbouring columns, the plain icon and the selected one. With icons of
    // 32, state 1 selected starts at 1 * 64 + 32 = 96; in a texture 256 wide, u runs from 96.5 /
    // 256 to 128.5 / 256.
    const float column = static_cast<float>(state) * 2.0f * ObjectiveIconSize + (selected ? ObjectiveIconSize : 0.0f);
    uv0 = gui::Point(column / W + 0.5f / W, ObjectiveIconSize * row / H + 0.5f / H);
    uv1 = gui::Point((column + ObjectiveIconSize) / W + 0.5f / W, (ObjectiveIconSize * row + ObjectiveIconSize) / H + 0.5f / H);
    return true;
}

void StrategicMapWindow::OnLButtonDblClk(const gui::Message& message) {
    // The briefing must not be left for the battlefield by a double click, and a locked camera
    // must not be moved.
    if (IsBriefing() || Mission::Instance().CameraLocked || !m_projection) {
        return;
    }
    TakeMousePoint(message);
    const gui::Point view = ViewPoint(m_mouse);
    // Comes before the change of view, so that the battlefield opens at the chosen place.
    m_projection->CenterCameraAt(view.X, view.Y);
    if (m_gameWindow != nullptr) {
        m_gameWindow->SetViewMode(GameWindow::ViewBattlefield);
    }
}

void StrategicMapWindow::OnTimer(const gui::Message& message) {
    const gui::DefTimerData* timer = message.Get<gui::DefTimerData>();
    if (timer == nullptr) {
        return;
    }
    // The test for -1 is needed: counting up from it would give 0, which starts a marker nobody
    // clicked for.
    if (timer->TimerId == m_markerTimer && m_markerFrame != -1) {
        ++m_markerFrame;
    }
    if (timer->TimerId == m_pingTimer) {
        // Only the start time is stored; DrawTrackedPing picks the picture from the time that has
        // passed since.
        m_pingStart = mapview::GameClockNow();
    }
}

// ---- Drawing ------------------------------------------------------------------------------------

void StrategicMapWindow::Draw(float step) {
    if (!m_projection) {
        return;
    }
    if (m_screen == nullptr || m_screen->IsUnitsPage()) {
        const gui::Rect& r = GetScreenRect();
        // 1.
        mapview::DrawGridLines(r, m_grid.Side(), m_gridPattern, m_gridColour, Depth(Z0, step));
        // 2, 3.
        m_grid.Clear();
        // Units and groups mark the cells that the next step draws, so both run after the grid is
        // cleared and before DrawGridCells. Drawn the other way round, the cells would be empty.
        DrawUnits(step);
        DrawGroups(step);
        // 4.
        mapview::DrawGridCells(r, m_grid, m_cellEffect.get(), Depth(Z2, step), m_clearCellEffect.get());
        // 5.
        mapview::DrawCameraOutline(*m_projection, r, OutlineColour, Depth(Z0, step));
        // 6.
        mapview::DrawClickMarker(m_markerFrame, (m_markerRect.Left + m_markerRect.Right) * 0.5f,
                                 (m_markerRect.Top + m_markerRect.Bottom) * 0.5f, m_markerTexture, Depth(Z0, step));
        // 7.
        DrawTrackedPing(step);
    } else if (m_screen->IsObjectivesPage()) {
        // Reached only with a screen, which is why DrawObjectivesPage uses m_screen without a
        // test.
        DrawObjectivesPage(step);
    }
    DrawPauseText(step);
}

void StrategicMapWindow::DrawTrackedPing(float step) {
    // Cleared first, so that each early return below leaves it saying that no ping was drawn.
    m_drewTrackedPing = false;
    const int picture = mapview::PingPicture(m_pingStart, mapview::GameClockNow());
    if (picture < 0 || m_gameWindow == nullptr) {
        return;
    }
    scripts::MissionObjective* tracked = m_gameWindow->GetTrackedObjective().get();
    math::vec3 position;
    // Only an active objective with a position pings. A completed one may still be tracked but
    // gives no sign here.
    if (tracked == nullptr || tracked->State != scripts::MissionObjective::Active || !tracked->GetPosition(position) ||
        !m_projection) {
        return;
    }
    const gui::Point view = m_projection->WorldToView(position);
    if (!IsInside(view)) {
        return;
    }
    mapview::DrawPing(m_markerEffect.get(), Pixel(view), TrackedPingHalf, picture, Depth(Z0, step));
    m_drewTrackedPing = true;
}

void StrategicMapWindow::DrawObjectivesPage(float step) {
    gui::QuadBatcher& batcher = gui::WindowManager::Instance().GetQuadBatcher();
    const gui::Rect& r = GetScreenRect();
    // 1.
    batcher.AddTexturedRect(r, Depth(Z3, step), m_briefingPicture, gui::Point(0.0f, 0.0f), gui::Point(1.0f, 1.0f));
    // 2.
    m_drawnIcons = 0;
    // The positions are brought up to date once for the whole page before the loop reads them.
    m_positions.Refresh();
    // Kept as a bare address and only compared, never followed, because the pointer it came from
    // ends with this statement.
    const scripts::MissionObjective* selected = m_screen->GetSelectedObjective().get();
    const float z = Depth(Z2, step);
    for (const mapview::ObjectivePositions::Entry& entry : m_positions.Get()) {
        gui::Rect icon;
        gui::Point uv0;
        gui::Point uv1;
        const scripts::MissionObjective& objective = *entry.Objective;
        // The tests run from left to right and fill icon and uv values on the way, so nothing
        // below uses them unless all have passed.
        if (!entry.HasPosition || !ObjectiveRectAt(entry.Position, icon) ||
            !ObjectiveIconUV(objective.State, objective.IconId, entry.Objective == selected, uv0, uv1)) {
            continue;
        }
        batcher.AddTexturedRect(icon, z, m_objectives, uv0, uv1);
        ++m_drawnIcons;
        const float width = gui::MeasureText(objective.Name, L"Default").CX;
        // The name is centred under its icon and starts on a whole pixel: an icon from 100 to 132
        // and a name 50 wide give (232 - 50) / 2 = 91.
        gui::DrawTextClipped(objective.Name, m_fontName,
                             gui::Point(std::floor((icon.Left + icon.Right - width) * 0.5f), icon.Bottom), z, r,
                             ObjectiveNameColour);
    }
}

void StrategicMapWindow::DrawUnits(float step) {
    gui::QuadBatcher& batcher = gui::WindowManager::Instance().GetQuadBatcher();
    const float z = Depth(Z2, step);
    GameObjectCast cast;
    map::GameMap::Instance().ObjectIndex.ForKinds(Types::KindUnit, Types::KindUnit, [&](const map::MapObject* entry) {
        objects::GameObject* object = cast(const_cast<map::MapObject&>(*entry));
        // Members of a group are left to DrawGroups, which marks their cells and draws an icon or
        // dot for them.
        if (object == nullptr || IsDeadOrDying(*object) ||
            (m_gameWindow != nullptr && m_gameWindow->GetGroupNumber(*object) != -1)) {
            return;
        }
        const gui::Point view = m_projection->WorldToView(object->CurrentState().Transformation.GetPosition());
        if (!IsInside(view)) {
            return;
        }
        const int col = m_grid.CellOf(view.X);
        const int row = m_grid.CellOf(view.Y);
        // Stays for objects that are neither own nor hostile. They get a dot in this colour but
        // mark no cell.
        std::uint32_t colour = OtherColour;
        if ((object->Flags2 & Types::Own) != 0) {
            m_grid.MarkFirst(col, row);
            colour = OwnColour;
        } else if (IsEnemy(*object)) {
            // A hidden enemy returns before its cell is marked; a coloured cell would give its
            // place away just as a dot would.
            if (!GameWindow::IsVisible(*object)) {
                return;
            }
            m_grid.MarkSecond(col, row);
            colour = EnemyColour;
        }
        if (IsStrategic(*object)) {
            // Strategic objects are shown by their buttons, so they get no dot. The test comes
            // after the marking because their cells still count.
            return;
        }
        const gui::Point at = Pixel(view);
        batcher.AddRect(gui::Rect(at.X - 1, at.Y - 1, at.X + 1, at.Y + 1), z, colour);
    });
}

void StrategicMapWindow::DrawGroups(float step) {
    // Reset before the first return, so the counts are zero and not those of an earlier frame when
    // there is no game window.
    m_groupMarks = {};
    if (m_gameWindow == nullptr) {
        return;
    }
    gui::QuadBatcher& batcher = gui::WindowManager::Instance().GetQuadBatcher();
    const gui::Size size = gui::TextureSizeOf(m_pictograms);
    const float W = std::max(size.CX, 1.0f);
    const float H = std::max(size.CY, 1.0f);
    const float s = static_cast<float>(m_groupIconSize);
    const float half = static_cast<float>(m_groupIconHalf);
    std::vector<gui::Rect> placed;
    for (std::int32_t g = 0; g < GameWindow::GroupCount; ++g) {
        // The group icons stand in a column at the texture's right edge, one row for each group.
        // With W 512 and icons of 24, group 2 covers X 488 to 512 and Y 48 to 72, both ends
        // shifted by half a texel.
        const gui::Point uv0((W - s) / W + 0.5f / W, static_cast<float>(g) * s / H + 0.5f / H);
        const gui::Point uv1(1.0f + 0.5f / W, static_cast<float>(g + 1) * s / H + 0.5f / H);
        // Emptied for each group, so overlap is judged among members of one group only; icons of
        // different groups may cover each other.
        placed.clear();
        for (const map::MapObjectPtr& member : m_gameWindow->GetGroup(g).Members) {
            const gui::Point view = m_projection->WorldToView(member->CurrentState().Transformation.GetPosition());
            if (!IsInside(view)) {
                continue;
            }
            // Done before the overlap test, so a member reduced to a dot still marks its cell.
            m_grid.MarkFirst(m_grid.CellOf(view.X), m_grid.CellOf(view.Y));
            const gui::Point at = Pixel(view);
            // The far edge is computed from the near one, not as at + half, to keep the full size
            // when it is odd: 25 with a half of 12 runs from at - 12 to at + 13.
            const gui::Rect icon(at.X - half, at.Y - half, at.X - half + s, at.Y - half + s);
            const bool overlaps = std::any_of(placed.begin(), placed.end(), [&](const gui::Rect& other) {
                return icon.Left < other.Right && other.Left < icon.Right && icon.Top < other.Bottom &&
                       other.Top < icon.Bottom;
            });
            if (overlaps) {
                // A member whose icon would cover one already placed becomes a dot of 3 by 3
                // pixels. It isn't added to placed, so dots never push out later icons.
                batcher.AddRect(gui::Rect(at.X - 1, at.Y - 1, at.X + 2, at.Y + 2), Depth(Z2, step), OwnColour);
                ++m_groupMarks.Dots;
                continue;
            }
            placed.push_back(icon);
            batcher.AddTexturedRect(icon, Depth(Z1, step), m_pictograms, uv0, uv1);
            ++m_groupMarks.Icons;
        }
    }
}

void StrategicMapWindow::DrawPauseText(float step) const {
    render::Renderer* renderer = render::g_renderer;
    // Runs on both pages, since Draw calls it last whichever page is up. Without a game window
    // there is no pause state to ask for.
    if (m_gameWindow == nullptr || !m_gameWindow->IsPaused() || renderer == nullptr) {
        return;
    }
    int width = 0;
    int height = 0;
    // Measured on each call, with the same font as the drawing, and then centred: a text 100 wide
    // in a view 500 wide starts 200 from its left edge.
    renderer->MeasureText(m_pauseText, PauseFont, width, height);
    const gui::Rect& r = GetScreenRect();
    const float x = r.Left + (r.Width() - static_cast<float>(width)) * 0.5f;
    const float y = r.Top + (r.Height() - static_cast<float>(height)) * 0.5f;
    renderer->DrawText(m_pauseText, PauseFont,
                       math::vec3(x, y, gui::WindowManager::Instance().TextDepth(GetDepth(step))), PauseColour);
}
