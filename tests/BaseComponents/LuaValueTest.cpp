/*
 * Checks that Lua data survives the trip from a Lua state into `LuaValue`, through archives and
 * back. For the state side, `Snapshot` reads what a Lua snippet returned, and `PushAndEval` hands
 * a value back as global `v` so that a second snippet can probe it. For the archive side, `Save`
 * and `Load` pass a value through an XML or binary archive held in memory, and the results are
 * compared with tables built by hand. Records of an older form, and records patched by searching
 * their text, show how damaged or outdated input ends. The Lua helpers work on one stack per state
 * and count on finding it empty.
 */
#include <gtest/gtest.h>

#include <boost/archive/archive_exception.hpp>
#include <boost/archive/binary_oarchive.hpp>
#include <boost/archive/xml_iarchive.hpp>
#include <boost/archive/xml_oarchive.hpp>

#include <fstream>
#include <sstream>

#include "BaseComponents/IoError.h"
#include "BaseComponents/poly/CheckedBinaryIArchive.h"
#include "BaseComponents/poly/PolyContext_Impl_CRT.h"
#include "BaseComponents/poly/PolyContext_Impl_Pack.h"
#include "BaseComponents/scripts/LegacyLuaValue.h"
#include "BaseComponents/scripts/LuaValue.h"
#include "BaseComponents/scripts/LuaValueSerialization.h"
#include "LuaTestSupport.h"
#include "support/TempDir.h"
#include "support/ZipBuilder.h"

