#pragma once
// One running copy per folder: an exclusive advisory lock (flock) on a file, taken without
// waiting. The system drops the lock with the process however it ends, so a crash leaves no
// stale lock behind (only the file, which the next holder takes over); a release removes the
// file. The holder writes its process id into the file, so that a copy which finds the lock taken
// can say who holds it.

#include <string>

#include "Platform/win32/Types.h"

namespace win32 {

class InstanceLock {
public:
    enum Outcome {
        Taken,        // this process holds the lock until the object goes
        HeldByOther,  // GetHolder tells which process holds it
        Unavailable,  // the file cannot be opened or locked; GetError tells why
    };

    InstanceLock() = default;
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // `path` is a host file name (a relative one is taken from the current folder now),
    // created (mode 0666 less the umask) when missing. A lock this object holds already is
    // released first.
    Outcome Take(const std::wstring& path);
    // Removes the file and drops the lock; nothing when none is held.
    void Release();

    // The process id written by the holder; 0 when the file names none (yet).
    DWORD GetHolder() const { return m_holder; }
    // The errno value of the failed call.
    int GetError() const { return m_error; }

private:
    std::string m_path;
    int m_fd = -1;
    DWORD m_holder = 0;
    int m_error = 0;
};

}  // namespace win32
