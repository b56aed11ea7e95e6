#pragma once
// A selector: the spacing of its items (stored, not applied) and its drop-down list.

#include <cstdint>

#include "GUI/SelectorListResource.h"

namespace gui {

class SelectorBase;

class SelectorBaseResource : public ControlResource {
public:
    int GetType() const override { return 23; }
    std::unique_ptr<common::StructFieldDescriptor> BuildFieldList(const std::wstring& name) override;
    // Like every control made from a resource, the selector is deleted with its parent, or when a
    // screen replaces it by a control of its own.
    Window* CreateControl(Window* parent) override;
    // The window with its texture rectangle, and its own drop-down list set up for it.
    void SetupSelector(SelectorBase& selector, Window* parent) const;

    std::int32_t ItemInterval = 0;
    SelectorListResource SelectorList;

private:
    friend class boost::serialization::access;
    template <class Archive>
    void serialize(Archive& archive, unsigned int version);
};

}  // namespace gui
