/*
 * Records a game as a stream of tagged records and plays it back from the same stream. Each record
 * is one kind byte followed by raw data; NextRecord checks the kind and the remaining length
 * before the playback methods read on. Each turn record carries a random draw, which playback
 * compares with its own to detect that the simulation has diverged. Files are written straight
 * from the recorder but loaded into a separate LoadedReplay, which replaces the recorder's content
 * only after every check has passed.
 */
#include "Network/NetReplayer.h"

#include <boost/archive/binary_oarchive.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/string.hpp>
#include <boost/serialization/vector.hpp>
#include <boost/serialization/version.hpp>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

#include "BaseComponents/CheckedVector.h"
#include "BaseComponents/Exception.h"
#include "BaseComponents/Format.h"
#include "BaseComponents/Log.h"
#include "BaseComponents/math/RandomNG.h"
#include "BaseComponents/poly/ArchiveFailure.h"
#include "BaseComponents/poly/ArchiveFile.h"
#include "BaseComponents/poly/CheckedBinaryIArchive.h"
#include "Network/GameAdapter.h"

namespace {

using boost::serialization::make_nvp;

constexpr std::uint8_t kCommandRecord = 'C';
constexpr std::uint8_t kTurnRecord = 'R';
constexpr std::uint8_t kCameraRecord = 'M';
// Recording and playback must draw with the same bound, otherwise the compared numbers would
// differ without any divergence.
constexpr std::int32_t kSyncBound = 32767;

// A stream the packet's 32-bit size can hold; the archive refuses more than the file has.
constexpr std::size_t kMaxStreamBytes = std::size_t(1) << 30;

// What the archive holds, read apart from the recorder so that a damaged file leaves it alone.
struct LoadedReplay {
    network::NetPacket data;
    network::ReplayerGlobalInfo info;
};

// FNV-1a over the stream's records, written after the header from record version 1 on.
std::uint32_t RecordsChecksum(const network::NetPacket& data) {
    std::uint32_t hash = 2166136261u;
    const std::uint8_t* bytes = data.GetData();
    // Covers the valid bytes only, not the unused storage saved along with them. The unsigned
    // product wraps modulo 2^32, as the hash expects.
    for (std::int32_t i = 0; i < data.GetSize(); ++i) {
        hash = (hash ^ bytes[i]) * 16777619u;
    }
    return hash;
}

struct StoredPacket {
    network::NetPacket& packet;

    template <class Archive>
    void serialize(Archive& archive, unsigned int /*version*/) {
        std::int32_t size = 0;
        archive& make_nvp("Size", size);
        std::vector<std::uint8_t> storage;
        common::CheckedVector<std::uint8_t> checked(storage, kMaxStreamBytes, L"a replay");
        archive& make_nvp("Data", checked);
        packet.Assign(std::move(storage), size);
    }
};

// Reads what the NetReplayer serializer below writes, so the order of fields and the class version
// of the two must change together.
struct StoredReplay {
    LoadedReplay& loaded;

    template <class Archive>
    void serialize(Archive& archive, unsigned int version) {
        // Checked before any field is read, since the layout of a newer version is not known here.
        if (version > 1) {
            throw common::failure((common::format(L"its record version %d is newer than this game's 1") % version).str());
        }
        StoredPacket data{loaded.data};
        archive& make_nvp("Data", data);
        archive& make_nvp("Info", loaded.info);
        // Version 0 files end after the header and are accepted without a checksum.
        if (version >= 1) {
            std::uint32_t checksum = 0;
            archive& make_nvp("Checksum", checksum);
            if (checksum != RecordsChecksum(loaded.data)) {
                throw common::failure(L"its records do not match their checksum");
            }
        }
    }
};

// Advances the generator, so recording and playback have to call it at the same points; one extra
// draw would shift all later random numbers.
std::int32_t CheckDraw(math::RandomNG& generator) {
    math::RandomNG::AddHistory((common::format(L"NetReplayer: syncrand %d") % kSyncBound).str());
    return generator.Next(kSyncBound);
}

}  // namespace

namespace boost::serialization {

template <class Archive>
void serialize(Archive& archive, network::ReplayerGlobalInfo& info, unsigned int version) {
    archive& make_nvp("MissionFileName", info.MissionFileName);
    if (version >= 1) {
        archive& make_nvp("NetworkGame", info.NetworkGame);
    } else {
        // Version 0 headers lack the field, so their replays count as not being network games.
        info.NetworkGame = false;
    }
}

// Written only: loading goes through StoredPacket, which checks the stored count.
template <class Archive>
void serialize(Archive& archive, network::NetPacket& packet, unsigned int /*version*/) {
    const std::int32_t size = packet.GetSize();
    archive << make_nvp("Size", size);
    archive << make_nvp("Data", packet.Storage());
}

template <class Archive>
void serialize(Archive& archive, network::NetReplayer& replayer, unsigned int /*version*/) {
    archive << make_nvp("Data", static_cast<const network::NetPacket&>(replayer.Data));
    archive << make_nvp("Info", static_cast<const network::ReplayerGlobalInfo&>(replayer.Info));
    const std::uint32_t checksum = RecordsChecksum(replayer.Data);
    archive << make_nvp("Checksum", checksum);
}

}  // namespace boost::serialization

BOOST_CLASS_VERSION(network::ReplayerGlobalInfo, 1)
// Version 1: the records' checksum after the header. The loader reads every version up to it.
BOOST_CLASS_VERSION(network::NetReplayer, 1)
BOOST_CLASS_VERSION(StoredReplay, 1)

