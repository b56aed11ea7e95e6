#pragma once
// The root of the interface resources: the plain records, loaded from the resource files, from
// which a dialog builds its window and each control resource its control. This one holds what
// every window has: placement, style flags, texture, texture rectangle, client insets and font.
//
// Every resource describes its own members as a tree of field descriptors for editing tools
// (GetFields); the tree points into the resource and is built once. A copy of a resource copies
// every stored member and starts without a tree of its own.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "GUI/Rect.h"
#include "GUI/Size.h"

namespace boost::serialization {
class access;
}

namespace common {
class FieldDescriptor;
class StructFieldDescriptor;
}

namespace gui {

class GUIBaseResource {
public:
    GUIBaseResource();
    GUIBaseResource(const GUIBaseResource& other);
    GUIBaseResource& operator=(const GUIBaseResource& other);
    virtual ~GUIBaseResource();

    // The tree of this resource's fields, built with the name "BaseResource" on the first call.
    common::StructFieldDescriptor* GetFields();
    virtual int GetType() const { return 0; }
    // The size of one image of the texture rectangle.
    virtual void GetSize(Size& size) const;
    // A new tree of this resource's fields under `name`, owned by the caller.
    virtual std::unique_ptr<common::StructFieldDescriptor> BuildFieldList(const std::wstring& name);

    std::wstring Texture;
    std::int32_t Style = 0;
    Rect Rectangle;     // interface units, in the parent's client area
    Rect TexCoords;     // texels
    Rect ClientOffset;  // interface units: left, top, right, bottom insets
    std::wstring Font = L"Default";
    // The choices of the "Font" field, filled when the field tree is built; not stored.
    std::vector<std::wstring> FontNames;

private:
    friend class boost::serialization::access;
    template <class Archive>
    void serialize(Archive& archive, unsigned int version);

    std::unique_ptr<common::StructFieldDescriptor> m_fields;
};

}  // namespace gui
