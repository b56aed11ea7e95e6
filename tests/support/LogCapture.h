#pragma once
// The program log written to a file of the test's folder, without stamps, for tests that read
// what was logged.

#include <filesystem>
#include <string>

#include "BaseComponents/Log.h"
#include "support/TempDir.h"

namespace testsupport {

class LogCapture {
public:
    explicit LogCapture(const std::filesystem::path& file) : m_file(file) {
        debug::LogFile& log = debug::LogFile::Instance();
        log.stampFlags = debug::LogFile::FileOutput;
        log.Reopen(file.wstring());
    }
    ~LogCapture() {
        debug::LogFile::Instance().Close();
        debug::LogFile::Instance().stampFlags = 0x104;
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::string Contents() const { return ReadFileBytes(m_file); }

private:
    std::filesystem::path m_file;
};

}  // namespace testsupport
