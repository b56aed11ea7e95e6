#pragma once
// What every source file that reads or writes an undo::BaseAction through a pointer includes:
// its archive class key and version, and its construction by the archive, so that a record made
// by a load that then fails is not lost (Engine/CountedSerialization.h). The record bodies exist
// for boost's XML archives, the checked XML and binary readers and boost's binary writer.

#include <boost/serialization/export.hpp>
#include <boost/serialization/version.hpp>

#include "Engine/CountedSerialization.h"
#include "Game/Undo/BaseAction.h"

BOOST_CLASS_VERSION(undo::BaseAction, 0)
BOOST_CLASS_EXPORT_KEY2(undo::BaseAction, "BaseAction")
RENDER_COUNTED_LOAD_CONSTRUCT(undo::BaseAction)
