#pragma once
// Child processes of a test: started with their input on a pipe held open (programs that end at
// the end of their input end with the test), their output gathered by a thread, killed and
// reaped when they go; and the "result key=value ..." line the test programs print.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "WaitFor.h"

namespace testsupport {

using Args = std::vector<std::string>;

// A child process with its stdin on a pipe held open (the switch and the filter end at its end)
// and its stdout and stderr gathered by a thread. Killed and reaped when it goes.
class Process {
public:
    explicit Process(const Args& args) {
        int in[2];
        int out[2];
        if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) {
            return;
        }
        // Made before the fork: the child of a process with threads may only make plain calls.
        std::vector<char*> argv;
        for (const std::string& a : args) {
            argv.push_back(const_cast<char*>(a.c_str()));
        }
        argv.push_back(nullptr);
        m_pid = fork();
        if (m_pid == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            dup2(out[1], 2);
            execvp(argv[0], argv.data());
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        m_stdin = in[1];
        m_out = out[0];
        m_reader = std::thread([this] { Gather(); });
    }
    ~Process() {
        Stop();
        m_stopReading = true;
        if (m_reader.joinable()) {
            m_reader.join();
        }
        close(m_out);
        close(m_stdin);
    }
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    // Ends it (if it still runs) and reaps it: a signal first, then the kill.
    void Stop() {
        if (m_pid <= 0 || Exited()) {
            return;
        }
        kill(m_pid, SIGTERM);
        if (!WaitFor([&] { return Exited(); }, std::chrono::milliseconds(3000))) {
            kill(m_pid, SIGKILL);
            WaitFor([&] { return Exited(); }, std::chrono::milliseconds(3000));
        }
    }
    void Signal(int signal) {
        if (m_pid > 0 && !Exited()) {
            kill(m_pid, signal);
        }
    }
    bool Exited() {
        if (m_pid <= 0 || m_status != -1) {
            return true;
        }
        int status = 0;
        if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            return true;
        }
        return false;
    }
    // The exit status once it has exited (128 + the signal that ended it), else -1.
    int Status() {
        Exited();
        return m_status;
    }
    // Text to its standard input; false once it cannot take any (it has gone).
    bool Write(const std::string& text) {
        std::size_t done = 0;
        while (m_stdin >= 0 && done < text.size()) {
            const ssize_t n = write(m_stdin, text.data() + done, text.size() - done);
            if (n <= 0) {
                return false;
            }
            done += static_cast<std::size_t>(n);
        }
        return m_stdin >= 0;
    }
    std::string Output() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_output;
    }
    bool Drained() const { return m_drained; }
    bool Printed(const std::string& text) { return Output().find(text) != std::string::npos; }

private:
    void Gather() {
        char buffer[4096];
        while (!m_stopReading) {
            pollfd fd{m_out, POLLIN, 0};
            if (poll(&fd, 1, 50) <= 0) {
                continue;
            }
            const ssize_t n = read(m_out, buffer, sizeof buffer);
            if (n <= 0) {
                m_drained = true;
                return;
            }
            std::lock_guard<std::mutex> lock(m_mutex);
            m_output.append(buffer, static_cast<std::size_t>(n));
        }
    }

    pid_t m_pid = -1;
    int m_status = -1;
    int m_stdin = -1;
    int m_out = -1;
    std::atomic<bool> m_stopReading{false};
    std::atomic<bool> m_drained{false};
    std::mutex m_mutex;
    std::string m_output;
    std::thread m_reader;
};

// Runs a command to its end (bounded) and answers its exit status, its output after it.
inline int RunToEnd(const Args& args, std::string* output = nullptr) {
    Process p(args);
    if (!WaitFor([&] { return p.Exited(); }, std::chrono::milliseconds(10000))) {
        return -1;
    }
    if (output) {
        // The last bytes are there once the pipe has ended.
        WaitFor([&] { return p.Drained(); }, std::chrono::milliseconds(2000));
        *output = p.Output();
    }
    return p.Status();
}

inline bool OnPath(const std::string& tool) {
    return RunToEnd({"sh", "-c", "command -v " + tool + " >/dev/null"}) == 0;
}

// The result line of a LinkPeer as its fields.
inline std::map<std::string, std::string> Result(const std::string& output) {
    std::map<std::string, std::string> fields;
    const auto at = output.find("result ");
    if (at == std::string::npos) {
        return fields;
    }
    std::istringstream line(output.substr(at + 7, output.find('\n', at) - at - 7));
    std::string field;
    while (line >> field) {
        const auto eq = field.find('=');
        fields[field.substr(0, eq)] = field.substr(eq + 1);
    }
    return fields;
}

inline long Number(const std::map<std::string, std::string>& result, const std::string& key) {
    const auto it = result.find(key);
    return it == result.end() ? -1 : std::strtol(it->second.c_str(), nullptr, 10);
}

}  // namespace testsupport
