#include "Engine/ResourceRegistry.h"

#include <algorithm>

#include "Engine/BasicManagedResource.h"

namespace render {

void ResourceRegistry::Add(BasicManagedResource* resource) {
    if (!resource || m_detached) {
        return;
    }
    if (resource->IsNamed()) {
        Named.emplace(resource->GetName(), resource);
    } else {
        Unnamed.push_back(resource);
    }
}

void ResourceRegistry::Remove(BasicManagedResource* resource) {
    if (!resource || m_detached) {
        return;
    }
    if (resource->IsNamed()) {
        // Only the resource that holds the entry may remove it: a second one of the same name
        // was never entered.
        const auto found = Named.find(resource->GetName());
        if (found != Named.end() && found->second == resource) {
            Named.erase(found);
            return;
        }
    } else {
        const auto found = std::find(Unnamed.begin(), Unnamed.end(), resource);
        if (found != Unnamed.end()) {
            Unnamed.erase(found);
            return;
        }
    }
    // A base class's destructor sees the base's name, not the one the resource was filed under:
    // the entry that holds the pointer goes all the same, so that no lookup finds a freed object.
    const auto named = std::find_if(Named.begin(), Named.end(),
                                    [resource](const auto& entry) { return entry.second == resource; });
    if (named != Named.end()) {
        Named.erase(named);
        return;
    }
    const auto unnamed = std::find(Unnamed.begin(), Unnamed.end(), resource);
    if (unnamed != Unnamed.end()) {
        Unnamed.erase(unnamed);
    }
}

BasicManagedResource* ResourceRegistry::Find(const std::wstring& name) const {
    const auto found = Named.find(name);
    return found == Named.end() ? nullptr : found->second;
}

void ResourceRegistry::Clear() {
    Named.clear();
    Unnamed.clear();
}

void ResourceRegistry::Detach() {
    Clear();
    m_detached = true;
}

}  // namespace render
