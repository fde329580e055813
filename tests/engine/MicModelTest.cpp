/*
 * Checks the microphone stage against results worked out separately: the placement sections and
 * their gain, the Dynamic's side branch, and the whole stage run sample by sample. Design tests
 * turn coefficients into a complex response with modelResponse, while signal tests take a settled
 * Microphone from preparedMicrophone and compare it with plain biquad cascades from runRows.
 * Moving tests update the side weight and the model before each call, then pass every sample with
 * its 1-based index and the call length, which place it on the ramps. Designs live in the
 * Microphone, signal history in a separate ChannelState.
 */
#include "engine/MicModel.h"
#include "tests/engine/ClickMetric.h"
#include "tests/engine/CabinetTables.h"
#include "tests/engine/FilterReference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

namespace
{
    using reference::Complex;

    struct LoudnessWeight { long double hz, weight; };
    // The points lie about half an octave apart and are weighted relative to 1.0 at 823 Hz. The
    // array size is fixed, so a dropped row would turn into a silent { 0, 0 } entry; the sum
    // checked in GainHoldsTheLoudnessWeightedPower would show it.
    const LoudnessWeight loudnessWeights[16] = {
        { 50, 0.0003422L }, { 71, 0.008674L }, { 101, 0.04611L }, { 143, 0.128L }, { 203, 0.3254L }, { 288, 0.3162L },
        { 409, 0.6591L }, { 580, 0.6971L }, { 823, 1.0L }, { 1168, 0.8813L }, { 1657, 0.7082L }, { 2351, 0.4246L },
        { 3336, 0.1722L }, { 4733, 0.04467L }, { 6716, 0.0091L }, { 9529, 0.0002227L },
    };

    // Multiplies the first-order responses (b0 + b1 z^-1) / (1 + a1 z^-1) with z^-1 taken on the
    // unit circle. The coefficients are widened before any arithmetic, so rounding here adds
    // little to the 1e-12 that the gain test allows.
    Complex modelResponse (const MicModel::Design& d, long double hz, long double rate, bool withGain = true)
    {
        const Complex z1 = std::polar (1.0L, -2.0L * reference::pi * hz / rate);
        Complex h = withGain ? (long double) d.gain : 1.0L;

        for (const auto& s : d.sections)
            h *= ((long double) s.b0 + (long double) s.b1 * z1) / (1.0L + (long double) s.a1 * z1);

        return h;
    }

    // Compares exactly, without a tolerance: 1, 0, 0 passes a finite sample from rest unchanged,
    // while a b0 of 0.9999999 would already alter it. The bit-exact comparisons of the row-only
    // microphones need this.
    bool isIdentity (const MicModel::Design& d)
    {
        for (const auto& s : d.sections)
            if (s.b0 != 1.0 || s.b1 != 0.0 || s.a1 != 0.0)
                return false;

        return d.gain == 1.0;
    }

    // Returns a microphone already settled at the given place: the side weight is snapped instead
    // of ramped, and the false passed to update asks for no crossfade. Expected values therefore
    // hold from the first sample.
    Microphone preparedMicrophone (int cab, int micType, double position, double distance, double rate)
    {
        Microphone mic;
        mic.row.design (cab, micType, rate);
        mic.side.design (cab, micType, rate);
        mic.side.snapWeight (position);
        mic.model.update (cab, micType, position, distance, rate, false);
        return mic;
    }

    // Runs the rows as biquads in series, each sample going through every stage before the next
    // one enters, with all states starting at zero. An empty list of rows returns the input
    // unchanged.
    std::vector<double> runRows (const std::vector<FilterRow>& rows, const std::vector<double>& x, double rate)
    {
        std::vector<BiquadCoefficients> k;
        for (const auto& row : rows)
            k.push_back (designBiquad (row, rate));

        std::vector<BiquadState> states (k.size());
        std::vector<double> y (x.size());

        for (size_t n = 0; n < x.size(); ++n)
        {
            double v = x[n];
            for (size_t s = 0; s < k.size(); ++s)
                v = states[s].process (k[s], v);
            y[n] = v;
        }

        return y;
    }
}

