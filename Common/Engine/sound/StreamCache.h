#pragma once
// The sound manager's cache of whole decoded sound files, by file name. Samples copy from a
// cached stream only while they build their buffers, so evicting one never disturbs a sound.
// Entries touched at the current time are never evicted.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Engine/sound/Sample.h"
#include "Engine/sound/SoundStream.h"

namespace sound {

class StreamCache {
public:
    // Above this many cached bytes the entries used longest ago go.
    static constexpr std::int64_t Limit = 0x2000000;

    struct Entry {
        std::wstring name;
        std::unique_ptr<SoundStream> stream;
        std::uint32_t lastUse = 0;
    };

    // The cached stream of the file, or a new one decoded whole (a file that fails gives an
    // empty stream, cached as well). Stamps the entry with `now`.
    SoundStream* GetStream(const std::wstring& name, std::uint32_t now);
    // The streams of the names, in order.
    StreamList GetStreams(const std::vector<std::wstring>& names, std::uint32_t now);
    // Adds an entry and evicts down to the limit.
    SoundStream* Insert(const std::wstring& name, std::unique_ptr<SoundStream> stream, std::uint32_t now);
    void Clear();

    const std::vector<Entry>& Entries() const { return m_entries; }
    std::int64_t TotalSize() const { return m_total; }

private:
    void Evict(std::uint32_t now);

    std::vector<Entry> m_entries;
    std::int64_t m_total = 0;
};

}  // namespace sound
