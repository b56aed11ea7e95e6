#pragma once
// Process-wide services: created in static storage on the first call of the accessor, destroyed
// at exit in the reverse order of creation. Using one after destruction throws std::logic_error
// "Dead Reference Detected" once; the next call makes a fresh instance. A FinalSingleton never
// comes back: every use after its destruction throws.

#include <loki/Singleton.h>

#include <cstdlib>
#include <stdexcept>

namespace common {

template <class T>
using Singleton =
    Loki::SingletonHolder<T, Loki::CreateStatic, Loki::DefaultLifetime, Loki::SingleThreaded>;

namespace detail {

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
        return Loki::CreateStatic<T>::Create();
    }
    static void Destroy(T* p) { Loki::CreateStatic<T>::Destroy(p); }
};

}  // namespace detail

template <class T>
using FinalSingleton = Loki::SingletonHolder<T, detail::CreateStaticOnce, detail::FinalLifetime,
                                             Loki::SingleThreaded>;

}  // namespace common