TEST (MicModel, TransparentWhereverTheMicrophoneStandsAtItsReference)
{
    struct Case { int cab, micType; double position, distance; const char* what; };
    // Position 0.1 stands for 2 cm and 0.5 for 10 cm, so the last three rows show that the model
    // leaves the Dynamic alone over the first half of the travel; the change of tone there comes
    // from the side branch. Cabinet 0 is Direct, where position and distance must have no effect.
    const Case cases[] = {
        { 0, 0, 1.0, 1.0, "Direct, Dynamic far off" },
        { 0, 1, 0.3, 0.7, "Direct, Condenser" },
        { 0, 2, 1.0, 0.0, "Direct, Ribbon" },
        { 1, 0, 0.0, 0.0, "centre, Dynamic" },
        { 2, 1, 0.0, 0.0, "centre, Condenser" },
        { 3, 2, 0.0, 0.0, "centre, Ribbon" },
        { 4, 1, 0.0, 0.0, "centre, Torn" },
        { 1, 0, 0.1, 0.0, "Dynamic 2 cm off" },
        { 2, 0, 0.25, 0.0, "Dynamic 5 cm off" },
        { 3, 0, 0.5, 0.0, "Dynamic 10 cm off" },
    };

    for (const double rate : { 44100.0, 48000.0, 192000.0 })
        for (const auto& c : cases)
            EXPECT_TRUE (isIdentity (MicModel::designSections (c.cab, c.micType, c.position, c.distance, rate)))
                << c.what << " at " << rate;
}

TEST (MicModel, DesignsMatchTheReferenceResponses)
{
    // Evaluated from the placement formulas outside this code (tests/reference/mic_placement.py), at 48 kHz, dB
    // including the gain.
    struct Case { int micType; double position, distance; int cab; double gain; double dB[5]; const char* what; };
    // The five dB columns belong to the five probe frequencies below, in the same order. Distance
    // 0.0 is 5 cm and 1.0 is 35 cm.
    const Case cases[] = {
        { 1, 0.0, 1.0, 1, 1.04730, { -11.912, -4.938, 0.303, 0.398, 0.401 }, "Condenser at the centre, 35 cm back" },
        { 0, 1.0, 0.0, 1, 1.06225, { -3.689, -1.633, 0.158, -0.741, -0.866 }, "Dynamic 20 cm off, 5 cm back" },
        { 0, 1.0, 1.0, 1, 0.87957, { -11.273, -5.365, -0.314, 5.791, 8.449 }, "Dynamic 20 cm off, 35 cm back" },
        { 2, 0.5, 0.5, 3, 1.11774, { -5.283, -4.305, 0.563, -0.342, -3.468 }, "Ribbon on the closed 4x12" },
    };
    const double probes[] = { 20.0, 100.0, 1000.0, 5000.0, 10000.0 };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto d = MicModel::designSections (c.cab, c.micType, c.position, c.distance, 48000.0);
        // The table gives the gain to five decimals, so rounding alone can account for 5e-6, and
        // the dB values to three, which accounts for 0.0005. The tolerances sit just above that;
        // tighter ones would need more digits in the table.
        EXPECT_NEAR (d.gain, c.gain, 6e-6);

        for (size_t i = 0; i < 5; ++i)
            EXPECT_NEAR ((double) reference::dB (modelResponse (d, probes[i], 48000.0)), c.dB[i], 1e-3) << probes[i] << " Hz";
    }
}

TEST (MicModel, ProximityAndOpenBackFollowTheDistances)
{
    const double rate = 48000.0, C = 2.0 * rate;
    const auto d = MicModel::designSections (1, 1, 0.0, 1.0, rate);

    // On the axis there is no off-axis loss.
    EXPECT_EQ (d.sections[0].b0, 1.0);
    EXPECT_EQ (d.sections[0].b1, 0.0);
    EXPECT_EQ (d.sections[0].a1, 0.0);

    // (s + wI)/(s + wF): the corners read back through the prewarp, and the lows drop by about 16.3/46.3.
    const auto& proximity = d.sections[1];
    // A bilinear first-order section with analogue corner w has a1 = (w - C) / (w + C), so (1 +
    // a1) / (1 - a1) is w / C. Prewarping set w to C * tan (pi * hz / rate), and the arctangent
    // undoes that to give the corner in hertz.
    const double tanPole = (1.0 + proximity.a1) / (1.0 - proximity.a1);
    // The same relation for the zero; any common scale on b0 and b1 cancels in the ratio.
    const double tanZero = (proximity.b0 + proximity.b1) / (proximity.b0 - proximity.b1);
    EXPECT_NEAR (C * std::atan (tanPole) / (2.0 * M_PI), 133.96, 0.01);
    EXPECT_NEAR (C * std::atan (tanZero) / (2.0 * M_PI), 47.16, 0.01);
    // At 0 Hz z^-1 is 1, which leaves the sum of the numerator over the sum of the denominator. It
    // agrees with 47.16 / 133.96 = 0.352, because prewarping hardly moves corners this low.
    EXPECT_NEAR ((proximity.b0 + proximity.b1) / (1.0 + proximity.a1), 0.352044, 1e-6);

    // The open back: corners 343 / (distance + 0.45 m).
    const auto& openBack = d.sections[2];
    // The pole stays at the 5 cm reference, 343 / (0.05 + 0.45) = 686 Hz, while the zero follows
    // the actual 35 cm, 343 / (0.35 + 0.45) = 428.75 Hz. At distance 0 the two coincide and the
    // section cancels out.
    EXPECT_NEAR (C * std::atan ((1.0 + openBack.a1) / (1.0 - openBack.a1)), 343.0 / 0.5, 0.05);
    EXPECT_NEAR (C * std::atan ((openBack.b0 + openBack.b1) / (openBack.b0 - openBack.b1)), 343.0 / 0.8, 0.05);

    // Cabinet 3 is closed, so with the same type and placement only the open-back section has to
    // fall back to the identity.
    const auto closed = MicModel::designSections (3, 1, 0.0, 1.0, rate);
    EXPECT_EQ (closed.sections[2].b0, 1.0);
    EXPECT_EQ (closed.sections[2].b1, 0.0);
    EXPECT_EQ (closed.sections[2].a1, 0.0);
}

