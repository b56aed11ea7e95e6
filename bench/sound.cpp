// Decoding a whole Ogg Vorbis file through the sound streams against a bare ov_read loop,
// opening a wave file and reading its PCM data against open() and read() of the file's bytes,
// and the sound
// manager's updates on OpenAL Soft's loopback device: a plain update with 16 sounds playing
// and an epoch update that admits 50 requests.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vorbis/vorbisfile.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "BaseComponents/poly/PolyContext_Impl_CRT.h"
#include "Engine/sound/AudioDevice.h"
#include "Engine/sound/OggStream.h"
#include "Engine/sound/SoundManager.h"
#include "Engine/sound/WaveStream.h"
#include "tests/support/LoopbackAudio.h"
#include "tests/support/TestSoundObject.h"
#include "Ratios.h"

namespace {

namespace fs = std::filesystem;

const fs::path kShipped = fs::path(VHT_SOURCE_DIR) / "Media" / "Sounds";

std::string U16(std::uint32_t v) { return std::string{char(v & 0xFF), char((v >> 8) & 0xFF)}; }
std::string U32(std::uint32_t v) { return U16(v & 0xFFFF) + U16(v >> 16); }

// A 16-bit mono wave file of `frames` frames.
std::string WaveFile(int frames) {
    const std::uint32_t bytes = std::uint32_t(frames) * 2;
    std::string out = "RIFF" + U32(36 + bytes) + "WAVE" + "fmt " + U32(16) + U16(1) + U16(1) + U32(44100) +
                      U32(88200) + U16(2) + U16(16) + "data" + U32(bytes);
    for (int i = 0; i < frames; ++i) {
        out += U16(std::uint16_t((i * 37) & 0x3FFF));
    }
    return out;
}

// The shipped sounds as "Sounds/", and a media folder of the benchmark's own for the manager.
struct Data {
    Data() {
        std::string pattern = (fs::temp_directory_path() / "vht-bench-sound-XXXXXX").string();
        root = mkdtemp(pattern.data());
        fs::create_directories(root / "Sounds");
        std::ofstream(root / "Sounds" / "schemes.ini") << "[Long]\nSounds=long.wav\n[Short]\nSounds=short.wav\n";
        std::ofstream(root / "Sounds" / "effects.ini");
        std::ofstream(root / "Sounds" / "long.wav", std::ios::binary) << WaveFile(441000);
        std::ofstream(root / "Sounds" / "short.wav", std::ios::binary) << WaveFile(4410);
        poly::CreateVFS();
        poly::GetVFS().Mount(L"Media/", poly::PolyContext(new poly::PolyContext_Impl_CRT(root.wstring() + L"/")));
        MountSounds(kShipped);
    }
    // The manager and the device were made after this and are gone before it, by their own
    // exit routines.
    ~Data() { fs::remove_all(root); }

    static void MountSounds(const fs::path& folder) {
        poly::GetVFS().Mount(L"Sounds/", poly::PolyContext(new poly::PolyContext_Impl_CRT(folder.wstring() + L"/")));
    }

    // The manager on the loopback device, without its worker, over the benchmark's schemes.
    sound::SoundManager& Manager() {
        sound::SoundManager& manager = sound::SoundManager::Instance();
        if (!manager.IsInitialized()) {
            MountSounds(root / "Sounds");
            sound::AudioDevice::Instance().SetAlcApi(&alc);
            sound::AudioDevice::Instance().Open(nullptr, 2, 44100, 16);
            manager.SetClock([this] { return now; });
            manager.Init(false);
        }
        return manager;
    }

