#pragma once
// The objects' script face for the test programs below the scripting library: an object's state
// gets none of the game's functions, so that an object read with an additional script still
// loads and keeps its text. The scripting library's own face is scripts::RegisterScriptInterface.

#include "GameComponents/GameObjects/core/ObjectScriptTables.h"

namespace testsupport {

inline void RegisterBareObjectScripts() {
    objects::ObjectScriptInterface face;
    face.buildEnvironment = [](objects::GameObject&, scripts::LuaState&) {};
    face.reportStopped = [](objects::GameObject&) {};
    objects::SetObjectScriptInterface(face);
}

}  // namespace testsupport
