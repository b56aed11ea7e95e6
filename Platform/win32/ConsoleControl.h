#pragma once
// The console's stop requests: Ctrl+C (SIGINT) and a request to end the process (SIGTERM)
// reach the registered handlers as CTRL_C_EVENT and CTRL_CLOSE_EVENT. The signal itself only
// notes the request; the handlers run on the thread that next peeks for messages
// (PeekMessageW), where they may do anything a message handler may. Until a handler is
// registered both signals keep their default action, and once one has arrived, the next ends the
// process at once, so that a program that does not come to an end can still be stopped.

#include "Platform/win32/Types.h"

namespace win32 {

constexpr DWORD CTRL_C_EVENT = 0;
constexpr DWORD CTRL_CLOSE_EVENT = 2;

// Returns TRUE when it has handled the request; when no handler does, the process ends as the
// signal would have ended it.
using PHANDLER_ROUTINE = BOOL (*)(DWORD controlType);

// Adds a handler (asked before those added earlier) or removes one. A null handler is refused.
BOOL SetConsoleCtrlHandler(PHANDLER_ROUTINE handler, BOOL add);

// Runs the handlers for a request that has arrived since the last call; PeekMessageW calls it.
void DispatchConsoleControl();

}  // namespace win32
