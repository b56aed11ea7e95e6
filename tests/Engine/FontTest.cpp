/*
 * Exercises font files from storage to screen: reading current and version 0 records, refusing
 * damaged ones, measuring and wrapping text, and caching and drawing fonts. The first tests work
 * on records in memory, where Write and Read pass bytes through Boost binary archives. The Fonts
 * fixture then puts a small made font and the shipped default into a temporary "Fonts/" folder,
 * which the renderer reaches through the virtual file system. Its tests share the renderer's font
 * cache, whose entries hold both the loaded font and the texts queued for the frame. The font
 * files must be in place before a test first asks for a font, since the cache loads on demand.
 */
#include <gtest/gtest.h>

#include <boost/archive/archive_exception.hpp>
#include <boost/archive/binary_oarchive.hpp>
#include <boost/serialization/string.hpp>
#include <boost/serialization/vector.hpp>
#include <boost/serialization/version.hpp>

#include <functional>
#include <limits>
#include <sstream>

#include "BaseComponents/math/MathSerialization.h"
#include "Engine/TextDrawImpl.h"
#include "Engine/TextureSerialization.h"
#include "EngineTestSupport.h"

namespace {

using namespace render;
using enginetest::ExampleFont;

// The font record as it was before the face's name was stored (class version 0), written by
// a stand-in with the same members.
struct FontV0 {
    TexturePtr Texture;
    float SizeFactor = 1.0f;
    std::vector<math::vec4> Glyphs;
    FontResource::Table MainTable;
    std::vector<FontResource::Table> Tables;

    template <class Archive>
    void serialize(Archive& archive, unsigned int) {
        using boost::serialization::make_nvp;
        // A binary archive stores no member names, so the order and types of these five lines are
        // the format. Swapping two of them would make ReadFont take one member's bytes for
        // another's.
        archive& make_nvp("Texture", Texture);
        archive& make_nvp("SizeFactor", SizeFactor);
        archive& make_nvp("Glyphs", Glyphs);
        archive& make_nvp("MainTable", MainTable);
        archive& make_nvp("Tables", Tables);
    }
};

// A table stored with more entries than a table holds.
struct LongTable {
    // One entry more than the 256 that a character's low or high byte can select.
    std::uint16_t Table[257] = {};
    template <class Archive>
    void serialize(Archive& archive, unsigned int) {
        // Boost writes an array's element count before its elements, so the 257 is in the file and
        // the loader can compare it with its own array.
        archive& boost::serialization::make_nvp("Table", Table);
    }
};

struct FontWithLongTable {
    TexturePtr Texture;
    float SizeFactor = 1.0f;
    std::vector<math::vec4> Glyphs{math::vec4(0, 0, 8, 16)};
    LongTable MainTable;
    template <class Archive>
    void serialize(Archive& archive, unsigned int) {
        using boost::serialization::make_nvp;
        // The members up to MainTable come in the font's own order, so the reader reaches the long
        // table with the stream still in step. Nothing is needed after it, because loading stops
        // there.
        archive& make_nvp("Texture", Texture);
        archive& make_nvp("SizeFactor", SizeFactor);
        archive& make_nvp("Glyphs", Glyphs);
        archive& make_nvp("MainTable", MainTable);
    }
};

}  // namespace

// The macro specialises a template of Boost's own namespace, so it has to stand at global scope;
// the unnamed namespace is closed before it and opened again after it.
BOOST_CLASS_VERSION(FontV0, 0)

