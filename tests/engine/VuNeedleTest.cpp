/*
 * Checks a meter needle that behaves as a damped second-order system against the closed-form
 * solution of its equation. update moves it one sample towards a target, while fallBack lets it
 * drop for a number of samples and then parks it. Both work on the same position and velocity, and
 * prepare has to set the sample rate first.
 */
#include "engine/VuNeedle.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
    constexpr double pi = 3.14159265358979323846;

    // The needle's equation x'' = w^2 (g - x) - 2 zeta w x', solved in closed form for a unit step.
    constexpr double omega = 13.512, zeta = 0.8127;
    // With these constants the damped frequency is 7.873 rad/s, the overshoot 1.25 % and the peak
    // at 0.399 s. The formulas hold for zeta below 1.
    const double dampedOmega = omega * std::sqrt (1.0 - zeta * zeta);
    const double analyticOvershoot = std::exp (-zeta * pi / std::sqrt (1.0 - zeta * zeta));
    const double analyticPeakSeconds = pi / dampedOmega;

    double analyticStep (double t)
    {
        return 1.0 - std::exp (-zeta * omega * t)
                         * (std::cos (dampedOmega * t) + zeta / std::sqrt (1.0 - zeta * zeta) * std::sin (dampedOmega * t));
    }

    const double rates[] = { 44100.0, 48000.0, 96000.0 };
}

TEST (VuNeedle, StepFollowsTheSecondOrderSolution)
{
    for (const double rate : rates)
    {
        SCOPED_TRACE (rate);
        VuNeedle needle;
        needle.prepare (rate);
        double peak = 0.0, peakSeconds = 0.0, worstError = 0.0;

        // n starts at 1 because the position after n updates belongs to time n / rate.
        for (int n = 1; n <= (int) rate; ++n)
        {
            needle.update (1.0);
            const double t = n / rate;
            worstError = std::max (worstError, std::abs (needle.position - analyticStep (t)));

            if (needle.position > peak)
            {
                peak = needle.position;
                peakSeconds = t;
            }
        }

        EXPECT_NEAR (100.0 * (peak - 1.0), 100.0 * analyticOvershoot, 0.01);   // 1.250 %
        EXPECT_NEAR (peakSeconds, analyticPeakSeconds, 0.002);                  // 0.399 s
        EXPECT_LT (worstError, 1e-3);
        // After one second the decay exp(-zeta omega t) is down to 1.7e-5, so the needle must be
        // within 1e-4 of its target.
        EXPECT_NEAR (needle.position, 1.0, 1e-4);
    }
}

TEST (VuNeedle, RectifiedSineSettlesOnItsMeanWithoutRipple)
{
    // The needle is a low-pass of unit gain at DC: it comes to rest on the mean of the sampled |sine|.
    const double rate = 48000.0, hz = 1000.0;
    const int period = (int) (rate / hz);

    for (const double amplitude : { 0.1, 1.0 })
    {
        SCOPED_TRACE (amplitude);
        double sampledMean = 0.0;

        // The mean is taken over the 48 samples actually fed in. It is 0.63571 for amplitude 1,
        // against 2 / pi = 0.63662 for a continuous sine, which is why the second check below has
        // the wider tolerance.
        for (int n = 0; n < period; ++n)
            sampledMean += std::abs (amplitude * std::sin (2.0 * pi * hz * n / rate)) / period;

        VuNeedle needle;
        needle.prepare (rate);
        int n = 0;

        for (; n < 3 * (int) rate; ++n)
            needle.update (std::abs (amplitude * std::sin (2.0 * pi * hz * n / rate)));

        double low = needle.position, high = needle.position;

        // n runs on from the settling loop, so the phase does not jump and one further period
        // shows the remaining ripple.
        for (const int end = n + period; n < end; ++n)
        {
            needle.update (std::abs (amplitude * std::sin (2.0 * pi * hz * n / rate)));
            low = std::min (low, needle.position);
            high = std::max (high, needle.position);
        }

        EXPECT_NEAR (needle.position, sampledMean, 1e-5 * amplitude);
        EXPECT_NEAR (needle.position, 2.0 * amplitude / pi, 0.002 * amplitude);
        EXPECT_LT (high - low, 1e-5 * amplitude);
    }
}

TEST (VuNeedle, FallBackParksAtTheBottomOfTheUndershoot)
{
    for (const double start : { 1.0, 0.5 })
    {
        SCOPED_TRACE (start);
        const double rate = 48000.0;
        VuNeedle needle;
        needle.prepare (rate);
        needle.position = start;

        int moving = 0;

        // Falling one sample at a time records the last call that moved the needle, and so the
        // moment it parked.
        for (int n = 0; n < (int) rate; ++n)
        {
            const double before = needle.position;
            needle.fallBack (1);

            if (needle.position != before)
                moving = n + 1;
        }

        // A fall is the step response mirrored: it undershoots by the same fraction, at the same time.
        EXPECT_NEAR (needle.position, -start * analyticOvershoot, 2e-4 * start);
        EXPECT_NEAR (moving / rate, analyticPeakSeconds, 0.002);
        EXPECT_LT (moving / rate, 0.5);
        EXPECT_GE (needle.velocity, -VuNeedle::restPosition);

        const double parked = needle.position;
        // A parked needle must ignore further falling, also when many samples are asked for in one
        // call.
        needle.fallBack (4800);
        EXPECT_EQ (needle.position, parked);
    }
}

TEST (VuNeedle, ANeedleAtRestStaysExactlyAtZero)
{
    VuNeedle needle;
    needle.prepare (48000.0);
    // Both ways of moving the needle are tried at rest, and the checks below are exact so that
    // even a tiny drift fails.
    needle.fallBack (48000);

    for (int n = 0; n < 48000; ++n)
        needle.update (0.0);

    EXPECT_EQ (needle.position, 0.0);
    EXPECT_EQ (needle.velocity, 0.0);
}
