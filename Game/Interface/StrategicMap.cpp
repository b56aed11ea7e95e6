/*
 * Runs the controls of the strategic map dialog and switches them between a units page and an
 * objectives page. The pressed tab is the page state itself: what is shown, what Update does and
 * how the view draws follow from it. A unit picked on the view arrives through ShowUnit, and a
 * pressed order button becomes the mode number that the view reads when it works out an order.
 * Objectives flow from the current player through RefreshObjectiveList and SelectObjective to the
 * game window. InitDialog works on the members that BindControls puts in place, so binding has to
 * come first.
 */
#include "Game/Interface/StrategicMap.h"

#include <algorithm>

#include "BaseComponents/StringTable.h"
#include "Engine/Renderer.h"
#include "Engine/sound/SoundManager.h"
#include "GUI/WindowManager.h"
#include "Game/Interface/GameWindow.h"
#include "GameCommon/Mission.h"
#include "GameComponents/GameObjects/core/CommandDescs.h"
#include "GameComponents/GameObjects/core/GameObjectTypes.h"
#include "GameComponents/GameObjects/core/ObjectManager.h"
#include "GameComponents/GameObjects/core/Player.h"
#include "GameComponents/GameObjects/units/Unit.h"

namespace {

using Types = objects::GameObjectTypes;

constexpr const wchar_t* kClickSound = L"Button_Click4";
const render::ColorValue kLabelColour{0.494f, 0.439f, 0.286f, 1.0f};

// Disabled objectives leave the list, and so does a state no script can set (one read from
// elsewhere): it has no look of its own.
bool Listed(std::int32_t state) {
    // StateCount is the exclusive upper bound, so the last valid state is StateCount - 1.
    // RefreshObjectiveList asks this both for the items to add and for whether the old selection
    // may stay.
    return state >= 0 && state < scripts::MissionObjective::StateCount && state != scripts::MissionObjective::Disabled;
}

// The current player's objectives; none without a player.
const std::vector<scripts::MissionObjectivePtr>& CurrentObjectives() {
    // Static because the function returns a reference: a local empty vector would be gone on
    // return. With a player the reference points into that player's own vector, so use it at once
    // and don't keep it past a change of player.
    static const std::vector<scripts::MissionObjectivePtr> none;
    const objects::PlayerPtr player = managers::GetCurrentPlayer();
    return player ? player->MissionObjectives : none;
}

}  // namespace

// ---- TabButton ----------------------------------------------------------------------------------

GUI_BEGIN_MESSAGE_MAP(StrategicMap::TabButton, gui::FixedButton)
GUI_END_MESSAGE_MAP()

void StrategicMap::TabButton::OnLButtonDown(const gui::Message& /*message*/) {
    // A disabled tab ignores the press. RunBriefing relies on this to keep the player on the
    // objectives page.
    if (IsDisabled()) {
        return;
    }
    // The state is set before the click is reported, so a handler that asks IsUnitsPage or
    // IsObjectivesPage already finds this tab down. The handler then raises the other tab.
    SetState(BitPressed);
    OnClick();
}

// The release and the double click leave the tab as its press set it: the base button would
// raise it again or click it twice.
void StrategicMap::TabButton::OnLButtonUp(const gui::Message& /*message*/) {}
void StrategicMap::TabButton::OnLButtonDblClk(const gui::Message& /*message*/) {}

// ---- StrategicMap -------------------------------------------------------------------------------

