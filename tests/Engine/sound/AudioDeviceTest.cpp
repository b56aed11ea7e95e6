// Choosing and opening the audio device: the version walk over enumerated devices, the default
// device's version test, the failures that leave sound off, the source probe, the global 3D
// settings and the listener.

#include <gtest/gtest.h>

#include <cstring>
#include <map>

#include "SoundTestSupport.h"

namespace {

// Loopback devices under names of the test's choosing, each reporting a version.
class VersionedAlc : public testsupport::LoopbackAlc {
public:
    // Only the question asked without a device is answered from the flag, which picks between
    // walking the listed names and opening the default device.
    bool IsExtensionPresent(ALCdevice* device, const char* name) override {
        if (device == nullptr && std::strcmp(name, "ALC_ENUMERATION_EXT") == 0) {
            return enumeration;
        }
        return LoopbackAlc::IsExtensionPresent(device, name);
    }
    const ALCchar* GetString(ALCdevice* device, ALCenum param) override {
        if (device == nullptr && param == ALC_DEVICE_SPECIFIER) {
            // The whole list is handed out through one pointer, so names must stay unchanged while
            // a caller walks it past the inner NULs.
            return names.c_str();
        }
        return LoopbackAlc::GetString(device, param);
    }
    ALCdevice* OpenDevice(const ALCchar* name) override {
        // Refusing before the base call keeps the attempt out of the opened list.
        if (refuseOpen) {
            return nullptr;
        }
        ALCdevice* device = LoopbackAlc::OpenDevice(name);
        // The base class has just recorded the name it opened, so the last entry belongs to this
        // handle; a handle value used again simply gets its new name.
        nameOf[device] = opened.back();
        return device;
    }
    ALCcontext* CreateContext(ALCdevice* device, const ALCint* attributes) override {
        return refuseContext ? nullptr : LoopbackAlc::CreateContext(device, attributes);
    }
    bool MakeContextCurrent(ALCcontext* context) override {
        // Only making a context current is refused; clearing it with null still goes through, so
        // closing can detach as usual.
        return refuseCurrent && context != nullptr ? false : LoopbackAlc::MakeContextCurrent(context);
    }
    void GetIntegerv(ALCdevice* device, ALCenum param, ALCsizei size, ALCint* values) override {
        if (param == ALC_MAJOR_VERSION || param == ALC_MINOR_VERSION) {
            // 11 is reported as major 11 / 10 = 1 and minor 11 % 10 = 1. A name without an entry
            // is inserted with 0 and so reports version 0.0.
            const int version = versions[nameOf[device]];
            *values = param == ALC_MAJOR_VERSION ? version / 10 : version % 10;
            // Major and minor count separately, so one full version test adds 2.
            ++queries[nameOf[device]];
            return;
        }
        LoopbackAlc::GetIntegerv(device, param, size, values);
    }

    bool enumeration = false;
    // Names, each ended by a NUL, the list by an empty name.
    std::string names;
    // Major x 10 + minor, by name; "<default>" for the default device.
    std::map<std::string, int> versions;
    std::map<std::string, int> queries;
    std::map<ALCdevice*, std::string> nameOf;
    bool refuseOpen = false;
    bool refuseContext = false;
    bool refuseCurrent = false;
};

class AudioDeviceTest : public soundtest::MediaFixture {
protected:
    void SetUp() override {
        if (!testsupport::LimitOpenALSources(0, dir.Path())) {
            // Skipping returns from SetUp() before the fake is installed, but TearDown() still
            // runs.
            GTEST_SKIP() << "OpenAL runs with another source limit in this process";
        }
        device.SetAlcApi(&alc);
    }
    void TearDown() override {
        // The device is a singleton that outlives the fixture, so it must close through alc while
        // alc is still installed, and drop the pointer before alc is destroyed.
        device.Close();
        device.SetAlcApi(nullptr);
    }

    void Open() { device.Open(nullptr, 2, 44100, 16); }

