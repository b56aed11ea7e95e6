#pragma once
// A multi-state button: its states in order, each with its value and the texel strip of its
// five-frame image on the resource's texture.

#include <cstdint>
#include <vector>

#include "GUI/ControlResource.h"

namespace gui {

class MultiButtonResource : public ControlResource {
public:
    struct Item {
        std::int32_t Id = 0;
        Rect Coords;  // texels

        // A structure "Item": "Command" (Id), "Rect" (Coords).
        static std::unique_ptr<common::FieldDescriptor> CreateDescriptor(Item& item, const std::wstring& name);

        template <class Archive>
        void serialize(Archive& archive, unsigned int version);
    };

    int GetType() const override { return 20; }
    std::unique_ptr<common::StructFieldDescriptor> BuildFieldList(const std::wstring& name) override;
    Window* CreateControl(Window* parent) override;

    std::vector<Item> Items;

private:
    friend class boost::serialization::access;
    template <class Archive>
    void serialize(Archive& archive, unsigned int version);
};

}  // namespace gui
