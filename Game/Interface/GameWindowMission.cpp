// The mission in the window: starting it, the per-frame update of the camera and the view, the
// shadow pass, drawing the battlefield, pausing, the music, the layout and the window's own keys.

#include <algorithm>
#include <chrono>
#include <numeric>

#include "BaseComponents/Exception.h"
#include "BaseComponents/Format.h"
#include "BaseComponents/StringTable.h"
#include "BaseComponents/Log.h"
#include "BaseComponents/math/Constants.h"
#include "BaseComponents/poly/PolyPath.h"
#include "Engine/Renderer.h"
#include "Engine/sound/SoundManager.h"
#include "GUI/ResourceManager.h"
#include "GUI/WindowManager.h"
#include "Game/GameApplication/GameApplication.h"
#include "Game/Interface/GameChatDialog.h"
#include "Game/Interface/GameWindow.h"
#include "Game/Interface/MinimapDialog.h"
#include "Game/Interface/StatisticDialog.h"
#include "Game/Interface/StrategicMap.h"
#include "Game/Interface/VisualConfirm.h"
#include "GameCommon/Mission.h"
#include "GameComponents/GameObjects/core/GameObject.h"
#include "GameComponents/GameObjects/core/ObjectManager.h"
#include "GameComponents/GameObjects/core/Player.h"
#include "GameComponents/managers/TimeManager.h"
#include "GameComponents/map/GameMap.h"
#include "GameComponents/map/ViewCache.h"
#include "GameComponents/partsys/PartSysManager.h"
#include "Network/Network.h"
#include "Platform/win32/VirtualKeys.h"
#include "Platform/win32/Window.h"
#include "Platform/win32/WindowInput.h"

namespace {

constexpr wchar_t kMapNotPrepared[] = L"Map is not prepared";
// The game clock's epochs per second, which the mission's own clock is counted in too.
constexpr float kEpochsPerSecond = 10.0f;
// The map's decal cutting gets this share of the average frame.
constexpr float kDecalShare = 1.0f / 3.0f;

render::Renderer* TheRenderer() { return render::g_renderer; }

// The network layer's callbacks reach the one game window.
void NetworkText(std::int32_t sender, const std::wstring& text, std::uint8_t /*flag*/) {
    if (GameWindow* window = GameWindow::Current()) {
        window->OnNetworkText(sender, text);
    }
}

void NetworkPause() {
    if (GameWindow* window = GameWindow::Current()) {
        window->OnNetworkPause();
    }
}

void NetworkPeersChanged() {
    if (GameWindow* window = GameWindow::Current()) {
        window->OnPeersChanged();
    }
}

bool IsLong(const math::vec3& v) { return v.Length() > math::Epsilon; }

}  // namespace

const wchar_t* const GameWindow::IconTextureNames[IconTextureCount] = {L"soldier_icons.dds", L"cargo.dds",
                                                                       L"bonus.dds"};

void GameWindow::LoadIconTextures() {
    const poly::PolyContext& resources = gui::ResourceManager::Instance().GetFolder();
    for (std::size_t i = 0; i < IconTextureCount; ++i) {
        m_iconTextures[i].reset();
        if (resources && resources.FileExists(poly::PolyPath(IconTextureNames[i]))) {
            m_iconTextures[i] = render::TexturePtr(new render::Texture(IconTextureNames[i], resources, 0));
        }
    }
}

