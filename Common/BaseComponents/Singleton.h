#pragma once
// Process-wide services: created in static storage on the first call of the accessor, destroyed
// at exit in the reverse order of creation. Using one after destruction throws std::logic_error
// "Dead Reference Detected" once; the next call makes a fresh instance. A FinalSingleton never
// comes back: every use after its destruction throws.

#include <loki/Singleton.h>

#include <cstdlib>
#include <new>
#include <stdexcept>

namespace common {

namespace detail {

// Static storage aligned for T: Loki's own is aligned only for the fundamental types, and a class
// holding over-aligned members (the map's cache-line cells) needs more.
template <class T>
struct CreateStaticAligned {
    static T* Create() {
        alignas(T) static unsigned char storage[sizeof(T)];
        return new (storage) T;
    }
    static void Destroy(T* p) { p->~T(); }
};

// The holder forgets a dead reference once it has reported it, so the creation refuses too.
template <class T>
struct FinalLifetime {
    static inline bool dead = false;
    static void ScheduleDestruction(T*, Loki::atexit_pfn_t destroy) { std::atexit(destroy); }
    static void OnDeadReference() {
        dead = true;
        throw std::logic_error("Dead Reference Detected");
    }
};

template <class T>
struct CreateStaticOnce {
    static T* Create() {
        if (FinalLifetime<T>::dead) {
            throw std::logic_error("Dead Reference Detected");
        }
        return CreateStaticAligned<T>::Create();
    }
    static void Destroy(T* p) { CreateStaticAligned<T>::Destroy(p); }
};

}  // namespace detail

template <class T>
using Singleton =
    Loki::SingletonHolder<T, detail::CreateStaticAligned, Loki::DefaultLifetime, Loki::SingleThreaded>;

template <class T>
using FinalSingleton = Loki::SingletonHolder<T, detail::CreateStaticOnce, detail::FinalLifetime,
                                             Loki::SingleThreaded>;

}  // namespace common
