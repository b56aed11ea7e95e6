/*
 * Forwards each virtual method to the OpenAL context function of the same purpose, turning ALC
 * booleans into bool. Code that holds an AlcApi reference or pointer can thus be given a derived
 * class instead.
 */
#include "Engine/sound/AlcApi.h"

namespace sound {

bool AlcApi::IsExtensionPresent(ALCdevice* device, const char* name) {
    return alcIsExtensionPresent(device, name) == ALC_TRUE;
}

const ALCchar* AlcApi::GetString(ALCdevice* device, ALCenum param) { return alcGetString(device, param); }

ALCdevice* AlcApi::OpenDevice(const ALCchar* name) { return alcOpenDevice(name); }

bool AlcApi::CloseDevice(ALCdevice* device) { return alcCloseDevice(device) == ALC_TRUE; }

ALCcontext* AlcApi::CreateContext(ALCdevice* device, const ALCint* attributes) {
    return alcCreateContext(device, attributes);
}

bool AlcApi::MakeContextCurrent(ALCcontext* context) { return alcMakeContextCurrent(context) == ALC_TRUE; }

void AlcApi::DestroyContext(ALCcontext* context) { alcDestroyContext(context); }

void AlcApi::GetIntegerv(ALCdevice* device, ALCenum param, ALCsizei size, ALCint* values) {
    alcGetIntegerv(device, param, size, values);
}

// Made on the first call and shared by every later one, so the reference stays valid until static
// objects are destroyed at exit.
AlcApi& AlcApi::System() {
    static AlcApi api;
    return api;
}

}  // namespace sound
