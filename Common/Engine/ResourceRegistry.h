#pragma once
// The renderer's table of live resources: named ones by name, the others in registration order.
// It owns nothing; every resource takes itself out when it is destroyed. Resources hold a
// reference to the registry they are in, and the renderer detaches its registries when it is
// destroyed, so a resource that outlives the renderer finds a detached registry and leaves it
// alone instead of writing into freed memory.

#include <map>
#include <string>
#include <vector>

#include "BaseComponents/Counted.h"

namespace render {

class BasicManagedResource;

class ResourceRegistry : public common::basic_counted {
public:
    // A named resource enters the map unless its name is taken (the first one stays); an
    // unnamed one is appended.
    void Add(BasicManagedResource* resource);
    // By name for a named resource, else the first occurrence of the pointer; a resource that is
    // not where its name puts it (a base's destructor sees another name) loses its entry wherever
    // it is filed.
    void Remove(BasicManagedResource* resource);
    // The resource filed under `name`, or null.
    BasicManagedResource* Find(const std::wstring& name) const;
    // Forgets every entry without touching the resources.
    void Clear();
    // Forgets every entry and ignores every later Add and Remove.
    void Detach();
    bool IsDetached() const { return m_detached; }
    // Calls f on every entry: the named ones by name, then the others in registration order.
    template <class F>
    void ForEach(F f) const {
        for (const auto& [name, resource] : Named) {
            f(resource);
        }
        for (BasicManagedResource* resource : Unnamed) {
            f(resource);
        }
    }

    std::map<std::wstring, BasicManagedResource*> Named;
    std::vector<BasicManagedResource*> Unnamed;

private:
    bool m_detached = false;
};

using ResourceRegistryPtr = common::counted_ptr<ResourceRegistry>;

}  // namespace render