GUI_BEGIN_MESSAGE_MAP(StrategicMap, InGamePanel)
    GUI_ON_MESSAGE(StrategicMap, gui::MsgNotify, 0, StrategicMap::kClose, OnClose),
    GUI_ON_MESSAGE(StrategicMap, gui::MsgNotify, 0, StrategicMap::kStart, OnStart),
    GUI_ON_MESSAGE(StrategicMap, gui::MsgNotify, 4, StrategicMap::kObjectivesTab, OnObjectivesTab),
    GUI_ON_MESSAGE(StrategicMap, gui::MsgNotify, 4, StrategicMap::kUnitsTab, OnUnitsTab),
    GUI_ON_MESSAGE(StrategicMap, gui::MsgNotify, 16, StrategicMap::kObjectiveList, OnObjectiveOpened),
    GUI_ON_MESSAGE(StrategicMap, gui::MsgNotify, 14, StrategicMap::kObjectiveList, OnObjectiveSelected),
    GUI_ON_MESSAGE(StrategicMap, gui::MsgNotify, 4, StrategicMap::kSpeech, OnSpeech),
    GUI_ON_MESSAGE(StrategicMap, gui::MsgNotify, 4, 1066, OnOrderButton),
    GUI_ON_MESSAGE(StrategicMap, gui::MsgNotify, 4, 1067, OnOrderButton),
    GUI_ON_MESSAGE(StrategicMap, gui::MsgNotify, 4, 1068, OnOrderButton),
    GUI_ON_MESSAGE(StrategicMap, gui::MsgNotify, 4, 1065, OnOrderButton),
    GUI_ON_MESSAGE(StrategicMap, gui::MsgNotify, 4, 1076, OnOrderButton),
    GUI_ON_MESSAGE(StrategicMap, gui::MsgNotify, 4, 1085, OnOrderButton),
    GUI_ON_MESSAGE(StrategicMap, gui::MsgNotify, 4, 1086, OnOrderButton),
    GUI_ON_MESSAGE(StrategicMap, gui::MsgNotify, 0, StrategicMap::kStop, OnStop),
GUI_END_MESSAGE_MAP()

StrategicMap::StrategicMap(GameWindow* gameWindow) : InGamePanel(kResource, nullptr), m_game(gameWindow) {}

bool StrategicMap::PreCreate(gui::WindowCreateParams& params) { return gui::Dialog::PreCreate(params); }

// Ties the member controls to the ids of the dialog resource. The chooser's scroll bar has no
// member here; it is reached by its id through ShowControl.
void StrategicMap::BindControls() {
    ReplaceControl(kClose, &m_close);
    ReplaceControl(kStart, &m_start);
    ReplaceControl(kView, &m_view);
    ReplaceControl(kObjectivesTab, &m_objectivesTab);
    ReplaceControl(kUnitsTab, &m_unitsTab);
    ReplaceControl(kCaption, &m_caption);
    ReplaceControl(kHint, &m_hint);
    ReplaceControl(kUnitName, &m_unitName);
    for (std::size_t i = 0; i < m_orders.size(); ++i) {
        // Index, id and order number have to stay in step: m_orders[3] has Number 4 and gets id
        // 1065, the fourth entry of kOrderIds. Reordering one of the two tables alone would make a
        // button set another button's mode.
        ReplaceControl(kOrderIds[i], &m_orders[i]);
    }
    ReplaceControl(kStop, &m_stop);
    ReplaceControl(kChooser, &m_chooser);
    ReplaceControl(kObjectiveList, &m_objectiveList);
    ReplaceControl(kObjectiveText, &m_objectiveText);
    ReplaceControl(kObjectiveScroll, &m_objectiveScroll);
    ReplaceControl(kSpeech, &m_speech);
    ReplaceControl(kSpeechPicture, &m_speechPicture);
}

