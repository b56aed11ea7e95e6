#pragma once
// Recursive critical sections, as the game's locks expect (the owner may enter again).

#include <mutex>

namespace win32 {

struct CRITICAL_SECTION {
    std::recursive_mutex mutex;
};

inline void InitializeCriticalSection(CRITICAL_SECTION*) {}
inline void DeleteCriticalSection(CRITICAL_SECTION*) {}
inline void EnterCriticalSection(CRITICAL_SECTION* section) { section->mutex.lock(); }
inline void LeaveCriticalSection(CRITICAL_SECTION* section) { section->mutex.unlock(); }
inline bool TryEnterCriticalSection(CRITICAL_SECTION* section) {
    return section->mutex.try_lock();
}

}  // namespace win32
