/*
 * Escapes the effect name, so only the message's placeholders take arguments.
 */
#include "Engine/EffectException.h"

namespace render {

EffectException::EffectException(const std::wstring& effectName, const std::wstring& message)
    : common::failure(L"Error in effect " + common::EscapeFormat(effectName) + L"\n " + message) {}

}  // namespace render