void StrategicMap::InitDialog() {
    // 1.
    InGamePanel::InitDialog();
    // 2.
    if (m_game != nullptr) {
        m_chooser.SetIconTexture(m_game->GetIconTexture(1));
    }
    // 3.
    ShowControl(kClose, true);
    ShowControl(kStart, false);
    m_unitsTab.SetEnabled(true);
    m_objectivesTab.SetEnabled(true);
    // 4.
    m_caption.SetColor(kLabelColour);
    m_hint.SetColor(kLabelColour);
    // 5.
    m_view.Initialize(m_game, this);
    // Has to follow the view's Initialize, which fetches the briefing picture that is read here.
    ShowBriefingPicture();
    // 6.
    m_objectiveList.SetVariableHeight(true);
    m_objectiveList.SetWrapItemText(true);
    // Sort is taken off so that the items stay in the order of the player's objectives, the order
    // in which RefreshObjectiveList adds them.
    m_objectiveList.ModifyFlags(gui::ListBox::Sort, gui::ListBox::OwnerDrawn);
    m_objectiveText.SetText(L"");
    m_objectiveText.SetBackground(true);
    m_objectiveText.AttachScrollBar(&m_objectiveScroll);
    m_objectiveText.SetList(&m_objectiveList);
    // 7.
    m_stateCache.clear();
    // The cache was emptied just before, so a player with three objectives compares 3 with 0 and
    // the list is built even if no state has changed since the last time.
    RefreshObjectiveList();
    ShowUnitsPage();
    ShowUnit(objects::GameObjectPtr());
    SetHint(L"");
    // 8.
    scripts::MissionObjectivePtr first;
    // The first active objective in the player's order starts out selected and tracked. With none,
    // the null pointer clears the selection and the tracking. This comes after the list is built
    // because SelectObjective looks the item up in it.
    for (const scripts::MissionObjectivePtr& objective : CurrentObjectives()) {
        if (objective && objective->State == scripts::MissionObjective::Active) {
            first = objective;
            break;
        }
    }
    SelectObjective(first);
}

// The picture beside the speech button shows the middle band of the briefing picture, cut to
// the control's shape so that the map keeps its proportions.
void StrategicMap::ShowBriefingPicture() {
    const render::TexturePtr& picture = m_view.GetBriefingPicture();
    if (!picture) {
        return;
    }
    m_speechPicture.SetTexture(picture);
    const gui::Rect& r = m_speechPicture.GetLocalRect();
    // An empty control has no shape to fit, and the ratios below would divide by zero, so it gets
    // the whole picture.
    if (r.Width() <= 0.0f || r.Height() <= 0.0f) {
        m_speechPicture.SetTexRect(0.0f, 0.0f, 1.0f, 1.0f);
        return;
    }
    const float band = std::min(1.0f, r.Height() / r.Width());
    const float across = std::min(1.0f, r.Width() / r.Height());
    // One axis keeps its full range and the other is cut around the centre. A 200 by 100 control
    // has band 0.5 and across 1, so it shows 0 to 1 across and 0.25 to 0.75 down. A 100 by 200
    // control shows 0.25 to 0.75 across and the full height.
    m_speechPicture.SetTexRect(0.5f - across / 2.0f, 0.5f - band / 2.0f, 0.5f + across / 2.0f, 0.5f + band / 2.0f);
}

void StrategicMap::ShowControl(int id, bool show) const {
    // Show is called only on a real change, so the pages can be set again and again without
    // repeated show events. An id without a control is passed over.
    if (gui::Window* control = Control(id); control != nullptr && control->IsVisible() != show) {
        control->Show(show);
    }
}

void StrategicMap::EnableControl(int id, bool enable) const {
    if (gui::Window* control = Control(id)) {
        control->SetEnabled(enable);
    }
}

void StrategicMap::Update() {
    if (IsUnitsPage()) {
        m_view.UpdateUnitButtons();
    } else if (IsObjectivesPage()) {
        // The flag says that this screen started the speech, the sound manager whether a stream
        // still runs. Flag up and stream gone means the speech has ended, and PlayBriefing raises
        // its button.
        if (m_speechPlaying && !sound::SoundManager::Instance().IsStreamPlaying()) {
            PlayBriefing(false);
        }
        RefreshObjectiveList();
    }
}

void StrategicMap::ShowObjectivesPage() {
    m_objectivesTab.Check(false);
    m_unitsTab.Uncheck(false);
    ShowControl(kObjectiveList, true);
    // The page opens with the list; the text takes the list's place only after an objective is
    // chosen or opened.
    ShowControl(kObjectiveText, false);
    ShowControl(kSpeech, true);
    ShowControl(kSpeechPicture, true);
    for (const int id : kOrderIds) {
        ShowControl(id, false);
    }
    // The chooser's caption goes with it: it stands over the list.
    for (const int id : {kStop, kChooser, kChooserScroll, kCaption}) {
        ShowControl(id, false);
    }
    m_view.ShowUnitButtons();
}

