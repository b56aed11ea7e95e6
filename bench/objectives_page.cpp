// One frame of the strategic map's objectives page on Mesa at 1024 x 768 over the demo map, with
// 50 objectives of the current player (active, completed and failed in turn, each with a name,
// a brief text of three sentences and a script that gives its position): the screen's update
// (the state cache over the 50), then the whole screen through the interface (the briefing
// picture, the 50 icons with their names, the list's visible items with their titles, status
// lines and justified brief texts, and the column's controls), against the same texts and icons
// drawn through the renderer's text call and the batcher's textured quads alone, from positions
// and lines worked out before the run. Target: at most 1.3x the baseline's CPU time.
//
// The rasteriser works on its own threads: both frames wait for it, the ratio is of the main
// thread's CPU time.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Renderer.h"
#include "GUI/ControlHelpers.h"
#include "GUI/QuadBatcher.h"
#include "GUI/WindowManager.h"
#include "Game/Interface/GameWindow.h"
#include "Game/Interface/ObjectiveListBox.h"
#include "Game/Interface/StrategicMap.h"
#include "GameComponents/GameObjects/core/ObjectManager.h"
#include "GameComponents/GameObjects/core/Player.h"
#include "GameWindowScene.h"
#include "Ratios.h"

namespace {

constexpr int kObjectives = 50;

struct Scene : benchscene::GameWindowScene {
    Scene() : GameWindowScene([](testsupport::DemoMission&) {}) {
        const objects::PlayerPtr player = managers::GetCurrentPlayer();
        const std::int32_t states[] = {scripts::MissionObjective::Active, scripts::MissionObjective::Completed,
                                       scripts::MissionObjective::Failed};
        for (int i = 0; i < kObjectives; ++i) {
            scripts::MissionObjectivePtr objective(new scripts::MissionObjective());
            objective->Id = i + 1;
            objective->Name = L"Objective " + std::to_wstring(i + 1) + L": hold the crossing";
            objective->BriefText = L"Take the crossing and hold it. The red side will answer with its tanks; keep "
                                   L"your trucks behind the hill until the road is clear.";
            objective->Text = objective->BriefText;
            objective->IconId = i % 4;
            // Spread over the middle of the map.
            const float x = -400.0f + 800.0f * static_cast<float>(i % 10) / 9.0f;
            const float z = -300.0f + 600.0f * static_cast<float>(i / 10) / 4.0f;
            objective->Script = L"function OnGetPosition() return {" + std::to_wstring(x) + L", 6, " +
                                std::to_wstring(z) + L"} end";
            objective->LoadScript();
            objective->Start();
            objective->State = states[i % 3];
            player->MissionObjectives.push_back(objective);
        }
        // The screen stands in the battlefield's place, as the game window shows it.
        game->Show(false);
        screen = std::make_unique<StrategicMap>(game.get());
        screen->Open();
        screen->Show(true);
        screen->ShowObjectivesPage();
        screen->SelectObjective(player->MissionObjectives[0]);
        Frame();
    }
    ~Scene() {
        screen->Destroy();
        screen.reset();
        for (const scripts::MissionObjectivePtr& objective : managers::GetCurrentPlayer()->MissionObjectives) {
            objective->Release();
        }
        managers::GetCurrentPlayer()->MissionObjectives.clear();
    }
    void Frame() {
        screen->Update();
        Clear();
        gui::WindowManager::Instance().Render();
        renderer->RenderFrame();
        Finish();
    }

