/*
 * Checks each whole-chain render, left and right channels apart, against a table of recorded RMS,
 * peak and band levels. The table is read from a text file on first use and shared by the tests; a
 * render named X is looked up as X.L and X.R. A separate count check catches a table with more or
 * fewer entries than the renders need.
 */
#include "tools/WholeChainRenders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <string>

// Every whole-chain render against the figures today's sound was recorded with. A faster engine may
// round differently; it may not sound different.
namespace
{
    constexpr double toleranceDb = 0.05;
    // Bands this far below a render's loudest band are compared at that floor: they hold rounding, not sound.
    constexpr double bandFloorBelowLoudestDb = 60.0;

    const std::map<std::string, wholechain::Figures>& recordedFigures()
    {
        // Filled once, on the first call. Lines that do not parse are passed over, and a repeated
        // name keeps its last figures. A file that cannot be opened leaves the table empty, so
        // every lookup then fails by name.
        static const auto figures = []
        {
            std::map<std::string, wholechain::Figures> table;
            std::ifstream in (TARNFELL_WHOLE_CHAIN_FIGURES);
            std::string line, name;
            wholechain::Figures f;

            while (std::getline (in, line))
                if (parseFiguresLine (line, name, f))
                    table[name] = f;

            return table;
        }();
        return figures;
    }

    void expectFiguresMatch (const std::string& channelName, const std::vector<float>& samples, double sampleRate)
    {
        const auto found = recordedFigures().find (channelName);
        ASSERT_NE (found, recordedFigures().end()) << "no recorded figures for " << channelName;
        const auto& recorded = found->second;
        const auto measured = wholechain::figuresOf (samples, sampleRate);

        EXPECT_NEAR (measured.rmsDb, recorded.rmsDb, toleranceDb) << channelName << " RMS";
        EXPECT_NEAR (measured.peakDb, recorded.peakDb, toleranceDb) << channelName << " peak";

        // With a loudest recorded band of -20 dB the floor is -80 dB: -95 recorded against -88
        // measured compares as equal, while -70 measured still fails by 10 dB.
        const double floorDb = *std::max_element (recorded.bandDb.begin(), recorded.bandDb.end()) - bandFloorBelowLoudestDb;

        for (size_t b = 0; b < recorded.bandDb.size(); ++b)
            EXPECT_NEAR (std::max (measured.bandDb[b], floorDb), std::max (recorded.bandDb[b], floorDb), toleranceDb)
                << channelName << " band " << b + wholechain::firstBand << " (1 kHz x 10^(n/10))";
    }

    class WholeChain : public testing::TestWithParam<std::string> {};

    TEST_P (WholeChain, SoundsAsRecorded)
    {
        const auto r = wholechain::render (GetParam());
        expectFiguresMatch (GetParam() + ".L", r.left, r.sampleRate);
        expectFiguresMatch (GetParam() + ".R", r.right, r.sampleRate);
    }

    TEST (WholeChainFigures, CoverEveryRender)
    {
        EXPECT_EQ (recordedFigures().size(), 2 * wholechain::renderNames().size());
    }

    INSTANTIATE_TEST_SUITE_P (Renders, WholeChain, testing::ValuesIn (wholechain::renderNames()),
                              [] (const testing::TestParamInfo<std::string>& info)
                              {
                                  auto name = info.param;
                                  // GoogleTest takes only letters, digits and underscores in a
                                  // parameter's test name.
                                  std::replace (name.begin(), name.end(), '-', '_');
                                  return name;
                              });
}
