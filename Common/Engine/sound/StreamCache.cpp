/*
 * Keeps decoded streams in a flat list searched by name, with a running byte total that Insert
 * raises and Evict lowers. A hit restamps its entry; a miss opens the file and goes through
 * Insert, which evicts at once. The cache owns the streams, so a returned pointer holds only until
 * a later eviction or Clear.
 */
#include "Engine/sound/StreamCache.h"

#include <cstdint>

namespace sound {

SoundStream* StreamCache::GetStream(const std::wstring& name, std::uint32_t now) {
    for (Entry& entry : m_entries) {
        if (entry.name == name) {
            entry.lastUse = now;
            return entry.stream.get();
        }
    }
    return Insert(name, OpenSoundStream(name, false), now);
}

// All names share one `now`, so loading a later one cannot evict a stream already in the list.
StreamList StreamCache::GetStreams(const std::vector<std::wstring>& names, std::uint32_t now) {
    StreamList streams;
    streams.reserve(names.size());
    for (const std::wstring& name : names) {
        if (SoundStream* stream = GetStream(name, now)) {
            streams.push_back(stream);
        }
    }
    return streams;
}

SoundStream* StreamCache::Insert(const std::wstring& name, std::unique_ptr<SoundStream> stream, std::uint32_t now) {
    if (!stream) {
        return nullptr;
    }
    // Taken before the move; the list may reallocate, but the stream itself stays where it is.
    SoundStream* added = stream.get();
    m_total += stream->GetSize();
    m_entries.push_back(Entry{name, std::move(stream), now});
    Evict(now);
    return added;
}

void StreamCache::Evict(std::uint32_t now) {
    while (m_total > Limit) {
        // Used longest ago: the largest age, measured across a wrap of the clock.
        std::size_t oldest = m_entries.size();
        std::uint32_t oldestAge = 0;
        for (std::size_t i = 0; i < m_entries.size(); ++i) {
            // Unsigned subtraction survives the wrap: now 5 and lastUse 0xFFFFFFFB give 10. A
            // stamp slightly ahead of now turns negative when signed and is passed over.
            const std::uint32_t age = now - m_entries[i].lastUse;
            const bool earlier = static_cast<std::int32_t>(age) > 0;
            if (earlier && m_entries[i].stream->GetSize() > 0 && age > oldestAge) {
                oldest = i;
                oldestAge = age;
            }
        }
        // Nothing older with bytes to free is left, so the total may stay above Limit.
        if (oldest == m_entries.size()) {
            return;
        }
        m_total -= m_entries[oldest].stream->GetSize();
        m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(oldest));
    }
}

void StreamCache::Clear() {
    m_entries.clear();
    m_total = 0;
}

}  // namespace sound
