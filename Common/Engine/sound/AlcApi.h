#pragma once
// The ALC entry points through which the audio device is chosen, opened and closed. The real
// one calls OpenAL; tests put a device of their own behind it (a loopback device that renders
// on demand, or devices that report old versions).

#include <AL/alc.h>

namespace sound {

class AlcApi {
public:
    virtual ~AlcApi() = default;

    virtual bool IsExtensionPresent(ALCdevice* device, const char* name);
    virtual const ALCchar* GetString(ALCdevice* device, ALCenum param);
    virtual ALCdevice* OpenDevice(const ALCchar* name);
    virtual bool CloseDevice(ALCdevice* device);
    virtual ALCcontext* CreateContext(ALCdevice* device, const ALCint* attributes);
    virtual bool MakeContextCurrent(ALCcontext* context);
    virtual void DestroyContext(ALCcontext* context);
    virtual void GetIntegerv(ALCdevice* device, ALCenum param, ALCsizei size, ALCint* values);

    // The process's real OpenAL.
    static AlcApi& System();
};

}  // namespace sound
