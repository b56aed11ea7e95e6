/*
 * Turns one player's kill and loss counts into label texts, driven by a table that pairs a control
 * id with a member of the statistics. BindControls and GetStatisticLabel use the same table, so an
 * entry's index always names the matching label. The texts and the colour are taken when Fill
 * runs; later changes to the player show only after another Fill.
 */
#include "Game/Interface/PlayerResultDialog.h"

#include <string>
#include <utility>

#include "GUI/WindowManager.h"

namespace {

using Stat = objects::PlayerTypes::PlayerStat;

}  // namespace

// Entry i belongs to m_statistics[i]. Ids do not run in step with the entries: destroyed
// transports use 1129, lost ones 1173.
const std::array<PlayerResultDialog::Statistic, PlayerResultDialog::kStatisticCount> PlayerResultDialog::kStatistics = {{
    {1161, true, &Stat::Soldiers},    {1162, false, &Stat::Soldiers},   {1163, true, &Stat::Ships},
    {1164, false, &Stat::Ships},      {1165, true, &Stat::Tanks},       {1166, false, &Stat::Tanks},
    {1167, true, &Stat::TargetType3}, {1168, false, &Stat::TargetType3}, {1169, true, &Stat::Planes},
    {1170, false, &Stat::Planes},     {1129, true, &Stat::Transports},  {1171, true, &Stat::Strategics},
    {1172, false, &Stat::Strategics}, {1173, false, &Stat::Transports}, {1158, true, &Stat::Score},
}};

PlayerResultDialog::PlayerResultDialog(objects::PlayerPtr player, gui::Window* owner)
    : gui::Dialog(kResource, owner), m_player(std::move(player)) {}

PlayerResultDialog::~PlayerResultDialog() { Destroy(); }

void PlayerResultDialog::Draw(float step) {
    gui::Dialog::Draw(step);
    gui::WindowManager::Instance().GetQuadBatcher().AddRect(m_colourPicture.GetScreenRect(), 0.0f, m_colour);
}

// Binding comes first, so Fill writes to labels that already stand in the dialog.
void PlayerResultDialog::InitDialog() {
    BindControls();
    Fill();
}

void PlayerResultDialog::BindControls() {
    ReplaceControl(kName, &m_name);
    for (std::size_t i = 0; i < kStatisticCount; ++i) {
        ReplaceControl(kStatistics[i].Id, &m_statistics[i]);
    }
    ReplaceControl(kColourPicture, &m_colourPicture);
}

const gui::Label* PlayerResultDialog::GetStatisticLabel(int id) const {
    for (std::size_t i = 0; i < kStatisticCount; ++i) {
        if (kStatistics[i].Id == id) {
            return &m_statistics[i];
        }
    }
    return nullptr;
}

void PlayerResultDialog::Fill() {
    m_name.SetText(m_player->Name);
    m_name.OnTextChanged();
    const std::int32_t colour = m_player->Color;
    // The check guards the palette read: -1 or ColorCount itself gives 0.
    m_colour = colour >= 0 && colour < objects::PlayerTypes::ColorCount ? objects::PlayerTypes::ColorValues[colour] : 0;
    for (std::size_t i = 0; i < kStatisticCount; ++i) {
        const Stat& stat = kStatistics[i].Destroyed ? m_player->KilledStat : m_player->LostStat;
        // Count is a pointer to member, so 1161 reads KilledStat.Soldiers and 1162 reads
        // LostStat.Soldiers.
        m_statistics[i].SetText(std::to_wstring(stat.*kStatistics[i].Count));
        m_statistics[i].OnTextChanged();
    }
}