// Keeps the stream, the speech button and m_speechPlaying together. Change them through here,
// since Update and OnSpeech decide by the flag alone what comes next.
void StrategicMap::PlayBriefing(bool on) {
    sound::SoundManager& sounds = sound::SoundManager::Instance();
    if (on) {
        const objects::PlayerPtr player = managers::GetCurrentPlayer();
        if (player && !player->BriefingSound.empty()) {
            sounds.PlayStream(player->BriefingSound);
        }
        // The flag goes up even when the player has no briefing sound. If no stream is playing,
        // the next Update on the objectives page then finds the flag up without a stream and
        // lowers it again.
        m_speech.Check(false);
        m_speechPlaying = true;
        return;
    }
    // Without the flag the stream belongs to someone else and is left running. This matters
    // because ShowUnitsPage and hiding the screen both come through here, whether or not a speech
    // was started.
    if (m_speechPlaying && sounds.IsStreamPlaying()) {
        sounds.StopStream();
    }
    m_speechPlaying = false;
    m_speech.Uncheck(false);
}

void StrategicMap::OnSpeech(const gui::Message& /*message*/) { PlayBriefing(!m_speechPlaying); }

void StrategicMap::OnObjectivesTab(const gui::Message& /*message*/) { ShowObjectivesPage(); }

void StrategicMap::OnStart(const gui::Message& /*message*/) { OnOK(); }

// Blocks in the modal loop until the dialog ends, then undoes what it set up: close and start
// buttons, units tab, modal flag and the manager's modal state.
void StrategicMap::RunBriefing() {
    gui::WindowManager& manager = gui::WindowManager::Instance();
    // 1.
    Show(true);
    manager.Activate(this, false);
    // Has to come after Show: showing the screen on its units page runs ShowUnitsPage, which ends
    // with PlayBriefing(false) and would cut off a speech started earlier.
    PlayBriefing(true);
    ShowObjectivesPage();
    m_briefing = true;
    // 2.
    ShowControl(kClose, false);
    ShowControl(kStart, true);
    m_unitsTab.SetEnabled(false);
    // 3. An Enter or Escape of the battle before must not end this run at once.
    EndDialog(0);
    // The earlier value is kept and put back after the loop, so that a caller that had set it
    // finds it unchanged.
    const bool modalFree = manager.IsModalFree();
    manager.SetModalFree(false);
    ModifyFlags(0, gui::WindowModal);
    RunModalLoop();
    ModifyFlags(gui::WindowModal, 0);
    manager.SetModalFree(modalFree);
    // Clears the end request that left the loop, so that it isn't still standing afterwards.
    EndDialog(0);
    // 4.
    ShowControl(kClose, true);
    ShowControl(kStart, false);
    m_unitsTab.SetEnabled(true);
    PlayBriefing(false);
    ShowUnitsPage();
    Show(false);
    // Lowered last. Until then PreTranslateMessage leaves the keys to the dialog and the view
    // ignores double clicks.
    m_briefing = false;
}

void StrategicMap::OnIdle() {
    // Only the modal briefing is driven from here; outside it Update is called from elsewhere,
    // once a frame.
    if (m_briefing) {
        Update();
    }
}

// Compares addresses, not contents, so two objectives with equal text stay distinct.
int StrategicMap::FindObjectiveItem(const scripts::MissionObjective* objective) const {
    if (objective == nullptr) {
        return -1;
    }
    for (int i = 0; i < m_objectiveList.GetCount(); ++i) {
        if (m_objectiveList.GetObjective(i) == objective) {
            return i;
        }
    }
    return -1;
}