namespace {

using scripts::LuaValue;
using Table = LuaValue::TableType;

// Snapshot of what `code` returns.
LuaValue Snapshot(scripts::LuaState& state, const std::string& code) {
    // Needs an empty stack on entry: the single returned value then sits at index 1, and the check
    // for a top of 1 shows that `ReadFromStack` left nothing behind and took nothing away. If the
    // snippet fails, the top of the stack is the error message, which is what the first check
    // prints.
    lua_State* L = state.GetState();
    EXPECT_EQ(luaL_dostring(L, code.c_str()), 0) << lua_tostring(L, -1);
    LuaValue value;
    value.ReadFromStack(state, state.GetTop());
    EXPECT_EQ(state.GetTop(), 1);
    // Clears the returned value so that the next call on the same state starts from an empty stack
    // again.
    state.SetTop(0);
    return value;
}

// Pushes the value as global `v` and returns what `code` makes of it.
std::string PushAndEval(luatest::AlertedState& state, const LuaValue& value,
                        const std::string& code) {
    // `code` has to store its answer in the global `result`. `Eval` does not reset that global, so
    // a snippet that sets nothing yields the answer of the one before it.
    value.Push(state);
    state.SetGlobal("v");
    return state.Eval(code);
}

// The first value lands at Lua index 1, and `LuaValue()` marks a hole, so `{10, 20, LuaValue(),
// 40}` describes a table without key 3.
LuaValue Numbers(std::initializer_list<LuaValue> values) {
    Table table;
    table.Numbered.assign(values.begin(), values.end());
    return table;
}

TEST(LuaValue, ReadsTablesIntoTheirTwoParts) {
    scripts::LuaState state(true);
    EXPECT_EQ(Snapshot(state, "return {10, 20, nil, 40}"), Numbers({10, 20, LuaValue(), 40}));
    // A lone key 5 still gives five entries, the first four being nil, because a position in
    // `Numbered` is the Lua key less one.
    EXPECT_EQ(Snapshot(state, "return {[5] = true}"),
              Numbers({LuaValue(), LuaValue(), LuaValue(), LuaValue(), true}));
    // Keys of 0 or less and of other types are dropped; 2.7 truncates to 2.
    EXPECT_EQ(Snapshot(state, "return {[0] = 1, [-1] = 2, [true] = 3, [{}] = 4, [2.7] = 'x'}"),
              Numbers({LuaValue(), L"x"}));

    // Number 1 and string '1' are different keys in Lua. They go to different parts, so neither
    // overwrites the other.
    const LuaValue mixed = Snapshot(state, "return {[1] = 'number', ['1'] = 'string'}");
    Table expected;
    expected.Numbered = {L"number"};
    expected.Keyed = {{L"1", L"string"}};
    EXPECT_EQ(mixed, LuaValue(expected));

    // A string with a zero byte keeps its length, keys included.
    const LuaValue zeros = Snapshot(state, "return {['k\\0ey'] = 'a\\0b'}");
    // The lengths are passed explicitly because a wide string built from the bare literal would
    // stop at the zero: `k`, zero, `e`, `y` makes 4 and `a`, zero, `b` makes 3.
    expected = Table();
    expected.Keyed = {{std::wstring(L"k\0ey", 4), std::wstring(L"a\0b", 3)}};
    EXPECT_EQ(zeros, LuaValue(expected));
}

TEST(LuaValue, PushesWhatItRead) {
    luatest::AlertedState state;
    // Each row is read from `make`, pushed back and probed by `check`. In the first row `pairs`
    // counts 3 and not 4, since the nil entry of the value creates no key in the pushed table,
    // while `v[4]` keeps its place.
    const struct {
        const char* make;
        const char* check;
        const char* result;
    } cases[] = {
        {"return {10, 20, nil, 40}",
         "local n = 0 for k in pairs(v) do n = n + 1 end "
         "result = n .. ' ' .. v[1] .. v[2] .. tostring(v[3]) .. v[4]",
         "3 1020nil40"},
        {"return {[1] = 'number', ['1'] = 'string'}", "result = v[1] .. ' ' .. v['1']",
         "number string"},
        {"return {s = 'a\\0b', ['k\\0ey'] = 1}", "result = #v.s .. ' ' .. v['k\\0ey']", "3 1"},
        {"return {t = {u = {false}}}", "result = tostring(v.t.u[1])", "false"},
        {"return 'text'", "result = v", "text"},
        {"return 2.5", "result = v * 2", "5"},
    };
    for (const auto& c : cases) {
        const LuaValue value = Snapshot(state, c.make);
        EXPECT_EQ(PushAndEval(state, value, c.check), c.result) << c.make;
    }
    // Guards against a snippet that failed and reported its error while an older `result` happened
    // to match.
    EXPECT_TRUE(luatest::Alerts().empty());
}

TEST(LuaValue, LeavesOutCyclesAndRefusesEndlessNesting) {
    scripts::LuaState state(true);
    // The entry that points back to its own table is missing altogether, key included. That
    // differs from values of unsupported types in a table, whose keys stay with nil.
    Table expected;
    expected.Keyed = {{L"n", 1}};
    EXPECT_EQ(Snapshot(state, "local t = {n = 1} t.self = t return t"), LuaValue(expected));

    // The way back to `a` is found two levels further down, under `a.b.c`. Only that entry goes;
    // its sibling `d` is kept.
    const LuaValue ring = Snapshot(state, "local a = {} a.b = {c = {a = a, d = 2}} return a");
    Table c;
    c.Keyed = {{L"d", 2}};
    Table b;
    b.Keyed = {{L"c", c}};
    Table a;
    a.Keyed = {{L"b", b}};
    EXPECT_EQ(ring, LuaValue(a));

    // Shared tables that form no cycle are read at each place.
    const LuaValue shared = Snapshot(state, "local s = {1} return {s, s}");
    EXPECT_EQ(shared, Numbers({Numbers({1}), Numbers({1})}));

    // The nested table is placed at index 1 with a number above it. The depth limit is hit while
    // inner tables are being visited, and a top of 2 afterwards shows that the exception left none
    // of the reader's own entries on the stack.
    lua_State* L = state.GetState();
    luaL_dostring(L, "local t = {} for i = 1, 1000 do t = {t} end return t");
    state.PushNumber(7);
    LuaValue deep = true;
    EXPECT_THROW(deep.ReadFromStack(state, 1), common::failure);
    EXPECT_EQ(state.GetTop(), 2);
}

TEST(LuaValue, DropsNumberedKeysBeyondTheBound) {
    scripts::LuaState state(true);
    // 2^31 and 1e300 are whole numbers too large for a position and are dropped, not wrapped or
    // clamped. The next check shows that 1048576, which is 2^20, is still accepted and fills that
    // many entries, so one sparse key can make a large value.
    const LuaValue value = Snapshot(state, "return {1, [2^31] = 'x', [1e300] = 'y'}");
    EXPECT_EQ(value, Numbers({1}));
    EXPECT_EQ(Snapshot(state, "return {[1048576] = 1}").Get<Table>().Numbered.size(), 1048576u);
}

TEST(LuaValue, KeepsFunctionsAsChunks) {
    luatest::AlertedState state;
    // Only the code of a function is kept, not the values it captured. `up` was 5 when read, yet
    // after the push it is nil, so `v(2)` gives "nil" followed by 2 * 3.
    const LuaValue function =
        Snapshot(state, "local up = 5 return function(x) return tostring(up) .. (x * 3) end");
    ASSERT_EQ(function.Which(), LuaValue::KindChunk);
    EXPECT_FALSE(function.Get<LuaValue::ChunkType>().empty());
    // Fresh upvalues hold nil.
    EXPECT_EQ(PushAndEval(state, function, "result = v(2)"), "nil6");

    // A C function such as `print` has no Lua code to dump, so its chunk is empty. Pushed back, it
    // becomes a function that accepts arguments and returns nothing, hence the count 0 after
    // "function".
    const LuaValue native = Snapshot(state, "return print");
    EXPECT_TRUE(native.Get<LuaValue::ChunkType>().empty());
    EXPECT_EQ(PushAndEval(state, native, "result = type(v) .. select('#', v(1))"), "function0");

    // A chunk that does not compile is pushed as the compiler's message.
    const unsigned char junk[] = {'\x1b', 'L', 'u', 'a', 0x51, 0x00, 0x02};
    const LuaValue broken = LuaValue::ChunkType(junk, sizeof junk);
    EXPECT_EQ(PushAndEval(state, broken, "result = type(v)"), "string");
    EXPECT_TRUE(luatest::Alerts().empty());

    // The function may be anywhere on the stack.
    lua_State* L = state.GetState();
    // `lua_dump` works on the top of the stack, but here a number lies above the function. The
    // reader has to bring the function up itself and remove it again, which the top of 2 confirms.
    luaL_dostring(L, "return function() return 1 end");
    state.PushNumber(1);
    LuaValue below;
    below.ReadFromStack(state, 1);
    EXPECT_EQ(below.Which(), LuaValue::KindChunk);
    EXPECT_EQ(state.GetTop(), 2);
}

TEST(LuaValue, LeavesOtherTypesOut) {
    luatest::AlertedState state;
    lua_State* L = state.GetState();
    lua_newuserdata(L, 4);
    // Starts as true to show that reading an unsupported type leaves the target as it was and does
    // not reset it to nil.
    LuaValue value = true;
    value.ReadFromStack(state, 1);
    EXPECT_EQ(value, LuaValue(true));
    state.SetTop(0);

    // Inside a table the rule differs: the userdata at 2 and the thread under "thread" keep their
    // places as nil. Key 1 was never set and is nil too, so `Numbered` has three entries with only
    // the last one filled.
    lua_newtable(L);
    lua_newuserdata(L, 4);
    lua_rawseti(L, -2, 2);
    lua_pushinteger(L, 3);
    lua_rawseti(L, -2, 3);
    lua_pushthread(L);
    lua_setfield(L, -2, "thread");
    value.ReadFromStack(state, 1);
    Table expected;
    expected.Numbered = {LuaValue(), LuaValue(), 3};
    expected.Keyed = {{L"thread", LuaValue()}};
    EXPECT_EQ(value, LuaValue(expected));
    // Nil entries vanish when pushed, so of the four entries only key 3 is left for `pairs` to
    // count.
    EXPECT_EQ(PushAndEval(state, value, "local n = 0 for k in pairs(v) do n = n + 1 end result = n"),
              "1");
}

TEST(LuaValue, TableAccessors) {
    Table table;
    EXPECT_THROW(table.GetNumbered(0), Table::incorrect_index);
    EXPECT_THROW(table.GetNumbered(-3), Table::incorrect_index);
    // Numbering starts at 1 as in Lua. Asking for an entry past the end grows the part up to it,
    // so a lookup of 3 in an empty table leaves three entries.
    table.GetNumbered(3) = L"c";
    EXPECT_EQ(table.Numbered.size(), 3u);
    // `Keyed` keeps the order of insertion, with "b" ahead of "a". Setting "b" again replaces its
    // value in place and adds no second entry.
    table.GetKeyed(L"b") = 1;
    table.SetKeyed(L"a", 2);
    table.SetKeyed(L"b", 3);
    ASSERT_EQ(table.Keyed.size(), 2u);
    EXPECT_EQ(table.Keyed[0].Key, L"b");
    EXPECT_EQ(table.Keyed[0].Value, LuaValue(3));
    try {
        table.GetNumbered(0);
    } catch (const common::exception& e) {
        EXPECT_EQ(e.GetMessage(), L"Incorrect index");
    }
}

TEST(LuaValue, ConvertsLegacyForms) {
    // The map form has string keys only, so the result has no numbered part. The entries are
    // expected in key order, a, b, s, although the literal names b first.
    scripts::LegacyLuaValue::MapType inner{{L"c", 1.5}};
    scripts::LegacyLuaValue::MapType outer{{L"b", inner}, {L"a", true}, {L"s", std::wstring(L"x")}};
    LuaValue converted;
    LuaValue::FromLegacyMap(converted, scripts::LegacyLuaValue(outer));
    Table c;
    c.Keyed = {{L"c", 1.5}};
    Table expected;
    expected.Keyed = {{L"a", true}, {L"b", c}, {L"s", L"x"}};
    EXPECT_EQ(converted, LuaValue(expected));

    // The list form keeps its own order n, w, t, and its explicit nil entry. `converted` still
    // holds the previous result, so the conversion must replace the content and not add to it.
    // Note that `expected` has an empty `Numbered`, although `old` holds 2.0 there.
    scripts::PlainLuaValue::TableType old;
    old.Numbered = {scripts::PlainLuaValue(2.0)};
    old.Keyed = {{L"n", scripts::PlainLuaValue(scripts::detail::nil_type())},
                 {L"w", scripts::PlainLuaValue(std::wstring(L"y"))},
                 {L"t", scripts::PlainLuaValue(scripts::PlainLuaValue::TableType())}};
    LuaValue::FromLegacyList(converted, scripts::PlainLuaValue(old));
    expected.Keyed = {{L"n", LuaValue()}, {L"w", L"y"}, {L"t", Table()}};
    EXPECT_EQ(converted, LuaValue(expected));

    // Both forms come out of archives as they went in.
    const scripts::LegacyLuaValue map(outer);
    const scripts::PlainLuaValue list(old);
    std::ostringstream out;
    {
        // The inner block matters: the XML archive writes its closing tags in its destructor, so
        // the stream is complete only once the archive is gone.
        boost::archive::xml_oarchive archive(out);
        archive << boost::serialization::make_nvp("Map", map)
                << boost::serialization::make_nvp("List", list);
    }
    std::istringstream in(out.str());
    boost::archive::xml_iarchive archive(in);
    scripts::LegacyLuaValue mapBack;
    scripts::PlainLuaValue listBack;
    archive >> boost::serialization::make_nvp("Map", mapBack) >>
        boost::serialization::make_nvp("List", listBack);
    EXPECT_TRUE(mapBack == map);
    EXPECT_TRUE(listBack == list);
}

// Archive forms.

template <class Archive>
std::string Save(const LuaValue& value, unsigned flags = 0) {
    std::ostringstream out;
    {
        // `flags` go to the archive unchanged. Bytes saved with `no_header` must also be loaded
        // with it, or the reader would look for a header that is not there.
        Archive archive(out, flags);
        archive << boost::serialization::make_nvp("LuaData", value);
    }
    return out.str();
}

template <class Archive>
LuaValue Load(const std::string& bytes, unsigned flags = 0) {
    std::istringstream in(bytes);
    Archive archive(in, flags);
    LuaValue value;
    archive >> boost::serialization::make_nvp("LuaData", value);
    return value;
}

// Covers nil, bool, number, string, table and chunk, plus an empty table and an empty chunk. Other
// tests lean on its details: the stored XML sample has to match it byte for byte, and the
// corruption test looks for the size 4 of `bytes`.
LuaValue Sample() {
    Table inner;
    inner.Keyed = {{L"empty", Table()}, {L"nothing", LuaValue::ChunkType()}};
    Table table;
    const unsigned char bytes[] = {0x1b, 'L', 0x00, 0xff};
    table.Numbered = {LuaValue(), true, 2.5};
    table.Keyed = {{L"text", L"summer"}, {L"inner", inner},
                   {L"chunk", LuaValue::ChunkType(bytes, sizeof bytes)}};
    return table;
}

TEST(LuaValueArchive, XmlFormIsPinned) {
    using boost::archive::no_header;
    // The header is left out because it names the archive version of the Boost library, which
    // would tie the stored file to one release. The file is checked both ways, as output of saving
    // and as input of loading.
    const std::string xml = Save<boost::archive::xml_oarchive>(Sample(), no_header);
    const std::string golden =
        testsupport::ReadFileBytes(VHT_TEST_DATA_DIR "/scripts/LuaValueSample.xml");
    EXPECT_EQ(xml, golden);
    EXPECT_EQ(Load<boost::archive::xml_iarchive>(golden, no_header), Sample());
}

TEST(LuaValueArchive, RoundTripsEveryAlternative) {
    Table texts;
    // Picks text that an archive can easily spoil: letters outside ASCII, a character beyond 16
    // bits, zero bytes within and at the end of a string, and characters that XML must escape.
    texts.Keyed = {{L"\u00e9t\u00e9", std::wstring(L"a\0b", 3)}, {std::wstring(L"k\0", 2), L"<&>"}};
    const LuaValue values[] = {LuaValue(), false, -0.125, L"", L"\u00e9t\u00e9 \U0001F600",
                               std::wstring(L"a\0b", 3), Table(), LuaValue::ChunkType(), texts,
                               Sample()};
    for (const LuaValue& value : values) {
        EXPECT_EQ(Load<poly::CheckedBinaryIArchive>(Save<boost::archive::binary_oarchive>(value)),
                  value);
        EXPECT_EQ(Load<boost::archive::xml_iarchive>(Save<boost::archive::xml_oarchive>(value)),
                  value);
    }
}

// Writes records in the form of version 0, which the game no longer writes.
struct Version0Writer;
using Version0Table = scripts::LuaTableType<Version0Writer>;
// Declared ahead of the table type because the two contain each other. The order of the
// alternatives is part of the record, since Boost stores a variant as its index followed by the
// value: nil is 0, bool 1, and the chunk is last with 5.
struct Version0Writer {
    boost::variant<LuaValue::NilType, bool, double, std::wstring, Version0Table,
                   LuaValue::ChunkType>
        Value;