namespace {

template <class Record>
std::string Write(const Record& record) {
    std::ostringstream out;
    {
        boost::archive::binary_oarchive archive(out);
        archive << boost::serialization::make_nvp("FontResource", record);
    }
    return out.str();
}

// Lets the reader's exceptions pass through, which the test of the long table relies on.
FontResource Read(const std::string& bytes) {
    std::istringstream in(bytes);
    FontResource font;
    ReadFont(in, font);
    return font;
}

TEST(FontFile, RoundTripAndTheOldVersion) {
    FontResource font = ExampleFont();
    font.TTF = L"Face";
    font.TTFSize = 14;
    font.TTFStyle = 1;
    std::ostringstream out;
    WriteFont(out, font);
    const FontResource back = Read(out.str());
    EXPECT_EQ(back.Glyphs.size(), font.Glyphs.size());
    // Checks both table levels at once. 'B' is 0x42, so MainTable entry 0 leads to table 1, whose
    // entry 0x42 is glyph 4 with width 12; the glyphs after the box follow character order: space,
    // '0', 'A', 'B'.
    EXPECT_EQ(back.GlyphWidth(L'B'), 12.0f);
    EXPECT_EQ(back.TTF, L"Face");
    EXPECT_EQ(back.TTFSize, 14);
    EXPECT_EQ(back.TTFStyle, 1);

    // Texture and SizeFactor keep their defaults, an empty pointer and 1, so widths stay in pixels
    // and no atlas is stored.
    FontV0 old;
    old.Glyphs = font.Glyphs;
    old.MainTable = font.MainTable;
    old.Tables = font.Tables;
    const FontResource v0 = Read(Write(old));
    // The three members that version 0 lacks get fixed values on reading, while glyphs and tables
    // come from the file.
    EXPECT_EQ(v0.TTF, L"Unknown");
    EXPECT_EQ(v0.TTFSize, 0);
    EXPECT_EQ(v0.TTFStyle, 0);
    EXPECT_EQ(v0.GlyphWidth(L'A'), 10.0f);
    EXPECT_EQ(v0.LineHeight(), 16.0f);
}

TEST(FontFile, TablesLongerThan256EntriesAreRefused) {
    try {
        // Read must throw before FAIL is reached. The code is compared as well, so an archive that
        // breaks for another reason does not pass as a refused table.
        Read(Write(FontWithLongTable()));
        FAIL();
    } catch (const boost::archive::archive_exception& e) {
        EXPECT_EQ(e.code, boost::archive::archive_exception::array_size_too_short);
    }
}

// Two defences are checked on the same damage: a lookup falls back to glyph 0, and Validate
// rejects the font. Most cases start from a new example font so that an earlier fault cannot cause
// the throw.
TEST(FontFile, GlyphLookupsStayInsideTheFont) {
    FontResource font = ExampleFont();
    EXPECT_EQ(font.GlyphIndex(L'Z'), 0u);               // unmapped: the box
    EXPECT_EQ(font.GlyphIndex(wchar_t(0x1F600)), 0u);   // beyond 16 bits
    // The high byte of 0x0410 is 4, so this entry is the one the next lookup follows. The example
    // font has only two tables, 0 and 1.
    font.MainTable.Entries[0x04] = 99;                  // a page the font lacks
    EXPECT_EQ(font.GlyphIndex(wchar_t(0x0410)), 0u);
    EXPECT_THROW(font.Validate(L"bad"), common::failure);
    font = ExampleFont();
    // Table 1 serves the characters below 256, because table 0 is kept for the box. The font has
    // seven glyphs, so index 500 is far outside.
    font.Tables[1].Entries[L'Q'] = 500;                 // a glyph the font lacks
    EXPECT_EQ(font.GlyphIndex(L'Q'), 0u);
    EXPECT_THROW(font.Validate(L"bad"), common::failure);
    font = ExampleFont();
    // Glyph 1 is the space, the lowest character of the map, and z holds a glyph's width.
    font.Glyphs[1].z = std::numeric_limits<float>::quiet_NaN();  // a width no text can add up
    EXPECT_THROW(font.Validate(L"bad"), common::failure);
    font = ExampleFont();
    font.SizeFactor = std::numeric_limits<float>::infinity();
    EXPECT_THROW(font.Validate(L"bad"), common::failure);
    font.Glyphs.clear();
    EXPECT_THROW(font.Validate(L"bad"), common::failure);
    // The undamaged font passes, so the example font itself is not what made the cases above
    // throw.
    EXPECT_NO_THROW(ExampleFont().Validate(L"good"));
}

}  // namespace

