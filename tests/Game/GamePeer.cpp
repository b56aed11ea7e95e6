// One player of a network game as a program of its own: the whole application, started in a
// working folder it fills itself (the media a mission needs, a VHT.ini, a profile of the player's
// name), headless on Mesa, on a clock that moves by the frames' own sleeps (fixed steps of 50 ms)
// unless --real-clock. It reads player steps from its standard input, one a line, runs each as
// soon as it can, and prints state lines for the test that drives it.
//
//   GamePeer <folder> <name> [--port N] [--host-addr A] [--single-demo] [--real-clock] [--size WxH] [--trace]
//
// --port: the session's port (0, the default, hosts on a free one and joins find nothing);
// --host-addr: [Network] HostAddr; --single-demo: the multiplayer demo is a single mission too;
// --size: the profile's screen size (1024x768 unless given); --trace: a step that waits says so
// on standard error.
//
// Steps (each waits until it can run; nothing times out here, the test bounds its waits):
//   click ID          a left click on the control of that id (the active window's, else the menu's)
//   row TEXT          a click on the row of that text in the active window's list
//   erase ID          the edit box of that id emptied with its keys (clicked, End, Backspace)
//   type TEXT         characters to the focused control
//   key CODE          a key pressed and released on the interface
//   press CODE        a key pressed and released on the keyboard device (the game's bindings)
//   colour C          this player's colour in the lobby (palette index), as the drop-down picks it
//   ready             a click on this player's ready box in the lobby
//   close             the host's slot button on every computer's position: closed
//   select ID         a left click on the object of that id, the camera above it
//   send X Z          a right click on the ground point X, Z
//   forge ID X Z      a move record for object ID posted as this player's own (a cheat's order)
//   answer ok|yes|no  the button of the running message box
//   report T ID...    a state line once turn T has run, with the positions of the objects
//   measure T N       the main thread's processor time over N turns from turn T on (the turns
//                     counted as they ran: a late frame may run two)
//   quit              the application ends
// Lines printed:
//   hosting port=P | active menu page=N | active lobby | active selector | active game |
//   active box TEXT | lobby ROW ROW... (name/colour/ready, computer/colour, closed) |
//   chat LINE | screen LINE | network 0|1 | paused 0|1 | running player=ID players=ID:NAME:HUMAN,... |
//   turn N (every 50) | state turn=T sync=S seed=S digest=D units=ID:X:Z,... |
//   measure turns=N cpu_us=U wall_us=W | report TEXT (a platform message box) | exit CODE

#include <pthread.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <list>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "BaseComponents/CodePage.h"
#include "BaseComponents/Exception.h"
#include "BaseComponents/input/GameAction.h"
#include "BaseComponents/math/RandomNG.h"
#include "Engine/d3dRenderer/d3dRenderer.h"
#include "GUI/EditBox.h"
#include "GUI/FrameUpdateFunctor.h"
#include "GUI/ListBox.h"
#include "GUI/MessageBoxDialog.h"
#include "GUI/ResourceManager.h"
#include "GUI/WindowManager.h"
#include "Game/GameApplication/GameApplication.h"
#include "Game/Input/UserInput.h"
#include "Game/Interface/GameSelectorDialog.h"
#include "Game/Interface/GameWindow.h"
#include "Game/Interface/MultiplayerDialog.h"
#include "Game/Interface/NetPlayerInfo.h"
#include "Game/Interface/StartDialog.h"
#include "GameCommon/Mission.h"
#include "GameComponents/GameObjects/core/NetCommand.h"
#include "GameComponents/GameObjects/core/ObjectManager.h"
#include "GameComponents/GameObjects/core/Player.h"
#include "GameComponents/managers/TimeManager.h"
#include "GameComponents/map/GameMap.h"
#include "Network/Network.h"
#include "Platform/dinput/InputFeed.h"
#include "Platform/dplay/Tuning.h"
#include "Platform/win32/MessageBox.h"
#include "Platform/win32/MessageQueue.h"
#include "Platform/win32/Messages.h"
#include "Platform/win32/Resources.h"
#include "Platform/win32/Time.h"
#include "Platform/win32/Window.h"

