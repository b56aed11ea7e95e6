#include "GameComponents/GameObjects/units/GroupManager.h"

#include "BaseComponents/Singleton.h"

namespace managers {

GroupManager& GroupManager::Instance() { return common::Singleton<GroupManager>::Instance(); }

scripts::GroupPtr GroupManager::FindGroup(const std::wstring& name) const {
    const auto found = m_groups.find(name);
    return found != m_groups.end() ? found->second : scripts::GroupPtr();
}

scripts::GroupPtr GroupManager::AddGroup(const std::wstring& name) {
    const scripts::GroupPtr group(new scripts::Group(name));
    m_groups.emplace(name, group);
    return group;
}

void GroupManager::Clear() {
    ForEachGroup([](scripts::Group& group) {
        group.CloseLua();
        group.DropUnits();
    });
    m_groups.clear();
}

void GroupManager::RunMain() {
    ForEachGroup([](scripts::Group& group) { group.RunMain(); });
}

void GroupManager::RunPreGame() {
    ForEachGroup([](scripts::Group& group) { group.RunPreGame(); });
}

}  // namespace managers
