// Synthesises the game's sound files: the interface click, an explosion, the intro, loop and
// tail of an engine (16-bit mono wave files), the menu music, the battle ambience and the demo's
// briefing (stereo Ogg Vorbis through libvorbisenc). Noise comes from a generator of our own and
// the Ogg stream has a fixed serial number, so that every run writes the same bytes.
//
// SoundBuilder <output folder>

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "ToolSupport/ToolOutput.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kRate = 44100;

using Bytes = std::vector<std::uint8_t>;
// Samples in [-1, 1], interleaved when there are two channels.
using Signal = std::vector<float>;

void WriteFile(const std::filesystem::path& path, const Bytes& bytes) {
    std::filesystem::create_directories(path.parent_path());
    tools::WriteFile(path, bytes);
}

// A linear congruential generator: the same noise on every machine.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : m_state(seed) {}
    float Next() {
        m_state = m_state * 1664525u + 1013904223u;
        return static_cast<float>(m_state >> 8) / 8388608.0f - 1.0f;
    }

private:
    std::uint32_t m_state;
};

// One-pole low pass: y += k (x - y).
class LowPass {
public:
    float operator()(float x, float k) {
        m_y += k * (x - m_y);
        return m_y;
    }

private:
    float m_y = 0.0f;
};

void PutU16(Bytes& out, std::uint32_t v) {
    out.push_back(std::uint8_t(v));
    out.push_back(std::uint8_t(v >> 8));
}

void PutU32(Bytes& out, std::uint32_t v) {
    PutU16(out, v & 0xFFFF);
    PutU16(out, v >> 16);
}

void PutTag(Bytes& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

std::int16_t ToPcm(float x) {
    return static_cast<std::int16_t>(std::lround(std::clamp(x, -1.0f, 1.0f) * 32767.0f));
}

// RIFF "WAVE" with a 16-byte "fmt " chunk (PCM, mono, 16 bits) and the "data" chunk.
Bytes WaveFile(const Signal& mono) {
    Bytes out;
    const std::uint32_t dataBytes = std::uint32_t(mono.size() * 2);
    PutTag(out, "RIFF");
    PutU32(out, 4 + 8 + 16 + 8 + dataBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    PutU32(out, 16);
    PutU16(out, 1);
    PutU16(out, 1);
    PutU32(out, kRate);
    PutU32(out, kRate * 2);
    PutU16(out, 2);
    PutU16(out, 16);
    PutTag(out, "data");
    PutU32(out, dataBytes);
    for (float x : mono) {
        PutU16(out, std::uint16_t(ToPcm(x)));
    }
    return out;
}

void Append(Bytes& out, const ogg_page& page) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

// Encodes interleaved stereo at quality `quality` (-0.1 to 1).
Bytes OggFile(const Signal& stereo, float quality) {
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, 2, kRate, quality) != 0) {
        throw std::runtime_error("the Vorbis encoder refuses its settings");
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 0x56485431);

    Bytes out;
    ogg_page page;
    ogg_packet header, commentHeader, codebooks;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codebooks);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentHeader);
    ogg_stream_packetin(&stream, &codebooks);
    while (ogg_stream_flush(&stream, &page) != 0) {
        Append(out, page);
    }

    const std::size_t frames = stereo.size() / 2;
    constexpr std::size_t kChunk = 4096;
    for (std::size_t at = 0;; at += kChunk) {
        const std::size_t count = at < frames ? std::min(kChunk, frames - at) : 0;
        if (count > 0) {
            float** buffer = vorbis_analysis_buffer(&dsp, int(count));
            for (std::size_t i = 0; i < count; ++i) {
                buffer[0][i] = stereo[2 * (at + i)];
                buffer[1][i] = stereo[2 * (at + i) + 1];
            }
        }
        vorbis_analysis_wrote(&dsp, int(count));
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0) {
                    Append(out, page);
                }
            }
        }
        if (count == 0) {
            break;
        }
    }
    while (ogg_stream_flush(&stream, &page) != 0) {
        Append(out, page);
    }

    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

