#pragma once
// The registry of the mission's script groups: every group a script or a mission file makes
// lives here by name until the mission is cleared. Names are ordered by their UTF-16 code units,
// case-sensitive, and every pass visits the groups in that order, so that every peer runs them
// alike. The mission files and the saved game carry the registry as the item "Groups".
// Main thread only.

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "GameComponents/GameObjects/units/Group.h"

namespace managers {

class GroupManager {
public:
    // The groups in name order, each under the name it was registered by. They are few and
    // seldom added, and every epoch walks them all: a sorted array.
    using GroupList = std::vector<std::pair<std::wstring, scripts::GroupPtr>>;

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

    const GroupList& GetGroups() const { return m_groups; }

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
    // The first entry whose name does not sort before `name`.
    GroupList::const_iterator LowerBound(const std::wstring& name) const;
    // Registers the group under `name` unless the name is taken (the registered one stays).
    void Register(const std::wstring& name, const scripts::GroupPtr& group);

    // Each group is held while it is visited. A group a visit registers moves the later ones on
    // when its name sorts before theirs: the walk then finds the visited group's place again, so
    // that it goes on with the group after it. Nothing is ever removed but by Clear, after which
    // the visited group is not found and the walk ends.
    template <class Visit>
    void ForEachGroup(const Visit& visit) const {
        for (std::size_t at = 0; at < m_groups.size(); ++at) {
            const scripts::GroupPtr group = m_groups[at].second;
            visit(*group);
            while (at < m_groups.size() && m_groups[at].second != group) {
                ++at;
            }
        }
    }

    GroupList m_groups;
};

}  // namespace managers