TEST (MicModel, GainHoldsTheLoudnessWeightedPower)
{
    // The seed is fixed, but the standard leaves the distributions' algorithms to the library, so
    // the placements can differ between platforms. A failure therefore prints the placement it was
    // drawn with.
    std::mt19937 random (7);
    std::uniform_real_distribution<double> unit (0.0, 1.0);
    // Direct, cabinet 0, is left out of the draw: its design is the identity with a gain of 1,
    // which would pass without testing the normalisation.
    std::uniform_int_distribution<int> type (0, 2), cabinet (1, 4);
    long double totalWeight = 0.0L;

    for (const auto& w : loudnessWeights)
        totalWeight += w.weight;

    EXPECT_NEAR ((double) totalWeight, 5.4212189, 1e-7);

    for (int trial = 0; trial < 200; ++trial)
    {
        const double rate = trial % 2 == 0 ? 48000.0 : 44100.0;
        const int micType = type (random), cab = cabinet (random);
        const double position = unit (random), distance = unit (random);
        const auto d = MicModel::designSections (cab, micType, position, distance, rate);
        long double weighted = 0.0L;

        // std::norm is the squared magnitude, so this sums power, not amplitude. The design's gain
        // must bring the weighted mean back to 1 whatever the sections take away.
        for (const auto& w : loudnessWeights)
            weighted += w.weight * std::norm (modelResponse (d, w.hz, rate));

        ASSERT_NEAR ((double) (weighted / totalWeight), 1.0, 1e-12)
            << "mic " << micType << " cab " << cab << " pos " << position << " dist " << distance;
    }
}

TEST (DynamicSideBranch, BlendsInWithThePositionFromTheBodyOutput)
{
    const double rate = 48000.0;
    const auto x = reference::noise (3000);
    const auto row = runRows (reference::micRows[0], x, rate);
    const auto side = runRows (reference::sideRows, x, rate);

    for (const int callLength : { 7, 64 })
    {
        SCOPED_TRACE (callLength);
        auto mic = preparedMicrophone (1, 0, 0.0, 0.0, rate);
        Microphone::ChannelState state;

        // 2 cm, then 5 cm off the centre: the weight ramps 0 to 0.2 over the first call, then to 0.5.
        for (size_t start = 0, call = 0; start < x.size(); start += (size_t) callLength, ++call)
        {
            const double position = call == 0 ? 0.1 : 0.25;
            mic.side.updateWeight (position);
            // At these two positions and distance 0 the model stays transparent, so the difference
            // from the row comes from the side branch alone.
            mic.model.follow (1, 0, position, 0.0, rate);
            const int n = (int) std::min ((size_t) callLength, x.size() - start);

            for (int i = 0; i < n; ++i)
            {
                const size_t at = start + (size_t) i;
                // The weight is twice the position here: 0.1 gives 0.2 and 0.25 gives 0.5. From
                // the third call on, from and to are equal and the weight rests at 0.5.
                const double from = call == 0 ? 0.0 : call == 1 ? 0.2 : 0.5;
                const double to = call == 0 ? 0.2 : 0.5;
                // The ramp reaches its target on the last sample of the call: with 7 samples, the
                // first call runs 0.2 / 7 = 0.0286, 0.0571 and so on up to 0.2. The final call is
                // shorter (3000 = 428 * 7 + 4), so n has to be its real length.
                const double w = from + (to - from) * (i + 1) / n;
                ASSERT_NEAR (mic.processSample (state, x[at], i + 1, n), row[at] * (1.0 - w) + side[at] * w, 1e-12) << at;
            }
        }
    }
}