namespace {

// The example font as "Example" and the built "Default" in the fixture's "Fonts/".
class Fonts : public enginetest::ConsoleFixture {
protected:
    // The base constructor has already mounted the folder and made the renderer, so files written
    // here are visible to the first font lookup.
    Fonts() {
        enginetest::WriteFontFile(dir / "Fonts/Example.fnt", ExampleFont());
        std::filesystem::copy_file(std::filesystem::path(VHT_SOURCE_DIR) / "Media/Fonts/Default.fnt",
                                   dir / "Fonts/Default.fnt");
    }

    // Both results start at -1, a size no text has, so an output that MeasureText failed to set
    // would show in the comparison.
    std::pair<int, int> Measure(const std::wstring& text, const std::wstring& font = L"Example") {
        int width = -1;
        int height = -1;
        renderer->MeasureText(text, font, width, height);
        return {width, height};
    }

    // Returns the text with its inserted line feeds together with the height of all its lines.
    std::pair<std::wstring, int> Fit(const std::wstring& text, int maxWidth,
                                     const std::wstring& font = L"Example") {
        std::wstring result;
        int height = -1;
        renderer->FitText(result, text, font, maxWidth, &height, L'\n');
        return {result, height};
    }
};

// The width is that of the widest line, and an empty text is still one line high. A and B give 10
// + 12 = 22. A tab counts as four spaces, 4 * 4 = 16. In the last case the second line wins with 2
// * 22 = 44.
TEST_F(Fonts, MeasureText) {
    EXPECT_EQ(Measure(L""), std::make_pair(0, 16));
    EXPECT_EQ(Measure(L"AB"), std::make_pair(22, 16));
    EXPECT_EQ(Measure(L"AB\nC"), std::make_pair(22, 32));
    EXPECT_EQ(Measure(L"AB\n"), std::make_pair(22, 16));  // a final line feed adds no line
    EXPECT_EQ(Measure(L"A\tB"), std::make_pair(10 + 16 + 12, 16));
    EXPECT_EQ(Measure(L"C\nABAB"), std::make_pair(44, 32));
}

TEST_F(Fonts, FitText) {
    struct Case {
        const wchar_t* text;
        int maxWidth;
        const wchar_t* fitted;
        int height;
    };
    // A space may hang over the limit: "AB" is 22 wide and its space makes 26, over 25, yet the
    // space stays and only "CD" moves down. In "A BC DA" the first line reaches 14, and B would
    // make 26, so the break goes before the whole word "BC". Each line adds 16 to the height.
    const Case cases[] = {
        {L"AB CD", 25, L"AB \nCD", 32},   // the space stays at the end of the first line
        {L"ABCD", 25, L"AB\nCD", 32},     // one word: broken where it overflows
        {L"AB", 100, L"AB", 16},
        {L"AB\n", 100, L"AB\n", 32},      // unlike MeasureText, a final line feed counts
        {L"A BC DA", 25, L"A \nBC \nDA", 48},
        {L"AB\nCD AB", 25, L"AB\nCD \nAB", 48},
        // Narrower than any glyph: still one character per line, and the scan ends.
        {L"ABC", 5, L"A\nB\nC", 48},
        {L"AB", 0, L"A\nB", 32},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Fit(c.text, c.maxWidth), std::make_pair(std::wstring(c.fitted), c.height))
            << c.maxWidth;
    }
    // The break character is the caller's choice, here not a line feed, and this call gives no
    // height.
    std::wstring wrapped;
    renderer->WrapText(wrapped, L"ABCD", L"Example", 25, L'|');
    EXPECT_EQ(wrapped, L"AB|CD");
}

