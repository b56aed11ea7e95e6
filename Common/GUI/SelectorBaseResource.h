#pragma once
// A selector: the spacing of its items (stored, not applied) and its drop-down list.

#include <cstdint>

#include "GUI/SelectorListResource.h"

namespace gui {

class SelectorBaseResource : public ControlResource {
public:
    int GetType() const override { return 23; }
    std::unique_ptr<common::StructFieldDescriptor> BuildFieldList(const std::wstring& name) override;

    std::int32_t ItemInterval = 0;
    SelectorListResource SelectorList;

private:
    friend class boost::serialization::access;
    template <class Archive>
    void serialize(Archive& archive, unsigned int version);
};

}  // namespace gui
