#include "engine/CabinetBody.h"
#include "tests/engine/ClickMetric.h"
#include "tests/engine/CabinetTables.h"
#include "tests/engine/FilterReference.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
    std::vector<double> render (const CabinetBody& body, CabinetBody::ChannelState& state, const std::vector<double>& x)
    {
        std::vector<double> y (x.size());

        for (size_t n = 0; n < x.size(); ++n)
        {
            y[n] = body.processSample (state, x[n]);

            if (n % 64 == 63)
                state.settle();
        }

        return y;
    }

    std::vector<double> render (const CabinetBody& body, const std::vector<double>& x)
    {
        CabinetBody::ChannelState state;
        return render (body, state, x);
    }
}

TEST (CabinetBody, EachCabinetSoundsAsItsTableRow)
{
    for (const double rate : { 8000.0, 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        for (int cab = 0; cab <= 4; ++cab)
        {
            SCOPED_TRACE ("rate " + std::to_string (rate) + ", cab " + std::to_string (cab));
            CabinetBody body;
            body.design (cab, rate);
            const auto y = render (body, reference::impulse ((size_t) (rate / 4)));

            for (const double probe : { 40.0, 65.0, 110.0, 500.0, 1600.0, 2400.0, 3500.0, 4200.0, 6000.0, 9000.0, 15000.0 })
            {
                if (probe >= 0.45 * rate)
                    continue;

                const long double expected = reference::dB (reference::cascadeResponse (reference::bodyRows[cab], probe, rate));
                EXPECT_NEAR ((double) reference::dB (reference::spectrumAt (y, probe, rate)), (double) expected, 1e-6)
                    << probe << " Hz";
            }
        }
    }
}

TEST (CabinetBody, DirectPassesTheSignalBitForBit)
{
    for (const double rate : { 44100.0, 48000.0, 192000.0 })
    {
        CabinetBody body;
        body.design (0, rate);
        const auto x = reference::noise (5000);
        EXPECT_EQ (render (body, x), x);
    }
}

// Pass-through sections are skipped, but a switch to "Direct" leaves the old sections' states behind:
// they must drain exactly as the six sections would have run them.
TEST (CabinetBody, ASwitchToDirectDrainsTheOldStateAsTheFullCascade)
{
    const auto x = reference::noise (3000);
    CabinetBody body;
    body.design (3, 48000.0);
    CabinetBody::ChannelState state;

    for (size_t n = 0; n < 1000; ++n)
        body.processSample (state, x[n]);

    body.design (0, 48000.0);
    auto full = state.sections;

    for (size_t n = 1000; n < x.size(); ++n)
    {
        double expected = x[n];

        for (size_t k = 0; k < full.size(); ++k)
            expected = full[k].process (body.coefficients[k], expected);

        ASSERT_EQ (body.processSample (state, x[n]), expected) << n;
    }
}

TEST (CabinetBody, TornUsesTheOneByTwelveBody)
{
    CabinetBody torn, open;
    torn.design (4, 48000.0);
    open.design (1, 48000.0);
    const auto x = reference::noise (2000);
    EXPECT_EQ (render (torn, x), render (open, x));
}

// A change between two cabinets swaps the sections under running states, without a fade: a bounded step
// (under a tenth of the signal) that has settled 10 ms later.
TEST (CabinetBody, ACabinetChangeUnderASineStaysBoundedAndSettles)
{
    const double rate = 48000.0, amplitude = 0.1;
    const auto x = reference::sine (48000, 110.0, amplitude, rate);
    CabinetBody body;
    body.design (1, rate);
    CabinetBody::ChannelState state;
    std::vector<double> y (x.size());
    const size_t switches[] = { 16000, 32000 };

    for (size_t n = 0; n < x.size(); ++n)
    {
        if (n == switches[0])
            body.design (2, rate);
        if (n == switches[1])
            body.design (3, rate);

        y[n] = body.processSample (state, x[n]);
        ASSERT_TRUE (std::isfinite (y[n]));
    }

    for (const size_t at : switches)
    {
        SCOPED_TRACE (at);
        const double steadyBefore = largestSecondDifference (y, at - 4800 - 480, at - 4800);
        EXPECT_LT (largestSecondDifference (y, at, at + 480), 0.1 * amplitude);
        EXPECT_LT (largestSecondDifference (y, at + 480, at + 960), 1.5 * steadyBefore);
    }
}

TEST (CabinetBody, SilenceResetAndNonFiniteRecovery)
{
    for (const double rate : { 44100.0, 96000.0, 192000.0 })
    {
        SCOPED_TRACE (rate);
        CabinetBody body;
        body.design (3, rate);

        for (const double v : render (body, std::vector<double> (4000, 0.0)))
            ASSERT_EQ (v, 0.0);

        // A channel's reset is its state record made anew, as the engine does it; nothing may linger elsewhere.
        const auto x = reference::noise (4000);
        CabinetBody::ChannelState state;
        const auto first = render (body, state, x);
        ASSERT_NE (state.sections.back().s1, 0.0);
        state = {};
        EXPECT_EQ (render (body, state, x), first);

        // An overflowed state is cleared at the end of its call; the next call is the silence it was fed.
        body.processSample (state, std::numeric_limits<double>::infinity());
        state.settle();
        for (int n = 0; n < 64; ++n)
            ASSERT_EQ (body.processSample (state, 0.0), 0.0);
    }
}
