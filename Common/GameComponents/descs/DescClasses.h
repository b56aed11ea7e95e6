#pragma once
// The closed set of desc classes: their creators, registered with the registry under their type
// names, and their archive class keys, registered for the XML and binary archives (reading and
// writing) by an explicit call, so that the linker cannot drop them.

#include "GameComponents/descs/BasicDesc.h"

namespace descs {

// A creator: a new desc of one class with its default values, holding one reference.
template <class T>
DescPtr CreateDesc() {
    return DescPtr(new T());
}

// The 24 game-object desc classes, "Airfield" to "Vehicle", then "Weapon". Repeating it changes
// nothing: the registry keeps the first creator of a name.
void RegisterDescCreators();

// Once per process, before the first desc file is read or written; later calls do nothing.
void RegisterDescArchiveKeys();

}  // namespace descs