void StrategicMap::RefreshObjectiveList() {
    const std::vector<scripts::MissionObjectivePtr>& objectives = CurrentObjectives();
    // 1.
    if (objectives.size() == m_stateCache.size() &&
        std::all_of(objectives.begin(), objectives.end(), [this](const scripts::MissionObjectivePtr& objective) {
            // Equal sizes with each objective found in its old state mean that nothing came, went
            // or changed state. A changed text or name alone doesn't cause a rebuild.
            const auto entry = m_stateCache.find(objective.get());
            return entry != m_stateCache.end() && entry->second.second == objective->State;
        })) {
        return;
    }
    // 2.
    scripts::MissionObjectivePtr remembered(m_objectiveList.GetObjective(m_objectiveList.GetCurSel()));
    // The selection was taken out as a pointer before this, because its index loses its meaning
    // once the list is emptied and refilled.
    m_objectiveList.Clear();
    m_stateCache.clear();
    for (const scripts::MissionObjectivePtr& objective : objectives) {
        if (!objective) {
            continue;
        }
        // Unlisted objectives are recorded too. Otherwise the sizes would differ on each call, and
        // a disabled objective turning active could not be told from its old state. The entry
        // holds the objective as well as its address, so that address can't be reused by a new one
        // while it serves as a key.
        m_stateCache[objective.get()] = {objective, objective->State};
        if (Listed(objective->State)) {
            const int index = m_objectiveList.AddObjective(objective);
            m_objectiveList.SetItemData(index, reinterpret_cast<std::uintptr_t>(objective.get()));
        }
    }
    // 3.
    if (remembered && !Listed(remembered->State)) {
        // An objective that has become disabled gives up the selection. The null pointer then
        // makes SelectObjective bring back the list and clear the tracked objective.
        remembered = nullptr;
    }
    SelectObjective(remembered);
}

// Sets the list, the text and the game window's tracked objective together. With an objective it
// leaves list and text as visible as they were; without one it hides the text and, on the
// objectives page, shows the list again.
void StrategicMap::SelectObjective(const scripts::MissionObjectivePtr& objective) {
    if (objective) {
        m_objectiveList.SetCurSel(FindObjectiveItem(objective.get()));
        m_objectiveText.SetText(objective->Text);
        m_objectiveText.OnTextChanged();
    } else {
        m_objectiveList.SetCurSel(-1);
        ShowControl(kObjectiveText, false);
        ShowControl(kObjectiveList, IsObjectivesPage());
        m_objectiveText.SetText(L"");
        m_objectiveText.OnTextChanged();
    }
    if (m_game != nullptr) {
        m_game->SetTrackedObjective(objective);
    }
}

scripts::MissionObjectivePtr StrategicMap::GetSelectedObjective() const {
    if (!IsObjectivesPage()) {
        return nullptr;
    }
    return scripts::MissionObjectivePtr(m_objectiveList.GetObjective(m_objectiveList.GetCurSel()));
}

void StrategicMap::OnObjectiveSelected(const gui::Message& /*message*/) {
    const scripts::MissionObjectivePtr selected(m_objectiveList.GetObjective(m_objectiveList.GetCurSel()));
    if (!selected) {
        m_objectiveText.SetText(L"");
        m_objectiveText.OnTextChanged();
        return;
    }
    // Only an objective with a text replaces the list by the description. One without stays
    // selected in the visible list, since an empty panel would leave nothing to read or click.
    if (!selected->Text.empty()) {
        m_objectiveText.SetText(selected->Text);
        m_objectiveText.OnTextChanged();
        ShowControl(kObjectiveText, true);
        ShowControl(kObjectiveList, false);
    }
    SelectObjective(selected);
}

void StrategicMap::OnObjectiveOpened(const gui::Message& /*message*/) {
    // Works on the text that the last selection left behind, so the description can be opened
    // again for an item that is already selected.
    if (!m_objectiveText.GetText().empty()) {
        ShowControl(kObjectiveText, true);
        ShowControl(kObjectiveList, false);
    }
}

