#include "Platform/win32/InputHook.h"

namespace win32 {
namespace {

// Set while static objects are made, before any event is pumped: a plain pointer, ready before
// every dynamic initialisation.
InputSink* g_sink = nullptr;

}  // namespace

void SetInputSink(InputSink* sink) { g_sink = sink; }

InputSink* GetInputSink() { return g_sink; }

}  // namespace win32
