#pragma once
// A list of icons, each a complete icon resource.

#include <vector>

#include "GUI/IconResource.h"

namespace gui {

class IconListResource : public GUIResource {
public:
    std::vector<IconResource> Icons;

private:
    friend class boost::serialization::access;
    template <class Archive>
    void serialize(Archive& archive, unsigned int version);
};

}  // namespace gui