void StrategicMap::ShowUnitsPage() {
    m_objectivesTab.Uncheck(false);
    m_unitsTab.Check(false);
    for (const int id : {kObjectiveList, kObjectiveText, kSpeech, kSpeechPicture}) {
        ShowControl(id, false);
    }
    for (const int id : kOrderIds) {
        ShowControl(id, true);
    }
    for (const int id : {kStop, kChooser, kChooserScroll, kCaption}) {
        ShowControl(id, true);
    }
    m_view.ShowUnitButtons();
    // Leaving the objectives page ends the speech; Update watches for its end on that page only.
    PlayBriefing(false);
}

void StrategicMap::UncheckOrders() {
    for (OrderButton& button : m_orders) {
        button.Uncheck(false);
    }
}

void StrategicMap::SetOrderMode(OrderButton* button) {
    for (OrderButton& other : m_orders) {
        if (&other != button) {
            other.Uncheck(false);
        }
    }
    // A button clicked back up gives mode 0, as does null. With Number 4 pressed the mode is 4 and
    // the others are up, so at most one order is armed.
    m_orderMode = button != nullptr && button->IsPressed() ? button->Number : 0;
}

void StrategicMap::OnOrderButton(const gui::Message& message) {
    sound::SoundManager::Instance().PlaySound(kClickSound);
    for (OrderButton& button : m_orders) {
        if (button.GetId() == message.Id) {
            SetOrderMode(&button);
            return;
        }
    }
}

void StrategicMap::OnUnitsTab(const gui::Message& /*message*/) { ShowUnitsPage(); }

void StrategicMap::OnStop(const gui::Message& /*message*/) {
    // Checked here as well, so that a notification reaching a disabled button neither posts a
    // command nor drops the armed order.
    if (m_stop.IsDisabled()) {
        return;
    }
    sound::SoundManager::Instance().PlaySound(kClickSound);
    UncheckOrders();
    m_orderMode = 0;
    const objects::GameObjectPtr& unit = m_view.GetSelectedUnit();
    // The view stands for "nothing selected" with an object whose Id is 0, so a filled pointer
    // alone isn't enough. The command goes to objects of KindUnit only.
    if (unit && unit->Id != 0 && unit->Kind == Types::KindUnit) {
        Mission::Instance().PostCommand(objects::MakeCommandRecord(kStopCommand, unit->Id, -1, 0, math::vec3()));
    }
}

void StrategicMap::OnClose(const gui::Message& /*message*/) {
    sound::SoundManager::Instance().PlaySound(kClickSound);
    // Also empties the unit panel: deselecting calls ShowUnit without a unit, which disables the
    // order buttons and resets the order mode.
    m_view.SelectUnitButton(nullptr);
    ShowControl(kObjectiveText, false);
    ShowControl(kObjectiveList, IsObjectivesPage());
    if (m_game != nullptr) {
        m_game->SetViewMode(GameWindow::ViewBattlefield);
    }
}

// Called by the view whenever its selection is set. It rebuilds the chooser from nothing, so a
// choice of cargo made for the previous unit doesn't carry over.
void StrategicMap::ShowUnit(const objects::GameObjectPtr& unit) {
    // 1.
    for (const int id : {1085, 1086, 1068}) {
        EnableControl(id, false);
    }
    m_chooser.Clear();
    if (unit && unit->Id != 0) {
        // 2.
        m_unitName.SetText(unit->GetName());
        m_unitName.OnTextChanged();
        m_stop.SetEnabled(true);
        if (unit->Kind == Types::KindUnit) {
            if (const auto* u = dynamic_cast<const objects::Unit*>(unit.get())) {
                // Indexes 0 and 1 are the move and fire buttons, the first two of kOrderIds.
                m_orders[0].SetEnabled(u->CanMove());
                m_orders[1].SetEnabled(u->CanFire());
            }
        }
        bool planes = false;
        for (const objects::GameObject* member : IconContainer::MembersOf(*unit)) {
            EnableControl(kUnloadButton, true);
            m_chooser.AddIcon(IconContainer::IconIdOf(*member));
            // One flying member is enough: cargo of two vehicles and one plane enables the start
            // button, two vehicles alone leave it disabled.
            planes = planes || (member->Flags & Types::Aerial) != 0;
        }
        EnableControl(kStartPlanesButton, planes);
    } else {
        // 3.
        m_unitName.SetText(L"");
        m_unitName.OnTextChanged();
        for (const int id : {1066, 1067, 1064, 1076, 1085, 1086, 1068, 1065}) {
            EnableControl(id, false);
        }
    }
    // 4.
    UncheckOrders();
    // An order armed for the previous unit must not apply to the new one, so each selection starts
    // in mode 0.
    m_orderMode = 0;
}