    sound::AudioDevice& device = sound::AudioDevice::Instance();
    VersionedAlc alc;
};

TEST_F(AudioDeviceTest, ADefaultDeviceBelowVersionElevenLeavesSoundOff) {
    alc.versions["<default>"] = 10;
    Open();
    EXPECT_EQ(device.GetDevice(), nullptr);
    EXPECT_EQ(device.GetContext(), nullptr);
    EXPECT_NE(Log().find("OpenAL version 1.1 required, sound disabled"), std::string::npos) << Log();
    // The version can only be asked of an opened device, so the rejected one shows up as one open
    // and one close.
    EXPECT_EQ(alc.opened, std::vector<std::string>{"<default>"});
    EXPECT_EQ(alc.closed, 1);

    // The manager then stays without lock, worker and schemes.
    sound::SoundManager& manager = sound::SoundManager::Instance();
    manager.Init();
    EXPECT_FALSE(manager.IsInitialized());
    EXPECT_FALSE(manager.HasWorker());
    EXPECT_TRUE(manager.GetSchemes().empty());
}

TEST_F(AudioDeviceTest, TheFirstListedDeviceOfVersionElevenIsOpenedWithoutATestOfItsOwn) {
    alc.enumeration = true;
    // The length is spelled out because the plain constructor would stop at the first NUL and list
    // only "Old": 4 + 4 + 6 bytes for the names with their NULs, plus 1 for the empty name, make
    // 15.
    alc.names = std::string("Old\0New\0Newer\0\0", 15);
    alc.versions = {{"Old", 10}, {"New", 11}, {"Newer", 20}};
    Open();
    EXPECT_TRUE(device.IsOpen());
    // "Old" fails with 1.0, "New" passes with 1.1 and ends the walk before "Newer"; then "New" is
    // opened a second time for use. The two walked handles are the two closes.
    EXPECT_EQ(alc.opened, (std::vector<std::string>{"Old", "New", "New"}));
    // Each walked device was asked once; the chosen one was not asked again once opened.
    EXPECT_EQ(alc.queries["New"], 2);
    EXPECT_EQ(alc.closed, 2);
}

TEST_F(AudioDeviceTest, WhenNoListedDeviceQualifiesTheEmptyNameIsOpenedAsItIs) {
    alc.enumeration = true;
    alc.names = std::string("A\0B\0\0", 5);
    // The empty name is given 1.0 as well, so a version test on it would leave the device closed.
    alc.versions = {{"A", 10}, {"B", 10}, {"", 10}};
    Open();
    EXPECT_TRUE(device.IsOpen());
    EXPECT_EQ(alc.opened, (std::vector<std::string>{"A", "B", ""}));
    EXPECT_EQ(alc.queries[""], 0);
}

TEST_F(AudioDeviceTest, FailuresAreLoggedLeaveNothingOpenAndCloseTwiceDoesNothing) {
    struct Case {
        bool refuseOpen, refuseContext;
        const char* line;
        int closed;
    };
    // With the open refused there is no handle to close; with the context refused the opened
    // device has to be closed once.
    for (const Case& c : {Case{true, false, "Cant open audio device, sound disabled", 0},
                          Case{false, true, "Cant create audio context, sound disabled", 1}}) {
        SCOPED_TRACE(c.line);
        alc.closed = 0;
        alc.refuseOpen = c.refuseOpen;
        alc.refuseContext = c.refuseContext;
        // Version 1.1 lets the second case get past the version test and reach the context.
        alc.versions["<default>"] = 11;
        Open();
        EXPECT_EQ(device.GetDevice(), nullptr);
        EXPECT_EQ(device.GetContext(), nullptr);
        EXPECT_NE(Log().find(c.line), std::string::npos) << Log();
        EXPECT_EQ(alc.closed, c.closed);
        // Closing after a failed open, even twice, must not close the handle again.
        device.Close();
        device.Close();
        EXPECT_EQ(alc.closed, c.closed);
    }
}

TEST_F(AudioDeviceTest, OpeningSetsTheGlobal3DParametersAndProbesEighteenSources) {
    alc.versions["<default>"] = 11;
    Open();
    ASSERT_TRUE(device.IsOpen());
    // The alGet calls read the current context, so they depend on the open having made it current.
    EXPECT_EQ(alGetInteger(AL_DISTANCE_MODEL), AL_LINEAR_DISTANCE);
    EXPECT_EQ(alGetFloat(AL_DOPPLER_FACTOR), 10.0f);
    EXPECT_EQ(alGetFloat(AL_SPEED_OF_SOUND), 3000.0f);
    // The count is one more than the sources the probe could generate: 18 + 1 = 19.
    EXPECT_EQ(device.GetSourceCount(), 19);
    sound::SoundManager& manager = sound::SoundManager::Instance();
    manager.Init(false);
    // The budget is the source count less 3: 19 - 3 = 16.
    EXPECT_EQ(manager.GetSampleBudget(), 16);
    manager.Shutdown(true);

    device.Close();
    device.Close();
    EXPECT_EQ(device.GetDevice(), nullptr);
}

TEST_F(AudioDeviceTest, ADeviceThatGivesNoSourceCountsOne) {
    // Without a current context no source can be generated.
    alc.versions["<default>"] = 11;
    alc.refuseCurrent = true;
    Open();
    EXPECT_EQ(device.GetSourceCount(), 1);
    sound::SoundManager& manager = sound::SoundManager::Instance();
    manager.Init(false);
    // No source gives a count of 0 + 1 = 1, and 1 - 3 = -2: the budget is not held at zero.
    EXPECT_EQ(manager.GetSampleBudget(), -2);
    manager.Shutdown(true);
}

TEST_F(AudioDeviceTest, TheListenerHandsItsUpVectorNegated) {
    alc.versions["<default>"] = 11;
    Open();
    sound::Listener& listener = sound::Listener::Instance();
    listener.Place(math::vec3(1, 2, 3), math::vec3(0, 0, -1), math::vec3(0, 1, 0));
    float position[3] = {};
    float orientation[6] = {};
    alGetListenerfv(AL_POSITION, position);
    alGetListenerfv(AL_ORIENTATION, orientation);
    EXPECT_EQ(std::vector<float>(position, position + 3), (std::vector<float>{1, 2, 3}));
    // OpenAL returns the forward vector first, then the up vector, so (0, 1, 0) comes back as (0,
    // -1, 0); negated zeros still compare equal to 0.
    EXPECT_EQ(std::vector<float>(orientation, orientation + 6), (std::vector<float>{0, 0, -1, 0, -1, 0}));
}

TEST_F(AudioDeviceTest, TheSystemsNullOutputOpensAsTheDefaultDevice) {
    // The tests run OpenAL with its null output only (ALSOFT_DRIVERS=null).
    device.SetAlcApi(nullptr);
    Open();
    EXPECT_TRUE(device.IsOpen());
    EXPECT_EQ(device.GetSourceCount(), 19);
}

class FourSourceDeviceTest : public soundtest::LoopbackFixture {
protected:
    FourSourceDeviceTest() : LoopbackFixture(4) {}
};

TEST_F(FourSourceDeviceTest, FourSourcesCountFiveAndLeaveABudgetOfTwo) {
    EXPECT_EQ(sound::AudioDevice::Instance().GetSourceCount(), 5);
    sound::SoundManager& manager = sound::SoundManager::Instance();
    manager.Init(false);
    // Same sums as with 18 sources: 4 + 1 = 5, and 5 - 3 = 2.
    EXPECT_EQ(manager.GetSampleBudget(), 2);
}

}  // namespace
