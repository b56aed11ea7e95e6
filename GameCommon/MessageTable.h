#pragma once
// The texts that mission scripts print by number, per language, with the sound scheme of each
// language and the mission a message was written for. Ids need not be unique: the first record
// of an id answers. The table is read from "messages.xml" (an XML archive whose root item
// "Messages" holds the records) beside the campaign list, when that file is there.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "BaseComponents/LocaleId.h"

namespace poly {
class PolyContext;
}

// One message (class version 2; "Share" since 1, "MissionName" since 2).
struct MessageData {
    std::int32_t ID = 0;
    // The text for a language without an entry of its own.
    std::wstring NonLocale;
    std::map<common::LocaleId, std::wstring> Locales;
    std::map<common::LocaleId, std::wstring> SoundSchemes;
    // The message belongs to every mission.
    bool Share = false;
    std::wstring MissionName;

    template <class Archive>
    void serialize(Archive& archive, unsigned int version);
};

class MessageTable {
public:
    // Process-wide instance, created empty on first use; "Dead Reference Detected" after exit.
    static MessageTable& Instance();

    MessageTable() = default;
    MessageTable(const MessageTable&) = delete;
    MessageTable& operator=(const MessageTable&) = delete;

    // The folder and name of the shipped table.
    static constexpr wchar_t FileFolder[] = L"./Media/Tools/";
    static constexpr wchar_t FileName[] = L"messages.xml";

    // Null when no record has the id.
    const MessageData* Find(std::int32_t id) const;
    // Empty when no record has the id; the text of the current language, else the record's
    // NonLocale text.
    std::wstring GetText(std::int32_t id) const;

    // The records of the file in place of the present ones; on failure (the file system's or
    // the archive's errors, a damaged file) the table is left as it was.
    void Load(const std::wstring& path, const poly::PolyContext& context);
    void Save(const std::wstring& path, const poly::PolyContext& context) const;
    // At start-up: the shipped table when its file is there, and the language of that name. A
    // file that cannot be read is reported and leaves the table empty: the game runs without
    // its messages.
    void Initialize(const std::wstring& language);

    common::LocaleId Language = common::LocaleId::Unknown;
    std::vector<MessageData> Records;
};