namespace network {

void NetReplayer::Reset(bool networkGame) {
    // A new packet, rather than Clear, also brings the storage back to its initial 64 KiB; the
    // whole storage is written to the file, not just its valid part.
    Data = NetPacket();
    Info = ReplayerGlobalInfo();
    Info.NetworkGame = networkGame;
}

void NetReplayer::RecordCommand(std::int32_t /*turn*/, const NetCommand& command) {
    Data.AppendValue(kCommandRecord);
    Data.AppendValue(command);
}

void NetReplayer::RecordTurn(std::int32_t turn, math::RandomNG& generator, const std::int32_t* packetDraw) {
    Data.AppendValue(kTurnRecord);
    Data.AppendValue(turn);
    // A draw supplied by the caller is stored as it is and leaves the generator untouched;
    // CheckTurn must then be given one as well.
    Data.AppendValue(packetDraw ? *packetDraw : CheckDraw(generator));
}

void NetReplayer::RecordCamera(GameAdapter& adapter) {
    CameraState camera;
    adapter.GetCameraState(camera);
    Data.AppendValue(kCameraRecord);
    Data.AppendValue(camera);
}

// Returns true with the kind byte consumed and the cursor at the data. A different kind returns
// false without moving the cursor or touching `ended`, so another method can try the same record.
// An empty or cut-off stream returns false and sets `ended`.
bool NetReplayer::NextRecord(std::uint8_t kind, std::size_t bytes, bool& ended) {
    if (Data.Left() == 0) {
        ended = true;
        return false;
    }
    if (Data.GetData()[Data.GetPosition()] != kind) {
        return false;
    }
    if (Data.Left() < 1 + bytes) {
        ended = true;
        return false;
    }
    Data.ReadByte();
    return true;
}

bool NetReplayer::ReadCommand(std::int32_t /*turn*/, NetCommand& command, bool& ended) {
    // False with `ended` unchanged means that the next record is of another kind, which is how a
    // caller sees that the turn's commands are through.
    if (!NextRecord(kCommandRecord, sizeof command, ended)) {
        return false;
    }
    command = Data.ReadValue<NetCommand>();
    return true;
}

void NetReplayer::CheckTurn(std::int32_t /*turn*/, math::RandomNG& generator, bool& ended,
                            const std::int32_t* packetDraw) {
    // The 8 bytes are two 32-bit integers, the turn number and the draw.
    if (!NextRecord(kTurnRecord, 8, ended)) {
        // Anything but a turn record after a turn's commands is damage: the playback ends there.
        ended = true;
        return;
    }
    // Skips the stored turn number, which is not compared; only the draw decides.
    Data.ReadInt();
    const std::int32_t stored = Data.ReadInt();
    const std::int32_t current = packetDraw ? *packetDraw : CheckDraw(generator);
    if (current != stored) {
        // Both numbers go into the history before the throw, so that they stand beside the draws
        // that led to the mismatch.
        math::RandomNG::AddHistory((common::format(L"Saved seed %d Current seed %d") % stored % current).str());
        throw common::failure(COMMON_HERE, L"Sync random check failed");
    }
}

void NetReplayer::PlayCamera(GameAdapter& adapter, bool& ended) {
    // The camera record must come exactly here: any other kind ends the playback, just as a
    // cut-off stream does.
    if (!NextRecord(kCameraRecord, sizeof(CameraState), ended)) {
        ended = true;
        return;
    }
    adapter.ApplyCameraState(Data.ReadValue<CameraState>());
}

void SaveReplayFile(const poly::PolyContext& folder, const std::wstring& fileName,
                    const NetReplayer& replayer) {
    poly::BinaryOArchiveFile file(fileName, folder);
    file.archive << make_nvp("Replay", replayer);
    file.Close();
}

void LoadReplayFile(const poly::PolyContext& folder, const std::wstring& fileName, NetReplayer& replayer) {
    // Filled apart from `replayer`, so any exception below leaves the recorder's stream and header
    // unchanged.
    LoadedReplay loaded;
    poly::ReadMalformedAsFailure(L"Replay", folder.GetFilePath(fileName), [&] {
        std::unique_ptr<poly::BinaryIArchiveFile> opened;
        try {
            opened = std::make_unique<poly::BinaryIArchiveFile>(fileName, folder);
        } catch (const common::exception&) {
            std::error_code error;
            // Tells an empty file from other open errors. The overload with an error code does not
            // throw for a missing file, so the original exception is passed on in that case.
            if (std::filesystem::file_size(std::filesystem::path(folder.GetFilePath(fileName)), error) == 0 && !error) {
                throw common::failure(L"the file is empty");
            }
            throw;
        }
        poly::BinaryIArchiveFile& file = *opened;
        StoredReplay stored{loaded};
        file.archive >> make_nvp("Replay", stored);
        // Data after the record means that the file is not what was saved, so it is refused
        // although everything before it was readable.
        if (const std::size_t left = file.archive.BytesLeft(); left != 0) {
            throw common::failure((common::format(L"%d bytes follow its end") % left).str());
        }
    });
    // The read position stays where it was, as far as the new stream reaches.
    const std::int32_t position = std::min(replayer.Data.GetPosition(), loaded.data.GetSize());
    replayer.Data = std::move(loaded.data);
    // The move also replaced the cursor, so the old position is put back: 500 in the old stream
    // becomes 300 if the new one holds 300 bytes.
    replayer.Data.SetPosition(position);
    replayer.Info = std::move(loaded.info);
}

}  // namespace network
