#pragma once
// The bridge's errors as Lua sees them: positioned messages, the description of a C++ exception
// caught at the boundary, and the report through the script's `_ALERT`. Shared by the state and
// the loaders, which report alike; only RaisePositionedError raises.

#include <string>

struct lua_State;

namespace scripts {

// The script's error reporter, and the message of a game function given a wrong argument.
inline constexpr char AlertFunctionName[] = "_ALERT";
inline constexpr char ArgumentErrorText[] = "Incorrect argument";

// Describes the exception being handled: the message of a common::exception, the `what` text
// of another standard exception; false for anything else. Never throws.
bool DescribeCurrentException(std::string& text);

// Positioned messages from exceptions: the position at `level` followed by the text, the `what`
// text of a standard exception or the message of a common::exception ("Unknown exception" for
// anything else). Call from inside the handler of the exception.
void PushPositionedError(lua_State* state, int level, const char* text);
void PushPositionedError(lua_State* state, int level);
// Raises the position at `level` followed by the text as a Lua error; never returns. Lua raises
// with longjmp, which runs no destructor and cannot leave an exception handler: call it only
// outside every handler (describe an exception inside its handler, raise after it), from a frame
// that holds no C++ object with a destructor, with no such frame between it and the protected
// call that receives the error (a Lua C function, or a reader that lua_load calls).
int RaisePositionedError(lua_State* state, int level, const char* text);

// Hands the message on the top to `_ALERT`, unprotected, from script code: a nil then stands in
// its place; without an `_ALERT` the message stays. Returns 0, the count of a Lua C function.
int ReportToAlert(lua_State* state);

}  // namespace scripts
