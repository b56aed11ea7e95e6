/*
 * Keeps the groups in an array sorted by name, so that lookup is a binary search and every pass
 * runs in the same order. Lookup and insertion share LowerBound, and the passes go through
 * ForEachGroup, which allows for groups added meanwhile.
 */
#include "GameComponents/GameObjects/units/GroupManager.h"

#include <algorithm>

#include "BaseComponents/Singleton.h"
#include "BaseComponents/StringUtils.h"

namespace managers {

GroupManager& GroupManager::Instance() { return common::Singleton<GroupManager>::Instance(); }

GroupManager::GroupList::const_iterator GroupManager::LowerBound(const std::wstring& name) const {
    return std::lower_bound(m_groups.begin(), m_groups.end(), name,
                            [](const GroupList::value_type& entry, const std::wstring& key) {
                                return common::Utf16Less()(entry.first, key);
                            });
}

void GroupManager::Register(const std::wstring& name, const scripts::GroupPtr& group) {
    const auto at = LowerBound(name);
    // LowerBound gives either the entry itself or the place where the name belongs, so inserting
    // there keeps the order.
    if (at == m_groups.end() || at->first != name) {
        m_groups.emplace(at, name, group);
    }
}

scripts::GroupPtr GroupManager::FindGroup(const std::wstring& name) const {
    const auto found = LowerBound(name);
    return found != m_groups.end() && found->first == name ? found->second : scripts::GroupPtr();
}

scripts::GroupPtr GroupManager::AddGroup(const std::wstring& name) {
    const scripts::GroupPtr group(new scripts::Group(name));
    Register(name, group);
    // When the name was taken, the caller still gets the new group, which the registry does not
    // hold.
    return group;
}

void GroupManager::Clear() {
    ForEachGroup([](scripts::Group& group) {
        group.CloseLua();
        group.DropUnits();
    });
    // Removed last, since the walk above needs the entries.
    m_groups.clear();
}

void GroupManager::RunMain() {
    ForEachGroup([](scripts::Group& group) { group.RunMain(); });
}

void GroupManager::RunPreGame() {
    ForEachGroup([](scripts::Group& group) { group.RunPreGame(); });
}

}  // namespace managers
