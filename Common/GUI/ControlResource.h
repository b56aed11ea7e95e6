#pragma once
// The resource of one control of a dialog: the base resource with the control id by which
// dialogs and screens find the control, and its tooltip text id. Each control resource class
// creates its live control (CreateControl); this one a plain window.

#include <cstdint>

#include "GUI/GUIBaseResource.h"

namespace gui {

class Window;

class ControlResource : public GUIBaseResource {
public:
    int GetType() const override { return 8; }
    std::unique_ptr<common::StructFieldDescriptor> BuildFieldList(const std::wstring& name) override;
    // The control of the resource's class, set up from the resource and handed to the window
    // tree: a child of `parent` when Style has the child flag.
    virtual Window* CreateControl(Window* parent);
    // The set-up every control shares: created with the resource's style, rectangle (times the
    // interface scale; a "VerticalResize" control starts as high as its two vertical insets),
    // parent and control id, then its texture, auto-delete flag, tooltip id, insets and font.
    void SetupWindow(Window& window, Window* parent, bool autoDelete) const;

    std::uint32_t ControlId = 0;
    std::int32_t ToolTipId = 0;

private:
    friend class boost::serialization::access;
    template <class Archive>
    void serialize(Archive& archive, unsigned int version);
};

}  // namespace gui
