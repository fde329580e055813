/*
 * Checks the design of second-order filters and the recursion that runs them against independent
 * calculations. Rows from the engine's speaker, cabinet and microphone tables go through
 * designBiquad at five sample rates, and the resulting coefficients are evaluated in decibels
 * beside an analog prototype. Closed-form values then pin corners, centres, DC and Nyquist. The
 * last tests run BiquadState sample by sample and call settle, which cleans up the two values it
 * carries from one sample to the next.
 */
#include "engine/Biquad.h"
#include "engine/CabinetBody.h"
#include "engine/MicModel.h"
#include "engine/SpeakerBank.h"
#include "tests/engine/FilterReference.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
    constexpr double rates[] = { 8000.0, 44100.0, 48000.0, 96000.0, 192000.0 };

    // Reads the engine's own tables, so a row edited there is covered here at once. For the same
    // reason this proves how a row is designed, not that its numbers are the intended ones.
    std::vector<FilterRow> everyTableRow()
    {
        std::vector<FilterRow> rows;

        for (const auto& chain : SpeakerBank::table)
            rows.insert (rows.end(), chain.begin(), chain.end());
        for (const auto& body : CabinetBody::table)
            rows.insert (rows.end(), body.begin(), body.end());
        for (const auto& mic : MicRow::table)
            rows.insert (rows.end(), mic.begin(), mic.end());

        rows.insert (rows.end(), DynamicSideBranch::row.begin(), DynamicSideBranch::row.end());
        return rows;
    }

    double magnitudeDb (const BiquadCoefficients& k, double hz, double sampleRate)
    {
        return (double) reference::dB (reference::digitalResponse (k, hz, sampleRate));
    }
}

TEST (BiquadDesign, EveryTableRowMatchesItsAnalogPrototypeAtEveryRate)
{
    for (const double rate : rates)
    {
        for (const auto& row : everyTableRow())
        {
            SCOPED_TRACE ("rate " + std::to_string (rate) + ", type " + std::to_string ((int) row.type) + ", "
                          + std::to_string (row.hz) + " Hz");
            const auto k = designBiquad (row, rate);

            for (const double probe : { 20.0, 55.0, 100.0, 310.0, 1000.0, 2500.0, 3600.0, 6000.0, 10000.0, 18000.0, 40000.0 })
            {
                // Stays below 0.45 of the rate, where corners are capped. At 8000 Hz the limit is
                // 3600 Hz, so that probe is already dropped and 2500 Hz is the highest one used.
                if (probe >= 0.45 * rate)
                    continue;

                const double expected = (double) reference::dB (reference::analogResponse (row, probe, rate));
                EXPECT_NEAR (magnitudeDb (k, probe, rate), expected, 1e-8) << probe << " Hz";
            }
        }
    }
}

// Closed forms of the cookbook, independent of the prototype evaluation above.
struct Identity { FilterRow row; double rate, probeHz, expectDb; const char* what; };
// A pass filter has gain Q at its corner: 20 log10 of 0.9 is -0.915 dB. A shelf has half its
// decibels there, so 3.5 gives 1.75. The last row asks for 7000 Hz at a rate of 8000, above
// Nyquist; finding 20 log10 of 0.6, or -4.437 dB, at 3600 Hz shows that the corner was moved to
// 0.45 of the rate.
const Identity identities[] = {
    { { BiquadType::peak, 2400.0, 1.5, 3.0 },            48000.0, 2400.0, 3.0,                       "peak gain at its centre" },
    { { BiquadType::peak, 4200.0, 3.0, -5.0 },           44100.0, 4200.0, -5.0,                      "cut at its centre" },
    { { BiquadType::lowPass, 5200.0, 0.9, 0.0 },         48000.0, 5200.0, -0.9151498112135022,       "low-pass at its corner is 20 log Q" },
    { { BiquadType::highPass, 85.0, 0.8, 0.0 },          48000.0, 85.0, -1.9382002601611284,         "high-pass at its corner is 20 log Q" },
    { { BiquadType::lowShelf, 40.0, 0.41, 3.5 },         48000.0, 0.0, 3.5,                          "low shelf at DC" },
    { { BiquadType::lowShelf, 40.0, 0.41, 3.5 },         48000.0, 40.0, 1.75,                        "low shelf at its corner is half" },
    { { BiquadType::lowShelf, 40.0, 0.41, 3.5 },         48000.0, 24000.0, 0.0,                      "low shelf unity at Nyquist" },
    { { BiquadType::highShelf, 3600.0, 0.8, 5.4 },       44100.0, 22050.0, 5.4,                      "high shelf at Nyquist" },
    { { BiquadType::highShelf, 3600.0, 0.8, 5.4 },       44100.0, 3600.0, 2.7,                       "high shelf at its corner is half" },
    { { BiquadType::highShelf, 3600.0, 0.8, 5.4 },       44100.0, 0.0, 0.0,                          "high shelf unity at DC" },
    { { BiquadType::lowPass, 7000.0, 0.6, 0.0 },         8000.0, 3600.0, -4.436974992327127,         "corner capped at 0.45 of the rate" },
};

