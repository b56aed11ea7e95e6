#pragma once
// A selector of colours: the colour words it offers, in order.

#include <cstdint>
#include <vector>

#include "GUI/SelectorBaseResource.h"

namespace gui {

class ColorSelectorResource : public SelectorBaseResource {
public:
    struct Item {
        std::uint32_t Value = 0;  // 0xAARRGGBB

        // A structure "Item": "Value" (the colour word's red, green and blue).
        static std::unique_ptr<common::FieldDescriptor> CreateDescriptor(Item& item, const std::wstring& name);

        template <class Archive>
        void serialize(Archive& archive, unsigned int version);
    };

    int GetType() const override { return 24; }
    std::unique_ptr<common::StructFieldDescriptor> BuildFieldList(const std::wstring& name) override;
    Window* CreateControl(Window* parent) override;

    std::vector<Item> Items;

private:
    friend class boost::serialization::access;
    template <class Archive>
    void serialize(Archive& archive, unsigned int version);
};

}  // namespace gui
