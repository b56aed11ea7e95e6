#pragma once
// An edit box: the colours of its text, its selected text and the selection's background.
// Style bits: the alignment of the text, as for labels; 0x100000 BlinkCaret, 0x200000 ReadOnly.

#include "Engine/RenderTypes.h"
#include "GUI/ControlResource.h"

namespace gui {

class EditBox;

class EditBoxResource : public ControlResource {
public:
    int GetType() const override { return 17; }
    std::unique_ptr<common::StructFieldDescriptor> BuildFieldList(const std::wstring& name) override;
    Window* CreateControl(Window* parent) override;
    // The window, the three colours and the frame from the texture rectangle.
    void SetupEditBox(EditBox& edit, Window* parent) const;

    render::ColorValue SelTextColor;
    render::ColorValue TextColor;
    render::ColorValue SelBkColor;

private:
    friend class boost::serialization::access;
    template <class Archive>
    void serialize(Archive& archive, unsigned int version);
};

}  // namespace gui
