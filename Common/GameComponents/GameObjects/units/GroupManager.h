#pragma once
// The registry of the mission's script groups: every group a script or a mission file makes
// lives here by name until the mission is cleared. Names are ordered by their UTF-16 code units,
// case-sensitive, and every pass visits the groups in that order, so that every peer runs them
// alike. The mission files and the saved game carry the registry as the item "Groups".
// Main thread only.

#include <map>
#include <string>

#include "BaseComponents/StringUtils.h"
#include "GameComponents/GameObjects/units/Group.h"

namespace managers {

class GroupManager {
public:
    using GroupMap = std::map<std::wstring, scripts::GroupPtr, common::Utf16Less>;

    // Created on first use; "Dead Reference Detected" after its destruction at exit.
    static GroupManager& Instance();

    // Empty for an unknown name.
    scripts::GroupPtr FindGroup(const std::wstring& name) const;
    // A new group of that name, registered unless the name is taken (the registered one stays).
    scripts::GroupPtr AddGroup(const std::wstring& name);
    // Every group's state closed and its units let go, then every entry removed.
    void Clear();
    // Group::RunMain, every epoch; Group::RunPreGame, once when a new game starts. A group a
    // script adds meanwhile is visited in the same pass when its name sorts after the running one.
    void RunMain();
    void RunPreGame();

    const GroupMap& GetGroups() const { return m_groups; }

    // "Count" (32-bit), then "Group" Count times, each a counted reference to a group record
    // (GroupSerialization.h), in name order; every group is prepared first (Group::PrepareSave).
    // Reading restores each group read (Group::RestoreAfterLoad) and registers it; a group
    // whose restore fails is logged ("Error loading group(<name>): ...") and dropped. A count
    // beyond the bytes left is a common::failure before anything is made. Binary archives only.
    template <class Archive>
    void save(Archive& archive, unsigned int version) const;
    template <class Archive>
    void load(Archive& archive, unsigned int version);
    template <class Archive>
    void serialize(Archive& archive, unsigned int version);

private:
    // The map's positions stay valid while a script adds a group; each group is held while it
    // is visited.
    template <class Visit>
    void ForEachGroup(const Visit& visit) const {
        for (auto at = m_groups.begin(); at != m_groups.end(); ++at) {
            const scripts::GroupPtr group = at->second;
            visit(*group);
        }
    }

    GroupMap m_groups;
};

}  // namespace managers
