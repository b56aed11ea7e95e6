/*
 * Keeps a map from names to counted script values and lets callers set, read, take and clear them.
 * Readers treat the empty name as absent, although SetEvent stores it like another name. A
 * file-local adapter gives the particle manager a yes-or-no view of the same map:
 * ConnectParticleLog points it at this store, and the destructor detaches it. One serialize
 * template saves the plain map and loads it through a size-checked wrapper.
 */
#include "GameComponents/managers/EventManager.h"

#include <boost/archive/binary_oarchive.hpp>
#include <boost/archive/xml_iarchive.hpp>
#include <boost/archive/xml_oarchive.hpp>
#include <boost/serialization/map.hpp>

#include <utility>

#include "BaseComponents/CheckedMap.h"
#include "BaseComponents/RecordVersion.h"
#include "BaseComponents/Singleton.h"
#include "BaseComponents/poly/BinaryOArchive.h"
#include "BaseComponents/poly/CheckedBinaryIArchive.h"
#include "BaseComponents/poly/CheckedXmlIArchive.h"
#include "GameComponents/managers/EventSerialization.h"
#include "GameComponents/partsys/PartSysManager.h"

namespace managers {
namespace {

// Far above what a mission stores; the bytes left bound a binary file long before.
constexpr std::size_t MaxEvents = std::size_t(1) << 24;

// The particle manager's view of the one store.
struct Presence final : partsys::EventPresence {
    bool IsEventPresent(const std::wstring& name) const override {
        return store != nullptr && store->IsEventPresent(name);
    }
    const EventManager* store = nullptr;
};
// Constant-initialised, so it is ready before dynamic initialisers run; until a store is connected
// its pointer is null and the answer is false.
constinit Presence g_presence;

}  // namespace

EventManager& EventManager::Instance() { return common::Singleton<EventManager>::Instance(); }

EventManager::EventManager() = default;

// The registration stays, answering that no event is present: at exit the particle manager
// may be gone already.
EventManager::~EventManager() {
    // Only the connected store detaches the view; destroying another EventManager leaves the link
    // alone.
    if (g_presence.store == this) {
        g_presence.store = nullptr;
    }
}

void EventManager::ConnectParticleLog() {
    // The store is set before the view is registered, so the first question asked through it
    // already reaches this map.
    g_presence.store = this;
    partsys::PartSysManager::Instance().SetEventPresence(&g_presence);
}

void EventManager::SetEvent(const std::wstring& name, EventPtr event) {
    if (event == nullptr) {
        event = EventPtr(new scripts::Event);
    }
    // Only the map's reference to the old event is dropped; a reader that took it earlier keeps it
    // alive.
    m_events[name] = std::move(event);
}

EventManager::EventPtr EventManager::GetEvent(const std::wstring& name) const {
    if (name.empty()) {
        return EventPtr();
    }
    const auto it = m_events.find(name);
    return it != m_events.end() ? it->second : EventPtr();
}

EventManager::EventPtr EventManager::GetClearEvent(const std::wstring& name) {
    if (name.empty()) {
        return EventPtr();
    }
    const auto it = m_events.find(name);
    if (it == m_events.end()) {
        return EventPtr();
    }
    // The reference is moved out before the erase destroys the map node, so the caller receives
    // the event itself.
    EventPtr event = std::move(it->second);
    m_events.erase(it);
    return event;
}

void EventManager::ClearEvent(const std::wstring& name) {
    if (!name.empty()) {
        m_events.erase(name);
    }
}

bool EventManager::IsEventPresent(const std::wstring& name) const {
    return !name.empty() && m_events.count(name) != 0;
}

void EventManager::ClearAll() { m_events.clear(); }

template <class Archive>
void EventManager::serialize(Archive& archive, const unsigned int version) {
    common::CheckRecordVersion<EventManager>(version, L"EventManager");
    if constexpr (Archive::is_saving::value) {
        archive << boost::serialization::make_nvp("Events", m_events);
    } else {
        // Loading goes through a wrapper given the limit of 1 << 24, which is 16777216 entries;
        // saving needs none.
        common::CheckedMap<EventMap> events(m_events, MaxEvents, L"the named events");
        archive >> boost::serialization::make_nvp("Events", events);
    }
}

// The template's body is in this source file, so an archive type used elsewhere has to be
// instantiated here.
template void EventManager::serialize(boost::archive::xml_iarchive&, unsigned int);
template void EventManager::serialize(poly::CheckedXmlIArchive&, unsigned int);
template void EventManager::serialize(boost::archive::xml_oarchive&, unsigned int);
template void EventManager::serialize(poly::CheckedBinaryIArchive&, unsigned int);
template void EventManager::serialize(boost::archive::binary_oarchive&, unsigned int);
template void EventManager::serialize(poly::BinaryOArchive&, unsigned int);

}  // namespace managers
