#pragma once
// A picture: the window's texture rectangle and nothing else. Also the pieces of a composite
// picture.

#include "GUI/ControlResource.h"

namespace gui {

class PictureResource : public ControlResource {
public:
    int GetType() const override { return 5; }
    Window* CreateControl(Window* parent) override;

    // The element descriptor of a composite picture's pieces.
    static std::unique_ptr<common::FieldDescriptor> CreateDescriptor(PictureResource& piece, const std::wstring& name);

private:
    friend class boost::serialization::access;
    template <class Archive>
    void serialize(Archive& archive, unsigned int version);
};

}  // namespace gui
