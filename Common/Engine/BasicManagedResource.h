#pragma once
// Anything the renderer can file by name: effects, effect implementations, texture
// implementations and render meshes carry it as a virtual base.

#include <string>

namespace render {

class BasicManagedResource {
public:
    virtual std::wstring GetName() const = 0;
    // True when the resource is known by its name.
    virtual bool IsNamed() const = 0;

protected:
    ~BasicManagedResource() = default;
};

}  // namespace render
