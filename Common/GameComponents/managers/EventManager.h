#pragma once
// The named events: the mission's bulletin board, through which scripts, dying objects and the
// in-game window signal each other. Names are compared with case; the empty name can be stored
// (a saved game keeps it) but no reader sees it, and only ClearAll removes it. Main thread only.

#include <map>
#include <string>

#include "BaseComponents/Counted.h"
#include "BaseComponents/StringUtils.h"
#include "GameComponents/managers/Event.h"

namespace managers {

class EventManager {
public:
    using EventPtr = common::counted_ptr<scripts::Event>;
    // Ordered by UTF-16 code units, as saved games list them.
    using EventMap = std::map<std::wstring, EventPtr, common::Utf16Less>;

    // Process-wide instance, created empty on first use; "Dead Reference Detected" once after
    // exit, then a fresh one.
    static EventManager& Instance();

    EventManager();
    ~EventManager();
    EventManager(const EventManager&) = delete;
    EventManager& operator=(const EventManager&) = delete;

    // Replaces what the name held; a null event stores a new one holding true.
    void SetEvent(const std::wstring& name, EventPtr event);
    // Null for the empty name and for a name not stored.
    EventPtr GetEvent(const std::wstring& name) const;
    EventPtr GetClearEvent(const std::wstring& name);
    void ClearEvent(const std::wstring& name);
    bool IsEventPresent(const std::wstring& name) const;
    void ClearAll();

    // Makes the event "log.particles.Create" the switch of the particle manager's creation log
    // (at start-up, once the particle manager may be made).
    void ConnectParticleLog();

    const EventMap& GetEvents() const { return m_events; }

    // The saved game's "EventManager" record (class version 0): "Events", the map with each event
    // as a counted reference, so that an event stored under two names is written once and
    // shared again when read.
    template <class Archive>
    void serialize(Archive& archive, unsigned int version);

private:
    EventMap m_events;
};

}  // namespace managers