TEST_F(Fonts, TheBuiltDefaultFont) {
    const Font& font = renderer->GetFontCache().GetFont(L"Default");
    EXPECT_EQ(font.TTF, L"DejaVu Sans");
    EXPECT_EQ(font.TTFSize, 14);
    // An assertion that stops the test, since the next line goes through the pointer.
    ASSERT_TRUE(font.Texture);
    const TextureDesc atlas = font.Texture->GetImpl()->GetDescription();
    EXPECT_EQ(atlas.Format, FormatA8R8G8B8);
    EXPECT_EQ(static_cast<float>(atlas.Width), font.SizeFactor);

    // The sizes below are computed from the font's own widths, so the expectations hold for
    // whatever widths the built font has.
    const int line = static_cast<int>(font.LineHeight());
    EXPECT_GT(line, 10);
    const int a = static_cast<int>(font.GlyphWidth(L'A'));
    const int w = static_cast<int>(font.GlyphWidth(L'W'));
    const int space = static_cast<int>(font.GlyphWidth(L' '));
    EXPECT_GT(w, space);
    // Latin-1, Latin Extended-A and Cyrillic are in; an unknown character shows the box.
    for (wchar_t c : {L'\x00E9', L'\x0142', L'\x0416', L'\x20AC'}) {
        EXPECT_NE(font.GlyphIndex(c), 0u) << int(c);
    }
    EXPECT_EQ(font.GlyphIndex(L'\x4E00'), 0u);

    EXPECT_EQ(Measure(L"AW\nA", L"Default"), std::make_pair(a + w, 2 * line));
    EXPECT_EQ(Measure(L"A\tA", L"Default"), std::make_pair(2 * a + 4 * space, line));
    // The limit is exactly the width of "AW " and the line still fits: only passing the limit
    // breaks it, not reaching it.
    EXPECT_EQ(Fit(L"AW AW", a + w + space, L"Default"),
              std::make_pair(std::wstring(L"AW \nAW"), 2 * line));
    // One pixel more than "AW" leaves no room for the next A, and without a space the word itself
    // is broken.
    EXPECT_EQ(Fit(L"AWAW", a + w + 1, L"Default"),
              std::make_pair(std::wstring(L"AW\nAW"), 2 * line));
}

TEST_F(Fonts, MissingFontsFallBackToDefaultAndAreRetried) {
    // Capturing starts before the first lookup, because the number of log lines is part of what is
    // checked.
    enginetest::LogCapture log(dir / "game.log");
    const Font& fallback = renderer->GetFontCache().GetFont(L"Nope");
    // Addresses are compared: the fallback is the cache's own Default entry and not a second copy
    // of it.
    EXPECT_EQ(&fallback, &renderer->GetFontCache().GetFont(L"Default"));
    // A second request for the same missing name has to try the file again, which shows as a
    // second log line below.
    renderer->GetFontCache().GetFont(L"Nope");
    // A font whose tables name glyphs it does not have is refused at load, like a missing one.
    FontResource bad = ExampleFont();
    // The example font has seven glyphs, so 77 names none of them. The file itself reads without
    // error and is refused for its contents.
    bad.Tables[1].Entries[L'A'] = 77;
    enginetest::WriteFontFile(dir / "Fonts/Bad.fnt", bad);
    EXPECT_EQ(&renderer->GetFontCache().GetFont(L"Bad"), &fallback);
    const std::string written = log.Contents();
    EXPECT_EQ(testsupport::CountOf(written, "Error loading font Nope, used default\n"), 2u);
    EXPECT_EQ(testsupport::CountOf(written, "Error loading font Bad, used default\n"), 1u);
    // The fallback is not stored under the missing name; such an entry would end the retries.
    EXPECT_EQ(renderer->GetFontCache().GetFonts().count(L"Nope"), 0u);
}

TEST_F(Fonts, AFontAskedForAgainIsTheCachesOwnEntryAfterAResetOrAClear) {
    FontCache& cache = renderer->GetFontCache();
    // Example is asked for again after Default, so a lookup that remembers its last answer has to
    // change it twice. The count is asserted first, because at() throws for a name that is not
    // there.
    const auto expectOwnEntries = [&cache](const char* when) {
        for (const wchar_t* name : {L"Example", L"Default", L"Example"}) {
            const Font& found = cache.GetFont(name);
            ASSERT_EQ(cache.GetFonts().count(name), 1u) << when;
            EXPECT_EQ(&found, &cache.GetFonts().at(name)) << when;
        }
    };
    expectOwnEntries("first use");
    cache.Reset();
    expectOwnEntries("after a reset");
    cache.Clear();
    expectOwnEntries("after a clear");
    // Example was also the last font found before this call. The text must land in the entry the
    // map holds now; a pointer kept from before the clear would queue it elsewhere.
    renderer->DrawText(L"one", L"Example", math::vec3(), 0);
    EXPECT_EQ(cache.GetFonts().at(L"Example").Queue.size(), 1u);
}

