#pragma once
// A technique or parameter that an effect class looks up is missing from its effect file.

#include <string>

#include "BaseComponents/Exception.h"

namespace render {

class EffectException : public common::failure {
public:
    // "Error in effect <name>\n <message>"; the message's own placeholders take the arguments
    // fed to the exception.
    EffectException(const std::wstring& effectName, const std::wstring& message);
};

}  // namespace render