bool GameWindow::LoadMission(std::int32_t type, const std::wstring& missionFile, const std::wstring& savedGame,
                             const poly::PolyContext& folder) {
    render::Renderer* renderer = TheRenderer();
    // 1. Full screen: load errors go to the log only, a message box would hide behind the game.
    if (renderer != nullptr && !renderer->IsWindowed()) {
        m_mission.ShowMessageBoxes = false;
    }
    // 2. The mission, or the saved game of the folder.
    try {
        if (savedGame.empty()) {
            m_mission.NewMission(type, missionFile);
        } else {
            m_mission.LoadGame(savedGame, folder);
        }
    } catch (const common::exception& failure) {
        // A name the mission refuses: reported as its other failures are, nothing loaded.
        m_mission.Report(failure.GetMessage());
        m_mission.Clear();
    }
    if (!m_mission.IsLoaded()) {
        return false;
    }
    // 3, 4.
    if (!m_map.Prepared && renderer != nullptr) {
        renderer->AddScreenLogLine(kMapNotPrepared);
    }
    NotifyTopLevel(NotifyMapLoaded);
    // 5. The camera on the main viewport, the mission's view of it recomputed, its light.
    FitCameraToViewport();
    if (renderer != nullptr) {
        renderer->SetLight(&m_mission.MainLight);
    }
    // 6.
    SetHoverObject(map::GetNullObject());
    m_hoverObjectInWindow = map::GetNullObject();
    NotifyTopLevel(NotifyPlayersLoaded);
    // 7. The turn state reset; the interface's icon textures where the interface has them.
    m_mission.Start();
    LoadIconTextures();
    // 8.
    CreatePanels();
    NotifyTopLevel(NotifyInterfaceReady);
    // 9. Fresh groups and input state, and the cursor for them.
    for (Group& group : m_groups) {
        group = Group();
    }
    m_groupNumbers.clear();
    m_mouseMode = 0;
    m_armedOrder = 0;
    ResetEdgeScrolling();
    RefreshCursor();
    // 10.
    BuildHitMask();
    // 11.
    network::Network& network = network::Network::Instance();
    network.OnText = &NetworkText;
    network.OnPause = &NetworkPause;
    network.OnPeersChanged = &NetworkPeersChanged;
    m_endCheck = true;
    // 12. The local player's own opening view, when the mission gives one.
    if (const objects::PlayerPtr player = managers::GetCurrentPlayer()) {
        const math::CameraPosition& view = player->DefaultCameraPosition;
        if (IsLong(view.Dir) && IsLong(view.Up)) {
            m_mission.SetCameraView(view.Eye, view.Dir, view.Up);
        }
    }
    DrawUnseenFrame();
    return true;
}

void GameWindow::DrawUnseenFrame() {
    render::Renderer* renderer = TheRenderer();
    if (renderer == nullptr || m_mission.MainView == nullptr) {
        return;
    }
    // Drawn as a frame is, into a corner of the back buffer (what is made does not depend on
    // the pixels drawn, and a corner costs the rasteriser little), which the loading screen's
    // next frame covers.
    const render::Viewport full = renderer->GetViewport();
    render::Viewport corner = full;
    corner.Width = std::min(corner.Width, UnseenFrameWidth);
    corner.Height = std::min(corner.Height, UnseenFrameHeight);
    corner.UpdateParameters();
    renderer->SetViewport(corner);
    UpdateMission();
    RenderShadows();
    renderer->Clear(render::Renderer::ClearColor | render::Renderer::ClearDepth, render::ColorValue{0, 0, 0, 1}, 1.0f,
                    0);
    DrawTree(0.0f);
    gui::WindowManager::Instance().GetQuadBatcher().Flush();
    // The screen log stays out of the corner: drawn there, its lines would age by the load's
    // time and fall off the corner's top edge unseen.
    const bool screenLog = renderer->IsScreenLogEnabled();
    renderer->EnableScreenLog(false);
    renderer->RenderFrame();
    renderer->EnableScreenLog(screenLog);
    renderer->SetViewport(full);
}

void GameWindow::FitCameraToViewport() {
    render::Renderer* renderer = TheRenderer();
    map::MapCamera& camera = m_mission.MainCamera;
    if (renderer != nullptr) {
        const render::Viewport& viewport = renderer->GetViewport();
        camera.SetViewport(viewport);
        SetView(&camera, static_cast<float>(viewport.Width), static_cast<float>(viewport.Height));
    } else {
        SetView(&camera, m_viewportWidth, m_viewportHeight);
    }
    camera.Changed = true;
    m_mission.ViewNeedsUpdate = true;
    m_mission.UpdateCameraLimits(true);
    m_mission.RefreshMainView(true);
    m_mission.UpdateView();
    m_mission.UpdateListener();
}

