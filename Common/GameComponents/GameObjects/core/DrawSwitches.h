#pragma once
// The process-wide word of diagnostics switches, all off at start: 0x1 logs every object's
// creation, 0x2 traces deaths, 0x8 logs the commands of every new object; 0x10, 0x20, 0x40, 0x80
// and 0x200 are drawing switches. Main thread only.

#include <cstdint>

namespace debug {

enum DrawSwitch : std::uint32_t {
    SwitchCreationLog = 0x1,
    SwitchDeathTrace = 0x2,
    SwitchCommandLog = 0x8,
    SwitchBounds = 0x10,
    SwitchBlastRadius = 0x20,
    SwitchBoundingRadius = 0x40,
    SwitchDebugModel = 0x80,
    SwitchModelDebugView = 0x200,
};

inline std::uint32_t g_DrawSwitches = 0;

}  // namespace debug
