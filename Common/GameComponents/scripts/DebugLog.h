#pragma once
// The mission scripts' debug-log switch: script debug lines reach the screen only while it is on.

namespace scripts {

void SetDebugLogEnabled(bool enabled);
bool IsDebugLogEnabled();

}  // namespace scripts
