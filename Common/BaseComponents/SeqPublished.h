#pragma once
// A small value one thread publishes and others read whole, without a lock: the writer never
// waits and issues no locked instruction, a reader retries while a write is under way. Made
// for values a simulation writes every step and a worker thread reads now and then (an
// object's position for its sounds). One writer at a time; any number of readers.
//
// Every access is atomic, so the value's words are never raced on: the writer marks the
// sequence odd, stores the words with release (each orders the odd mark before it), then marks
// it even with release; a reader that saw an even mark, loaded the words with acquire and finds
// the same mark again has one whole value.

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace common {

template <class T>
class SeqPublished {
    static_assert(std::is_trivially_copyable_v<T>, "a published value is copied word by word");
    static constexpr std::size_t kWords = (sizeof(T) + sizeof(std::uint32_t) - 1) / sizeof(std::uint32_t);

public:
    SeqPublished() { Publish(T{}); }
    explicit SeqPublished(const T& value) { Publish(value); }
    SeqPublished(const SeqPublished&) = delete;
    SeqPublished& operator=(const SeqPublished&) = delete;

    // The writer's thread only.
    void Publish(const T& value) {
        const std::uint32_t sequence = m_sequence.load(std::memory_order_relaxed);
        m_sequence.store(sequence + 1, std::memory_order_relaxed);
        // Word by word from the value itself: one wide copy of narrower stores would stall.
        const auto* bytes = reinterpret_cast<const unsigned char*>(&value);
        for (std::size_t i = 0; i < kWords; ++i) {
            std::uint32_t word = 0;
            std::memcpy(&word, bytes + i * sizeof(word), std::min(sizeof(word), sizeof(T) - i * sizeof(word)));
            m_words[i].store(word, std::memory_order_release);
        }
        m_sequence.store(sequence + 2, std::memory_order_release);
    }

    // Any thread.
    T Read() const {
        std::array<std::uint32_t, kWords> words{};
        for (;;) {
            const std::uint32_t before = m_sequence.load(std::memory_order_acquire);
            if ((before & 1u) == 0) {
                for (std::size_t i = 0; i < kWords; ++i) {
                    words[i] = m_words[i].load(std::memory_order_acquire);
                }
                if (m_sequence.load(std::memory_order_relaxed) == before) {
                    break;
                }
            }
        }
        T value;
        std::memcpy(static_cast<void*>(&value), words.data(), sizeof(T));
        return value;
    }

private:
    std::atomic<std::uint32_t> m_sequence{0};
    std::array<std::atomic<std::uint32_t>, kWords> m_words{};
};

}  // namespace common
