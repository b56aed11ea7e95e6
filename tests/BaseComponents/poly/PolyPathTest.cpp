/*
 * Checks how PolyPath splits text into components, joins them again and cuts off its first or last
 * one. Parsing only splits and leaves the meaning of a component alone, while appending a single
 * component does not split at all. Tails, heads and copies must keep their content when the path
 * they came from is parsed anew or destroyed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BaseComponents/poly/PolyPath.h"

namespace {

using poly::PolyPath;

std::vector<std::wstring> Components(const PolyPath& p) { return {p.begin(), p.end()}; }

TEST(PolyPath, ParsesBothSeparatorsAndDropsEmptyPieces) {
    struct Case {
        const wchar_t* text;
        std::vector<std::wstring> components;
    };
    // Empty pieces vanish, but dots and drive names stay as ordinary components: ../x gives two of
    // them and nothing is folded.
    const Case cases[] = {
        {L"a/b\\c", {L"a", L"b", L"c"}},
        {L"\\a\\b/c/", {L"a", L"b", L"c"}},
        {L"/a//b/", {L"a", L"b"}},
        {L"", {}},
        {L"/", {}},
        {L"\\\\", {}},
        {L"./", {L"."}},
        {L"../x", {L"..", L"x"}},
        {L"C:/Some Dir/File.TXT", {L"C:", L"Some Dir", L"File.TXT"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.text);
        const PolyPath p(c.text);
        EXPECT_EQ(Components(p), c.components);
        EXPECT_EQ(p.Count(), c.components.size());
        // First and Last answer an empty string for a path without components.
        EXPECT_EQ(p.First(), c.components.empty() ? L"" : c.components.front());
        EXPECT_EQ(p.Last(), c.components.empty() ? L"" : c.components.back());
    }
    EXPECT_EQ(PolyPath(L"a/b\\c").ToString(L"/"), L"a/b/c");
    EXPECT_EQ(PolyPath(L"a").ToString(L"::"), L"a");
    EXPECT_EQ(PolyPath().ToString(L"/"), L"");
}

TEST(PolyPath, TailsShareTheBodyAndOutliveTheirSource) {
    PolyPath tail;
    PolyPath copy;
    {
        PolyPath p(L"one/two/three");
        tail = p.Tail();
        copy = p;
        p.Parse(L"other");  // the views keep the old body
        EXPECT_EQ(p.ToString(L"/"), L"other");
    }
    EXPECT_EQ(tail.ToString(L"/"), L"two/three");
    // Cutting one/two/three three times leaves nothing; cutting an empty path again is harmless,
    // as the last check of this test shows.
    EXPECT_EQ(tail.Tail().Tail().Count(), 0u);
    EXPECT_EQ(copy.ToString(L"/"), L"one/two/three");
    EXPECT_EQ(copy.Head().ToString(L"/"), L"one/two");
    EXPECT_EQ(tail.Head().ToString(L"/"), L"two");
    EXPECT_TRUE(PolyPath().Head().Empty());
    EXPECT_TRUE(PolyPath(L"single").Tail().Empty());
    EXPECT_TRUE(PolyPath().Tail().Empty());
    EXPECT_TRUE(PolyPath().Tail().Tail().Empty());
}

TEST(PolyPath, AppendsPathsAndSingleComponents) {
    PolyPath p(L"Effects/");
    p.Append(PolyPath(L"inc/common.fx"));
    EXPECT_EQ(Components(p), (std::vector<std::wstring>{L"Effects", L"inc", L"common.fx"}));

    // The tail starts inside a longer path, so appending to it must neither bring back x nor lose
    // Models.
    PolyPath tail = PolyPath(L"x/Models/tank").Tail();
    tail.Append(std::wstring(L"sub/skin.dds"));  // one component, separator and all
    EXPECT_EQ(tail.Count(), 3u);
    EXPECT_EQ(tail.Last(), L"sub/skin.dds");
    EXPECT_EQ(tail.ToString(L"/"), L"Models/tank/sub/skin.dds");
    // Text does not preserve the component borders: once printed, the slash inside the last
    // component splits it, and 3 components become 4.
    EXPECT_EQ(PolyPath(tail.ToString(L"/")).Count(), 4u);

    PolyPath empty;
    empty.AppendComponent(L"a");
    EXPECT_EQ(empty.ToString(L"/"), L"a");
}

}  // namespace
