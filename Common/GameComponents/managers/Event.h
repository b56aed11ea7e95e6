#pragma once
// The value stored under a name in the event store: any script value, shared by every reader
// that takes it. Its archive form is in EventSerialization.h.

#include <utility>

#include "BaseComponents/Counted.h"
#include "BaseComponents/scripts/LuaValue.h"

namespace scripts {

class Event : public common::basic_counted {
public:
    // An event set without data holds true.
    Event() : Data(true) {}
    explicit Event(LuaValue data) : Data(std::move(data)) {}

    template <class Archive>
    void serialize(Archive& archive, unsigned int version);

    LuaValue Data;
};

}  // namespace scripts