TEST (BiquadDesign, MeetsTheCookbookClosedForms)
{
    for (const auto& c : identities)
    {
        SCOPED_TRACE (c.what);
        EXPECT_NEAR (magnitudeDb (designBiquad (c.row, c.rate), c.probeHz, c.rate), c.expectDb, 1e-9);
    }
}

TEST (BiquadDesign, LowPassAndHighPassReachTheirZeros)
{
    const auto lowPass = designBiquad (BiquadType::lowPass, 5200.0, 0.9, 0.0, 48000.0);
    const auto highPass = designBiquad (BiquadType::highPass, 85.0, 0.8, 0.0, 48000.0);
    // Compared as plain magnitudes because a perfect zero would be minus infinity in decibels. The
    // low-pass has its zero at Nyquist, the high-pass at DC.
    EXPECT_NEAR (std::abs (reference::digitalResponse (lowPass, 24000.0, 48000.0)), 0.0, 1e-12);
    EXPECT_NEAR (std::abs (reference::digitalResponse (highPass, 0.0, 48000.0)), 0.0, 1e-12);
}

TEST (BiquadDesign, NoneOrNoFrequencyIsTheIdentity)
{
    struct Case { BiquadType type; double hz; const char* what; };
    // NaN needs its own case: it makes every ordered comparison false, so a test for hz <= 0 alone
    // would let it through.
    const Case cases[] = {
        { BiquadType::none, 1000.0, "type none" },
        { BiquadType::peak, 0.0, "zero frequency" },
        { BiquadType::lowPass, -10.0, "negative frequency" },
        { BiquadType::highShelf, std::nan (""), "NaN frequency" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // The 6 dB gain makes a peak or shelf that was designed after all show up in the
        // coefficients.
        const auto k = designBiquad (c.type, c.hz, 0.7, 6.0, 48000.0);
        EXPECT_EQ (k.b0, 1.0);
        EXPECT_EQ (k.b1, 0.0);
        EXPECT_EQ (k.b2, 0.0);
        EXPECT_EQ (k.a1, 0.0);
        EXPECT_EQ (k.a2, 0.0);
    }
}

TEST (BiquadState, RunsTheDifferenceEquationOfItsCoefficients)
{
    const FilterRow rows[] = {
        { BiquadType::highPass, 65.0, 1.0, 0.0 },
        { BiquadType::peak, 105.0, 1.0, 5.0 },
        { BiquadType::lowShelf, 180.0, 0.76, -3.3 },
        { BiquadType::highShelf, 7650.0, 1.0, 3.1 },
        { BiquadType::lowPass, 9000.0, 0.7, 0.0 },
    };
    const auto x = reference::noise (4000);

    for (const auto& row : rows)
    {
        const auto k = designBiquad (row, 44100.0);
        BiquadState state;
        // The reference remembers two inputs and two outputs, while BiquadState holds just s1 and
        // s2. Both forms describe the same filter, so they may differ by rounding alone.
        long double x1 = 0, x2 = 0, y1 = 0, y2 = 0;

        for (const double in : x)
        {
            const long double y = k.b0 * (long double) in + k.b1 * x1 + k.b2 * x2 - k.a1 * y1 - k.a2 * y2;
            // The older value must be saved before the newer one replaces it; the other way round,
            // both delays would hold the latest sample.
            x2 = x1; x1 = in; y2 = y1; y1 = y;
            ASSERT_NEAR (state.process (k, in), (double) y, 1e-12);
        }
    }
}

TEST (BiquadState, SettleFlushesDecayedAndRestartsOverflowedStates)
{
    // The flush limit lies between the two magnitudes. The negative value must survive, so size
    // counts and not sign, and each state is judged separately.
    BiquadState tiny { 1e-21, -1e-19 };
    tiny.settle();
    EXPECT_EQ (tiny.s1, 0.0);
    EXPECT_EQ (tiny.s2, -1e-19);

    // One NaN clears both states, even the healthy 0.5, because the recursion would otherwise go
    // on from half of a broken history.
    BiquadState broken { std::nan (""), 0.5 };
    broken.settle();
    EXPECT_EQ (broken.s1, 0.0);
    EXPECT_EQ (broken.s2, 0.0);
}