namespace {

namespace fs = std::filesystem;

void Say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

std::string Narrow(const std::wstring& text) { return common::WideToNarrow(text, common::CodePageUtf8); }
std::wstring Wide(const std::string& text) {
    std::wstring wide;
    common::NarrowToWide(text.data(), text.size(), wide, common::CodePageUtf8);
    return wide;
}

// ---- The working folder ------------------------------------------------------------------------

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

struct Options {
    fs::path folder;
    std::string name;
    std::uint32_t port = 0;
    std::string hostAddress;
    bool singleDemo = false;
    bool realClock = false;
    int width = 1024;
    int height = 768;
};

// The media a mission reads copied into the folder (the game may write beside them); the fonts
// and descs mounted from the source tree, as the game's own tests do.
void PrepareFolder(const Options& o) {
    const fs::path source(VHT_SOURCE_DIR);
    const fs::path media = o.folder / "Media";
    for (const char* folder : {"Cursors", "Decals", "Effects", "GUI", "Maps", "Models", "Particles", "Scripts",
                               "Sounds", "Textures", "Tools", "Missions/Campaign/Demo", "Missions/Multi/Demo"}) {
        fs::create_directories((media / folder).parent_path());
        fs::copy(source / "Media" / folder, media / folder,
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }
    fs::create_directories(media / "Missions/Single");
    if (o.singleDemo) {
        fs::copy(source / "Media/Missions/Multi/Demo", media / "Missions/Single/Demo",
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }
    for (const char* file : {"Locale.lng", "Common.ini"}) {
        fs::copy_file(source / file, o.folder / file, fs::copy_options::overwrite_existing);
    }
    std::string profile = ReadFile(source / "tests/data/profiles/settings_v4.gpr");
    const std::string golden = "<Name>Golden</Name>";
    profile.replace(profile.find(golden), golden.size(), "<Name>" + o.name + "</Name>");
    const std::string size = "<X>1024</X>\n\t\t<Y>768</Y>";
    if (profile.find(size) != std::string::npos) {
        profile.replace(profile.find(size), size.size(),
                        "<X>" + std::to_string(o.width) + "</X>\n\t\t<Y>" + std::to_string(o.height) + "</Y>");
    }
    WriteFile(o.folder / "Players" / o.name / "settings.gpr", profile);
    const std::string sourceMedia = source.string() + "/Media/";
    // On the fixed-step clock two frames make an epoch; on the real one the frames go at the
    // game's own pace.
    std::string ini = "[Game]\nLogFile=game.log\nNoSound=1\n[Video]\nMaxFPS=" + std::string(o.realClock ? "25" : "20") +
                      "\n[PlayerProfile]\nName=" + o.name + "\n";
    if (!o.hostAddress.empty()) {
        ini += "[Network]\nHostAddr=" + o.hostAddress + "\n";
    }
    ini += "[Mounts]\nFonts=!" + sourceMedia + "Fonts/\nDescs=!" + sourceMedia + "Descs/\n";
    WriteFile(o.folder / "VHT.ini", ini);
}

// ---- The clock -------------------------------------------------------------------------------

// Milliseconds that pass when the program sleeps, by what it asked for; the real sleep is short,
// so that a player waiting for another lets the machine work without stretching the game.
std::atomic<std::int64_t> g_now{100000};

void InstallFixedStepClock() {
    win32::SetPerformanceCounterSource([] { return g_now.load(); }, 1000);
    win32::SetSleepHandler([](win32::DWORD ms) {
        g_now += ms;
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min<win32::DWORD>(ms, 2)));
    });
}

std::int64_t ThreadCpuMicroseconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return std::int64_t(t.tv_sec) * 1000000 + t.tv_nsec / 1000;
}

// ---- Input -----------------------------------------------------------------------------------

std::mutex g_inputMutex;
std::deque<std::string> g_input;

void ReadSteps() {
    std::string line;
    while (std::getline(std::cin, line)) {
        std::lock_guard lock(g_inputMutex);
        g_input.push_back(line);
    }
}

bool NextStep(std::string& line) {
    std::lock_guard lock(g_inputMutex);
    if (g_input.empty()) {
        return false;
    }
    line = g_input.front();
    g_input.pop_front();
    return true;
}

GameApplication& App() { return GameApplication::Instance(); }
StartDialog& Root() { return *App().GetStartDialog(); }
GameWindow* Window() { return Root().GetGameWindow(); }
gui::Window* Active() { return gui::WindowManager::Instance().GetActiveWindow(); }

