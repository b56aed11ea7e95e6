#pragma once
// Where the window layer's input goes besides the window messages: every SDL input event that the
// message pump sees on the main thread, and the program's activation. The DirectInput layer
// installs its input feed here at start-up; with no sink installed the events become messages
// only.

union SDL_Event;

namespace win32 {

class InputSink {
public:
    // Every event but SDL's window events, whose focus changes reach SetFocus as the program's
    // activation instead.
    virtual void HandleSdlEvent(const SDL_Event& event) = 0;
    // The program's windows as a whole gained or lost the input focus.
    virtual void SetFocus(bool focused) = 0;

protected:
    ~InputSink() = default;
};

// Installs the sink (null removes it); it must live as long as it is installed.
void SetInputSink(InputSink* sink);
InputSink* GetInputSink();

}  // namespace win32
