/*
 * Builds a locator that sits exactly on a bone, its Transform staying identity.
 */
#include "GameComponents/models/Locator.h"

namespace models {

Locator::Locator(const std::wstring& name, const std::wstring& sourceName, std::int32_t boneId)
    : Name(name), ParentBone(boneId), SourceName(sourceName), Type(0) {}

}  // namespace models