input::GameAction Event(std::uint16_t kind, std::uint16_t key = 0, int x = 0, int y = 0) {
    input::GameAction e;
    e.ID = kind;
    e.Key = key;
    e.MPosX = x;
    e.MPosY = y;
    return e;
}

void Interface(std::list<input::GameAction> events) { gui::WindowManager::Instance().ProcessInput(events); }

void ClickAt(float x, float y) {
    for (const std::uint16_t kind : {input::GameAction::KeyPressed, input::GameAction::KeyReleased}) {
        input::GameAction move = Event(input::GameAction::MouseMoved, 0, int(x), int(y));
        move.AxisX = 1;
        Interface({move, Event(kind, input::key::MBTN0, int(x), int(y))});
    }
}

void Click(const gui::Window& w) {
    const gui::Rect& r = w.GetScreenRect();
    ClickAt((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
}

bool Usable(const gui::Window* w) { return w != nullptr && w->IsVisible() && !w->IsDisabled(); }

// The control of that id in the active window, else in the menu while it shows.
gui::Window* FindControl(int id) {
    if (gui::Window* active = Active()) {
        if (gui::Window* w = active->FindChild(id)) {
            return w;
        }
    }
    if (Root().IsVisible()) {
        return Root().FindChild(id);
    }
    return nullptr;
}

NetPlayerInfo* OwnRow() {
    MultiplayerDialog* lobby = MultiplayerDialog::Current();
    if (lobby == nullptr) {
        return nullptr;
    }
    for (const auto& row : lobby->GetRows()) {
        if (row->GetSlot().Kind == 0 && row->GetSlot().PeerId == network::Network::Instance().LocalId) {
            return row.get();
        }
    }
    return nullptr;
}

// The game's view from high above a ground point, and the screen point of a world point in it.
void LookAt(const math::vec3& point) {
    Mission::Instance().SetCameraView(point + math::vec3(0.0f, 200.0f, -30.0f),
                                      math::Normalize(math::vec3(0.0f, -1.0f, 0.15f)),
                                      math::Normalize(math::vec3(0.0f, 0.15f, 1.0f)));
}

win32::POINT ScreenOf(math::vec3 world, float above) {
    const map::MapCamera& camera = Mission::Instance().MainCamera;
    map::GameMap::Instance().GetSurfaceHeight(world, world.y);
    world.y += above;
    const win32::RECT& client = App().GetClientRect();
    const float width = float(client.right - client.left);
    const float height = float(client.bottom - client.top);
    const math::vec3 v = math::TransformCoord(world, camera.View);
    const float x = (v.x * camera.Projection.m[0][0] / v.z + 1.0f) * 0.5f * width;
    const float y = (1.0f - v.y * camera.Projection.m[1][1] / v.z) * 0.5f * height;
    win32::POINT p{win32::LONG(x), win32::LONG(y)};
    win32::ClientToScreen(App().GetWindow(), &p);
    return p;
}

// The object of that id on the map, or null (the map answers its null object for no such id).
map::MapObjectPtr FindObject(std::int32_t id) {
    map::MapObjectPtr object = map::GameMap::Instance().GetObject(id);
    return object && object->GetId() == id ? object : map::MapObjectPtr();
}

math::vec3 PositionOf(std::int32_t id) {
    const map::MapObjectPtr object = FindObject(id);
    return object ? object->GetCachedPosition() : math::vec3();
}

// ---- The player ------------------------------------------------------------------------------

class Player : public gui::FrameUpdateFunctor {
public:
    // A modal loop's frame: the application's, then the player's look and step.
    void operator()() override {
        m_appFrame();
        Look();
        Act();
    }

    // Once per frame of the main loop and of every modal loop, and at every presented picture
    // (the loading screen's wait shows frames of its own).
    void Look();
    // The next low-level input of a step, or the next step.
    void Act();

private:
    struct Report {
        std::int32_t turn;
        std::vector<std::int32_t> ids;
    };

    // One step as far as it can go now: true when it is done.
    bool Run(const std::string& step);
    void LookAtLobby();
    void LookAtGame();
    std::string State(const Report& report) const;

    GameApplication::FrameUpdate m_appFrame;
    std::string m_step;
    bool m_hasStep = false;
    // Input that takes frames between its parts (the device is read by the frames).
    std::deque<std::function<void()>> m_inputs;
    int m_inputFrames = 0;

    std::string m_active;
    std::string m_lobby;
    std::size_t m_chatSeen = 0;
    std::set<std::pair<const void*, std::wstring>> m_lines;
    bool m_hosting = false;
    int m_network = -1;
    int m_paused = -1;
    bool m_running = false;
    std::int32_t m_turnSaid = 0;
    std::vector<Report> m_reports;
    std::int32_t m_measureFrom = -1;
    std::int32_t m_measureTurns = 0;
    std::int32_t m_measureStart = 0;
    std::int64_t m_cpuAt = 0;
    std::chrono::steady_clock::time_point m_wallAt;
};

Player* g_player = nullptr;
// --trace: every step that waits says so on standard error, each time it is tried.
bool g_trace = false;

void Player::Look() {
    network::Network& net = network::Network::Instance();
    if (render::g_renderer != nullptr) {
        std::set<std::pair<const void*, std::wstring>> now;
        for (const auto& line : render::g_renderer->GetScreenLog().GetLines()) {
            std::pair<const void*, std::wstring> key{&line, line.Text};
            if (m_lines.count(key) == 0) {
                Say("screen " + Narrow(line.Text));
            }
            now.insert(std::move(key));
        }
        m_lines = std::move(now);
    }
    if (!m_hosting && net.IsNetworkGame && net.LocalId != -1 && net.HostId == net.LocalId) {
        m_hosting = true;
        Say("hosting port=" + std::to_string(net.Interface().GetLocalPort()));
    }
    if (int(net.IsNetworkGame.load()) != m_network) {
        m_network = net.IsNetworkGame ? 1 : 0;
        Say("network " + std::to_string(m_network));
        if (m_network == 0) {
            m_hosting = false;
        }
    }
    std::string active;
    gui::Window* window = Active();
    if (auto* box = dynamic_cast<gui::MessageBoxDialog*>(window)) {
        active = "box " + Narrow(box->GetMessageText());
    } else if (dynamic_cast<MultiplayerDialog*>(window) != nullptr) {
        active = "lobby";
    } else if (dynamic_cast<GameSelectorDialog*>(window) != nullptr) {
        active = "selector";
    } else if (Window() != nullptr && static_cast<const gui::Window*>(Window())->IsVisible()) {
        active = "game";
    } else if (App().GetStartDialog() != nullptr && Root().IsVisible()) {
        active = "menu page=" + std::to_string(Root().GetPage());
    }
    if (!active.empty() && active != m_active) {
        m_active = active;
        Say("active " + active);
    }
    LookAtLobby();
    LookAtGame();
}

void Player::LookAtLobby() {
    MultiplayerDialog* lobby = MultiplayerDialog::Current();
    if (lobby == nullptr) {
        m_chatSeen = 0;
        return;
    }
    std::string rows;
    for (const auto& row : lobby->GetRows()) {
        const network::LobbySlot& slot = row->GetSlot();
        rows += rows.empty() ? "" : " ";
        if (slot.Kind == 0) {
            rows += Narrow(row->GetName()) + "/" + std::to_string(slot.Color) + "/" + std::to_string(slot.Ready);
        } else if (slot.Kind == 1) {
            rows += "computer/" + std::to_string(slot.Color);
        } else {
            rows += "closed";
        }
    }
    if (rows != m_lobby) {
        m_lobby = rows;
        Say("lobby " + rows);
    }
    const std::wstring& chat = lobby->GetChatText();
    if (chat.size() < m_chatSeen) {
        m_chatSeen = 0;
    }
    for (std::size_t end = chat.find(L'\n', m_chatSeen); end != std::wstring::npos; end = chat.find(L'\n', m_chatSeen)) {
        Say("chat " + Narrow(chat.substr(m_chatSeen, end - m_chatSeen)));
        m_chatSeen = end + 1;
    }
}

void Player::LookAtGame() {
    Mission& mission = Mission::Instance();
    if (Window() == nullptr || !mission.IsLoaded() || Root().GetLoadingScreen() != nullptr) {
        m_running = false;
        return;
    }
    const managers::ObjectManager& objects = managers::ObjectManager::Instance();
    if (!m_running) {
        m_running = true;
        std::string players;
        for (const objects::PlayerPtr& p : objects.Players) {
            players += (players.empty() ? "" : ",") + std::to_string(p->Id) + ":" + Narrow(p->Name) + ":" +
                       ((p->Flags & objects::Player::HumanControlled) != 0 ? "1" : "0");
        }
        const objects::PlayerPtr& own = objects.GetCurrentPlayer();
        Say("running player=" + std::to_string(own ? own->Id : 0) + " players=" + players);
    }
    const int paused = mission.IsPaused() ? 1 : 0;
    if (paused != m_paused) {
        m_paused = paused;
        Say("paused " + std::to_string(paused));
    }
    const std::int32_t turn = managers::TimeManager::Instance().ProcessedEpoch;
    for (auto it = m_reports.begin(); it != m_reports.end();) {
        if (turn >= it->turn) {
            Say(turn == it->turn ? State(*it) : "state turn=" + std::to_string(it->turn) + " missed at=" + std::to_string(turn));
            it = m_reports.erase(it);
        } else {
            ++it;
        }
    }
    if (m_measureFrom >= 0 && turn >= m_measureFrom) {
        if (m_cpuAt == 0) {
            m_cpuAt = ThreadCpuMicroseconds();
            m_wallAt = std::chrono::steady_clock::now();
            m_measureStart = turn;
        } else if (turn >= m_measureStart + m_measureTurns) {
            const auto wall = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - m_wallAt);
            Say("measure turns=" + std::to_string(turn - m_measureStart) + " cpu_us=" +
                std::to_string(ThreadCpuMicroseconds() - m_cpuAt) + " wall_us=" + std::to_string(wall.count()));
            m_measureFrom = -1;
        }
    }
    while (turn >= m_turnSaid + 50) {
        m_turnSaid += 50;
        Say("turn " + std::to_string(m_turnSaid));
    }
}

// The players' draws and the world as this player runs it: the synchronous generator, the last
// turn's check value and the positions of every object on the map, as bits.
std::string Player::State(const Report& report) const {
    std::uint64_t digest = 1469598103934665603ull;
    const auto mix = [&](const void* data, std::size_t size) {
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            digest = (digest ^ bytes[i]) * 1099511628211ull;
        }
    };
    for (std::int32_t id = 1; id < 4096; ++id) {
        if (const map::MapObjectPtr object = FindObject(id)) {
            const math::vec3 p = object->GetCachedPosition();
            mix(&id, sizeof id);
            mix(&p, sizeof p);
        }
    }
    std::ostringstream line;
    line << "state turn=" << report.turn << " sync=" << network::Network::Instance().LastSyncRand
         << " seed=" << math::RandomNG::Synchronous().GetSeed() << " digest=" << std::hex << digest << std::dec << " units=";
    for (std::size_t i = 0; i < report.ids.size(); ++i) {
        const math::vec3 p = PositionOf(report.ids[i]);
        char text[64];
        std::snprintf(text, sizeof text, "%s%d:%.2f:%.2f", i == 0 ? "" : ",", report.ids[i], p.x, p.z);
        line << text;
    }
    return line.str();
}

