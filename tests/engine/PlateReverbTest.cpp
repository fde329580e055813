/*
 * Checks the plate reverb by its computed lengths and coefficients, by comparison with a second
 * implementation, and by properties of its output such as decay time, boundedness and silence. The
 * tests call prepare with a sample rate first, set decay where they need a particular value, then
 * feed samples to process, directly or by way of render. ReferencePlate computes the same signal
 * from whole histories, so its output can be set against the engine's. Each test builds its own
 * plates, so no state passes between tests.
 */
#include "engine/PlateReverb.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace
{
    constexpr double pi = 3.14159265358979323846;

    struct Stereo
    {
        std::vector<double> left, right;
    };

    // The plate keeps its delay contents between calls, so a second render on the same plate
    // continues from the first one's tail unless reset comes between them.
    Stereo render (PlateReverb& plate, const std::vector<double>& input)
    {
        Stereo out { std::vector<double> (input.size()), std::vector<double> (input.size()) };

        for (size_t n = 0; n < input.size(); ++n)
            plate.process (input[n], out.left[n], out.right[n]);

        return out;
    }

    std::vector<double> impulse (size_t length)
    {
        // length must be at least 1, because the first sample is written unconditionally.
        std::vector<double> x (length, 0.0);
        x[0] = 1.0;
        return x;
    }

    // An independent port of the plate, written over whole signals indexed by absolute time instead
    // of rings: every line is the history of the value written to it, and "n back" is that history
    // n samples ago. Lines hold floats, as the engine's do.
    struct ReferencePlate
    {
        // The caller supplies scale as fs / 29761, so the two must agree: 48000 / 29761 = 1.6128.
        // Pre-delay, filter coefficients and sweep speed follow fs; line lengths, taps and
        // excursion follow scale.
        double fs, scale, decay;

        // At 48 kHz a design length of 142 becomes 229.02 and rounds to 229. The floor of 1
        // matters because a delay of 0 would read the current sample's entry before it is written.
        int len (int designLength) const { return std::max (1, (int) std::lround (designLength * scale)); }

        Stereo run (const std::vector<double>& x) const
        {
            const size_t count = x.size();
            // Raising the per-sample remainder to the power 29761 / fs keeps the filter's decay
            // per second the same at any rate. At 29761 Hz the exponent is 1 and the result
            // 0.9995; at 48 kHz it is 0.620 and the result 0.99102.
            const double bandwidth = 1.0 - std::pow (0.0005, 29761.0 / fs);
            const double damping = 1.0 - std::pow (0.35, 29761.0 / fs);
            // Twelve milliseconds less four samples: at 48 kHz, 576 - 4 = 572.
            const int preDelay = std::max (1, (int) std::lround (0.012 * fs) - 4);
            const double excursion = 16.0 * scale;

            using History = std::vector<float>;
            History pre (count), d1 (count), d2 (count), d3 (count), d4 (count);
            History lMod (count), lDelay1 (count), lAp (count), lDelay2 (count);
            History rMod (count), rDelay1 (count), rAp (count), rDelay2 (count);

            // Times before the first sample read as zero, which stands for delay lines that start
            // empty.
            auto back = [] (const History& h, long n, long samples) -> double { return n - samples < 0 ? 0.0 : h[(size_t) (n - samples)]; };

            // Schroeder allpass: v[n] = in + g v[n - L], out = v[n - L] - g v[n].
            auto allpass = [&] (History& h, long n, int length, double g, double in)
            {
                const double delayed = back (h, n, length);
                const double v = in + g * delayed;
                // The line stores v rounded to float, while the value returned below still uses v
                // in double.
                h[(size_t) n] = (float) v;
                return delayed - g * v;
            };

            Stereo out { std::vector<double> (count), std::vector<double> (count) };
            double bw = 0.0, lDamp = 0.0, rDamp = 0.0;

            for (long n = 0; n < (long) count; ++n)
            {
                // Each output sums four taps from the opposite tank and three from its own. Every
                // tap looks back at least one sample, so it reads entries written in earlier
                // passes of this loop.
                out.left[(size_t) n] = 0.6 * (back (rDelay1, n, len (266)) + back (rDelay1, n, len (2974)) - back (rAp, n, len (1913))
                                              + back (rDelay2, n, len (1996)) - back (lDelay1, n, len (1990)) - back (lAp, n, len (187))
                                              - back (lDelay2, n, len (1066)));
                out.right[(size_t) n] = 0.6 * (back (lDelay1, n, len (353)) + back (lDelay1, n, len (3627)) - back (lAp, n, len (1228))
                                               + back (lDelay2, n, len (2673)) - back (rDelay1, n, len (2111)) - back (rAp, n, len (335))
                                               - back (rDelay2, n, len (121)));

                pre[(size_t) n] = (float) x[(size_t) n];
                bw += (back (pre, n, preDelay) - bw) * bandwidth;

                double w = allpass (d1, n, len (142), 0.75, bw);
                w = allpass (d2, n, len (107), 0.75, w);
                w = allpass (d3, n, len (379), 0.625, w);
                w = allpass (d4, n, len (277), 0.625, w);

                // Both feedback values are read before either tank writes, so computing the left
                // side first gives it no head start over the right.
                const double fromLeft = back (lDelay2, n, len (3720)), fromRight = back (rDelay2, n, len (3163));
                // The 0.8 Hz sweep starts at zero and lengthens one side's delay while shortening
                // the other's. At 48 kHz the excursion is 25.8 samples, so the left delay moves
                // between about 1058.2 and 1109.8.
                const double e = excursion * std::sin (2.0 * pi * std::fmod (n * 0.8 / fs, 1.0));

                auto tank = [&] (History& mod, History& delay1, History& ap, History& delay2, int modLength, int delay1Length,
                                 int apLength, double modDelay, double in, double& damp)
                {
                    // A fractional delay is read by linear interpolation between two neighbours:
                    // for 1109.8 the entries 1109 and 1110 samples back get weights 0.2 and 0.8.
                    const long whole = (long) modDelay;
                    const double frac = modDelay - (double) whole;
                    const double a = back (mod, n, whole), b = back (mod, n, whole + 1);
                    const double delayed = (float) (a + (b - a) * frac);
                    // The signs are the reverse of the allpass lambda's, so the direct path
                    // through this stage has gain +0.7 instead of -g.
                    const double v = in - 0.7 * delayed;
                    mod[(size_t) n] = (float) v;
                    delay1[(size_t) n] = (float) (delayed + 0.7 * v);
                    damp += (back (delay1, n, delay1Length) - damp) * damping;
                    // decay is applied here and again on the cross feed, so one trip through both
                    // tanks multiplies by it four times: 0.83 gives 0.475 before damping.
                    delay2[(size_t) n] = (float) allpass (ap, n, apLength, 0.5, decay * damp);
                    (void) modLength;
                };

                tank (lMod, lDelay1, lAp, lDelay2, len (672), len (4453), len (1800), std::max (1.0, len (672) + e), w + decay * fromRight, lDamp);
                tank (rMod, rDelay1, rAp, rDelay2, len (908), len (4217), len (2656), std::max (1.0, len (908) - e), w + decay * fromLeft, rDamp);
            }

            return out;
        }
    };

    // Reverberation time from the slope of the backward-integrated energy between -5 and -35 dB.
    double rt60Seconds (const Stereo& response, double fs)
    {
        // The extra zero at the end lets the backward sum read remaining[n + 1] for the last
        // sample too.
        std::vector<double> remaining (response.left.size() + 1, 0.0);

        for (size_t n = response.left.size(); n-- > 0;)
            remaining[n] = remaining[n + 1] + response.left[n] * response.left[n] + response.right[n] * response.right[n];

        // Zero can mean "not found yet" because the level at index 0 is 0 dB by definition for a
        // response with energy.
        size_t at5 = 0, at35 = 0;

        for (size_t n = 0; n < response.left.size(); ++n)
        {
            const double db = 10.0 * std::log10 (remaining[n] / remaining[0]);

            if (at5 == 0 && db <= -5.0)
                at5 = n;

            if (db <= -35.0)
            {
                at35 = n;
                break;
            }
        }

        // The span covers 30 dB, so it is doubled to give 60 dB: 24000 samples at 48 kHz give 1.0
        // s.
        return 2.0 * (double) (at35 - at5) / fs;
    }
}