    template <class Archive>
    void serialize(Archive& archive, unsigned int) {
        archive& BOOST_SERIALIZATION_NVP(Value);
    }
};

template <class Archive>
std::string SaveVersion0(const Version0Writer& value) {
    std::ostringstream out;
    {
        Archive archive(out);
        // Uses the same element name as `Load`, so that the record of this type can be read back
        // as a `LuaValue`.
        archive << boost::serialization::make_nvp("LuaData", value);
    }
    return out.str();
}

TEST(LuaValueArchive, ReadsVersion0Records) {
    Version0Table inner;
    inner.Keyed = {{L"flag", Version0Writer{true}}, {L"none", Version0Writer{}}};
    Version0Table outer;
    outer.Numbered = {Version0Writer{1.0}, Version0Writer{std::wstring(L"t\0wo", 4)}};
    outer.Keyed = {{L"inner", Version0Writer{inner}},
                   {L"chunk", Version0Writer{LuaValue::ChunkType(
                                  reinterpret_cast<const unsigned char*>("abc"), 3)}}};
    const Version0Writer old{outer};

    Table innerNow;
    innerNow.Keyed = {{L"flag", true}, {L"none", LuaValue()}};
    Table now;
    now.Numbered = {1, std::wstring(L"t\0wo", 4)};
    now.Keyed = {{L"inner", innerNow},
                 {L"chunk", LuaValue::ChunkType(reinterpret_cast<const unsigned char*>("abc"), 3)}};

    EXPECT_EQ(Load<poly::CheckedBinaryIArchive>(
                  SaveVersion0<boost::archive::binary_oarchive>(old)),
              LuaValue(now));
    EXPECT_EQ(Load<boost::archive::xml_iarchive>(SaveVersion0<boost::archive::xml_oarchive>(old)),
              LuaValue(now));

    // A bool is stored with index 1. Changing it to 6, one past the last alternative, must end in
    // `unsupported_version` and not in a value of some other kind.
    std::string xml = SaveVersion0<boost::archive::xml_oarchive>(Version0Writer{true});
    const std::string which = "<which>1</which>";
    ASSERT_NE(xml.find(which), std::string::npos);
    xml.replace(xml.find(which), which.size(), "<which>6</which>");
    try {
        Load<boost::archive::xml_iarchive>(xml);
        ADD_FAILURE() << "loaded an unknown alternative";
    } catch (const boost::archive::archive_exception& e) {
        EXPECT_EQ(e.code, boost::archive::archive_exception::unsupported_version);
    }
}

TEST(LuaValueArchive, UnknownAlternativeReadsNothing) {
    // The current form spells its tag `Which`, with a capital, and treats an unknown index
    // differently from version 0: loading succeeds and the value is nil.
    std::string xml = Save<boost::archive::xml_oarchive>(LuaValue());
    const std::string which = "<Which>0</Which>";
    ASSERT_NE(xml.find(which), std::string::npos);
    xml.replace(xml.find(which), which.size(), "<Which>9</Which>");
    EXPECT_EQ(Load<boost::archive::xml_iarchive>(xml), LuaValue());
}

TEST(LuaValueArchive, RefusesCorruptRecords) {
    // Truncated binary records end with the archive's stream error, or with the refusal of a
    // string longer than what is left.
    const std::string binary = Save<boost::archive::binary_oarchive>(Sample());
    // One missing byte, half and a third of the record make the data end at different places.
    // Either exception type will do, but a load that succeeds or throws something else fails the
    // test.
    for (std::size_t cut : {binary.size() - 1, binary.size() / 2, binary.size() / 3}) {
        try {
            Load<poly::CheckedBinaryIArchive>(binary.substr(0, cut));
            ADD_FAILURE() << "loaded a record cut at " << cut;
        } catch (const boost::archive::archive_exception&) {
        } catch (const common::failure&) {
        }
    }

    // Claimed counts and sizes far beyond the data allocate nothing of that size.
    Table one;
    one.Numbered = {1};
    std::string counted = Save<boost::archive::binary_oarchive>(one, boost::archive::no_header);
    // The count is located by its bytes, the first run of eight that equals the 64-bit integer 1
    // in the machine's own byte order, which is how the binary archive writes it.
    const std::uint64_t small = 1;
    const std::size_t at = counted.find(std::string(reinterpret_cast<const char*>(&small), 8));
    ASSERT_NE(at, std::string::npos);
    // 2^60 entries could not fit in memory, whereas a million is a believable count that only the
    // lack of data disproves. Both have to throw, and the type is left open because the two may be
    // caught at different points.
    for (const std::uint64_t claimed : {std::uint64_t(1) << 60, std::uint64_t(1000000)}) {
        std::string patched = counted;
        patched.replace(at, 8, reinterpret_cast<const char*>(&claimed), 8);
        // Refused outright, or read until the data runs out.
        EXPECT_THROW(Load<poly::CheckedBinaryIArchive>(patched, boost::archive::no_header),
                     std::exception)
            << claimed;
    }

    // The 4 is the length of the chunk in `Sample`. The claimed four billion bytes must be refused
    // as `common::failure`, before a buffer of that size is made.
    std::string sized = Save<boost::archive::xml_oarchive>(Sample());
    const std::string size = "<Size>4</Size>";
    ASSERT_NE(sized.find(size), std::string::npos);
    sized.replace(sized.find(size), size.size(), "<Size>4000000000</Size>");
    EXPECT_THROW(Load<boost::archive::xml_iarchive>(sized), common::failure);

    // Nesting deeper than any snapshot is refused.
    LuaValue deep = Table();
    // Each pass wraps the previous value in one more table, so 300 passes give 301 nested tables.
    for (int i = 0; i < 300; ++i) {
        Table outer;
        outer.Numbered = {deep};
        deep = outer;
    }
    EXPECT_THROW(Load<poly::CheckedBinaryIArchive>(Save<boost::archive::binary_oarchive>(deep)),
                 common::failure);

    // So is that of the oldest form, whose maps nest in their own way.
    scripts::LegacyLuaValue deepMap = 1.0;
    for (int i = 0; i < 300; ++i) {
        deepMap = scripts::LegacyLuaValue(scripts::LegacyLuaValue::MapType{{L"k", deepMap}});
    }
    // Written out by hand because `Save` and `Load` handle `LuaValue` only. Saving stays outside
    // the expectation, so only the reading may throw.
    std::ostringstream out;
    {
        boost::archive::binary_oarchive archive(out);
        archive << boost::serialization::make_nvp("Map", deepMap);
    }
    std::istringstream in(out.str());
    poly::CheckedBinaryIArchive archive(in);
    scripts::LegacyLuaValue back;
    EXPECT_THROW(archive >> boost::serialization::make_nvp("Map", back), common::failure);
}

TEST(LuaValueArchive, XmlFilesOfOneValue) {
    testsupport::TempDir dir;
    const poly::PolyContext folder(new poly::PolyContext_Impl_CRT(dir.Path().wstring() + L"/"));
    Table table = Sample().Get<Table>();
    // The key and the text test the encoding of the file: the length 11 is 4 letters, the zero and
    // 6 letters.
    table.Keyed.push_back({L"\u00fcber", std::wstring(L"zero\0inside", 11)});
    const LuaValue value = table;
    scripts::SaveLuaValueXml(value, "LuaData", L"data.xml", folder);
    const std::string xml = testsupport::ReadFileBytes(dir / "data.xml");
    EXPECT_NE(xml.find("<LuaData class_id=\"0\""), std::string::npos);
    // The file holds UTF-8, where the first letter of the key takes the bytes C3 BC. The literal
    // is split because the `be` that follows would otherwise be read as more hex digits of the
    // escape.
    EXPECT_NE(xml.find("<Key>\xC3\xBC" "ber</Key>"), std::string::npos);

    LuaValue loaded;
    scripts::LoadLuaValueXml(loaded, "LuaData", L"data.xml", folder);
    EXPECT_EQ(loaded, value);

    // Read from a pack, never written into one; failures leave the value alone.
    dir.Write("saved.pack", testzip::Build({{"data.xml", xml, true}}));
    const poly::PolyContext pack(new poly::PolyContext_Impl_Pack((dir / "saved.pack").wstring()));
    LuaValue fromPack;
    scripts::LoadLuaValueXml(fromPack, "LuaData", L"data.xml", pack);
    EXPECT_EQ(fromPack, value);
    EXPECT_THROW(scripts::SaveLuaValueXml(value, "LuaData", L"new.xml", pack),
                 common::unsupported_error);
    // `fromPack` already holds a good value, so the comparison at the end of the test would reveal
    // a loader that cleared or partly filled its target before failing.
    EXPECT_THROW(scripts::LoadLuaValueXml(fromPack, "LuaData", L"missing.xml", folder),
                 common::file_open_error);
    // Half a file opens normally and breaks off only during parsing. The loader therefore has to
    // finish reading before it changes the target.
    dir.Write("cut.xml", xml.substr(0, xml.size() / 2));
    EXPECT_THROW(scripts::LoadLuaValueXml(fromPack, "LuaData", L"cut.xml", folder),
                 boost::archive::archive_exception);
    EXPECT_EQ(fromPack, value);
}

}  // namespace
