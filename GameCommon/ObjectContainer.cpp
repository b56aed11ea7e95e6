#include "GameCommon/ObjectContainer.h"

#include <boost/serialization/split_member.hpp>

#include <algorithm>

#include "BaseComponents/Exception.h"
#include "BaseComponents/Format.h"
#include "BaseComponents/IoError.h"
#include "BaseComponents/Log.h"
#include "BaseComponents/Progress.h"
#include "BaseComponents/poly/ArchiveFailure.h"
#include "BaseComponents/poly/ArchiveFile.h"
#include "BaseComponents/poly/BinaryOArchive.h"
#include "BaseComponents/poly/PolyPath.h"
#include "GameComponents/GameObjects/core/GameObjectSerialization.h"

namespace mission_serial {
namespace {

// Moves the progress display over a list of n objects: by one unit after every k-th object when
// there are more objects than units, else by the units per object after each.
class ListProgress {
public:
    ListProgress(std::size_t n, const wchar_t* text) {
        common::CurrentProgress& progress = common::CurrentProgress::Instance();
        double to = 0.0;
        progress.GetRange(m_position, to);
        progress.SetText(text);
        const double units = to - m_position;
        if (n > 0 && units > 0.0) {
            m_every = static_cast<std::size_t>(static_cast<double>(n) / units);
            m_step = m_every != 0 ? 1.0 : units / static_cast<double>(n);
        }
        progress.SetPosition(m_position);
    }