int Frames(double seconds) { return int(std::lround(seconds * kRate)); }

Signal Click() {
    Noise noise(7);
    Signal out(std::size_t(Frames(0.04)));
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / kRate;
        out[i] = float(0.7 * std::sin(2 * kPi * 1800 * t) * std::exp(-t / 0.006) +
                       0.25 * noise.Next() * std::exp(-t / 0.002));
    }
    return out;
}

Signal Explosion() {
    Noise noise(11);
    LowPass body;
    LowPass rumble;
    Signal out(std::size_t(Frames(1.6)));
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / kRate;
        const float n = noise.Next();
        // Bright at the blast, darker as it rolls away.
        const float k = float(0.02 + 0.5 * std::exp(-t / 0.08));
        const double attack = std::min(1.0, t / 0.004);
        const double crack = body(n, k) * std::exp(-t / 0.3);
        const double boom = 3.0 * rumble(n, 0.01f) * std::exp(-t / 0.6) + 0.5 * std::sin(2 * kPi * 48 * t) * std::exp(-t / 0.25);
        out[i] = float(attack * (0.9 * crack + boom) * 0.8);
    }
    return out;
}

// The engine: a 40 Hz firing tone with harmonics and a rumble, at `level` and with the phase
// given in cycles, so that start, loop and stop meet without a jump.
float EngineSample(double cycles, double level, float rumble) {
    const double p = 2 * kPi * cycles;
    return float(level * (0.45 * std::sin(p) + 0.25 * std::sin(2 * p) + 0.15 * std::sin(3 * p + 0.5) +
                          0.1 * std::sin(4 * p + 1.0)) +
                 level * 0.35 * rumble);
}

Signal EngineLoop() {
    // One second of 40 cycles; the rumble is filtered twice round the same noise, so the
    // second pass ends where it begins and the loop has no seam.
    const int n = Frames(1.0);
    Noise noise(23);
    std::vector<float> raw(static_cast<std::size_t>(n));
    for (float& x : raw) {
        x = noise.Next();
    }
    LowPass filter;
    for (float x : raw) {
        filter(x, 0.03f);
    }
    Signal out(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const double t = double(i) / kRate;
        const float rumble = filter(raw[std::size_t(i)], 0.03f) * 4.0f;
        const double throb = 1.0 + 0.15 * std::sin(2 * kPi * 8 * t);
        out[std::size_t(i)] = EngineSample(40 * t, 0.6 * throb, rumble);
    }
    return out;
}

// Frequency moving linearly from `from` to `to` Hz and level from `levelFrom` to `levelTo`.
Signal EngineRamp(double seconds, double from, double to, double levelFrom, double levelTo, std::uint32_t seed) {
    Noise noise(seed);
    LowPass filter;
    Signal out(std::size_t(Frames(seconds)));
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / kRate;
        const double u = t / seconds;
        const double cycles = from * t + (to - from) * t * u / 2;
        const float rumble = filter(noise.Next(), 0.03f) * 4.0f;
        out[i] = EngineSample(cycles, 0.6 * (levelFrom + (levelTo - levelFrom) * u), rumble);
    }
    return out;
}

double Tone(double frequency, double t) {
    return std::sin(2 * kPi * frequency * t) + 0.3 * std::sin(4 * kPi * frequency * t) +
           0.1 * std::sin(6 * kPi * frequency * t);
}