    std::unique_ptr<StrategicMap> screen;
};

Scene& TheScene() {
    static Scene scene;
    return scene;
}

void BM_ObjectivesPageFrame(benchmark::State& state) {
    Scene& scene = TheScene();
    for (auto _ : state) {
        scene.Frame();
    }
    state.counters["icons"] = static_cast<double>(scene.screen->GetView().GetDrawnObjectiveIcons());
}
BENCHMARK(BM_ObjectivesPageFrame)->Unit(benchmark::kMillisecond);

// A text at its place, as the baseline draws it.
struct PlacedText {
    std::wstring text;
    std::wstring font;
    math::vec3 at;
    std::uint32_t colour;
};

struct PlacedIcon {
    gui::Rect rect;
    gui::Point uv0, uv1;
};

// What the page showed in the frame the scene drew: the list's visible items (title, status line
// and the brief text's words), the icons with their names, all at the places the page gave them.
void CollectPage(Scene& scene, std::vector<PlacedText>& texts, std::vector<PlacedIcon>& icons) {
    const float textDepth = gui::WindowManager::Instance().TextDepth(0.5f);
    ObjectiveListBox& list = scene.screen->GetObjectiveList();
    const gui::Rect client = list.GetClientRect();
    float y = client.Top;
    for (int i = 0; i < list.GetCount(); ++i) {
        const gui::ListBox::Item& item = list.GetItems()[static_cast<std::size_t>(i)];
        const float top = y;
        y += item.Height;
        if (top >= client.Bottom) {
            break;
        }
        const ObjectiveListBox::ItemRecord& record = list.GetRecords()[static_cast<std::size_t>(i)];
        std::uint32_t title = 0;
        std::uint32_t colour = 0;
        list.StateColors(record.Objective->State, title, colour);
        texts.push_back({record.Title, list.GetTitleFont(), math::vec3(client.Left + record.TitleX, top + record.TitleY, textDepth), title});
        texts.push_back({ObjectiveListBox::StatusText(record.Objective->State), list.GetTextFont(),
                         math::vec3(client.Left + record.StatusX, top + record.StatusY, textDepth), colour});
        for (const gui::TextLayout::Line& line : record.Brief.GetLines()) {
            for (const gui::TextLayout::Word& word : line.Words) {
                texts.push_back({word.Text, list.GetTextFont(),
                                 math::vec3(client.Left + record.BriefX + static_cast<float>(word.X),
                                            top + record.BriefY + static_cast<float>(line.Top), textDepth),
                                 colour});
            }
        }
    }
    StrategicMapWindow& view = scene.screen->GetView();
    for (const scripts::MissionObjectivePtr& objective : managers::GetCurrentPlayer()->MissionObjectives) {
        PlacedIcon icon;
        if (!view.GetObjectiveRect(*objective, icon.rect) ||
            !view.ObjectiveIconUV(objective->State, objective->IconId, false, icon.uv0, icon.uv1)) {
            continue;
        }
        icons.push_back(icon);
        const float width = gui::MeasureText(objective->Name, L"Default").CX;
        texts.push_back({objective->Name, L"Default",
                         math::vec3(std::floor((icon.rect.Left + icon.rect.Right - width) * 0.5f), icon.rect.Bottom,
                                    textDepth),
                         0xFFFFFFFF});
    }
}

void BM_Baseline_TextsAndIcons(benchmark::State& state) {
    Scene& scene = TheScene();
    std::vector<PlacedText> texts;
    std::vector<PlacedIcon> icons;
    CollectPage(scene, texts, icons);
    gui::QuadBatcher& batcher = gui::WindowManager::Instance().GetQuadBatcher();
    StrategicMapWindow& view = scene.screen->GetView();
    const render::TexturePtr picture = view.GetBriefingPicture();
    const render::TexturePtr iconTexture = view.GetObjectiveTexture();
    const gui::Rect& r = view.GetScreenRect();
    render::Renderer& renderer = *scene.renderer;
    for (auto _ : state) {
        scene.Clear();
        batcher.AddTexturedRect(r, 0.9f, picture, gui::Point(0.0f, 0.0f), gui::Point(1.0f, 1.0f));
        for (const PlacedIcon& icon : icons) {
            batcher.AddTexturedRect(icon.rect, 0.8f, iconTexture, icon.uv0, icon.uv1);
        }
        batcher.Flush();
        for (const PlacedText& text : texts) {
            renderer.DrawText(text.text, text.font, text.at, text.colour);
        }
        renderer.RenderFrame();
        scene.Finish();
    }
    state.counters["icons"] = static_cast<double>(icons.size());
    state.counters["texts"] = static_cast<double>(texts.size());
}
BENCHMARK(BM_Baseline_TextsAndIcons)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return benchratios::Main(argc, argv, {{"BM_ObjectivesPageFrame", "BM_Baseline_TextsAndIcons", 1.3}});
}
