#pragma once
// A recursive lock: the owning thread may enter again, and must leave as often as it entered.

#include "Platform/win32/Threads.h"

namespace common {

class CriticalSection {
public:
    CriticalSection();
    ~CriticalSection();
    CriticalSection(const CriticalSection&) = delete;
    CriticalSection& operator=(const CriticalSection&) = delete;

    void Enter() { win32::EnterCriticalSection(&m_section); }
    void Leave() { win32::LeaveCriticalSection(&m_section); }
    bool TryEnter() { return win32::TryEnterCriticalSection(&m_section); }

    // Holds the section for the guard's scope.
    class Guard {
    public:
        explicit Guard(CriticalSection& section) : m_section(section) { m_section.Enter(); }
        ~Guard() { m_section.Leave(); }
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;

    private:
        CriticalSection& m_section;
    };

private:
    win32::CRITICAL_SECTION m_section;
};

}  // namespace common