void GameWindow::UpdateMission() {
    if (!m_mission.IsLoaded()) {
        return;
    }
    // 1. The end of the mission, looked for once every three seconds of play.
    const std::int32_t epoch = managers::TimeManager::Instance().ProcessedEpoch;
    if (m_endCheck && epoch > EndCheckInterval && epoch % EndCheckInterval == 0 && CheckMissionEnd()) {
        return;
    }
    // 2.
    UpdateMovies();
    const common::Timer& clock = m_mission.MissionTimer;
    const auto t = static_cast<std::int32_t>(kEpochsPerSecond * clock.ScaledSeconds);
    // 3. The strategic map in the battlefield's place: the camera holds still, the objects in
    // view and what the player sees are kept up to date for it.
    if (StrategicMap* strategic = GetStrategicMap(); strategic != nullptr && strategic->IsVisible()) {
        m_lastCameraTime = t;
        m_mission.RefreshMainView(true);
        m_mission.UpdateView();
        m_map.Visibility.UpdateFogTexture();
        strategic->Update();
        UpdatePanels();
        return;
    }
    // The camera's own movement, paced by the mission's clock; recorded input moves it itself.
    if (!m_actionPlayback && m_lastCameraTime < t) {
        // The scroll starts and stops of the keys and the screen edges wait for this tick.
        m_mission.RunCameraEvents();
        m_lastCameraTime = t;
        m_frameTimes[m_frameTimeIndex] = clock.StepSeconds;
        m_frameTimeIndex = (m_frameTimeIndex + 1) % FrameTimeCount;
        const float average = std::accumulate(m_frameTimes.begin(), m_frameTimes.end(), 0.0f) /
                              static_cast<float>(FrameTimeCount);
        m_mission.UpdateCameraLimits(false);
        m_mission.UpdateCameraMotion(average);
        m_map.Decals.TimeBudget = average * kDecalShare;
    }
    // Every frame, so that the compass follows a played-back camera too.
    m_compass.Turn(m_mission.MainCamera);
    // The view, the pick, the objects' animations and the fog of war brought up to date.
    m_mission.RefreshMainView(true);
    m_mission.UpdateView();
    RefreshPick();
    if (m_mission.MainView != nullptr) {
        m_mission.MainView->UpdateAnimations();
    }
    m_map.Visibility.UpdateFogTexture();
    if (m_marks) {
        m_marks->Update();
    }
    UpdatePanels();
}

void GameWindow::RenderShadows() {
    render::Renderer* renderer = TheRenderer();
    if (!m_mission.IsLoaded() || renderer == nullptr || m_mission.MainView == nullptr || IsStrategicMapShown()) {
        return;
    }
    renderer->BeginShadowMap(render::TexturePtr());
    renderer->EnableFog(false);
    m_mission.MainView->RenderShadow();
    renderer->EndShadowMap();
}

void GameWindow::Draw(float step) {
    render::Renderer* renderer = TheRenderer();
    if (!m_mission.IsLoaded() || renderer == nullptr || m_mission.MainView == nullptr || IsStrategicMapShown()) {
        return;
    }
    const float depth = GetDepth(step);
    // 1.
    renderer->SetCamera(&m_mission.MainCamera);
    renderer->SetFog(m_mission.Fog);
    // 2. The ground, then the objects (and in debug drawing the path grid and their lines).
    map::ViewCache& view = *m_mission.MainView;
    m_map.Render(view);
    view.Render();
    DrawGroundMarks();
    if (GameApplication::Instance().IsDebugDrawing()) {
        if (m_pathGridDrawing) {
            m_map.RenderGridDebug(view);
        }
        view.RenderDebug();
    }
    // 3. The key is read as it is now: Alt shows the icons only while it is held.
    if (IsKeyHeld(win32::VK_MENU)) {
        DrawSoldierIcons(depth);
    }
    // 4, 5.
    DrawSelectionBars(depth);
    if (m_hoverObject) {
        DrawDamageDiagram(*m_hoverObject, depth);
    }
    if (m_paused) {
        DrawPauseText(m_pauseText, depth);
    } else if (const std::wstring waiting = WaitingText(); !waiting.empty()) {
        DrawPauseText(waiting, depth);
    }
    // 6.
    partsys::PartSysManager& particles = partsys::PartSysManager::Instance();
    particles.Update();
    particles.FillBuffers();
    particles.DrawBuffers();
    if (m_marks) {
        m_marks->Render();
    }
    m_compass.Draw(depth);
    DrawSelectionBox(depth);
}

std::wstring GameWindow::WaitingText() const {
    std::wstring names;
    const auto now = std::chrono::steady_clock::now();
    for (const network::WaitingPeer& peer : network::Network::Instance().WaitingFor()) {
        if (now - peer.Since >= std::chrono::milliseconds(WaitingTextDelayMs)) {
            names += (names.empty() ? L"" : L", ") + peer.Name;
        }
    }
    if (names.empty()) {
        return names;
    }
    return (common::format(common::StringTable::Instance().GetString(WaitingTextId)) % names).str();
}

void GameWindow::DrawPauseText(const std::wstring& text, float depth) const {
    render::Renderer* renderer = TheRenderer();
    int width = 0;
    int height = 0;
    renderer->MeasureText(text, PauseFont, width, height);
    const render::Viewport& viewport = renderer->GetViewport();
    const float x = (static_cast<float>(viewport.Width) - static_cast<float>(width)) * 0.5f;
    const float y = (static_cast<float>(viewport.Height) - static_cast<float>(height)) * 0.5f;
    renderer->DrawText(text, PauseFont, math::vec3(x, y, gui::WindowManager::Instance().TextDepth(depth)),
                       PauseColour);
}

