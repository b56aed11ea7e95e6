#pragma once
// One player's row of the mission's result (interface resource 18), a child of the result
// dialog: the player's name and colour, and what the player destroyed of the other players and
// lost of its own, by category, with the score of what it destroyed. The row keeps its player
// alive while it lives.

#include <array>
#include <cstdint>

#include "GUI/Dialog.h"
#include "GUI/Label.h"
#include "GUI/Picture.h"
#include "GameComponents/GameObjects/core/Player.h"

class PlayerResultDialog : public gui::Dialog {
public:
    static constexpr int kResource = 18;
    static constexpr int kName = 1157;
    static constexpr int kColourPicture = 1174;

    // The labels of the statistics: each shows one count of the player's KilledStat (destroyed)
    // or LostStat (lost), a category's two in a column; the score only as destroyed, and the
    // total not at all.
    struct Statistic {
        int Id;
        bool Destroyed;
        std::int32_t objects::PlayerTypes::PlayerStat::*Count;
    };
    static constexpr std::size_t kStatisticCount = 15;
    static const std::array<Statistic, kStatisticCount> kStatistics;

    PlayerResultDialog(objects::PlayerPtr player, gui::Window* owner);
    ~PlayerResultDialog() override;

    // The row, then a quad of the player's colour over the colour picture, in front of
    // everything (depth 0).
    void Draw(float step) override;
    void InitDialog() override;
    void BindControls() override;
    // The name, the colour (the palette's entry of the player's colour, clear for an index the
    // palette has not), and every statistic.
    void Fill();

    const objects::PlayerPtr& GetPlayer() const { return m_player; }
    std::uint32_t GetColour() const { return m_colour; }
    const gui::Label& GetNameLabel() const { return m_name; }
    // The label of a statistic's id, null for another id.
    const gui::Label* GetStatisticLabel(int id) const;
    const gui::Picture& GetColourPicture() const { return m_colourPicture; }

private:
    objects::PlayerPtr m_player;
    gui::Label m_name;
    std::array<gui::Label, kStatisticCount> m_statistics;
    gui::Picture m_colourPicture;
    std::uint32_t m_colour = 0;
};
