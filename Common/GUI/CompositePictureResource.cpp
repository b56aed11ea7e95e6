/*
 * Turns a list of picture resources into the pieces of one live picture. Rectangles are scaled
 * with the interface, while texture coordinates are texels of the shared texture and are divided
 * by its size instead.
 */
#include "GUI/CompositePictureResource.h"

#include "BaseComponents/fields/ItemDescriptors.h"
#include "BaseComponents/fields/StructFieldDescriptor.h"
#include "GUI/CompositePicture.h"
#include "GUI/InterfaceScale.h"
#include "GUI/ResourceFields.h"
#include "GUI/ResourceSerialization.h"

namespace gui {

std::unique_ptr<common::StructFieldDescriptor> CompositePictureResource::BuildFieldList(const std::wstring& name) {
    auto fields = std::make_unique<common::StructFieldDescriptor>(this, TreeName(name, L"CompositePicture"));
    fields->AddField(ControlResource::BuildFieldList(L"Control"));
    fields->AddField(ItemArrayField(List));
    return fields;
}

Window* CompositePictureResource::CreateControl(Window* parent) {
    auto picture = std::make_unique<CompositePicture>();
    SetupWindow(*picture, parent, true);
    // Must follow SetupWindow, which gives the picture the texture whose handle and size AddPieces
    // reads.
    AddPieces(*picture);
    return picture.release();
}

void CompositePictureResource::AddPieces(CompositePicture& picture) {
    const Size size = picture.GetTextureSize();
    const float s = InterfaceScale;
    // Texel to texture coordinate, moved by half a texel: texel 128 of 256 gives 0.5 + 1/512 =
    // 0.501953.
    const auto u = [](float texel, float extent) { return texel / extent + 1.0f / (2.0f * extent); };
    for (PictureResource& piece : List) {
        piece.Texture = Texture;
        CompositePicture::Piece made{picture.GetTexture(), piece.Rectangle.Scaled(s), UVRect{}};
        // Guards the divisions in u; without a size the coordinates stay as UVRect{} made them.
        if (size.CX != 0.0f && size.CY != 0.0f) {
            const Rect& t = piece.TexCoords;
            made.Coords = UVRect{u(t.Left, size.CX), u(t.Top, size.CY), u(t.Right, size.CX), u(t.Bottom, size.CY)};
        }
        picture.AddPiece(made);
    }
}

template <class Archive>
void CompositePictureResource::serialize(Archive& archive, unsigned int version) {
    BeginRecord<ControlResource>(archive, version, *this, "ControlResource", L"CompositePicture");
    // The pieces follow the base record, so the composite's own texture name is read before its
    // list.
    SerializeItems(archive, "List", List, L"a composite picture");
}

}  // namespace gui

GUI_RESOURCE_ARCHIVE_BODIES(gui::CompositePictureResource)
