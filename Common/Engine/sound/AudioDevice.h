#pragma once
// The process's one audio device and its context. For now opening only records that the
// device was asked for: nothing is played yet.

#include "Platform/win32/Types.h"

namespace sound {

class AudioDevice {
public:
    // Process-wide instance, created on first use; "Dead Reference Detected" after exit.
    static AudioDevice& Instance();

    // The application passes its main window, 2 channels, 44100 Hz, 16 bits.
    bool Open(win32::HWND window, int channels, int frequency, int bitsPerSample);
    void Close();
    bool IsOpen() const { return m_open; }

private:
    bool m_open = false;
};

}  // namespace sound
