/*
 * Supplies the set-up, field list and archive record that control resources build on. SetupWindow
 * reads the resource without changing it and creates the window before applying the remaining
 * properties.
 */
#include "GUI/ControlResource.h"

#include <memory>

#include "BaseComponents/fields/StructFieldDescriptor.h"
#include "GUI/InterfaceScale.h"
#include "GUI/ResourceFields.h"
#include "GUI/ResourceSerialization.h"
#include "GUI/Window.h"

namespace gui {

std::unique_ptr<common::StructFieldDescriptor> ControlResource::BuildFieldList(const std::wstring& name) {
    auto fields = std::make_unique<common::StructFieldDescriptor>(this, name);
    fields->AddField(GUIBaseResource::BuildFieldList(L"BaseResource"));
    fields->AddField(std::make_unique<GUIToolTipFieldDescriptor>(&ToolTipId, L"ToolTip"));
    AddStyleBit(*fields, this, L"Disabled", 0x20);
    return fields;
}

Window* ControlResource::CreateControl(Window* parent) {
    auto window = std::make_unique<Window>();
    SetupWindow(*window, parent, true);
    return window.release();
}

void ControlResource::SetupWindow(Window& window, Window* parent, bool autoDelete) const {
    const float s = InterfaceScale;
    Rect r = Rectangle.Scaled(s);
    if (Style & WindowVerticalResize) {
        // Starts from the unscaled values, since r is scaled already. With Top 10, insets 4 and 6
        // and a scale of 1.5, r.Top is 15 and Bottom becomes 20 * 1.5 = 30, a height of 15.
        r.Bottom = (Rectangle.Top + ClientOffset.Top + ClientOffset.Bottom) * s;
    }
    window.Create(WindowCreateParams{static_cast<std::uint32_t>(Style), r, parent, static_cast<int>(ControlId)});
    // The new texture object is made from the resource's texture name and is owned by the
    // TexturePtr from the start.
    window.SetTexture(render::TexturePtr(new render::Texture(Texture)));
    window.SetAutoDelete(autoDelete);
    window.SetToolTipId(ToolTipId);
    window.SetInsets(ClientOffset.Scaled(s));
    window.SetFontName(Font);
}

template <class Archive>
void ControlResource::serialize(Archive& archive, unsigned int version) {
    BeginRecord<GUIBaseResource>(archive, version, *this, "GUIBaseResource", L"Control");
    archive& boost::serialization::make_nvp("ControlId", ControlId);
    // A version 0 record has no tooltip id; reading one leaves the member as it was, which is 0 in
    // a fresh resource.
    if (version >= 1) {
        archive& boost::serialization::make_nvp("ToolTipId", ToolTipId);
    }
}

}  // namespace gui

GUI_RESOURCE_ARCHIVE_BODIES(gui::ControlResource)
