#pragma once
// The field table of a desc at the base level: a structure bound to the desc object and named
// after its class ("TankDesc" for a tank). It has no fields of its own; the field tables of the
// desc classes derive from it and add theirs.

#include "BaseComponents/fields/StructFieldDescriptor.h"

namespace descs {

class BasicDesc;

class BasicDescDescriptor : public common::StructFieldDescriptor {
public:
    explicit BasicDescDescriptor(BasicDesc& desc);
};

}  // namespace descs
