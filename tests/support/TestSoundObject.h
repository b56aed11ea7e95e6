#pragma once
// A game object as the sound manager sees it: a position, a movement over the epoch and a flag
// word, read under a lock of its own as the worker does. It counts its position reads and
// records the thread that destroyed it.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>

#include "Engine/sound/SoundObject.h"

namespace testsupport {

class TestSoundObject : public sound::SoundObject {
public:
    explicit TestSoundObject(const math::vec3& position = math::vec3(), std::thread::id* destroyedOn = nullptr)
        : m_position(position), m_destroyedOn(destroyedOn) {}
    ~TestSoundObject() override {
        if (m_destroyedOn != nullptr) {
            *m_destroyedOn = std::this_thread::get_id();
        }
    }

    void GetPositionLocked(math::vec3& position) override {
        std::lock_guard lock(m_lock);
        ++m_positionReads;
        position = m_position;
    }
    void GetVelocityLocked(math::vec3& velocity) override {
        std::lock_guard lock(m_lock);
        velocity = m_velocity;
    }
    std::uint32_t GetFlags() const override { return m_flags; }

    void MoveTo(const math::vec3& position) {
        std::lock_guard lock(m_lock);
        m_position = position;
    }
    void SetVelocity(const math::vec3& velocity) {
        std::lock_guard lock(m_lock);
        m_velocity = velocity;
    }
    void SetFlags(std::uint32_t flags) { m_flags = flags; }
    int PositionReads() const { return m_positionReads; }

private:
    std::mutex m_lock;
    math::vec3 m_position;
    math::vec3 m_velocity;
    std::atomic<std::uint32_t> m_flags{0};
    std::atomic<int> m_positionReads{0};
    std::thread::id* m_destroyedOn;
};

}  // namespace testsupport
