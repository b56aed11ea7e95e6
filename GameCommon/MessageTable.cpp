/*
 * Keeps the message records in memory and answers a message number with text in the current
 * language. Start-up picks the language and then loads the shipped file, whose records replace the
 * present ones only after a complete read. Lookups scan the records in order, so their order in
 * the file decides between equal ids.
 */
#include "GameCommon/MessageTable.h"

#include <boost/archive/xml_iarchive.hpp>
#include <boost/archive/xml_oarchive.hpp>
#include <boost/serialization/map.hpp>
#include <boost/serialization/string.hpp>
#include <boost/serialization/vector.hpp>
#include <boost/serialization/version.hpp>

#include <exception>
#include <utility>

#include "BaseComponents/CheckedMap.h"
#include "BaseComponents/CheckedVector.h"
#include "BaseComponents/Log.h"
#include "BaseComponents/RecordVersion.h"
#include "BaseComponents/Singleton.h"
#include "BaseComponents/poly/ArchiveFile.h"
#include "BaseComponents/poly/PolyContext.h"
#include "Platform/win32/Utf8.h"

// Saving writes this number and passes it to serialize, so it must rise together with each new
// version test there.
BOOST_CLASS_VERSION(MessageData, 2)

namespace {

// Far more than any game ships; counts beyond them are damage.
constexpr std::size_t MaxMessages = std::size_t(1) << 20;
// Applies to each of a message's two maps on its own, and only when reading.
constexpr std::size_t MaxLocales = 1024;

constexpr char RootItem[] = "Messages";

template <class Archive>
void SerializeLocales(Archive& archive, const char* name, std::map<common::LocaleId, std::wstring>& texts) {
    if constexpr (Archive::is_saving::value) {
        archive << boost::serialization::make_nvp(name, texts);
    } else {
        common::CheckedMap<std::map<common::LocaleId, std::wstring>> checked(texts, MaxLocales, L"a message");
        archive >> boost::serialization::make_nvp(name, checked);
    }
}

}  // namespace

template <class Archive>
void MessageData::serialize(Archive& archive, const unsigned int version) {
    using boost::serialization::make_nvp;
    common::CheckRecordVersion<MessageData>(version, L"MessageData");
    archive& make_nvp("ID", ID);
    archive& make_nvp("NonLocale", NonLocale);
    SerializeLocales(archive, "Locales", Locales);
    SerializeLocales(archive, "SoundSchemes", SoundSchemes);
    // A version 0 record ends before Share and a version 1 record before MissionName; what is
    // absent keeps its default, false or empty.
    if (version >= 1) {
        archive& make_nvp("Share", Share);
    }
    if (version >= 2) {
        archive& make_nvp("MissionName", MissionName);
    }
}

MessageTable& MessageTable::Instance() { return common::Singleton<MessageTable>::Instance(); }

const MessageData* MessageTable::Find(std::int32_t id) const {
    for (const MessageData& record : Records) {
        if (record.ID == id) {
            return &record;
        }
    }
    return nullptr;
}

std::wstring MessageTable::GetText(std::int32_t id) const {
    const MessageData* record = Find(id);
    if (record == nullptr) {
        return std::wstring();
    }
    const auto text = record->Locales.find(Language);
    // An entry for the language wins even when its text is empty; NonLocale serves only when there
    // is no entry at all.
    return text != record->Locales.end() ? text->second : record->NonLocale;
}

void MessageTable::Load(const std::wstring& path, const poly::PolyContext& context) {
    std::vector<MessageData> records;
    {
        // The inner block ends the checked wrapper, which refers to the local vector, and the file
        // before the records are moved out.
        poly::XmlIArchiveFile file(path, context);
        common::CheckedVector<MessageData> checked(records, MaxMessages, L"the message table");
        file.archive >> boost::serialization::make_nvp(RootItem, checked);
    }
    Records = std::move(records);
}

void MessageTable::Save(const std::wstring& path, const poly::PolyContext& context) const {
    poly::XmlOArchiveFile file(path, context);
    file.archive << boost::serialization::make_nvp(RootItem, Records);
    file.Close();
}

void MessageTable::Initialize(const std::wstring& language) {
    Language = common::FindLocale(language);
    // Cleared before the attempt: Load keeps the present records when it fails, so without this an
    // earlier table would survive a missing or damaged file.
    Records.clear();
    const std::wstring path = std::wstring(FileFolder) + FileName;
    try {
        const poly::PolyContext files = poly::GetVFS();
        if (files.FileExists(poly::PolyPath(path))) {
            Load(path, files);
        }
    } catch (const std::exception& e) {
        debug::ReportProblem(path + L": " + win32::Utf8ToWideLossy(e.what()) +
                             L"; the mission messages are left out");
    }
}