    fs::path root;
    testsupport::LoopbackAlc alc;
    std::uint32_t now = 1000000;
};

Data& TheData() {
    static Data data;
    return data;
}

void BM_OggWhole_BareOvRead(benchmark::State& state) {
    TheData();
    const std::string path = (kShipped / "music" / "brief01.ogg").string();
    std::vector<char> buffer(65536);
    std::int64_t total = 0;
    for (auto _ : state) {
        OggVorbis_File file;
        ov_fopen(path.c_str(), &file);
        int link = 0;
        std::int64_t decoded = 0;
        while (const long got = ov_read(&file, buffer.data(), int(buffer.size()), 0, 2, 1, &link)) {
            if (got < 0) {
                break;
            }
            decoded += got;
        }
        ov_clear(&file);
        benchmark::DoNotOptimize(buffer.data());
        total += decoded;
    }
    state.SetBytesProcessed(total);
}

// The size is read again outside the loop: DoNotOptimize of a plain int variable may leave it
// clobbered under GCC.
template <class Stream>
void OpenWhole(benchmark::State& state, const wchar_t* name) {
    TheData();
    for (auto _ : state) {
        Stream stream;
        stream.Open(name, false);
        benchmark::DoNotOptimize(stream.GetSize());
    }
    Stream stream;
    stream.Open(name, false);
    state.SetBytesProcessed(state.iterations() * stream.GetSize());
}

void BM_OggWhole_OggStream(benchmark::State& state) { OpenWhole<sound::OggStream>(state, L"music/brief01.ogg"); }

// The strongest way to the same bytes: one open() and read() of the whole file into a buffer
// on a cache line. (The host copies a file into a destination a few bytes past a page boundary,
// where a large block of the heap starts, several times slower.)
void BM_WaveOpen_PosixRead(benchmark::State& state) {
    TheData();
    const std::string path = (kShipped / "explosion.wav").string();
    struct Free {
        void operator()(std::uint8_t* p) const { std::free(p); }
    };
    std::unique_ptr<std::uint8_t, Free> bytes;
    std::size_t capacity = 0;
    std::int64_t total = 0;
    for (auto _ : state) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat info {};
        if (fd < 0 || ::fstat(fd, &info) != 0) {
            state.SkipWithError("cannot read explosion.wav");
            break;
        }
        const auto size = static_cast<std::size_t>(info.st_size);
        if (size > capacity) {
            capacity = (size + 63) / 64 * 64;
            bytes.reset(static_cast<std::uint8_t*>(std::aligned_alloc(64, capacity)));
        }
        const ssize_t got = ::read(fd, bytes.get(), size);
        ::close(fd);
        benchmark::DoNotOptimize(bytes.get());
        total += got;
    }
    state.SetBytesProcessed(total);
}

// Opening the file, which reads all of its PCM data into the stream, where a sample takes it.
void BM_WaveOpen_WaveStream(benchmark::State& state) {
    TheData();
    std::int64_t total = 0;
    for (auto _ : state) {
        sound::WaveStream stream;
        stream.Open(L"explosion.wav", false);
        benchmark::DoNotOptimize(stream.GetData());
        total += stream.GetSize();
    }
    if (total == 0) {
        state.SkipWithError("cannot open explosion.wav");
    }
    state.SetBytesProcessed(total);
}


void BM_Update_SixteenPlaying(benchmark::State& state) {
    Data& data = TheData();
    sound::SoundManager& manager = data.Manager();
    std::vector<common::counted_ptr<testsupport::TestSoundObject>> objects;
    for (int i = 0; i < 16; ++i) {
        objects.emplace_back(new testsupport::TestSoundObject(math::vec3(float(i), 0, -20)));
        manager.PlayObjectSound(objects.back(), L"Long", false);
    }
    manager.MarkEpoch();
    manager.Update();
    if (manager.GetPlaying().size() != 16) {
        state.SkipWithError("the sixteen sounds do not play");
    }
    for (auto _ : state) {
        ++data.now;
        manager.Update();
    }
    for (const auto& object : objects) {
        manager.StopObjectSounds(object.get());
    }
}

void BM_EpochUpdate_FiftyRequests(benchmark::State& state) {
    Data& data = TheData();
    sound::SoundManager& manager = data.Manager();
    std::vector<common::counted_ptr<testsupport::TestSoundObject>> objects;
    for (int i = 0; i < 50; ++i) {
        objects.emplace_back(new testsupport::TestSoundObject(math::vec3(float(i % 10), 0, -20 - float(i))));
    }
    for (auto _ : state) {
        state.PauseTiming();
        for (const auto& object : objects) {
            manager.StopObjectSounds(object.get());
            manager.PlayObjectSound(object, L"Short", false);
        }
        manager.MarkEpoch();
        ++data.now;
        state.ResumeTiming();
        manager.Update();
    }
    // Over the budget of 16 the rest are dropped; each of the 50 is weighed in turn.
    state.SetItemsProcessed(state.iterations() * 50);
    state.counters["admitted"] = double(manager.GetPlaying().size());
    for (const auto& object : objects) {
        manager.StopObjectSounds(object.get());
    }
}

BENCHMARK(BM_OggWhole_BareOvRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OggWhole_OggStream)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WaveOpen_PosixRead)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WaveOpen_WaveStream)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Update_SixteenPlaying)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_EpochUpdate_FiftyRequests)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return benchratios::Main(argc, argv, {
        {"BM_OggWhole_OggStream", "BM_OggWhole_BareOvRead", 0},
        {"BM_WaveOpen_WaveStream", "BM_WaveOpen_PosixRead", 1.5},  // target: at most 1.5
    });
}
