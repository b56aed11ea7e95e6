#pragma once
// A game's recording through its turns: per turn the command records that ran ('C' and the 28
// bytes), the turn record ('R', the turn, one synchronous draw below 32767) and, on turns 0,
// 10, 20 ..., the camera ('M' and 36 bytes), back to back in one stream. Playback reads only
// whole records: a stream that ends or breaks inside one ends the playback (`ended`), and so
// does a record of another kind where a turn record or a camera record belongs.
//
// Saved as a binary archive with the root item "Replay": the stream ("Data": "Size", then the
// whole storage), then the header ("Info").

#include <cstdint>
#include <string>

#include "BaseComponents/poly/PolyContext.h"
#include "GameComponents/GameObjects/core/NetCommand.h"
#include "Network/NetPacket.h"

namespace math {
class RandomNG;
}

namespace network {

class GameAdapter;

struct ReplayerGlobalInfo {
    // Part of the format; nothing names the mission, so the player starts the same one.
    std::wstring MissionFileName;
    // Recorded in a network game: playback draws what the turn packets drew, so its checks pass.
    bool NetworkGame = false;
};

class NetReplayer {
public:
    ReplayerGlobalInfo Info;
    NetPacket Data;

    // A new recording: empty stream, fresh header.
    void Reset(bool networkGame);

    void RecordCommand(std::int32_t turn, const NetCommand& command);
    // The turn's check value: a fresh draw below 32767 from `generator`, or in a network game the
    // draw of the turn's packets (a draw of the recorder's own would leave its player out of step
    // with the others).
    void RecordTurn(std::int32_t turn, math::RandomNG& generator, const std::int32_t* packetDraw = nullptr);
    void RecordCamera(GameAdapter& adapter);

    // The turn's next command, when the next record is one.
    bool ReadCommand(std::int32_t turn, NetCommand& command, bool& ended);
    // Compares the stored value with what RecordTurn took, drawn or given alike: "Sync random
    // check failed" when they differ.
    void CheckTurn(std::int32_t turn, math::RandomNG& generator, bool& ended,
                   const std::int32_t* packetDraw = nullptr);
    void PlayCamera(GameAdapter& adapter, bool& ended);

private:
    // The next record's kind when a whole record of `bytes` bytes of that kind is left.
    bool NextRecord(std::uint8_t kind, std::size_t bytes, bool& ended);
};

void SaveReplayFile(const poly::PolyContext& folder, const std::wstring& fileName,
                    const NetReplayer& replayer);
// A damaged file is a common::failure naming it; the recorder is unchanged then.
void LoadReplayFile(const poly::PolyContext& folder, const std::wstring& fileName, NetReplayer& replayer);

}  // namespace network
