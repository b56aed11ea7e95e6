#pragma once
// Process-wide services: created in static storage on the first call of the accessor, destroyed
// at exit in the reverse order of creation. Using one after destruction throws std::logic_error
// "Dead Reference Detected" once; the next call makes a fresh instance.

#include <loki/Singleton.h>

namespace common {

template <class T>
using Singleton =
    Loki::SingletonHolder<T, Loki::CreateStatic, Loki::DefaultLifetime, Loki::SingleThreaded>;

}  // namespace common
