#pragma once
// The program log: one wide output stream, written a line at a time. A line reaches the file
// only when it is complete, optionally preceded by date, time and tick stamps. Until a file is
// opened, completed lines are dropped; reported problems are not (see Report).

#include <fstream>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

#include "BaseComponents/Singleton.h"

namespace common {
class format;
}

namespace debug {

class LogFile;

class logbuf : public std::wstreambuf {
public:
    logbuf(LogFile& log, int channel) : m_log(log), m_channel(channel) {}

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const wchar_t* s, std::streamsize n) override;
    int sync() override;

private:
    LogFile& m_log;
    int m_channel;
};

class logstream : public std::wostream {
public:
    logstream(LogFile& log, int channel);

private:
    logbuf m_buf;
};

class LogFile {
public:
    enum StampFlags {
        StampDate = 0x1,
        StampTime = 0x2,
        StampTick = 0x4,
        FileOutput = 0x100,
    };

    static LogFile& Instance();

    LogFile();
    ~LogFile();
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    // Opens (truncating) the named file and writes the problems reported before into it.
    // Throws common::failure, with the system's reason, when it cannot be opened or a file is
    // already open.
    void Open(const std::wstring& name);
    // Closes the file when it is open, then opens the named one.
    void Reopen(const std::wstring& name);
    // Writes an unfinished line to the file and closes it; later lines are dropped.
    void Close();
    bool IsOpen() const { return m_file.is_open(); }

    // Writes the characters of the current line without waiting for its end.
    void FlushLine();
    void PutChar(wchar_t c);
    void PutChars(const wchar_t* s, std::streamsize n);

    std::wostream& Stream() { return m_stream; }

    // A problem the user must learn of (a bad setting, a mount left out, a failed start-up): a
    // line of the log while the file is open; otherwise it goes to standard error at once and
    // is kept for the file, which gets it when it opens. Start-up reads the configuration
    // before it knows the log's name, so this is how its complaints reach the log.
    void Report(const std::wstring& line);

    int stampFlags = 0x104;
    int channelMask = -1;

private:
    void WriteStamps();
    void WriteLine(const std::wstring& line);

    std::ofstream m_file;
    std::wstring m_line;
    std::vector<std::wstring> m_kept;
    std::size_t m_dropped = 0;
    bool m_atLineStart = true;
    logstream m_stream;
};

// Each writes one line (ending it with a line feed and a flush).
void WriteLogLine(const std::wstring& line);
void LogFormatLine(const common::format& f);
// LogFile::Report on the program's log.
void ReportProblem(const std::wstring& line);

}  // namespace debug

namespace common {
void WriteLogLine(const wchar_t* line);
}
