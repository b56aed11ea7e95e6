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
#include <utility>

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
    [[gnu::always_inline]] void Publish(const T& value) {
        const std::uint32_t sequence = m_sequence.load(std::memory_order_relaxed);
        m_sequence.store(sequence + 1, std::memory_order_relaxed);
        StoreWords(reinterpret_cast<const unsigned char*>(&value), std::make_index_sequence<kWords>());
        m_sequence.store(sequence + 2, std::memory_order_release);
    }

    // The writer's thread only: the value it published last. No other thread writes, so the
    // words need no sequence.
    T Written() const {
        std::array<std::uint32_t, kWords> words{};
        for (std::size_t i = 0; i < kWords; ++i) {
            words[i] = m_words[i].load(std::memory_order_relaxed);
        }
        T value;
        std::memcpy(static_cast<void*>(&value), words.data(), sizeof(T));
        return value;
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
    // Word by word from the value itself, each with release (each orders the odd mark before
    // it): one wide copy of narrower stores would stall.
    template <std::size_t... I>
    [[gnu::always_inline]] void StoreWords(const unsigned char* bytes, std::index_sequence<I...>) {
        (StoreWord<I>(bytes), ...);
    }
    template <std::size_t I>
    [[gnu::always_inline]] void StoreWord(const unsigned char* bytes) {
        std::uint32_t word = 0;
        std::memcpy(&word, bytes + I * sizeof(word), std::min(sizeof(word), sizeof(T) - I * sizeof(word)));
        m_words[I].store(word, std::memory_order_release);
    }

    std::atomic<std::uint32_t> m_sequence{0};
    std::array<std::atomic<std::uint32_t>, kWords> m_words{};
};

}  // namespace common
