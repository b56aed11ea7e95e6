#pragma once
// A resource of a top-level window (a dialog, an icon): the base resource with the id stored in
// its file. The resource manager indexes a dialog by the id under which the id map names its
// file, not by this one.

#include <cstdint>

#include "GUI/GUIBaseResource.h"

namespace gui {

class GUIResource : public GUIBaseResource {
public:
    int GetType() const override { return 9; }
    std::unique_ptr<common::StructFieldDescriptor> BuildFieldList(const std::wstring& name) override;

    std::int32_t ID = 0;

private:
    friend class boost::serialization::access;
    template <class Archive>
    void serialize(Archive& archive, unsigned int version);
};

}  // namespace gui