TEST_F(Fonts, WithoutDefaultTheFallbackFails) {
    // Removing the file is enough because no font has been asked for yet, so no loaded Default can
    // stand in for it.
    std::filesystem::remove(dir / "Fonts/Default.fnt");
    enginetest::LogCapture log(dir / "game.log");
    try {
        renderer->GetFontCache().GetFont(L"Nope");
        FAIL();
    } catch (const common::failure& e) {
        EXPECT_NE(std::string(e.what()).find("Default font not found"), std::string::npos);
    }
    // Reset loads the default font itself and reports why that failed, while the fallback in
    // GetFont says only that there is none.
    try {
        renderer->GetFontCache().Reset();
        FAIL();
    } catch (const common::failure& e) {
        // A missing file is named, with the reason, instead of a source line.
        const std::wstring file = poly::GetVFS().GetFilePath(L"Fonts/Default.fnt");
        EXPECT_EQ(e.GetMessage(), L"Can't load default font: " + file +
                                      L"\nFileOpen error\nNo such file or directory (2)");
    }
    // A file that is there but is no font is named too, with what is wrong with it: a font
    // without glyphs, and the built one cut short.
    const std::string built = testsupport::ReadFileBytes(std::filesystem::path(VHT_SOURCE_DIR) / "Media/Fonts/Default.fnt");
    const std::wstring file = poly::GetVFS().GetFilePath(L"Fonts/Default.fnt");
    // Each entry pairs a way to damage the file with the start of the message it must cause. The
    // functions run inside the loop, so each damage replaces the one before it just ahead of its
    // Reset.
    const std::vector<std::pair<std::function<void()>, std::wstring>> damaged = {
        {[&] { enginetest::WriteFontFile(dir / "Fonts/Default.fnt", render::FontResource()); },
         L"Can't load default font: Font " + file + L" has no glyphs"},
        {[&] { dir.Write("Fonts/Default.fnt", built.substr(0, 100)); },
         L"Can't load default font: Font " + file + L" is malformed: "},
    };
    for (const auto& [damage, message] : damaged) {
        damage();
        try {
            renderer->GetFontCache().Reset();
            FAIL();
        } catch (const common::failure& e) {
            // Searching backwards from position 0 tests for a prefix, since the malformed message
            // goes on with a reason that is not fixed here.
            EXPECT_EQ(e.GetMessage().rfind(message, 0), 0u) << e.what();
            EXPECT_EQ(e.GetMessage().find(L".cpp("), std::wstring::npos) << e.what();
        }
    }
}

// A text drawer that writes down what it is asked to draw.
struct RecordingDraw : TextDrawImpl {
    // The face name identifies the font in the record: "Test" for the example font, "DejaVu Sans"
    // for the default one.
    void Begin(const FontResource& font) override { calls.push_back(L"Begin " + font.TTF); }
    void End() override { calls.push_back(L"End"); }
    void DrawText(const std::wstring& text, const math::vec3&, std::uint32_t) override {
        calls.push_back(L"DrawText " + text);
    }
    void DrawTextClipped(const std::wstring& text, const math::vec3&, const Rect& clip,
                         std::uint32_t) override {
        // The right edge alone is enough to show that the caller's rectangle arrived.
        calls.push_back(L"DrawTextClipped " + text + L" " + std::to_wstring(clip.Right));
    }
    std::vector<std::wstring> calls;
};

