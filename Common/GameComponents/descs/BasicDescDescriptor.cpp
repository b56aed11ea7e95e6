/*
 * Binds the structure to the desc itself, not to a copy, so the desc must outlive it.
 */
#include "GameComponents/descs/BasicDescDescriptor.h"

#include "GameComponents/descs/BasicDesc.h"

namespace descs {

BasicDescDescriptor::BasicDescDescriptor(BasicDesc& desc)
    : common::StructFieldDescriptor(&desc, desc.GetClassName() + L"Desc") {}

}  // namespace descs
