#pragma once
// A picture assembled from pieces, each a picture resource placed relative to the composite and
// cut from the composite's texture.

#include <vector>

#include "GUI/PictureResource.h"

namespace gui {

class CompositePicture;

class CompositePictureResource : public ControlResource {
public:
    int GetType() const override { return 6; }
    std::unique_ptr<common::StructFieldDescriptor> BuildFieldList(const std::wstring& name) override;
    // Also gives every piece the composite's texture name. Over a texture without an image the
    // pieces get zero texture coordinates.
    Window* CreateControl(Window* parent) override;
    // Adds one piece per element of List to `picture`, cut from the texture it has.
    void AddPieces(CompositePicture& picture);

    std::vector<PictureResource> List;

private:
    friend class boost::serialization::access;
    template <class Archive>
    void serialize(Archive& archive, unsigned int version);
};

}  // namespace gui
