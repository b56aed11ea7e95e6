/*
 * Copies the stored members common to the interface resources, describes them for editing and
 * reads or writes them by version. GetFields goes through the virtual BuildFieldList, so the
 * cached tree covers a derived class's members too. The descriptors hold addresses inside this
 * object, which is why neither way of copying touches m_fields.
 */
#include "GUI/GUIBaseResource.h"

#include "BaseComponents/fields/StructFieldDescriptor.h"
#include "Engine/font/FontCache.h"
#include "GUI/ResourceFields.h"
#include "GUI/ResourceSerialization.h"

namespace gui {

GUIBaseResource::GUIBaseResource() = default;

// Written out by hand because the unique_ptr m_fields cannot be copied; a new stored member must
// be listed here and in operator=, or copies lose it.
GUIBaseResource::GUIBaseResource(const GUIBaseResource& other)
    : Texture(other.Texture),
      Style(other.Style),
      Rectangle(other.Rectangle),
      TexCoords(other.TexCoords),
      ClientOffset(other.ClientOffset),
      Font(other.Font),
      FontNames(other.FontNames) {}

GUIBaseResource& GUIBaseResource::operator=(const GUIBaseResource& other) {
    if (this != &other) {
        // The tree points into this object, whose members stay where they are: it is kept.
        Texture = other.Texture;
        Style = other.Style;
        Rectangle = other.Rectangle;
        TexCoords = other.TexCoords;
        ClientOffset = other.ClientOffset;
        Font = other.Font;
        FontNames = other.FontNames;
    }
    return *this;
}

// Defined here, where StructFieldDescriptor is a complete type, as the unique_ptr needs in order
// to delete it.
GUIBaseResource::~GUIBaseResource() = default;

common::StructFieldDescriptor* GUIBaseResource::GetFields() {
    if (!m_fields) {
        m_fields = BuildFieldList(L"BaseResource");
    }
    return m_fields.get();
}

void GUIBaseResource::GetSize(Size& size) const {
    // A rectangle from (0, 80) to (80, 96) gives 80 by 16.
    size = Size(TexCoords.Right - TexCoords.Left, TexCoords.Bottom - TexCoords.Top);
}

std::unique_ptr<common::StructFieldDescriptor> GUIBaseResource::BuildFieldList(const std::wstring& name) {
    auto fields = std::make_unique<common::StructFieldDescriptor>(this, name);
    fields->AddField(common::FileFieldDescriptor::Create(&Texture, L"TextureName", L"GUI/",
                                                         L"Textures (*.dds,*.tga)|*.dds,*.tga", L"", 0));
    fields->AddField(std::make_unique<GUIRectFieldDescriptor>(&Rectangle, L"Size"));
    fields->AddField(std::make_unique<GUIRectFullFieldDescriptor>(&ClientOffset, L"ClientOffset"));
    AddStyleBit(*fields, this, L"Visible", 0x10);
    AddStyleBit(*fields, this, L"Transparent", 0x200);
    AddStyleChoice(*fields, this, L"WindowResizeStyle", ResizeStyles());
    // Emptied so that a rebuild starts afresh, and filled again before the Font field is created
    // from it.
    FontNames.clear();
    render::ListFontNames(FontNames);
    fields->AddField(common::StringEnumFieldDescriptor::Create(&Font, L"Font", FontNames));
    return fields;
}

template <class Archive>
void GUIBaseResource::serialize(Archive& archive, unsigned int version) {
    using boost::serialization::make_nvp;
    common::CheckRecordVersion<GUIBaseResource>(version, L"ResourceBase");
    archive& make_nvp("Rectangle", Rectangle);
    archive& make_nvp("Style", Style);
    archive& make_nvp("Texture", Texture);
    archive& make_nvp("TexCoords", TexCoords);
    // A version 0 record has neither block and a version 1 record only the insets; a member that
    // is not read keeps its present value. A further member needs a higher version and a test of
    // its own.
    if (version >= 1) {
        archive& make_nvp("ClientOffset", ClientOffset);
    }
    if (version >= 2) {
        archive& make_nvp("Font", Font);
        // Loading replaces an empty name; saving writes it as it is.
        if (Archive::is_loading::value && Font.empty()) {
            Font = L"Default";
        }
    }
}

}  // namespace gui

GUI_RESOURCE_ARCHIVE_BODIES(gui::GUIBaseResource)
