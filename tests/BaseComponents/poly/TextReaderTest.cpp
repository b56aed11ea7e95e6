/*
 * Checks how a stream's bytes are turned into wide text, line by line or as a whole. Each test
 * writes bytes to a file, opens it through a folder context and compares the decoded text and, for
 * lines, the number of bytes consumed.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "BaseComponents/poly/PolyContext_Impl_CRT.h"
#include "support/TempDir.h"

namespace {

using poly::PolyContext;
using poly::TextFormat;

class TextReader : public testing::Test {
protected:
    poly::PolyStream StreamOf(const std::string& bytes) {
        dir.Write("text", bytes);
        // The context is a temporary that dies with this statement, so the returned stream has to
        // work without it.
        return PolyContext(new poly::PolyContext_Impl_CRT(dir.Path().wstring() + L"/"))
            .OpenStream(L"text");
    }

    testsupport::TempDir dir;
};

// Every line as (bytes consumed, text) up to and including the final 0.
std::vector<std::pair<std::size_t, std::wstring>> Lines(const poly::PolyStream& s, int mode) {
    TextFormat format;
    format.lineMode = mode;
    std::vector<std::pair<std::size_t, std::wstring>> lines;
    // A non-empty start shows that ReadLine replaces the old text, also when it returns 0.
    std::wstring line = L"stale";
    std::size_t n;
    do {
        n = s.ReadLine(line, format);
        // The limit of 20 keeps a reader that never returns 0 from looping forever.
        lines.emplace_back(n, line);
    } while (n != 0 && lines.size() < 20);
    return lines;
}

TEST_F(TextReader, LinesEndAsTheModeSays) {
    using L = std::vector<std::pair<std::size_t, std::wstring>>;
    // Ten bytes, and the counts of each list below add up to 10: the terminator is consumed but
    // left out of the text. An empty line therefore counts 2 in CRLF mode, and only 0 marks the
    // end.
    const std::string bytes = "a\r\n\r\nb\rc\nd";
    EXPECT_EQ(Lines(StreamOf(bytes), TextFormat::LineCRLF),
              (L{{3, L"a"}, {2, L""}, {5, L"b\rc\nd"}, {0, L""}}));
    EXPECT_EQ(Lines(StreamOf(bytes), TextFormat::LineLF),
              (L{{3, L"a\r"}, {2, L"\r"}, {4, L"b\rc"}, {1, L"d"}, {0, L""}}));
    EXPECT_EQ(Lines(StreamOf(bytes), TextFormat::LineCR),
              (L{{2, L"a"}, {2, L"\n"}, {3, L"\nb"}, {3, L"c\nd"}, {0, L""}}));
    EXPECT_EQ(Lines(StreamOf("a\r\nb"), TextFormat::LineCRLF), (L{{3, L"a"}, {1, L"b"}, {0, L""}}));
    EXPECT_EQ(Lines(StreamOf("abc"), 7), (L{{0, L""}}));  // unknown mode reads nothing
    // The code page decodes the bytes.
    EXPECT_EQ(Lines(StreamOf("gr\xC3\xBC\xC3\x9F\n"), TextFormat::LineLF),
              (L{{7, L"gr\u00FC\u00DF"}, {0, L""}}));
}

TEST_F(TextReader, WholeTextInBlocks) {
    // The sizes include nothing at all, both neighbours of 1024, and several times that length.
    for (std::size_t size : {0u, 5u, 1023u, 1024u, 1025u, 4096u}) {
        SCOPED_TRACE(size);
        std::string bytes(size, 'x');
        for (std::size_t i = 0; i < size; ++i) {
            bytes[i] = static_cast<char>('a' + i % 26);
        }
        std::wstring out = L"stale";
        TextFormat format;
        const std::wstring text = StreamOf(bytes).ReadText(out, format);
        EXPECT_EQ(text, std::wstring(bytes.begin(), bytes.end()));
        EXPECT_EQ(out, text);
    }
    // 65001 is the code page number of UTF-8.
    EXPECT_EQ(StreamOf("\xC3\xA9t\xC3\xA9").ReadText(65001), L"\u00E9t\u00E9");
}

}  // namespace
