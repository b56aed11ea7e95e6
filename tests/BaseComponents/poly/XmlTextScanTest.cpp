#include <gtest/gtest.h>

#include <boost/archive/impl/basic_xml_grammar.hpp>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "BaseComponents/poly/XmlTextScan.h"

namespace {

using poly::xmltext::Values;

// Values that no piece gives, so that a field one reader sets and the other leaves shows.
Values Dirty() {
    Values values;
    values.object_name = "old";
    values.class_name = "old";
    values.class_id = 77;
    values.object_id = 77;
    values.version = 77;
    values.tracking_level = boost::archive::tracking_type(true);
    return values;
}

void ExpectSameValues(const Values& quick, const Values& library, const std::string& text) {
    EXPECT_EQ(quick.object_name, library.object_name) << text;
    EXPECT_EQ(quick.class_name, library.class_name) << text;
    EXPECT_EQ(quick.class_id, library.class_id) << text;
    EXPECT_EQ(quick.object_id, library.object_id) << text;
    EXPECT_EQ(quick.version, library.version) << text;
    EXPECT_EQ(bool(quick.tracking_level), bool(library.tracking_level)) << text;
}

// Where the library's parser stops in `in`, or -1 when it failed or threw.
template <class Parse>
long long LibraryStop(const std::string& text, Parse parse) {
    std::istringstream in(text);
    try {
        if (!parse(in)) {
            return -1;
        }
    } catch (const std::exception&) {
        return -1;
    }
    return static_cast<long long>(in.tellg());
}

template <class T>
bool SameNumber(T a, T b) {
    if constexpr (std::is_floating_point_v<T>) {
        return std::memcmp(&a, &b, sizeof a) == 0;
    } else {
        return a == b;
    }
}

// Every piece a quick reader takes, the library's parser takes the same way: the same values and
// the same bytes. Each returns whether its quick reader decided.
template <class T>
int CompareNumber(const std::string& text) {
    T quick{};
    std::size_t used = 0;
    if (!poly::xmltext::ScanNumber(text, quick, used)) {
        return 0;
    }
    T library{};
    const long long stop = LibraryStop(text, [&](std::istream& in) { return bool(in >> std::noskipws >> library); });
    EXPECT_EQ(stop, static_cast<long long>(used)) << text;
    EXPECT_TRUE(SameNumber(quick, library)) << text;
    return 1;
}

enum Decided { StartTag = 1, EndTag = 2, Text = 4, Number = 8 };

// The quick readers that decided on `text`.
int Compare(const std::string& text) {
    int decided = 0;
    static boost::archive::basic_xml_grammar<char> grammar;  // costly to make: its rules are built
    Values quick = Dirty();
    std::size_t used = 0;
    if (poly::xmltext::ScanStartTag(text, quick, used)) {
        grammar.rv = Dirty();
        EXPECT_EQ(LibraryStop(text, [&](std::istream& in) { return grammar.parse_start_tag(in); }),
                  static_cast<long long>(used))
            << text;
        ExpectSameValues(quick, grammar.rv, text);
        decided |= StartTag;
    }
    quick = Dirty();
    if (poly::xmltext::ScanEndTag(text, quick, used)) {
        grammar.rv = Dirty();
        EXPECT_EQ(LibraryStop(text, [&](std::istream& in) { return grammar.parse_end_tag(in); }),
                  static_cast<long long>(used))
            << text;
        ExpectSameValues(quick, grammar.rv, text);
        decided |= EndTag;
    }
    std::string_view found;
    if (poly::xmltext::ScanText(text, found)) {
        std::string library;
        EXPECT_EQ(LibraryStop(text, [&](std::istream& in) { return grammar.parse_string(in, library); }),
                  static_cast<long long>(found.size()))
            << text;
        EXPECT_EQ(std::string(found), library) << text;
        decided |= Text;
    }
    if (CompareNumber<bool>(text) + CompareNumber<short>(text) + CompareNumber<unsigned short>(text) +
            CompareNumber<int>(text) + CompareNumber<unsigned int>(text) + CompareNumber<long long>(text) +
            CompareNumber<unsigned long long>(text) + CompareNumber<float>(text) + CompareNumber<double>(text) >
        0) {
        decided |= Number;
    }
    return decided;
}

TEST(XmlTextScan, PlainFormsAreReadAndTheRestLeftToTheLibrary) {
    struct Case {
        const char* text;
        int decided;
    };
    // A text reader takes what comes before a '<' too: white space before a tag, or nothing.
    const Case cases[] = {
        {"\n\t<Desc class_id=\"0\" class_name=\"TankDesc\" tracking_level=\"1\" version=\"0\" object_id=\"_0\">\n",
         StartTag | Text},
        {"<px class_id_reference=\"3\" object_id=\"_12\"></px>", StartTag | Text},
        {"<item object_id_reference=\"_2\"></item>", StartTag | Text},
        {"<a class_id=\"-1\" >x", StartTag | Text},
        {"<a.b-c:d_e>x", StartTag | Text},
        {"</Name>\n", EndTag | Text},
        {"</Name >\n", EndTag | Text},
        {"units/tank_small.xmdl</ModelFile>", Text},
        {"4.000000000e+02</Health>", Text | Number},
        {"-1</StoppedAnimationIndex>", Text | Number},
        {"12<", Number},
        // Left to the library: entities, names and bytes beyond ASCII, spaces around '=',
        // repeated or unknown attributes, long numbers, number forms the writer does not make,
        // and pieces that end with the bytes.
        {"<a class_name=\"x&amp;y\">x", Text},
        {"<\xC3\xA9t\xC3\xA9>x", Text},
        {"<a version = \"1\">x", Text},
        {"<a version=\"1\" version=\"2\">x", Text},
        {"<a class_name=\"x\" class_name=\"y\">x", Text},
        {"<a colour=\"red\">x", Text},
        {"<a class_id=\"12345\">x", Text},
        {"<a object_id=\"12\">x", Text},
        {"<a version=\"1\"tracking_level=\"0\">x", Text},
        {"<a/>x", Text},
        {"<a>", Text},
        {"</a>", Text},
        {"a &lt; b</a>", 0},
        {"+1<", 0},
        {"1.<", 0},
        {".5<", 0},
        {"1e<", 0},
        {"0x10<", 0},
        {"1 <", 0},
        {"1e99999<", 0},
        {"1.5", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Compare(c.text), c.decided) << c.text;
    }
}

std::string ReadShipped(const char* name) {
    std::ifstream in(std::filesystem::path(VHT_SOURCE_DIR) / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Over the shipped files, damaged in the bytes that decide, every piece the quick readers take
// is taken alike by the library; each undamaged piece is taken by a quick reader.
TEST(XmlTextScan, AgreesWithTheLibraryOverShippedAndDamagedFiles) {
    const char* const files[] = {"Media/Descs/Units/Tanks/tank_light.dsc", "Media/GUI/mainMenu/StartDialog.xml",
                                 "Media/GUI/mainMenu/IDmap.xml"};
    const char damage[] = {' ', '>', '<', '"', '&', '-', '_', '=', 'x', '0', '9', '.', 'e', '/', '\xC3'};
    for (const char* file : files) {
        const std::string bytes = ReadShipped(file);
        ASSERT_FALSE(bytes.empty()) << file;
        int pieces = 0;
        // Each piece starts after a tag, as the archive reads them.
        for (std::size_t at = bytes.find("?>") + 2; at < bytes.size(); at = bytes.find('>', at) + 1) {
            if (at == 0) {
                break;
            }
            const std::string piece = bytes.substr(at, 160);
            if (piece.find_first_not_of(" \t\r\n") == std::string::npos ||
                piece.compare(piece.find_first_not_of(" \t\r\n"), 2, "<!") == 0 ||
                piece.find("boost_serialization") < piece.find('>')) {
                continue;
            }
            EXPECT_GT(Compare(piece), 0) << file << ": " << piece;
            if (++pieces % 7 != 0) {
                continue;
            }
            for (std::size_t i = 0; i < std::min<std::size_t>(piece.size(), 48); ++i) {
                for (const char c : damage) {
                    std::string damaged = piece;
                    damaged[i] = c;
                    Compare(damaged);
                }
                Compare(piece.substr(0, i));
            }
        }
        EXPECT_GT(pieces, 20) << file;
    }
}

}  // namespace
