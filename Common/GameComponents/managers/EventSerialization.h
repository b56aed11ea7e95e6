#pragma once
// The archive form of a named event (class version 0): "Data", its script value. Include this
// where a record that holds an event is saved or loaded.

#include <boost/serialization/nvp.hpp>

#include "BaseComponents/RecordVersion.h"
#include "BaseComponents/scripts/LuaValueSerialization.h"
#include "Engine/CountedSerialization.h"
#include "GameComponents/managers/Event.h"

template <class Archive>
void scripts::Event::serialize(Archive& archive, const unsigned int version) {
    common::CheckRecordVersion<Event>(version, L"Event");
    archive& boost::serialization::make_nvp("Data", Data);
}

RENDER_COUNTED_LOAD_CONSTRUCT(scripts::Event)