TEST (DynamicSideBranch, OnlyTheDynamicOnACabinetHasIt)
{
    struct Case { int cab, micType; bool on; };
    const Case cases[] = { { 1, 0, true }, { 4, 0, true }, { 0, 0, false }, { 2, 1, false }, { 3, 2, false } };
    const auto x = reference::noise (2000);

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("cab " + std::to_string (c.cab) + " mic " + std::to_string (c.micType));
        auto mic = preparedMicrophone (c.cab, c.micType, 0.0, 0.0, 48000.0);
        EXPECT_EQ (mic.side.sideOn, c.on);

        if (c.on)
            continue;

        // Without the branch the microphone is its row alone (Direct: nothing at all).
        const auto expected = c.cab == 0 ? x : runRows (reference::micRows[c.micType], x, 48000.0);
        Microphone::ChannelState state;

        for (size_t n = 0; n < x.size(); ++n)
            ASSERT_EQ (mic.processSample (state, x[n], 1, 1), expected[n]);
    }
}

TEST (DynamicSideBranch, ReportsWhenItComesOnSoItsStatesStartFromRest)
{
    // design returns true only on the step from off to on. Going from cabinet 1 to 2 keeps the
    // branch running and must not restart its states; after the Condenser or Direct has turned it
    // off, the next Dynamic reports true again.
    DynamicSideBranch side;
    EXPECT_TRUE (side.design (1, 0, 48000.0));
    EXPECT_FALSE (side.design (2, 0, 48000.0));
    EXPECT_FALSE (side.design (2, 1, 48000.0));
    EXPECT_FALSE (side.sideOn);
    EXPECT_TRUE (side.design (3, 0, 48000.0));
    EXPECT_FALSE (side.design (0, 0, 48000.0));
    EXPECT_TRUE (side.design (4, 0, 48000.0));
}

// A microphone move, smoothed per call as the engine smooths it, is crossfaded within each call: no click.
TEST (Microphone, AMoveIsCrossfadedWithinEachCallWithoutAClick)
{
    const double rate = 48000.0;
    // One-pole smoothing with a 20 ms time constant, advanced once per 64-sample call: 1 - exp
    // (-64 / 960) = 0.0645 of the remaining way each time.
    const double smoothing = 1.0 - std::exp (-64.0 / (0.02 * rate));
    const auto x = reference::sine (48000, 110.0, 0.1, rate);
    // A whole number of calls (150 * 64), so the move starts exactly at a call boundary.
    const size_t moveAt = 9600;

    for (const bool crossfaded : { true, false })
    {
        auto mic = preparedMicrophone (1, 0, 0.0, 0.0, rate);
        Microphone::ChannelState state;
        std::vector<double> y (x.size());
        double position = 0.0, distance = 0.0;

        for (size_t start = 0; start < x.size(); start += 64)
        {
            if (start >= moveAt)
            {
                // The remaining distance shrinks by 0.9355 per call and drops below 1e-5 after 173
                // calls; the next one sets exactly 1.0. Without this landing the position would
                // keep changing by tiny amounts, and the exact check on designedPosition could
                // fail. The 600 calls after the move leave ample room.
                position = std::abs (1.0 - position) < 1e-5 ? 1.0 : position + (1.0 - position) * smoothing;
                distance = std::abs (1.0 - distance) < 1e-5 ? 1.0 : distance + (1.0 - distance) * smoothing;
            }

            mic.side.updateWeight (position);

            if (crossfaded)
                mic.model.follow (1, 0, position, distance, rate);
            else
                mic.model.update (1, 0, position, distance, rate, false);

            for (size_t i = 0; i < 64; ++i)
                y[start + i] = mic.processSample (state, x[start + i], (int) i + 1, 64);
        }

        // The baseline window starts 100 ms into the signal, past the filters' start-up, and ends
        // where the move begins. It measures the tone's own curvature, against which the moving
        // part is judged.
        const double steady = largestSecondDifference (y, moveAt - 4800, moveAt);
        const double moving = largestSecondDifference (y, moveAt, moveAt + 9600);

        if (crossfaded)
        {
            EXPECT_LE (moving, 2.0 * steady);
            EXPECT_FALSE (mic.model.crossfade);       // landed: the last call found nothing to fade
            EXPECT_EQ (mic.model.designedPosition, 1.0);
        }
        else
        {
            EXPECT_GT (moving, 2.0 * steady) << "the metric must catch a switch without a crossfade";
        }
    }
}

