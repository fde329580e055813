/*
 * Checks a bank of three filter chains whose outputs are mixed by weights that move toward a
 * target chain. The render helper follows the required order for each call: step the weights,
 * process the samples by their index in the call, then settle the channel state. renderChain runs
 * one chain alone as a yardstick, and other checks use response figures from the reference
 * headers. The bank holds coefficients, gains and weights, while the filter memory lives in a
 * separate ChannelState, so a clean restart has to deal with both.
 */
#include "engine/SpeakerBank.h"
#include "tests/engine/CabinetTables.h"
#include "tests/engine/FilterReference.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
    // The bank gets its own static table, gains and ramp time, so the tests exercise those values
    // and vary just the rate.
    SpeakerBank preparedBank (double rate)
    {
        SpeakerBank bank;
        bank.design (SpeakerBank::table, SpeakerBank::chainGainsDb, SpeakerBank::rampSeconds, rate);
        return bank;
    }

    // Runs x through the bank in calls of callLength, stepping the weights toward target(call start sample).
    template <typename TargetAt>
    std::vector<double> render (SpeakerBank& bank, SpeakerBank::ChannelState& state, const std::vector<double>& x,
                                int callLength, TargetAt targetAt)
    {
        std::vector<double> y (x.size());

        for (size_t start = 0; start < x.size(); start += (size_t) callLength)
        {
            // The last call may be shorter: 3000 samples in calls of 64 end with one of 56.
            const int n = (int) std::min ((size_t) callLength, x.size() - start);
            bank.stepWeights (targetAt (start), n);

            for (int i = 0; i < n; ++i)
                y[start + (size_t) i] = bank.processSample (state, x[start + (size_t) i], i);

            // Must follow the last sample of each call; the non-finite test expects a spoiled
            // state to be back at rest from here on.
            state.settle();
        }

        return y;
    }

    // Leaves out the chain's gain, so callers multiply it in themselves. Its states start from
    // zero on each call, and the bank is not changed.
    std::vector<double> renderChain (const SpeakerBank& bank, int chain, const std::vector<double>& x)
    {
        std::array<BiquadState, SpeakerBank::sectionsPerChain> states {};
        std::vector<double> y (x.size());

        for (size_t n = 0; n < x.size(); ++n)
        {
            double v = x[n];

            for (size_t s = 0; s < states.size(); ++s)
                v = states[s].process (bank.coefficients[(size_t) chain][s], v);

            y[n] = v;
        }

        return y;
    }
}

