#include "Platform/win32/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <thread>

#include "Platform/win32/Utf8.h"

namespace win32 {
namespace {

// The holder's id as its file tells it; 0 when the file holds no number.
DWORD ReadHolder(int fd) {
    char text[32] = {};
    const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
    DWORD id = 0;
    for (ssize_t i = 0; i < n && text[i] >= '0' && text[i] <= '9'; ++i) {
        id = id * 10 + static_cast<DWORD>(text[i] - '0');
    }
    return id;
}

}  // namespace

InstanceLock::~InstanceLock() { Release(); }

void InstanceLock::Release() {
    if (m_fd >= 0) {
        // Removed while still held: a copy that opened the file meanwhile finds it gone once it
        // gets the lock, and starts over on a new one.
        ::unlink(m_path.c_str());
        ::close(m_fd);
        m_fd = -1;
    }
}

InstanceLock::Outcome InstanceLock::Take(const std::wstring& path) {
    Release();
    m_holder = 0;
    m_error = 0;
    if (!WideToUtf8(path, m_path)) {
        m_error = ENOENT;
        return Unavailable;
    }
    // The release removes the file by its name: it must not depend on the folder current then.
    if (m_path.empty() || m_path[0] != '/') {
        char folder[4096];
        if (::getcwd(folder, sizeof folder) == nullptr) {
            m_error = errno;
            return Unavailable;
        }
        m_path = std::string(folder) + "/" + m_path;
    }
    for (;;) {
        // Not inherited: a program the game starts must not keep the folder locked after it.
        const int fd = ::open(m_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (fd < 0) {
            m_error = errno;
            return Unavailable;
        }
        int locked;
        do {
            locked = ::flock(fd, LOCK_EX | LOCK_NB);
        } while (locked != 0 && errno == EINTR);
        if (locked != 0) {
            const int error = errno;
            if (error != EWOULDBLOCK) {
                ::close(fd);
                m_error = error;
                return Unavailable;
            }
            // The holder writes its id just after it takes the lock: a copy started in that
            // moment waits a little for it.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
            while ((m_holder = ReadHolder(fd)) == 0 && std::chrono::steady_clock::now() < deadline) {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            ::close(fd);
            return HeldByOther;
        }
        struct stat opened {};
        struct stat named {};
        if (::fstat(fd, &opened) == 0 && ::stat(m_path.c_str(), &named) == 0 && opened.st_dev == named.st_dev &&
            opened.st_ino == named.st_ino) {
            m_fd = fd;
            break;
        }
        ::close(fd);  // the file was removed by a holder that has ended since: again
    }
    // The id of an earlier holder may still be there; a shorter id must not leave its tail.
    const std::string id = std::to_string(::getpid()) + "\n";
    if (::ftruncate(m_fd, 0) != 0 || ::pwrite(m_fd, id.data(), id.size(), 0) != static_cast<ssize_t>(id.size())) {
        m_error = errno;  // the lock holds all the same; only its holder goes untold
    }
    return Taken;
}

}  // namespace win32