void Player::Act() {
    if (!m_inputs.empty()) {
        // Each part in a frame of its own, the device read before it.
        if (m_inputFrames > 0) {
            --m_inputFrames;
            return;
        }
        const std::function<void()> part = std::move(m_inputs.front());
        m_inputs.pop_front();
        part();
        App().GetInput()->Poll(0.04);
        m_inputFrames = 1;
        return;
    }
    if (!m_hasStep) {
        m_hasStep = NextStep(m_step);
        if (!m_hasStep) {
            return;
        }
    }
    // Taken off before it runs: a click that opens a modal loop comes back only when it ends,
    // and the steps after it run in that loop.
    const std::string step = m_step;
    m_hasStep = false;
    if (!Run(step)) {
        if (g_trace) {
            std::fprintf(stderr, "waiting: %s\n", step.c_str());
        }
        m_step = step;
        m_hasStep = true;
    }
}

bool Player::Run(const std::string& step) {
    std::istringstream in(step);
    std::string verb;
    in >> verb;
    std::string rest;
    std::getline(in >> std::ws, rest);
    std::istringstream args(rest);
    if (verb.empty() || verb[0] == '#') {
        return true;
    }
    if (verb == "click") {
        int id = 0;
        args >> id;
        gui::Window* w = FindControl(id);
        if (!Usable(w)) {
            return false;
        }
        Click(*w);
        return true;
    }
    if (verb == "row") {
        gui::Window* active = Active();
        auto* list = active ? dynamic_cast<gui::ListBox*>(active->FindChild(GameSelectorDialog::kList)) : nullptr;
        if (list == nullptr) {
            return false;
        }
        for (int i = 0; i < list->GetCount(); ++i) {
            if (list->GetItemText(i) == Wide(rest)) {
                const gui::Rect client = list->GetClientRect();
                float y = client.Top;
                for (int r = list->GetTopIndex(); r < i; ++r) {
                    y += list->GetItems()[std::size_t(r)].Height;
                }
                ClickAt(client.Left + 3, y + list->GetItems()[std::size_t(i)].Height / 2);
                return true;
            }
        }
        return false;
    }
    if (verb == "erase") {
        int id = 0;
        args >> id;
        auto* box = dynamic_cast<gui::EditBox*>(FindControl(id));
        if (!Usable(box)) {
            return false;
        }
        Click(*box);
        for (const int key : {207, 14}) {
            Interface({Event(input::GameAction::KeyPressed, std::uint16_t(key)),
                       Event(input::GameAction::KeyReleased, std::uint16_t(key))});
        }
        return box->GetText().empty();
    }
    if (verb == "type") {
        for (const wchar_t c : Wide(rest)) {
            Interface({Event(input::GameAction::Character, std::uint16_t(c))});
        }
        return true;
    }
    if (verb == "key") {
        int code = 0;
        args >> code;
        Interface({Event(input::GameAction::KeyPressed, std::uint16_t(code)),
                   Event(input::GameAction::KeyReleased, std::uint16_t(code))});
        return true;
    }
    if (verb == "press") {
        int code = 0;
        args >> code;
        dinput::InputFeed& feed = dinput::InputFeed::Instance();
        m_inputs.push_back([&feed, code] { feed.Key(dinput::BYTE(code), true); });
        m_inputs.push_back([&feed, code] { feed.Key(dinput::BYTE(code), false); });
        return true;
    }
    if (verb == "colour") {
        int colour = 0;
        args >> colour;
        NetPlayerInfo* row = OwnRow();
        if (row == nullptr || row->GetColourSelector().IsDisabled()) {
            return false;
        }
        RandomColorSelector& selector = row->GetColourSelector();
        const int item = selector.FindColor(MultiplayerDialog::PaletteColour(colour));
        if (item < 0 || !selector.IsItemEnabled(item)) {
            return false;
        }
        selector.Select(item);
        return true;
    }
    if (verb == "ready") {
        NetPlayerInfo* row = OwnRow();
        gui::Window* box = row ? row->FindChild(NetPlayerInfo::kReady) : nullptr;
        if (!Usable(box)) {
            return false;
        }
        Click(*box);
        return true;
    }
    if (verb == "close") {
        MultiplayerDialog* lobby = MultiplayerDialog::Current();
        if (lobby == nullptr) {
            return false;
        }
        for (const auto& row : lobby->GetRows()) {
            if (row->GetSlot().Kind == 1) {
                Click(*row->FindChild(NetPlayerInfo::kSlotButton));
                return false;
            }
        }
        return true;
    }
    if (verb == "select" || verb == "send") {
        if (!m_running || Active() != static_cast<gui::Window*>(Window())) {
            return false;
        }
        math::vec3 point;
        float above = 0.0f;
        if (verb == "select") {
            std::int32_t id = 0;
            args >> id;
            if (!FindObject(id)) {
                return false;
            }
            point = PositionOf(id);
            above = 1.5f;
        } else {
            args >> point.x >> point.z;
        }
        const int button = verb == "select" ? 0 : 1;
        dinput::InputFeed& feed = dinput::InputFeed::Instance();
        m_inputs.push_back([point] { LookAt(point); });
        m_inputs.push_back([point, above, &feed] {
            const win32::POINT p = ScreenOf(point, above);
            win32::SetCursorPos(p.x, p.y);
            feed.MouseMove(1, 0);
        });
        m_inputs.push_back([button, &feed] { feed.MouseButton(button, true); });
        m_inputs.push_back([button, &feed] { feed.MouseButton(button, false); });
        // Past the double click's time before anything else is clicked.
        for (int i = 0; i < 8; ++i) {
            m_inputs.push_back([] {});
        }
        return true;
    }
    if (verb == "forge") {
        network::NetCommand order;
        order.Type = 12;
        args >> order.ObjectId >> order.X >> order.Z;
        if (!m_running) {
            return false;
        }
        order.Y = PositionOf(order.ObjectId).y;
        Mission::Instance().PostCommand(order);
        return true;
    }
    if (verb == "answer") {
        auto* box = dynamic_cast<gui::MessageBoxDialog*>(Active());
        if (box == nullptr) {
            return false;
        }
        const int id = rest == "yes"  ? gui::ResourceManager::IdMsgBoxYes
                       : rest == "no" ? gui::ResourceManager::IdMsgBoxNo
                                      : gui::ResourceManager::IdMsgBoxOk;
        if (!Usable(box->FindChild(id))) {
            return false;
        }
        Click(*box->FindChild(id));
        return true;
    }
    if (verb == "report") {
        Report report{};
        args >> report.turn;
        for (std::int32_t id = 0; args >> id;) {
            report.ids.push_back(id);
        }
        m_reports.push_back(report);
        return true;
    }
    if (verb == "measure") {
        args >> m_measureFrom >> m_measureTurns;
        m_cpuAt = 0;
        return true;
    }
    if (verb == "quit") {
        App().Quit();
        return true;
    }
    Say("unknown step " + step);
    return true;
}