TEST (SpeakerBank, EachChainSoundsAsItsTableRowsAndGain)
{
    for (const double rate : { 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        auto bank = preparedBank (rate);

        for (int chain = 0; chain < 3; ++chain)
        {
            SCOPED_TRACE ("rate " + std::to_string (rate) + ", chain " + std::to_string (chain));
            SpeakerBank::ChannelState state;
            // Snapping to the chain that is also the target leaves no fade, so the impulse
            // response belongs to this chain alone.
            bank.snapWeights (chain);
            const auto x = reference::impulse ((size_t) (rate / 4));
            const auto y = render (bank, state, x, 64, [chain] (size_t) { return chain; });

            for (const double probe : { 30.0, 40.0, 180.0, 1000.0, 2300.0, 3600.0, 4900.0, 5800.0, 12000.0 })
            {
                // Gains in dB add, so the chain's gain is simply added to the combined response of
                // its filter sections.
                const long double expected = reference::dB (reference::cascadeResponse (reference::speakerRows[chain], probe, rate))
                                           + reference::speakerGainsDb[chain];
                EXPECT_NEAR ((double) reference::dB (reference::spectrumAt (y, probe, rate)), (double) expected, 1e-6)
                    << probe << " Hz";
            }
        }
    }
}

TEST (SpeakerBank, TargetChainIsTheFlatOneForDirectAndTorn)
{
    struct Case { int cab, speaker, expected; };
    // Cabs 0 and 4 give chain 0 whatever the speaker. For the others the speaker is limited to
    // 0..2, so -1 gives 0 and 7 gives 2.
    const Case cases[] = { { 0, 2, 0 }, { 4, 1, 0 }, { 4, 2, 0 }, { 1, 1, 1 }, { 2, 2, 2 }, { 3, 0, 0 }, { 3, -1, 0 }, { 1, 7, 2 } };

    for (const auto& c : cases)
        EXPECT_EQ (SpeakerBank::targetChainFor (c.cab, c.speaker), c.expected) << "cab " << c.cab << " speaker " << c.speaker;
}

TEST (SpeakerBank, CrossfadeTakesThirtyMillisecondsAndLandsExactly)
{
    struct Case { double rate; int rampSamples; };

    // The ramp lengths are 0.03 s times the rate, for example 0.03 * 44100 = 1323.
    for (const auto& c : { Case { 44100.0, 1323 }, Case { 48000.0, 1440 }, Case { 96000.0, 2880 }, Case { 192000.0, 5760 } })
    {
        SCOPED_TRACE (c.rate);
        auto bank = preparedBank (c.rate);
        bank.snapWeights (0);

        for (int done = 0; done < c.rampSamples; )
        {
            // The ramp need not be a whole number of calls: 1323 samples take 20 calls of 64 and
            // one of 43.
            const int n = std::min (64, c.rampSamples - done);
            bank.stepWeights (2, n);
            done += n;
        }

        EXPECT_NEAR (bank.weights[2], 1.0, 1e-12);
        EXPECT_NEAR (bank.weights[0], 0.0, 1e-12);
        // Adding up steps may leave a rounding error, but the weight may not pass 1 by more than a
        // few units in the last place.
        EXPECT_LT (bank.weights[2], 1.0 + 1e-15);

        // One more sample must remove that rounding error, leaving exactly 1 and 0 so that the
        // unused chains add nothing.
        bank.stepWeights (2, 1);
        EXPECT_EQ (bank.weights[2], 1.0);
        EXPECT_EQ (bank.weights[0], 0.0);
        EXPECT_EQ (bank.weights[1], 0.0);
    }
}

// At the bank's output the crossfade is exactly (1 - w) chain 0 + w g1 chain 1, whatever the call length;
// a reversal after 448 samples walks back from where it stood.
TEST (SpeakerBank, CrossfadeLawAndReversalAtAnyCallLength)
{
    const double rate = 48000.0;
    const auto x = reference::noise (4000);

    for (const int callLength : { 1, 7, 64 })
    {
        SCOPED_TRACE (callLength);
        auto bank = preparedBank (rate);
        bank.snapWeights (0);
        SpeakerBank::ChannelState state;

        // Speaker 0 to 1 at sample 0, back to 0 once 448 samples (a whole number of calls of each length) have played.
        const auto y = render (bank, state, x, callLength, [] (size_t start) { return start < 448 ? 1 : 0; });
        const auto chain0 = renderChain (bank, 0, x);
        const auto chain1 = renderChain (bank, 1, x);
        // Chain 1's gain is 0.2 dB, a factor of about 1.0233; chain 0 enters the formula below
        // with a factor of 1.
        const double g1 = std::pow (10.0, 0.2 / 20.0);

        for (size_t i = 0; i < x.size(); ++i)
        {
            // The i + 1 means the first sample has already moved by one step of 1/1440.
            const double rising = std::min (1.0, (double) (i + 1) / 1440.0);
            // The peak is 448 / 1440 = 0.311 at sample 447. The way back uses the same step, so
            // the weight is zero again at sample 895.
            const double w = i < 448 ? rising : std::max (0.0, 448.0 / 1440.0 - (double) (i + 1 - 448) / 1440.0);
            ASSERT_NEAR (y[i], (1.0 - w) * chain0[i] + w * g1 * chain1[i], 1e-9) << i;
        }
    }
}

TEST (SpeakerBank, SnappedWeightsAreOneHotFromTheFirstSample)
{
    auto bank = preparedBank (48000.0);
    bank.snapWeights (0);
    // Runs an ordinary call toward chain 0 first, so the snap has to replace weights that have
    // already been in use.
    bank.stepWeights (0, 64);
    bank.snapWeights (2);

    const auto x = reference::noise (256);
    SpeakerBank::ChannelState state;
    const auto y = render (bank, state, x, 64, [] (size_t) { return 2; });
    const auto chain2 = renderChain (bank, 2, x);

    // Exact equality holds only if the other two chains contribute exactly nothing, from the first
    // sample on.
    for (size_t i = 0; i < x.size(); ++i)
        ASSERT_EQ (y[i], bank.gains[2] * chain2[i]) << i;
}

TEST (SpeakerBank, SilenceResetAndNonFiniteInput)
{
    for (const double rate : { 44100.0, 48000.0, 192000.0 })
    {
        SCOPED_TRACE (rate);
        auto bank = preparedBank (rate);
        bank.snapWeights (0);
        const auto towardBlack = [] (size_t) { return 2; };

        SpeakerBank::ChannelState silentState;
        // The weights are fading during this render, so silence must stay exact while two chains
        // are mixed.
        for (const double v : render (bank, silentState, std::vector<double> (3000, 0.0), 64, towardBlack))
            ASSERT_EQ (v, 0.0);

        // A channel's reset is its state record made anew and the weights snapped, as the engine does it;
        // the crossfade from Cream to Black runs through both renders.
        const auto x = reference::noise (3000);
        bank.snapWeights (1);
        SpeakerBank::ChannelState state;
        const auto first = render (bank, state, x, 64, towardBlack);
        // Shows that the first render left something in the state; otherwise the reset comparison
        // below would prove nothing.
        for (const int lane : { 0, 1 })
            ASSERT_NE (state.pairedS1[0][lane], 0.0) << lane;
        state = {};
        // The first render moved the weights toward chain 2, so without this snap the second one
        // would start from a different mix.
        bank.snapWeights (1);
        EXPECT_EQ (render (bank, state, x, 64, towardBlack), first);

        // The call that took the bad sample is lost; the states start again from rest at its end.
        auto poisoned = x;
        poisoned[100] = std::nan ("");
        poisoned[700] = std::numeric_limits<double>::infinity();
        // The bad samples fall in the calls covering 64..127 and 640..703, so 704 is the first
        // sample after the second bad call.
        const size_t recovered = 704;
        bank.snapWeights (1);
        const auto head = render (bank, state, std::vector<double> (poisoned.begin(), poisoned.begin() + (long) recovered), 64, towardBlack);
        for (size_t n = 0; n < head.size(); ++n)
        {
            if (n / 64 == 100 / 64 || n / 64 == 700 / 64)
                continue;

            ASSERT_TRUE (std::isfinite (head[n])) << n;
        }

        // Copied after the bad calls and before the tail, so both banks start from the same
        // weights and any difference must come from the channel state.
        auto untouched = bank;
        SpeakerBank::ChannelState fresh;
        const std::vector<double> tail (x.begin() + (long) recovered, x.end());
        EXPECT_EQ (render (bank, state, tail, 64, towardBlack), render (untouched, fresh, tail, 64, towardBlack));
    }
}