    void Step() {
        ++m_done;
        if (m_every == 0 ? m_step != 0.0 : m_done % m_every == 0) {
            m_position += m_step;
            common::CurrentProgress::Instance().SetPosition(m_position);
        }
    }

private:
    double m_position = 0.0;
    double m_step = 0.0;
    std::size_t m_every = 0;
    std::size_t m_done = 0;
};

// The rebuilding of one read object; a failure is logged by its kind and counted.
bool Rebuild(objects::GameObject& object, std::int32_t& errors) {
    const std::wstring& name = object.DescName;
    try {
        object.RestoreFromSaveState();
        return true;
    } catch (const common::io_error& e) {
        debug::LogFormatLine(common::format(L"ObjectInitError: %s (%s: %s)") % name % e.GetKindText() % e.GetPath());
    } catch (const common::failure& e) {
        debug::LogFormatLine(common::format(L"ObjectInitError: %s (%s)") % name % e.GetMessage());
    } catch (const common::exception&) {
        debug::LogFormatLine(common::format(L"ObjectInitError: %s (generic exception)") % name);
    } catch (...) {
        debug::LogFormatLine(common::format(L"ObjectInitError: %s (unknown exception)") % name);
    }
    ++errors;
    return false;
}

// Every listed object lets go of its save record, also when the write failed.
struct ReleaseSaveStates {
    const std::vector<objects::GameObjectPtr>& objects;
    ~ReleaseSaveStates() {
        for (const objects::GameObjectPtr& object : objects) {
            object->ReleaseSaveState();
        }
    }
};

// An object that failed before it had its desc holds nothing yet, and could not be detached:
// its player's change redraws it from the desc.
void DetachAll(const std::vector<objects::GameObjectPtr>& list) {
    for (const objects::GameObjectPtr& object : list) {
        if (object->Desc) {
            object->Detach();
        }
    }
}

// A count of objects to come, each of which takes bytes of its own.
template <class Archive>
std::size_t ReadCount(Archive& archive, const char* item, const wchar_t* what) {
    std::int32_t stored = 0;
    archive >> boost::serialization::make_nvp(item, stored);
    const std::size_t count = static_cast<std::uint32_t>(stored);
    if constexpr (requires { archive.BytesLeft(); }) {
        if (count > archive.BytesLeft()) {
            throw common::failure(COMMON_HERE, L"Invalid container of %d items in %s") %
                static_cast<unsigned long long>(count) % what;
        }
    }
    return count;
}

// The count under `countItem`, then each object under `item` with its save record. The records
// are let go of by the caller, once the whole list is written: one freed sooner could lend its
// address to a later one, which the archive would take for the first.
template <class Archive, class Written>
void WriteObjects(Archive& archive, const std::vector<objects::GameObjectPtr>& list, const char* countItem,
                  const char* item, Written written) {
    using boost::serialization::make_nvp;
    const std::int32_t count = static_cast<std::int32_t>(list.size());
    archive << make_nvp(countItem, count);
    for (const objects::GameObjectPtr& object : list) {
        object->StoreSaveState();
        objects::GameObject* const pointer = object.get();
        archive << make_nvp(item, pointer);
        written();
    }
}

// Room made ahead for at most this many objects; a longer list grows as it is read.
constexpr std::size_t kReserveLimit = 4096;

}  // namespace

template <class Archive>
void ObjectContainer::save(Archive& archive, unsigned int /*version*/) const {
    ListProgress progress(Objects.size(), L"Saving objects");
    const ReleaseSaveStates release{Objects};
    objects::DepartedLinks departing;
    WriteObjects(archive, Objects, "Count", "Object", [&progress] { progress.Step(); });
    // Their own links are not followed: a departed object never lives again.
    const std::vector<objects::GameObjectPtr> departed = departing.Take();
    const ReleaseSaveStates releaseDeparted{departed};
    WriteObjects(archive, departed, "DepartedCount", "Departed", [] {});
}

template <class Archive>
void ObjectContainer::load(Archive& archive, unsigned int version) {
    using boost::serialization::make_nvp;
    common::CheckRecordVersion<ObjectContainer>(version, L"object list");
    const std::size_t count = ReadCount(archive, "Count", L"the object list");
    ListProgress progress(count, L"Loading objects");
    Objects.clear();
    const std::size_t failedBefore = m_failed.size();
    Objects.reserve(std::min(count, kReserveLimit));
    // What a failed read made goes with the guard; what was rebuilt already holds its members
    // and carrier, and is detached first.
    const objects::ReadObjects made;
    try {
        for (std::size_t i = 0; i < count; ++i) {
            objects::GameObject* read = nullptr;
            archive >> make_nvp("Object", read);
            objects::ReadObjects::CheckObject(read, L"the object list");
            const objects::GameObjectPtr object(read);
            progress.Step();
            if (!object) {
                continue;
            }
            if (Rebuild(*object, ErrorCount)) {
                Objects.push_back(object);
            } else {
                m_failed.push_back(object);
            }
        }
        Departed.clear();
        if (version >= 1) {
            ReadDeparted(archive);
        }
    } catch (...) {
        Departed.clear();
        std::vector<objects::GameObjectPtr> rebuilt;
        rebuilt.swap(Objects);
        rebuilt.insert(rebuilt.end(), m_failed.begin() + static_cast<std::ptrdiff_t>(failedBefore), m_failed.end());
        m_failed.resize(failedBefore);
        DetachAll(rebuilt);
        throw;
    }
}

template <class Archive>
void ObjectContainer::ReadDeparted(Archive& archive) {
    using boost::serialization::make_nvp;
    const std::size_t count = ReadCount(archive, "DepartedCount", L"the departed objects");
    for (std::size_t i = 0; i < count; ++i) {
        objects::GameObject* read = nullptr;
        archive >> make_nvp("Departed", read);
        objects::ReadObjects::CheckObject(read, L"the departed objects");
        const objects::GameObjectPtr object(read);
        // A departed object listed or carried by a listed one was rebuilt with it.
        if (!object || object->Desc) {
            continue;
        }
        try {
            object->RestoreDeparted();
            Departed.push_back(object);
        } catch (const common::exception&) {
            // What still names it finds nothing, as it would had it not been written.
            debug::LogFormatLine(common::format(L"ObjectInitError: %s (departed)") % object->DescName);
        }
    }
}

void ObjectContainer::Release() {
    Departed.clear();
    std::vector<objects::GameObjectPtr> held;
    held.swap(Objects);
    held.insert(held.end(), m_failed.begin(), m_failed.end());
    m_failed.clear();
    DetachAll(held);
}

template <class Archive>
void ObjectContainer::serialize(Archive& archive, unsigned int version) {
    boost::serialization::split_member(archive, *this, version);
}

template void ObjectContainer::serialize(boost::archive::xml_oarchive&, unsigned int);
template void ObjectContainer::serialize(boost::archive::binary_oarchive&, unsigned int);
template void ObjectContainer::serialize(poly::BinaryOArchive&, unsigned int);
template void ObjectContainer::serialize(poly::CheckedXmlIArchive&, unsigned int);
template void ObjectContainer::serialize(poly::CheckedBinaryIArchive&, unsigned int);

namespace {

bool IsXml(const std::wstring& path) { return path.size() >= 4 && path.compare(path.size() - 4, 4, L".xml") == 0; }

}  // namespace

void LoadObjectList(ObjectContainer& list, const std::wstring& path, const poly::PolyContext& context) {
    ObjectContainer loaded;
    try {
        poly::ReadMalformedAsFailure(L"Object list", context.GetFilePath(poly::PolyPath(path)), [&] {
            if (IsXml(path)) {
                poly::XmlIArchiveFile file(path, context);
                file.archive >> boost::serialization::make_nvp("Objects", loaded);
            } else {
                poly::BinaryIArchiveFile file(path, context);
                file.archive >> boost::serialization::make_nvp("Objects", loaded);
            }
        });
    } catch (...) {
        // The file failed after its objects were rebuilt.
        loaded.Release();
        throw;
    }
    list = std::move(loaded);
}

void SaveObjectList(const ObjectContainer& list, const std::wstring& path, const poly::PolyContext& context) {
    if (IsXml(path)) {
        poly::XmlOArchiveFile file(path, context);
        file.archive << boost::serialization::make_nvp("Objects", list);
        file.Close();
    } else {
        poly::BinaryOArchiveFile file(path, context);
        file.archive << boost::serialization::make_nvp("Objects", list);
        file.Close();
    }
}

}  // namespace mission_serial
