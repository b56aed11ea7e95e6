/*
 * Writes and reads whole files as raw bytes, counts substrings, and runs a function in a forked
 * child. The child's stdout and stderr share one pipe, so the parent gets them as a single text
 * along with the exit code or the signal that ended it. An exception that escapes the function
 * becomes exit code 99.
 */
#include "support/TempDir.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace testsupport {

std::filesystem::path TempDir::Write(const std::string& relative, const std::string& bytes) const {
    const std::filesystem::path full = m_path / relative;
    std::filesystem::create_directories(full.parent_path());
    std::ofstream out(full, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return full;
}

// A file that cannot be opened reads as an empty string, just like an empty file.
std::string ReadFileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::size_t CountOf(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    // Stepping by one character counts overlapping matches: "aa" is found twice in "aaa".
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

ChildResult RunInChild(const std::function<int()>& body) {
    int pipefd[2];
    if (pipe(pipefd) != 0) {
        throw std::runtime_error("pipe failed");
    }
    // Output still buffered in stdio would be copied by fork and written a second time by the
    // child.
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0) {
        throw std::runtime_error("fork failed");
    }
    if (pid == 0) {
        close(pipefd[0]);
        dup2(pipefd[1], 1);
        dup2(pipefd[1], 2);
        close(pipefd[1]);
        int code = 1;
        try {
            code = body();
        } catch (...) {
            code = 99;
        }
        std::fflush(nullptr);
        std::exit(code);  // runs the at-exit destroyers, which some tests are about
    }
    // While the parent holds its own write end, read below never sees end of file.
    close(pipefd[1]);
    ChildResult result;
    char buffer[4096];
    ssize_t n;
    // Draining comes before waitpid, since a child that fills the pipe blocks until it is read and
    // would never exit.
    while ((n = read(pipefd[0], buffer, sizeof buffer)) > 0) {
        result.output.append(buffer, static_cast<size_t>(n));
    }
    close(pipefd[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFEXITED(status)) {
        result.exitCode = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        result.signal = WTERMSIG(status);
    }
    return result;
}

}  // namespace testsupport
