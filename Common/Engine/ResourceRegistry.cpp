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
        }
        return;
    }
    const auto found = std::find(Unnamed.begin(), Unnamed.end(), resource);
    if (found != Unnamed.end()) {
        Unnamed.erase(found);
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
