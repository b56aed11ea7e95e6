#pragma once
// OpenAL Soft's loopback device behind the audio device's ALC entry points: the mixer runs only
// when a test renders samples, so sources advance exactly as far as the test asks and the PCM
// they produce can be checked. Rendering is 16-bit stereo at the device's frequency.

#include <AL/alc.h>
#include <AL/alext.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Engine/sound/AlcApi.h"
#include "Engine/sound/AudioDevice.h"

namespace testsupport {

class LoopbackAlc : public sound::AlcApi {
public:
    ALCdevice* OpenDevice(const ALCchar* name) override {
        opened.push_back(name != nullptr ? name : "<default>");
        auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
        return open != nullptr ? open(nullptr) : nullptr;
    }
    bool CloseDevice(ALCdevice* device) override {
        ++closed;
        return sound::AlcApi::CloseDevice(device);
    }
    // A loopback context needs its output format; the caller's attributes follow.
    ALCcontext* CreateContext(ALCdevice* device, const ALCint* attributes) override {
        std::vector<ALCint> list = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_SHORT_SOFT};
        bool frequency = false;
        for (const ALCint* a = attributes; a != nullptr && a[0] != 0; a += 2) {
            list.push_back(a[0]);
            list.push_back(a[1]);
            frequency = frequency || a[0] == ALC_FREQUENCY;
        }
        if (!frequency) {
            list.insert(list.end(), {ALC_FREQUENCY, 44100});
        }
        list.push_back(0);
        return sound::AlcApi::CreateContext(device, list.data());
    }

    std::vector<std::string> opened;
    int closed = 0;
};

// OpenAL Soft reads its configuration once per process, at the first ALC call, and only a
// configuration file can lower the sources a device gives. Call this before that first call,
// with a folder that lasts until then; 0 keeps the default (256). Returns false when the
// process already runs with another limit (tests share a process only when run by hand).
inline bool LimitOpenALSources(int sources, const std::filesystem::path& folder) {
    static int configured = -1;
    if (configured < 0) {
        configured = sources;
        if (sources > 0) {
            const std::filesystem::path file = folder / "alsoft.conf";
            std::ofstream(file) << "[general]\nsources = " << sources << "\n";
            setenv("ALSOFT_CONF", file.c_str(), 1);
        }
    }
    return configured == sources;
}

// Renders `frames` frames of the open loopback device: left and right interleaved.
inline std::vector<std::int16_t> RenderFrames(int frames) {
    static const auto render =
        reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    std::vector<std::int16_t> out(static_cast<std::size_t>(frames) * 2);
    render(sound::AudioDevice::Instance().GetDevice(), out.data(), frames);
    return out;
}

// The mean absolute value of the left channel.
inline double LeftLevel(const std::vector<std::int16_t>& frames) {
    double sum = 0;
    for (std::size_t i = 0; i < frames.size(); i += 2) {
        sum += std::abs(frames[i]);
    }
    return frames.empty() ? 0.0 : sum / double(frames.size() / 2);
}

}  // namespace testsupport
