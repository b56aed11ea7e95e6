/*
 * Collects wide characters into a line and writes it to the log file as UTF-8 when a line feed or
 * a flush arrives. Text written to the stream passes through logbuf, which drops it if its channel
 * is masked out, and then reaches PutChar or PutChars. Stamps go to the file when a line's first
 * character arrives, ahead of the buffered text. Problems passed to Report skip the stream and its
 * mask, and wait in `m_kept` until Open writes them.
 */
#include "BaseComponents/Log.h"

#include <cerrno>
#include <cstdio>
#include <ctime>

#include "BaseComponents/CodePage.h"
#include "BaseComponents/Exception.h"
#include "BaseComponents/Format.h"
#include "BaseComponents/StringUtils.h"
#include "Platform/win32/Error.h"
#include "Platform/win32/Time.h"

namespace debug {
namespace {

// Problems kept while no log file is open; a configuration full of mistakes cannot grow this.
constexpr std::size_t kMaxKept = 1000;

// Text that cannot be converted is still logged, with '?' for each character outside ASCII.
std::string Utf8(const std::wstring& text) {
    try {
        return common::WideToNarrow(text, common::CodePageUtf8);
    } catch (const std::bad_cast&) {
        std::string bytes;
        for (wchar_t c : text) {
            bytes.push_back(c >= 0 && c < 0x80 ? static_cast<char>(c) : '?');
        }
        return bytes;
    }
}

}  // namespace

logbuf::int_type logbuf::overflow(int_type c) {
    if (!traits_type::eq_int_type(c, traits_type::eof()) && (m_log.channelMask & m_channel) != 0) {
        m_log.PutChar(traits_type::to_char_type(c));
    }
    // A masked character also counts as written; returning eof would put the stream into a failed
    // state.
    return traits_type::not_eof(c);
}

std::streamsize logbuf::xsputn(const wchar_t* s, std::streamsize n) {
    if ((m_log.channelMask & m_channel) != 0) {
        m_log.PutChars(s, n);
    }
    return n;
}

int logbuf::sync() {
    if ((m_log.channelMask & m_channel) != 0) {
        m_log.FlushLine();
    }
    return 0;
}

logstream::logstream(LogFile& log, int channel) : std::wostream(nullptr), m_buf(log, channel) {
    // The base is constructed before `m_buf`, so it starts with no buffer and in a bad state;
    // setting the buffer here also clears that state.
    rdbuf(&m_buf);
}

LogFile& LogFile::Instance() { return common::Singleton<LogFile>::Instance(); }

LogFile::LogFile() : m_stream(*this, -1) {}

LogFile::~LogFile() { FlushLine(); }

void LogFile::Open(const std::wstring& name) {
    if (m_file.is_open()) {
        throw common::failure(L"Log file is already open (%s)") % name;
    }
    // Cleared so that an older error is not given as the reason.
    errno = 0;
    m_file.open(common::ToAnsi(name), std::ios::out | std::ios::trunc | std::ios::binary);
    if (!m_file.is_open()) {
        const int code = errno;
        throw common::failure(L"Unable to open log file %s: %s") %
            common::AbbreviateForMessage(name) %
            (code != 0 ? win32::SystemErrorText(code) : std::wstring(L"unknown reason"));
    }
    // Text collected while no file was open is not carried into the new file; problems are.
    m_line.clear();
    // Must be set before the kept lines are written, so that the first one gets its stamps. The
    // stamps show the time of opening, not of the report.
    m_atLineStart = true;
    for (const std::wstring& line : m_kept) {
        WriteLine(line);
    }
    if (m_dropped != 0) {
        WriteLine((common::format(L"(%d more problems were reported before the log opened)") %
                   static_cast<int>(m_dropped))
                      .str());
    }
    m_kept.clear();
    m_dropped = 0;
}

void LogFile::Reopen(const std::wstring& name) {
    Close();
    Open(name);
}

void LogFile::Close() {
    if (m_file.is_open()) {
        FlushLine();  // an unfinished line stays with the file it was written for
        m_file.close();
    }
}

void LogFile::FlushLine() {
    if ((stampFlags & FileOutput) && m_file.is_open()) {
        const std::string bytes = Utf8(m_line);
        m_file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        m_file.flush();
    }
    // Cleared even when nothing was written, which is how lines are dropped while no file is open.
    // `m_atLineStart` is left alone, so a line flushed halfway goes on without second stamps.
    m_line.clear();
}

void LogFile::WriteStamps() {
    char text[64];
    std::string stamps;
    if (stampFlags & (StampDate | StampTime)) {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        if (stampFlags & StampDate) {
            std::snprintf(text, sizeof text, "%02d/%02d/%04d ", local.tm_mday, local.tm_mon + 1,
                          local.tm_year + 1900);
            stamps += text;
        }
        if (stampFlags & StampTime) {
            std::snprintf(text, sizeof text, "%02d:%02d:%02d ", local.tm_hour, local.tm_min,
                          local.tm_sec);
            stamps += text;
        }
    }
    if (stampFlags & StampTick) {
        std::snprintf(text, sizeof text, "%10d ", static_cast<int>(win32::timeGetTime()));
        stamps += text;
    }
    // Written even when no stamp is on. With the default flags 0x104, tick 5023 gives six spaces,
    // "5023" and two spaces.
    stamps += ' ';
    m_file.write(stamps.data(), static_cast<std::streamsize>(stamps.size()));
}

void LogFile::PutChar(wchar_t c) {
    if (m_atLineStart) {
        if ((stampFlags & FileOutput) && m_file.is_open()) {
            WriteStamps();
        }
        m_atLineStart = false;
    }
    m_line.push_back(c);
    if (c == L'\n') {
        m_atLineStart = true;
        FlushLine();
    }
}

void LogFile::PutChars(const wchar_t* s, std::streamsize n) {
    // Whole runs without a line feed go to the line buffer at once.
    while (n > 0) {
        // The first character of a line goes through PutChar, which writes the stamps. For
        // "ab\ncd", 'a' brings stamps, "b" is appended as a run, the line feed writes the line,
        // 'c' brings new stamps and "d" waits in the buffer.
        if (m_atLineStart) {
            PutChar(*s++);
            --n;
            continue;
        }
        std::streamsize run = 0;
        while (run < n && s[run] != L'\n') {
            ++run;
        }
        m_line.append(s, static_cast<size_t>(run));
        s += run;
        n -= run;
        if (n > 0) {
            PutChar(*s++);
            --n;
        }
    }
}

void LogFile::WriteLine(const std::wstring& line) {
    PutChars(line.data(), static_cast<std::streamsize>(line.size()));
    PutChar(L'\n');
}

void LogFile::Report(const std::wstring& line) {
    if (m_file.is_open()) {
        WriteLine(line);
        return;
    }
    const std::string bytes = Utf8(line) + "\n";
    std::fwrite(bytes.data(), 1, bytes.size(), stderr);
    std::fflush(stderr);
    // After 1003 reports, 1000 lines are kept and Open adds a line counting the other 3.
    if (m_kept.size() < kMaxKept) {
        m_kept.push_back(line);
    } else {
        ++m_dropped;
    }
}

void WriteLogLine(const std::wstring& line) {
    LogFile::Instance().Stream() << line << std::endl;
}

void LogFormatLine(const common::format& f) { WriteLogLine(f.str()); }

void ReportProblem(const std::wstring& line) { LogFile::Instance().Report(line); }

}  // namespace debug

namespace common {
void WriteLogLine(const wchar_t* line) { debug::WriteLogLine(line ? line : L""); }
}  // namespace common
