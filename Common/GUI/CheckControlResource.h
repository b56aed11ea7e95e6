#pragma once
// A check control: the texel strips of its looks in order (three frames each: normal, hovered,
// disabled) and of the default look shown while none is selected.

#include <vector>

#include "GUI/ControlResource.h"

namespace gui {

class CheckControlResource : public ControlResource {
public:
    struct Item {
        Rect Coords;  // texels

        // A structure "Item": "Rect" (Coords).
        static std::unique_ptr<common::FieldDescriptor> CreateDescriptor(Item& item, const std::wstring& name);

        template <class Archive>
        void serialize(Archive& archive, unsigned int version);
    };

    int GetType() const override { return 21; }
    std::unique_ptr<common::StructFieldDescriptor> BuildFieldList(const std::wstring& name) override;
    Window* CreateControl(Window* parent) override;

    // Stored as "Item"; a member of that name would hide the record's type.
    std::vector<Item> Items;
    Rect CoordsMixed;  // texels

private:
    friend class boost::serialization::access;
    template <class Archive>
    void serialize(Archive& archive, unsigned int version);
};

}  // namespace gui
