/*
 * Pins the seeded generator, its history log and archive form, and the free helper functions that
 * draw from the runtime generator to exact known values. Each step of the generator replaces the
 * seed, takes a raw 15-bit value from it and reduces that by the caller's limit. The history, the
 * log and the process-wide generators are state shared by the whole test program, so the tests
 * that use them depend on what ran before.
 */
#include <gtest/gtest.h>

#include <boost/archive/xml_iarchive.hpp>
#include <boost/archive/xml_oarchive.hpp>

#include <sstream>
#include <vector>

#include "BaseComponents/Log.h"
#include "BaseComponents/math/RandomNG.h"
#include "Platform/win32/Rand.h"
#include "support/TempDir.h"

namespace {

TEST(RandomNG, DrawsTheProgramSequence) {
    math::RandomNG zero(0);
    // The raw value is bits 16 to 30 of the new seed: 2531011 / 65536 is 38.
    EXPECT_EQ(zero.Next(32767), 38);
    EXPECT_EQ(zero.GetSeed(), 2531011);

    // Seed 1 with a limit above the range gives the raw 15-bit values.
    math::RandomNG one(1);
    std::vector<int> raw;
    for (int i = 0; i < 5; ++i) {
        raw.push_back(one.Next(40000));
    }
    EXPECT_EQ(raw, (std::vector<int>{41, 18467, 6334, 26500, 19169}));

    // Every limit still advances the seed the same way; limits of 0 or less give 0.
    for (const int n : {1, 0, -5}) {
        math::RandomNG g(0);
        EXPECT_EQ(g.Next(n), 0) << n;
        EXPECT_EQ(g.GetSeed(), 2531011) << n;
    }
    math::RandomNG g(0);
    // The limit is applied as a remainder, so this gives 3.
    EXPECT_EQ(g.Next(5), 38 % 5);
}

TEST(RandomNG, FloatDrawsCoverTheirRanges) {
    struct Case {
        std::int32_t seed;  // its next seed carries the raw value below
        int raw;
        float symmetric;  // of range 4
        float half;       // of range 4
    };
    const Case cases[] = {
        {-1586432447, 0, -4.0f, 0.0f},
        {-266602943, 32767, -4.0f, 0.0f},  // 32767 wraps to 0 with the limit 32767
        {-1094257087, 32766, (32766.0f * (2.0f / 32767.0f) - 1.0f) * 4.0f,
         32766.0f * 4.0f / 32767.0f},
    };
    for (const Case& c : cases) {
        math::RandomNG g(c.seed);
        EXPECT_EQ(g.RandomSymmetric(4.0f), c.symmetric) << c.raw;
        // Starts again from the same seed, so that both functions see the same raw value.
        g.SetSeed(c.seed);
        EXPECT_EQ(g.RandomHalf(4.0f), c.half) << c.raw;
    }
    // The upper end is never reached: the highest results are about 3.99976 and 3.99988.
    EXPECT_LT(cases[2].symmetric, 4.0f);
    EXPECT_LT(cases[2].half, 4.0f);
}

TEST(RandomNG, ProcessWideGeneratorsStartAtOneWithoutLogging) {
    math::RandomNG& sync = math::RandomNG::Synchronous();
    // Holds only while nothing in the process has drawn from this generator; the draw below moves
    // it on.
    EXPECT_EQ(sync.GetSeed(), 1);
    EXPECT_FALSE(sync.IsLogging());
    EXPECT_NE(&sync, &math::RandomNG::Local());
    sync.Next(10);
    EXPECT_EQ(math::RandomNG::Local().GetSeed(), 1);
}

TEST(RandomNG, LoggedDrawsAndTheDump) {
    testsupport::TempDir dir;
    debug::LogFile& log = debug::LogFile::Instance();
    log.Reopen((dir / "log.txt").wstring());
    log.stampFlags = debug::LogFile::FileOutput;
    // The history belongs to the class, not to one generator, so entries from earlier draws would
    // appear here.
    math::RandomNG::ClearHistory();

    math::RandomNG::DumpHistory();  // empty: the three marker lines only

    math::RandomNG g(0);
    g.Next(32767);
    // The draw without logging still advances the seed, which is why the first entry below shows
    // the second seed of the sequence.
    EXPECT_TRUE(math::RandomNG::History().empty());
    g.SetLogging(true);
    for (int i = 0; i < 3; ++i) {
        g.Next(32767);
    }
    math::RandomNG::AddHistory(L"Epoch 4");
    EXPECT_EQ(math::RandomNG::History(),
              (std::vector<std::wstring>{L"Seed 505908858 Result 7719",
                                         L"Seed -755606699 Result 21238",
                                         L"Seed 159719620 Result 2437", L"Epoch 4"}));
    math::RandomNG::DumpHistory();
    // Dumping also empties the history, so the next dump starts afresh.
    EXPECT_TRUE(math::RandomNG::History().empty());

    EXPECT_EQ(testsupport::ReadFileBytes(dir / "log.txt"),
              " Last turn rands:\n ===\n ===\n"
              " Last turn rands:\n ===\n"
              " Seed 505908858 Result 7719\n"
              " Seed -755606699 Result 21238\n"
              " Seed 159719620 Result 2437\n"
              " Epoch 4\n"
              " ===\n");
}

TEST(RandomNG, ArchiveRecordIsTheSeed) {
    std::stringstream text;
    {
        // The archive writes its closing tag when destroyed, so the block must end before the text
        // is read.
        boost::archive::xml_oarchive out(text);
        const math::RandomNG g(-755606699);
        out << boost::serialization::make_nvp("Random", g);
    }
    EXPECT_NE(text.str().find("<Seed>-755606699</Seed>"), std::string::npos) << text.str();
    math::RandomNG back;
    boost::archive::xml_iarchive in(text);
    in >> boost::serialization::make_nvp("Random", back);
    EXPECT_EQ(back.GetSeed(), -755606699);
}

TEST(RandomHelpers, RuntimeGeneratorDraws) {
    win32::srand15(1);  // raw values 41, 18467, 6334, 26500, 19169 ...
    // The first pair lies outside the unit circle and is rejected; the second gives both halves.
    EXPECT_NEAR(math::RandomGaussian(), -0.5252089f, 1e-5f);
    // The raw values 6334 and 26500 map to -0.6134 and 0.6175, whose squares add up to 0.758. Both
    // are scaled by sqrt(-2 ln s / s), about 0.856, and the second product is kept for this call.
    EXPECT_NEAR(math::RandomGaussian(), 0.5287105f, 1e-5f);
    EXPECT_EQ(win32::rand15(), 19169);  // two draws per round, none for the cached half

    win32::srand15(1);
    // The factor is 1 / 32767, so the raw value 32767 gives 1 and the range includes its upper
    // end, unlike that of the seeded generator.
    EXPECT_FLOAT_EQ(math::RandomUnit(), 41 * 3.0518509e-05f);
    EXPECT_FLOAT_EQ(math::RandomSymmetric(2.0f), (18467 * 3.0518509e-05f - 0.5f) * 4.0f);
    float low = 1, high = -1;
    for (int i = 0; i < 100000; ++i) {
        const float u = math::RandomUnit();
        low = std::min(low, u);
        high = std::max(high, u);
    }
    EXPECT_GE(low, 0.0f);
    EXPECT_LE(high, 1.0f);
    EXPECT_GT(high, 0.999f);
}

}  // namespace