TEST_F(Fonts, QueuedTextsAreDrawnFontByFontAndEmptiedEveryFrame) {
    renderer->DrawText(L"", L"Missing", math::vec3(), 0);  // an empty text loads no font
    EXPECT_TRUE(renderer->GetFontCache().GetFonts().empty());
    renderer->DrawText(L"one", L"Example", math::vec3(1, 2, 3), 0xFFFFFFFF);
    renderer->DrawTextInRect(L"two", L"Example", math::vec3(), Rect{0, 0, 40, 10}, 0xFF00FF00);
    renderer->DrawTextDefaultFontAt(L"three", 5, 6, 0xFFFF0000);
    const Font& example = renderer->GetFontCache().GetFont(L"Example");
    // Asserted because the checks below index the queue; the third text went to Default's queue.
    ASSERT_EQ(example.Queue.size(), 2u);
    EXPECT_EQ(example.Queue[0].Y, 2.0f);
    EXPECT_TRUE(example.Queue[0].Plain);
    EXPECT_FALSE(example.Queue[1].Plain);

    RecordingDraw draw;
    renderer->GetFontCache().Flush(&draw);
    // Default is drawn before Example although Example was queued first, and within one font the
    // texts keep their order. Each font gets one Begin and End pair, and the clipped text goes
    // through the other drawing call.
    const std::vector<std::wstring> expected = {L"Begin DejaVu Sans", L"DrawText three", L"End",
                                                L"Begin Test", L"DrawText one", L"DrawTextClipped two 40",
                                                L"End"};
    EXPECT_EQ(draw.calls, expected);
    EXPECT_TRUE(example.Queue.empty());

    // Nobody draws the texts of the device-less renderer; its frame empties them anyway.
    for (int frame = 0; frame < 3; ++frame) {
        renderer->DrawText(L"again", L"Example", math::vec3(), 0);
        renderer->RenderFrame();
    }
    EXPECT_TRUE(example.Queue.empty());
}

TEST_F(Fonts, ATextQueuedOverLastFramesEntryTakesNoneOfItsFields) {
    // Gives every field a value that the later plain text does not share, so one left over in a
    // reused entry would be noticed.
    renderer->DrawTextInRect(L"a clipped text longer than the last", L"Example", math::vec3(1, 2, 3),
                             Rect{1, 2, 40, 10}, 0xFF00FF00);
    renderer->RenderFrame();
    renderer->DrawText(L"plain", L"Example", math::vec3(4, 5, 6), 0xFFFFFFFF);
    const Font& example = renderer->GetFontCache().GetFont(L"Example");
    ASSERT_EQ(example.Queue.size(), 1u);
    const Font::QueuedText& text = example.Queue[0];
    EXPECT_EQ(text.Text, L"plain");
    EXPECT_TRUE(text.Plain);
    // A plain text has an empty rectangle; 40 here would be the right edge of last frame's text.
    EXPECT_EQ(text.Clip.Right, 0);
    EXPECT_EQ(text.Clip.Top, 0);
    EXPECT_EQ((std::vector<float>{text.X, text.Y, text.Z}), (std::vector<float>{4, 5, 6}));
    EXPECT_EQ(text.Color, 0xFFFFFFFFu);
}

TEST(FontNames, ListsTheFontFilesOfTheFontsFolder) {
    testsupport::TempDir dir;
    dir.Write("Fonts/arial_08.fnt", "x");
    // The extension matches in either case, and the listed name keeps the case of the file. The
    // content "x" is no font, so listing does not depend on a file being loadable.
    dir.Write("Fonts/ARIAL_12.FNT", "x");
    dir.Write("Fonts/readme.txt", "x");
    // A folder whose name ends like a font file must not be listed.
    std::filesystem::create_directories(dir / "Fonts/old.fnt");
    // This test does without the fixture, so it makes its own file system before mounting.
    poly::CreateVFS();
    poly::GetVFS().Mount(L"Fonts/", enginetest::Folder(dir / "Fonts"));
    std::vector<std::wstring> names;
    ListFontNames(names);
    // Sorted because the order of a folder listing is not fixed; capitals come before small
    // letters.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::wstring>{L"ARIAL_12", L"arial_08"}));
}

}  // namespace