TEST (PlateReverb, LengthsAreThePapersScaledToTheRate)
{
    struct Case
    {
        double rate;
        int preDelay;
        std::array<int, 4> diffusers;
        std::array<int, 4> left, right;      // modulated allpass, delay 1, allpass, delay 2
    };
    // The first row is the design rate, where scaling changes nothing. In the others each length
    // is scaled and rounded by itself, for example 4453 * 48000 / 29761 = 7182.
    const Case cases[] = {
        { 29761.0, 353, { 142, 107, 379, 277 }, { 672, 4453, 1800, 3720 }, { 908, 4217, 2656, 3163 } },
        { 48000.0, 572, { 229, 173, 611, 447 }, { 1084, 7182, 2903, 6000 }, { 1464, 6801, 4284, 5101 } },
        { 44100.0, 525, { 210, 159, 562, 410 }, { 996, 6598, 2667, 5512 }, { 1345, 6249, 3936, 4687 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.rate);
        PlateReverb plate;
        plate.prepare (c.rate);
        EXPECT_EQ (plate.preDelay, c.preDelay);
        EXPECT_EQ (plate.diffuserLengths, c.diffusers);
        EXPECT_EQ ((std::array<int, 4> { plate.left.modulatedLength, plate.left.delay1Length, plate.left.allpassLength, plate.left.delay2Length }), c.left);
        EXPECT_EQ ((std::array<int, 4> { plate.right.modulatedLength, plate.right.delay1Length, plate.right.allpassLength, plate.right.delay2Length }), c.right);
    }

    PlateReverb design;
    design.prepare (29761.0);
    // The taps are listed in the order in which ReferencePlate sums them for this output: the
    // opposite tank's four, then its own three.
    EXPECT_EQ (design.left.outputTaps, (std::array<int, 7> { 266, 2974, 1913, 1996, 1990, 187, 1066 }));
    EXPECT_EQ (design.right.outputTaps, (std::array<int, 7> { 353, 3627, 1228, 2673, 2111, 335, 121 }));

    PlateReverb at48k;
    at48k.prepare (48000.0);
    EXPECT_EQ (at48k.left.outputTaps, (std::array<int, 7> { 429, 4797, 3085, 3219, 3210, 302, 1719 }));
    EXPECT_EQ (at48k.right.outputTaps, (std::array<int, 7> { 569, 5850, 1981, 4311, 3405, 540, 195 }));
    EXPECT_NEAR (at48k.bandwidth, 0.99102, 1e-5);
    EXPECT_NEAR (at48k.damping, 0.47843, 1e-5);
}

TEST (PlateReverb, FirstArrivalsComeAfterThePreDelayAndTheFirstTap)
{
    struct Case { double rate; size_t firstLeft, firstRight; };
    // Each arrival is the pre-delay plus the output's first tap, which reads the opposite tank's
    // first delay: at 48 kHz 572 + 429 = 1001 on the left and 572 + 569 = 1141 on the right.
    const Case cases[] = { { 48000.0, 1001, 1141 }, { 44100.0, 919, 1048 }, { 29761.0, 619, 706 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.rate);
        PlateReverb plate;
        plate.prepare (c.rate);
        // The right channel starts later in every case, so two samples past its arrival also cover
        // the left one.
        const auto out = render (plate, impulse (c.firstRight + 2));

        // Bandwidth, four diffusers, the modulated allpass's direct path, the output gain.
        const double bandwidth = 1.0 - std::pow (0.0005, 29761.0 / c.rate);
        // Each diffuser passes its input directly with gain -g, and four sign changes cancel, so
        // the spike is positive. At 48 kHz it is about 0.0915.
        const double spike = 0.6 * 0.7 * 0.75 * 0.75 * 0.625 * 0.625 * bandwidth;

        for (size_t n = 0; n < c.firstLeft; ++n)
            ASSERT_EQ (out.left[n], 0.0) << n;

        for (size_t n = 0; n < c.firstRight; ++n)
            ASSERT_EQ (out.right[n], 0.0) << n;

        EXPECT_NEAR (out.left[c.firstLeft], spike, 1e-6);
        EXPECT_NEAR (out.right[c.firstRight], spike, 1e-6);
        // One sample later only the bandwidth filter's own decay is left, because the shortest
        // diffuser repeats much later than that.
        EXPECT_NEAR (out.left[c.firstLeft + 1], (1.0 - bandwidth) * spike, 1e-6);
        EXPECT_NEAR (out.right[c.firstRight + 1], (1.0 - bandwidth) * spike, 1e-6);
    }
}

TEST (PlateReverb, MatchesAnIndependentPortSampleForSample)
{
    for (const double rate : { 29761.0, 48000.0 })
    {
        for (const double decay : { 0.25, 0.83 })
        {
            SCOPED_TRACE (testing::Message() << rate << " Hz, decay " << decay);
            // At 29761 Hz this is 14880 samples. The shortest way through pre-delay and left tank
            // takes 353 + 4453 + 3720 = 8526, so the cross feed between the tanks is compared as
            // well.
            const size_t count = (size_t) (0.5 * rate);
            std::vector<double> x = impulse (count);
            std::mt19937 random (7);
            std::uniform_real_distribution<double> noise (-1.0, 1.0);

            // A noise burst follows the impulse, so the comparison also covers dense input
            // arriving while earlier sound still circulates.
            for (size_t n = 1000; n < 1400; ++n)
                x[n] = 0.5 * noise (random);

            PlateReverb plate;
            plate.prepare (rate);
            plate.decay = decay;
            const auto out = render (plate, x);
            const auto expected = ReferencePlate { rate, rate / 29761.0, decay }.run (x);

            double worst = 0.0;

            for (size_t n = 0; n < count; ++n)
                worst = std::max ({ worst, std::abs (out.left[n] - expected.left[n]), std::abs (out.right[n] - expected.right[n]) });

            EXPECT_LE (worst, 1e-6);
        }
    }
}

TEST (PlateReverb, DecayTimeFollowsTheDecayKnob)
{
    // RT60 of the paper's tank with these lengths, gains and damping, computed independently of
    // this code at 29761 Hz (0.99 s, 1.87 s, 5.80 s); nearly the same at 48 kHz. The simulation in
    // tests/reference/plate_rt60.py gives 0.94 s, 1.88 s and 6.02 s.
    struct Case { double decay, rt60; };
    const Case cases[] = { { 0.25, 0.99 }, { 0.54, 1.87 }, { 0.83, 5.80 } };

    for (const double rate : { 29761.0, 48000.0 })
    {
        // Starts again for each rate, so the rising order is required among the decay settings of
        // one rate.
        double previous = 0.0;

        for (const auto& c : cases)
        {
            SCOPED_TRACE (testing::Message() << rate << " Hz, decay " << c.decay);
            PlateReverb plate;
            plate.prepare (rate);
            plate.decay = c.decay;
            // Twelve seconds is about twice the longest expected decay time, so cutting the
            // response there hardly alters the energy sum between -5 and -35 dB.
            const double measured = rt60Seconds (render (plate, impulse ((size_t) (12.0 * rate))), rate);
            EXPECT_NEAR (measured, c.rt60, 0.15 * c.rt60);
            EXPECT_GT (measured, previous);
            previous = measured;
        }
    }
}

TEST (PlateReverb, LongestDecayStaysFiniteAndDiesAway)
{
    const double rate = 48000.0;
    PlateReverb plate;
    plate.prepare (rate);
    plate.decay = 0.83;

    std::mt19937 random (11);
    std::uniform_real_distribution<double> noise (-1.0, 1.0);
    double left = 0.0, right = 0.0, largest = 0.0;
    std::vector<double> energyPerMinute (2, 0.0);

    for (int minute = 0; minute < 2; ++minute)
    {
        for (int n = 0; n < 60 * (int) rate; ++n)
        {
            plate.process (noise (random), left, right);
            // Checked on every sample, so a failure stops the test at the first non-finite output.
            ASSERT_TRUE (std::isfinite (left) && std::isfinite (right));
            largest = std::max ({ largest, std::abs (left), std::abs (right) });
            energyPerMinute[(size_t) minute] += left * left + right * right;
        }
    }

    // Two minutes of full-scale noise: the level neither grows nor blows up.
    EXPECT_LT (largest, 10.0);
    EXPECT_NEAR (energyPerMinute[1] / energyPerMinute[0], 1.0, 0.05);

    // The minute's energy is averaged down to one second, to match the one-second window measured
    // after the input stops.
    double lastSecondOfNoise = energyPerMinute[1] / 60.0, energyAfter30s = 0.0;

    for (int n = 0; n < 31 * (int) rate; ++n)
    {
        plate.process (0.0, left, right);

        if (n >= 30 * (int) rate)
            energyAfter30s += left * left + right * right;
    }

    // With an RT60 near 5.8 s, 30 s of silence means a fall of roughly 310 dB, far past this
    // limit. Output that is exactly zero gives minus infinity and passes too.
    EXPECT_LT (10.0 * std::log10 (energyAfter30s / lastSecondOfNoise), -150.0);
}

TEST (PlateReverb, TailIsDecorrelatedAndResetSilencesIt)
{
    const double rate = 48000.0;
    PlateReverb plate;
    plate.prepare (rate);
    const auto out = render (plate, impulse ((size_t) (2.0 * rate)));

    double lr = 0.0, ll = 0.0, rr = 0.0;

    // Skips the first 0.2 s, where single early arrivals would weigh more than the dense tail.
    for (size_t n = (size_t) (0.2 * rate); n < out.left.size(); ++n)
    {
        lr += out.left[n] * out.right[n];
        ll += out.left[n] * out.left[n];
        rr += out.right[n] * out.right[n];
    }

    // Dividing by both channels' energies makes this a correlation between -1 and 1, independent
    // of level.
    EXPECT_LT (std::abs (lr / std::sqrt (ll * rr)), 0.05);

    plate.reset();
    // One second is far longer than the longest line (4453 / 29761 = 0.15 s), so sound left in a
    // line would have time to reach an output tap.
    const auto afterReset = render (plate, std::vector<double> ((size_t) rate, 0.0));

    for (size_t n = 0; n < afterReset.left.size(); ++n)
        ASSERT_TRUE (afterReset.left[n] == 0.0 && afterReset.right[n] == 0.0) << n;
}

TEST (PlateReverb, SilenceInGivesExactSilenceOut)
{
    for (const double rate : { 44100.0, 48000.0, 192000.0 })
    {
        SCOPED_TRACE (rate);
        PlateReverb plate;
        plate.prepare (rate);
        plate.decay = 0.83;
        const auto out = render (plate, std::vector<double> ((size_t) rate, 0.0));

        // The comparison is exact, though a negative zero also counts as zero.
        for (size_t n = 0; n < out.left.size(); ++n)
            ASSERT_TRUE (out.left[n] == 0.0 && out.right[n] == 0.0) << n;
    }
}
