// The game-object record and the base save record, for the archives the game reads and writes
// objects with.

#include <boost/serialization/unique_ptr.hpp>
#include <boost/serialization/vector.hpp>

#include <exception>

#include "BaseComponents/CheckedVector.h"
#include "BaseComponents/Exception.h"
#include "BaseComponents/math/RandomNG.h"
#include "BaseComponents/poly/BinaryOArchive.h"
#include "BaseComponents/scripts/LuaValueSerialization.h"
#include "GameComponents/GameObjects/core/GameObjectSerialization.h"
#include "GameComponents/GameObjects/core/ObjectManager.h"
#include "GameComponents/models/ModelStateSerialization.h"

namespace objects {
namespace {

// More frames or zones than any model has; the checked archives refuse a count beyond the bytes
// they hold before this.
constexpr std::size_t kMaxSavedItems = std::size_t(1) << 16;

template <class Archive, class T>
void SerializeSavedList(Archive& archive, const char* name, std::vector<T>& items) {
    if constexpr (Archive::is_loading::value) {
        common::CheckedVector<T> checked(items, kMaxSavedItems, L"an object's save state");
        archive >> boost::serialization::make_nvp(name, checked);
    } else {
        archive << boost::serialization::make_nvp(name, items);
    }
}

// The innermost guard of the thread.
thread_local ReadObjects* g_reading = nullptr;

}  // namespace

ReadObjects::ReadObjects() : m_outer(g_reading), m_failing(std::uncaught_exceptions()) { g_reading = this; }

ReadObjects::~ReadObjects() {
    g_reading = m_outer;
    if (std::uncaught_exceptions() > m_failing) {
        // Every object made is still held here: no list goes before it is emptied.
        for (std::vector<GameObjectPtr>* members : m_lists) {
            members->clear();
        }
    }
}

void ReadObjects::Made(GameObject& object) {
    if (g_reading != nullptr) {
        g_reading->m_objects.emplace_back(&object);
    }
}

void ReadObjects::Made(GameObjectSaveState& save) {
    if (g_reading != nullptr) {
        g_reading->m_saves.emplace_back(&save);
    }
}

bool ReadObjects::Taken(const GameObjectSaveState* save) {
    for (ReadObjects* guard = g_reading; guard != nullptr; guard = guard->m_outer) {
        for (std::unique_ptr<GameObjectSaveState>& held : guard->m_saves) {
            if (held.get() == save) {
                static_cast<void>(held.release());
                return true;
            }
        }
    }
    return g_reading == nullptr;
}

void ReadObjects::CheckObject(const GameObject* read, const wchar_t* what) {
    if (read == nullptr || g_reading == nullptr) {
        return;
    }
    for (const ReadObjects* guard = g_reading; guard != nullptr; guard = guard->m_outer) {
        for (auto made = guard->m_objects.rbegin(); made != guard->m_objects.rend(); ++made) {
            if (made->get() == read) {
                return;
            }
        }
    }
    throw common::failure(COMMON_HERE, L"A reference to no object in %s") % what;
}

void ReadObjects::Linked(const GameObject& owner, std::vector<GameObjectPtr>& members) {
    for (ReadObjects* guard = g_reading; guard != nullptr; guard = guard->m_outer) {
        // The owner is nearly always the object made last.
        for (auto made = guard->m_objects.rbegin(); made != guard->m_objects.rend(); ++made) {
            if (made->get() == &owner) {
                guard->m_lists.push_back(&members);
                return;
            }
        }
    }
}

template <class Archive>
void serialize(Archive& archive, GameObjectSaveState& save, const unsigned int version) {
    using boost::serialization::make_nvp;
    common::CheckRecordVersion<GameObjectSaveState>(version, L"GameObjectSave");
    save.Version = static_cast<std::int32_t>(version);
    archive& make_nvp("Flags", save.Flags);
    if (version == 2 || version == 3 ||
        (version >= 4 && (save.Flags & GameObjectSaveState::HasModelFrames) != 0)) {
        SerializeSavedList(archive, "ModelFrames", save.ModelFrames);
    }
    if (version < 4) {
        return;
    }
    if ((save.Flags & GameObjectSaveState::HasDamageZones) != 0) {
        SerializeSavedList(archive, "DamageZones", save.DamageZones);
    }
    if (version >= 5) {
        archive& make_nvp("LuaData", save.LuaData);
    }
    if ((save.Flags & GameObjectSaveState::HasDieEventName) != 0) {
        archive& make_nvp("DieEventName", save.DieEventName);
    }
    if ((save.Flags & GameObjectSaveState::HasHealth) != 0) {
        archive& make_nvp("Health", save.Health);
    }
    if ((save.Flags & GameObjectSaveState::HasFuel) != 0) {
        archive& make_nvp("Fuel", save.Fuel);
    }
    if ((save.Flags & GameObjectSaveState::HasAmmo) != 0) {
        archive& make_nvp("Ammo", save.Ammo);
    }
}

template <class Archive>
void GameObject::serialize(Archive& archive, unsigned int version) {
    using boost::serialization::make_nvp;
    common::CheckRecordVersion<GameObject>(version, L"GameObject");
    archive& make_nvp("Name", Name);
    archive& make_nvp("DescName", DescName);
    archive& make_nvp("Id", Id);
    if constexpr (Archive::is_loading::value) {
        managers::ObjectManager::IndexObject(*this);
    }
    archive& make_nvp("PlayerId", PlayerId);
    if (version >= 1) {
        archive& make_nvp("AdditionalScript", AdditionalScript);
    }
    if constexpr (Archive::is_loading::value) {
        if (version == 3) {
            // A generator of its own that objects no longer keep: read and dropped.
            math::RandomNG dropped;
            archive >> make_nvp("Random", dropped);
        }
    }
    if (version >= 2) {
        GameObjectSaveState* save = SaveState.get();
        archive& make_nvp("SaveState", save);
        if constexpr (Archive::is_loading::value) {
            if (save != SaveState.get()) {
                if (save != nullptr && !ReadObjects::Taken(save)) {
                    throw common::failure(COMMON_HERE, L"A reference to no save record in %s") % DescName;
                }
                SaveState.reset(save);
            }
        }
    }
}

#define VHT_OBJECT_RECORD_ARCHIVE(Archive)                                                  \
    template void GameObject::serialize<Archive>(Archive&, unsigned int);                 \
    template void serialize<Archive>(Archive&, GameObjectSaveState&, const unsigned int);

VHT_OBJECT_RECORD_ARCHIVE(boost::archive::xml_oarchive)
VHT_OBJECT_RECORD_ARCHIVE(boost::archive::binary_oarchive)
VHT_OBJECT_RECORD_ARCHIVE(poly::BinaryOArchive)
VHT_OBJECT_RECORD_ARCHIVE(poly::CheckedXmlIArchive)
VHT_OBJECT_RECORD_ARCHIVE(poly::CheckedBinaryIArchive)

#undef VHT_OBJECT_RECORD_ARCHIVE

}  // namespace objects
