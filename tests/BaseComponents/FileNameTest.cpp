/*
 * Checks the helpers that split a path into folder, name, stem and extension, using tables of
 * paths with their expected parts. Both slashes separate, the last dot starts the extension, and
 * extensions are compared without regard to case.
 */
#include <gtest/gtest.h>

#include "BaseComponents/FileName.h"

namespace {

TEST(FileName, SplitsAtEitherSeparator) {
    struct Case {
        const wchar_t* path;
        const wchar_t* name;
        const wchar_t* directory;
    };
    // The separator itself belongs to neither part. A leading one is therefore lost, and "\root"
    // gives the same empty folder as a bare name.
    const Case cases[] = {
        {L"Media/Sounds\\shot.wav", L"shot.wav", L"Media/Sounds"},
        {L"shot.wav", L"shot.wav", L""},
        {L"C:shot.wav", L"C:shot.wav", L""},  // a drive colon does not separate
        {L"Media/Sounds/", L"", L"Media/Sounds"},
        {L"a/b/c.txt", L"c.txt", L"a/b"},
        {L"\\root", L"root", L""},
        {L"", L"", L""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(common::GetFileName(c.path), c.name) << c.path;
        EXPECT_EQ(common::GetDirectory(c.path), c.directory) << c.path;
    }
}

TEST(FileName, ExtensionsFromTheLastDot) {
    struct Case {
        const wchar_t* path;
        const wchar_t* extension;
        const wchar_t* stem;
    };
    // The dot stays with the extension, so stem and extension joined give the path again:
    // "archive.tar" plus ".gz".
    const Case cases[] = {
        {L"archive.tar.gz", L".gz", L"archive.tar"},
        {L"README", L"", L"README"},
        {L"Media.old/readme", L".old/readme", L"Media"},  // the dot of a folder counts
        {L"trailing.", L".", L"trailing"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(common::GetExtension(c.path), c.extension) << c.path;
        EXPECT_EQ(common::RemoveExtension(c.path), c.stem) << c.path;
    }
    EXPECT_TRUE(common::HasExtension(L"music.OGG", L".ogg"));
    // Case is ignored beyond ASCII too.
    EXPECT_TRUE(common::HasExtension(L"Sounds/m\u00dcsik.\u00c4ac", L".\u00e4AC"));
    EXPECT_FALSE(common::HasExtension(L"music", L".ogg"));
    EXPECT_FALSE(common::HasExtension(L"music.ogg.bak", L".ogg"));
    EXPECT_FALSE(common::HasExtension(L"music.og", L".ogg"));
}

}  // namespace
