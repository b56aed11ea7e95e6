/*
 * Turns a hook's Stopped result into a log line and a release request.
 */
#include "BaseComponents/scripts/LuaHooks.h"

#include "BaseComponents/CodePage.h"
#include "BaseComponents/Log.h"

namespace scripts {

bool ReleaseIfStopped(HookResult result, ScriptHolder& holder, const std::wstring& holderName) {
    // An ordinary script error comes back as Called, so it releases nothing here.
    if (result != HookResult::Stopped) {
        return false;
    }
    debug::WriteLogLine(holderName + L": script stopped: " + common::ToWide(InstructionLimitText));
    holder.RequestRelease();
    return true;
}

}  // namespace scripts