// Ten seconds of a slow minor progression with a plucked melody over it.
Signal Music() {
    const double chords[4][3] = {{220.0, 261.63, 329.63}, {174.61, 220.0, 261.63}, {196.0, 246.94, 293.66},
                                 {164.81, 207.65, 246.94}};
    const double melody[16] = {659.25, 587.33, 523.25, 493.88, 523.25, 587.33, 659.25, 698.46,
                               659.25, 587.33, 523.25, 587.33, 493.88, 440.0,  493.88, 415.30};
    const int n = Frames(10.0);
    Signal out(std::size_t(n) * 2);
    for (int i = 0; i < n; ++i) {
        const double t = double(i) / kRate;
        const int bar = std::min(3, int(t / 2.5));
        const double inBar = t - bar * 2.5;
        const double swell = std::min(1.0, inBar / 0.4) * std::min(1.0, (2.5 - inBar) / 0.3);
        double pad = 0;
        for (double f : chords[bar]) {
            pad += Tone(f, t);
        }
        const int note = std::min(15, int(t / 0.625));
        const double inNote = t - note * 0.625;
        const double pluck = Tone(melody[note], t) * std::exp(-inNote / 0.18) * std::min(1.0, inNote / 0.005);
        const double fade = std::min(1.0, t / 0.5) * std::min(1.0, (10.0 - t) / 0.5);
        out[std::size_t(2 * i)] = float(fade * (0.09 * swell * pad + 0.22 * pluck));
        out[std::size_t(2 * i + 1)] = float(fade * (0.11 * swell * pad + 0.14 * pluck));
    }
    return out;
}

// The demo's spoken briefing stands in as three seconds of a calling tone sequence, the same on
// both sides.
Signal BriefingTones() {
    const double notes[6] = {392.0, 523.25, 392.0, 440.0, 349.23, 392.0};
    const int n = Frames(3.0);
    Signal out(std::size_t(n) * 2);
    for (int i = 0; i < n; ++i) {
        const double t = double(i) / kRate;
        const int note = std::min(5, int(t / 0.5));
        const double inNote = t - note * 0.5;
        const double envelope = std::min(1.0, inNote / 0.02) * std::min(1.0, (0.5 - inNote) / 0.08);
        const float sample = float(0.25 * envelope * Tone(notes[note], t));
        out[std::size_t(2 * i)] = sample;
        out[std::size_t(2 * i + 1)] = sample;
    }
    return out;
}

// Eight seconds of wind with distant detonations, slightly different on each side.
Signal Ambience() {
    const double thumps[] = {1.3, 3.9, 6.2};
    Noise left(31);
    Noise right(37);
    LowPass windLeft, windRight, thumpLeft, thumpRight;
    const int n = Frames(8.0);
    Signal out(std::size_t(n) * 2);
    for (int i = 0; i < n; ++i) {
        const double t = double(i) / kRate;
        const double gust = 0.6 + 0.4 * std::sin(2 * kPi * 0.25 * t);
        double boom = 0;
        for (double at : thumps) {
            if (t >= at) {
                boom += std::exp(-(t - at) / 0.5) * std::min(1.0, (t - at) / 0.01);
            }
        }
        const float l = left.Next();
        const float r = right.Next();
        const double edge = std::min(1.0, t / 0.3) * std::min(1.0, (8.0 - t) / 0.3);
        out[std::size_t(2 * i)] = float(edge * (1.6 * gust * windLeft(l, 0.02f) + 4.0 * boom * thumpLeft(l, 0.008f)));
        out[std::size_t(2 * i + 1)] =
            float(edge * (1.6 * gust * windRight(r, 0.02f) + 4.0 * boom * thumpRight(r, 0.008f)));
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: SoundBuilder <output folder>\n";
        return 2;
    }
    try {
        const std::filesystem::path folder = argv[1];
        WriteFile(folder / "click.wav", WaveFile(Click()));
        WriteFile(folder / "explosion.wav", WaveFile(Explosion()));
        WriteFile(folder / "engine_start.wav", WaveFile(EngineRamp(0.8, 20.0, 40.0, 0.2, 1.0, 19)));
        WriteFile(folder / "engine_loop.wav", WaveFile(EngineLoop()));
        WriteFile(folder / "engine_stop.wav", WaveFile(EngineRamp(0.8, 40.0, 15.0, 1.0, 0.0, 29)));
        WriteFile(folder / "music" / "brief01.ogg", OggFile(Music(), 0.3f));
        WriteFile(folder / "ambi" / "battleambient.ogg", OggFile(Ambience(), 0.1f));
        WriteFile(folder / "briefing" / "demo.ogg", OggFile(BriefingTones(), 0.1f));
    } catch (const std::exception& e) {
        std::cerr << "SoundBuilder: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
