#pragma once
// The drop-down list of a selector: its largest height and its two scroll buttons. Style bits:
// 0x1000000 HasButtons, 0x2000000 VariableHeight.

#include <cstdint>

#include "GUI/ButtonResource.h"

namespace gui {

class SelectorListResource : public ControlResource {
public:
    int GetType() const override { return 22; }
    std::unique_ptr<common::StructFieldDescriptor> BuildFieldList(const std::wstring& name) override;

    std::int32_t MaxHeight = 0;
    ButtonResource UpButton;
    ButtonResource DownButton;

private:
    friend class boost::serialization::access;
    template <class Archive>
    void serialize(Archive& archive, unsigned int version);
};

}  // namespace gui
