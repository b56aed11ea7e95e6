#pragma once
// The drop-down list of a selector: its largest height and its two scroll buttons. Style bits:
// 0x1000000 HasButtons, 0x2000000 VariableHeight.

#include <cstdint>

#include "GUI/ButtonResource.h"

namespace gui {

class SelectorList;

class SelectorListResource : public ControlResource {
public:
    int GetType() const override { return 22; }
    std::unique_ptr<common::StructFieldDescriptor> BuildFieldList(const std::wstring& name) override;
    // A top-level list that nothing deletes by itself (a selector's own list is a part of it):
    // the caller owns what it gets.
    Window* CreateControl(Window* parent) override;
    // Sets up a list that exists as a top-level window, for `owner` when that is a selector:
    // its maximum height, texture rectangle and its two scroll buttons, which are parts of it.
    void SetupSelectorList(SelectorList& list, Window* owner) const;

    std::int32_t MaxHeight = 0;
    ButtonResource UpButton;
    ButtonResource DownButton;

private:
    friend class boost::serialization::access;
    template <class Archive>
    void serialize(Archive& archive, unsigned int version);
};

}  // namespace gui