// The Direct3D renderer, whose pictures let the player look at the game while the loading
// screen waits for the others.
class Renderer : public render::d3dRender::d3dRenderer {
public:
    void Present() override {
        if (g_player != nullptr) {
            g_player->Look();
        }
        d3dRenderer::Present();
    }
};

int Usage() {
    std::fprintf(stderr,
                 "usage: GamePeer <folder> <name> [--port N] [--host-addr A] [--single-demo] [--real-clock] [--size WxH] [--trace]\n");
    return 1;
}

int RunPlayer(const Options& o) {
    PrepareFolder(o);
    fs::current_path(o.folder);
    setenv("VHT_HEADLESS", "1", 1);
    // Sessions on the loopback address only; a killed player is noticed within seconds.
    dplay::Tuning& tuning = dplay::GetTuning();
    tuning.enumerationTargets = {"127.0.0.1"};
    tuning.silentTimeoutMs = 4000;
    if (!o.realClock) {
        InstallFixedStepClock();
    }
    GameApplication::SetRendererFactory([] {
        auto* renderer = new Renderer;
        render::g_renderer = renderer;
        return renderer;
    });
    win32::SetMessageBoxObserver([](const win32::MessageBoxRecord& box) { Say("report " + Narrow(box.text)); });
    // The demo's objects draw from the synchronous generator as they are made.
    math::RandomNG::Synchronous().SetSeed(1);
    Player player;
    g_player = &player;
    std::thread(ReadSteps).detach();
    GameApplication& app = App();
    int code = 0;
    try {
        app.Init(win32::GetModuleHandleW(nullptr), win32::SW_SHOW);
        network::Network::Instance().Interface().SetPort(o.port);
        gui::WindowManager::Instance().SetFrameCallback(&player);
        Say("started");
        for (bool quit = false; !quit;) {
            win32::MSG message;
            if (win32::PeekMessageW(&message, nullptr, 0, 0, win32::PM_REMOVE)) {
                if (message.message == win32::WM_QUIT) {
                    quit = true;
                    continue;
                }
                win32::TranslateMessage(&message);
                win32::DispatchMessageW(&message);
                continue;
            }
            app.Frame();
            player.Look();
            player.Act();
        }
        code = app.Exit();
    } catch (const common::exception& failure) {
        Say("failure " + Narrow(failure.GetMessage()));
        code = app.Fail(failure);
    }
    g_player = nullptr;
    Say("exit " + std::to_string(code));
    // The reader of the steps may still wait on its input.
    std::_Exit(code);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        return Usage();
    }
    Options o;
    o.folder = fs::absolute(argv[1]);
    o.name = argv[2];
    for (int i = 3; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--port" && i + 1 < argc) {
            o.port = static_cast<std::uint32_t>(std::stoul(argv[++i]));
        } else if (a == "--host-addr" && i + 1 < argc) {
            o.hostAddress = argv[++i];
        } else if (a == "--single-demo") {
            o.singleDemo = true;
        } else if (a == "--real-clock") {
            o.realClock = true;
        } else if (a == "--trace") {
            g_trace = true;
        } else if (a == "--size" && i + 1 < argc && std::sscanf(argv[i + 1], "%dx%d", &o.width, &o.height) == 2) {
            ++i;
        } else {
            return Usage();
        }
    }
    return RunPlayer(o);
}