void GameWindow::TogglePause() {
    if (m_inputLocked) {
        return;
    }
    m_mission.TogglePause();
    sound::SoundManager& sounds = sound::SoundManager::Instance();
    m_paused = m_mission.IsPaused();
    if (m_paused) {
        sounds.PauseAll();
        sounds.FadeMusic(MissionMusicChannel);
    } else {
        sounds.ResumeAll();
        sounds.StartMusic(MissionMusicChannel);
    }
}

void GameWindow::TogglePauseForAll() {
    // A pause this window refuses must not reach the others either.
    if (m_inputLocked) {
        return;
    }
    TogglePause();
    if (network::Network::Instance().IsNetworkGame) {
        network::Network::Instance().SendPause();
    }
}

void GameWindow::OnShow(bool show) {
    m_mouseMoveSlot.Register(show);
    // The tooltips of the panels' controls show in the statistics panel's line.
    StatisticDialog* statistics = GetStatisticsPanel();
    gui::WindowManager::Instance().SetToolTipWindow(show && statistics != nullptr ? &statistics->GetToolTipLine() : nullptr);
    if (!show) {
        return;
    }
    sound::SoundManager& sounds = sound::SoundManager::Instance();
    sounds.ResumeAll();
    // A missing music file is logged by the sound manager and leaves the channel silent.
    sounds.PlayMusic(MissionMusicChannel, BattleMusic);
    sounds.FadeMusic(MenuMusicChannel);
    if (!m_paused) {
        sounds.StartMusic(MissionMusicChannel);
    }
}

void GameWindow::BuildHitMask() {
    if (!m_mission.IsLoaded()) {
        return;
    }
    m_playArea = GameApplication::Instance().GetClientArea().Inset(PlayAreaInset);
    FitCameraToViewport();
    m_compass.X = m_viewportWidth - m_compass.Margin;
    m_compass.Y = m_compass.Margin;
    RefreshPick();
    LayOutPanels();
}

bool GameWindow::PreTranslateMessage(const gui::Message& message) {
    if (message.Type != gui::MsgKeyDown) {
        return false;
    }
    const auto* key = message.Get<gui::DefKeyData>();
    if (key == nullptr) {
        return false;
    }
    // The strategic map (Tab) and the chat line (Enter) are the window's own keys.
    if (key->Key == KeyTab && (key->Flags & gui::ModAlt) == 0) {
        if (const StrategicMap* strategic = GetStrategicMap(); strategic != nullptr && !strategic->IsVisible()) {
            SetViewMode(ViewStrategicMap);
        }
        return true;
    }
    if (key->Key == KeyEnter) {
        if (const GameChatDialog* chat = GetChat(); chat != nullptr && !chat->IsVisible()) {
            ShowChat(true);
        }
        return true;
    }
    return false;
}

void GameWindow::SetViewMode(int mode) {
    StrategicMap* strategic = GetStrategicMap();
    gui::WindowManager& manager = gui::WindowManager::Instance();
    if (mode == ViewStrategicMap) {
        if (strategic == nullptr) {
            return;
        }
        if (GameChatDialog* chat = GetChat(); chat != nullptr && chat->IsVisible()) {
            chat->Show(false);
            KillKeyboardFocus();
        }
        Show(false);
        SelectCursor(0);
        strategic->Show(true);
        manager.Activate(strategic, false);
        strategic->PlaceScreenLog();
        manager.UpdateHover(manager.GetLastMousePosition());
        return;
    }
    if (strategic != nullptr && strategic->IsVisible()) {
        strategic->Show(false);
    }
    if (mode != ViewBattlefield) {
        return;
    }
    if (MinimapDialog* minimap = GetMinimap()) {
        minimap->GetView().RestartPing();
    }
    Show(true);
    manager.Activate(this, false);
    if (input::UserInput* input = GameApplication::Instance().GetInput()) {
        input->Reset();
    }
    PlaceScreenLogOverMinimap();
    manager.UpdateHover(manager.GetLastMousePosition());
}

void GameWindow::StartStrategicMap() {
    StrategicMap* strategic = GetStrategicMap();
    if (strategic == nullptr) {
        return;
    }
    const bool shown = static_cast<const gui::Window*>(this)->IsVisible();
    Show(false);
    SelectCursor(0);
    strategic->RunBriefing();
    if (shown) {
        SetViewMode(ViewBattlefield);
    }
}

void GameWindow::PollCursor() {
    win32::POINT point{};
    if (!win32::GetCursorPos(&point)) {
        return;
    }
    if (const win32::HWND foreground = win32::GetForegroundWindow()) {
        win32::ScreenToClient(foreground, &point);
    }
    SetMousePosition(static_cast<float>(point.x), static_cast<float>(point.y));
    RefreshPick();
}