TEST (Microphone, TheLastSampleOfAFadingCallUsesTheNewDesign)
{
    const double rate = 48000.0;
    auto fading = preparedMicrophone (2, 1, 0.0, 0.0, rate);
    // follow keeps the old design in previous and puts the new one in current, where update with
    // false switches at once.
    fading.model.follow (2, 1, 0.8, 0.6, rate);
    ASSERT_TRUE (fading.model.crossfade);

    auto settled = preparedMicrophone (2, 1, 0.8, 0.6, rate);
    Microphone::ChannelState a, b;
    // A sample's output depends on the history as well as on the coefficients, so both sides need
    // identical, non-zero states. The third section stays at rest in both.
    a.model.sections[0] = b.model.sections[0] = { 0.3, -0.2 };
    a.model.sections[1] = b.model.sections[1] = { 0.1, 0.05 };

    // Same states in, same sample in: sample n of n runs on exactly the new coefficients.
    EXPECT_EQ (fading.model.processSample (a.model, 0.25, 64, 64), settled.model.processSample (b.model, 0.25, 64, 64));

    // Half way, it runs on the mean of the two designs.
    const auto& from = fading.model.previous;
    const auto& to = fading.model.current;
    MicModel::ChannelState c;
    // From rest each section returns just b0 times its input, so the result is a plain product.
    // The blend acts on the coefficients and the gain separately, which is why the expected value
    // multiplies means instead of averaging two outputs.
    const double y = fading.model.processSample (c, 1.0, 32, 64);
    double expected = 1.0;
    for (size_t s = 0; s < 3; ++s)
        expected *= 0.5 * (from.sections[s].b0 + to.sections[s].b0);
    EXPECT_NEAR (y, expected * 0.5 * (from.gain + to.gain), 1e-15);
}

TEST (Microphone, SilenceResetAndNonFiniteRecovery)
{
    for (const double rate : { 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        SCOPED_TRACE (rate);
        for (int micType = 0; micType < 3; ++micType)
        {
            auto mic = preparedMicrophone (2, micType, 0.7, 0.4, rate);
            // Runs one channel in calls of 64 and settles the state at the end of each full call.
            // A trailing part of a call is not settled: 2000 samples are 31 calls and 16 samples
            // over.
            const auto render = [&mic] (Microphone::ChannelState& state, const std::vector<double>& x)
            {
                std::vector<double> y (x.size());

                for (size_t n = 0; n < x.size(); ++n)
                {
                    y[n] = mic.processSample (state, x[n], (int) (n % 64) + 1, 64);
                    if (n % 64 == 63)
                        state.settle();
                }

                return y;
            };

            Microphone::ChannelState state;
            for (const double v : render (state, std::vector<double> (2000, 0.0)))
                ASSERT_EQ (v, 0.0);

            // A channel's reset is its state record made anew, as the engine does it; nothing may linger elsewhere.
            const auto x = reference::noise (2000);
            const auto first = render (state, x);
            // Makes sure that the noise left something in both the row and the model; otherwise
            // the reset below would have nothing to clear and would prove nothing.
            ASSERT_TRUE (std::any_of (state.row.begin(), state.row.end(), [] (const BiquadState& b) { return b.s1 != 0.0; }));
            ASSERT_NE (state.model.sections.back().y1, 0.0);
            state = {};
            // The first rendering followed 2000 samples of silence and this one follows a new
            // record, so equality also shows that silence leaves the states as good as new.
            EXPECT_EQ (render (state, x), first);

            // The call that took the bad sample is lost; the states start again from rest at its end.
            auto poisoned = x;
            // The bad sample falls in the first call. Recursion carries it through the states
            // until settle runs after sample 63, and by sample 64 it has to be gone.
            poisoned[10] = std::nan ("");
            const auto y = render (state, poisoned);
            Microphone::ChannelState fresh;
            const auto after = render (fresh, std::vector<double> (x.begin() + 64, x.end()));
            // NaN compares unequal to everything, so one surviving value would fail this. The
            // fresh channel starts at sample 64, a call boundary, which keeps both runs on the
            // same index within the call.
            EXPECT_EQ (std::vector<double> (y.begin() + 64, y.end()), after);
        }
    }
}
