#pragma once
// A selector of texts: the texts it offers, in order, and their colour.

#include <cstdint>
#include <string>
#include <vector>

#include "GUI/SelectorBaseResource.h"

namespace gui {

class TextSelectorResource : public SelectorBaseResource {
public:
    struct Item {
        std::wstring Text;

        // A structure "Item": "Text".
        static std::unique_ptr<common::FieldDescriptor> CreateDescriptor(Item& item, const std::wstring& name);

        template <class Archive>
        void serialize(Archive& archive, unsigned int version);
    };

    int GetType() const override { return 25; }
    std::unique_ptr<common::StructFieldDescriptor> BuildFieldList(const std::wstring& name) override;
    Window* CreateControl(Window* parent) override;

    std::vector<Item> Items;
    std::uint32_t TextColor = 0;  // 0xAARRGGBB

private:
    friend class boost::serialization::access;
    template <class Archive>
    void serialize(Archive& archive, unsigned int version);
};

}  // namespace gui