void StrategicMap::RefreshCargo(const objects::GameObject& unit) { m_chooser.SetUnits(unit); }

std::vector<objects::GameObjectPtr> StrategicMap::GetCargoChoice(const objects::GameObject& unit) const {
    // A copy of pairs of icon id and wanted number. It is counted down below while the chooser
    // keeps its own until ClearCargoChoice.
    std::vector<std::pair<float, float>> choice = m_chooser.GetSelection();
    std::vector<objects::GameObjectPtr> taken;
    for (const objects::GameObject* member : IconContainer::MembersOf(unit)) {
        const float id = static_cast<float>(IconContainer::IconIdOf(*member));
        const auto pair = std::find_if(choice.begin(), choice.end(),
                                       [id](const std::pair<float, float>& p) { return p.first == id && p.second > 0.0f; });
        if (pair != choice.end()) {
            // Each member taken uses up one of its kind. With (5, 2) chosen and cargo of icon ids
            // 5, 7, 5, 5, the first two 5s are taken, the 7 has no pair, and the last 5 finds the
            // number at 0.
            pair->second -= 1.0f;
            taken.emplace_back(const_cast<objects::GameObject*>(member));
        }
    }
    return taken;
}

void StrategicMap::ClearCargoChoice() { m_chooser.ClearChoice(); }

void StrategicMap::SetHint(const std::wstring& text) {
    m_hint.SetText(text);
    m_hint.OnTextChanged();
}

void StrategicMap::PlaceScreenLog() const {
    render::Renderer* renderer = render::g_renderer;
    if (renderer == nullptr) {
        return;
    }
    const gui::Rect& r = m_view.GetScreenRect();
    const float height = static_cast<float>(renderer->GetViewport().Height);
    // The vertical value is counted from the viewport's lower edge: a view ending at 700 in a
    // viewport 768 high gives 700 - 768 - 15 = -83.
    renderer->SetScreenLogPlacement(static_cast<int>(r.Left), static_cast<int>(r.Bottom - height - 15.0f), 5.0f);
}

void StrategicMap::OnShow(bool show) {
    InGamePanel::OnShow(show);
    gui::WindowManager& manager = gui::WindowManager::Instance();
    if (show) {
        manager.SetToolTipWindow(&m_hint);
        // The page that was up when the screen was hidden comes back; running its function again
        // also puts the visibility of its controls right.
        if (IsObjectivesPage()) {
            ShowObjectivesPage();
        } else {
            ShowUnitsPage();
        }
    } else {
        PlayBriefing(false);
        manager.SetToolTipWindow(nullptr);
    }
}

bool StrategicMap::PreTranslateMessage(const gui::Message& message) {
    // During the briefing the keys stay with the modal dialog, whose Enter and Escape end it.
    // Switching to the battlefield from here would leave the modal loop running.
    if (m_briefing || message.Type != gui::MsgKeyDown) {
        return false;
    }
    const auto* key = message.Get<gui::DefKeyData>();
    if (key == nullptr) {
        return false;
    }
    // Alt with Tab is let through, as it belongs to the system's window switching. The handled
    // keys return true so that no control sees them as well.
    if (key->Key == KeyEscape || (key->Key == KeyTab && (key->Flags & gui::ModAlt) == 0)) {
        if (m_game != nullptr) {
            m_game->SetViewMode(GameWindow::ViewBattlefield);
        }
        return true;
    }
    if (key->Key == KeySpace && m_game != nullptr) {
        // As the Pause key: the peers of a network game pause along.
        m_game->TogglePauseForAll();
    }
    return false;
}
