#pragma once
// An icon: a five-frame image of a texture (normal, hover, pressed, pressed and hovered,
// disabled side by side), so its size is one fifth of the texture rectangle's width.

#include "GUI/GUIResource.h"

namespace gui {

class IconResource : public GUIResource {
public:
    void GetSize(Size& size) const override;

private:
    friend class boost::serialization::access;
    template <class Archive>
    void serialize(Archive& archive, unsigned int version);
};

}  // namespace gui
