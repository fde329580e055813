/*
 * Tests a two-channel valve preamp by setting its fields directly and playing silence, sines and a
 * plucked-string-like signal through it. configure prepares a Preamp, applies the settings and
 * resets it; the tests then run processSample or process and read the internal state between
 * samples. Unlike the power amp, a Preamp carries its own signal state, so comparisons use several
 * instances fed the same input. Together they cover gain, the drive switch's fade, the coupling
 * capacitor before V4, reset, call length, and recovery from bad input.
 */
#include "engine/Preamp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace
{
    constexpr double rate = 192000.0;           // 4x of a 48 kHz host

    struct Setting
    {
        bool drive = false;
        double gain = 5.0, driveVolume = 5.0;
    };

    // Gives 0 at 0, 0.1 at 5 and 1 at 10.
    double audioTaper (double knob)  { return (std::pow (81.0, knob / 10.0) - 1.0) / 80.0; }

    // Leaves the preamp at rest with the given settings. The fields are written after prepare, and
    // reset comes last so that playing starts from rest under these settings.
    void configure (Preamp& preamp, const Setting& s, double sampleRate = rate)
    {
        preamp.prepare (sampleRate);
        preamp.designToneStack (EngineParams());
        // The divider with its control at half: 17200 / 487200, about 0.0353.
        preamp.driveDivider = (25000.0 * 0.5 + 4700.0) / (25000.0 * 0.5 + 474700.0);
        preamp.gainLaw = audioTaper (s.gain);
        preamp.driveVolumeLaw = audioTaper (s.driveVolume);
        preamp.driveOn = s.drive;
        preamp.reset();
    }

    // Gain in dB of a steady sine, by projection over whole periods after the coupling filters settle.
    double sineGainDb (Preamp& preamp, double amplitude, double hz)
    {
        // The measured half second holds a whole number of periods when hz is even, 500 of them at
        // 1 kHz. Offset and harmonics then average out and only the fundamental counts. The preamp
        // must have been configured at the default rate.
        const int settle = (int) (0.3 * rate), measure = (int) (0.5 * rate);
        long double c = 0.0L, s = 0.0L;

        for (int i = 0; i < settle + measure; ++i)
        {
            const double phase = 2.0 * M_PI * hz * i / rate;
            const double y = preamp.processSample (amplitude * std::sin (phase));

            if (i >= settle)
            {
                c += y * std::cos (phase);
                s += y * std::sin (phase);
            }
        }

        // Sine and cosine sums together make the result independent of phase. A sine of amplitude
        // a sums to a * measure / 2, hence the factor 2 / measure.
        return 20.0 * std::log10 ((double) (2.0L * std::sqrt (c * c + s * s) / measure) / amplitude);
    }

    // A decaying 110 Hz sawtooth with noise that fades faster, like a pick attack. The same seed
    // and length give the same signal, so several preamps can be compared on it.
    std::vector<double> guitarLike (int length, unsigned seed)
    {
        std::mt19937 random (seed);
        std::normal_distribution<double> noise (0.0, 0.05);
        std::vector<double> x;

        for (int i = 0; i < length; ++i)
        {
            const double t = i / rate, saw = 2.0 * std::fmod (110.0 * t, 1.0) - 1.0;
            x.push_back (0.5 * std::exp (-3.0 * t) * saw + noise (random) * std::exp (-8.0 * t));
        }

        return x;
    }
}

TEST (Preamp, SilenceGivesExactlyZeroInEverySetting)
{
    for (double sampleRate : { 4 * 44100.0, 4 * 48000.0, 4 * 96000.0, 4 * 192000.0 })
    {
        for (const auto& s : { Setting { false }, Setting { true, 0.0 }, Setting { true, 5.0 }, Setting { true, 10.0, 10.0 } })
        {
            SCOPED_TRACE (::testing::Message() << sampleRate << " drive " << s.drive << " gain " << s.gain);
            Preamp preamp;
            configure (preamp, s, sampleRate);

            // Exact zero means the valve stages' resting outputs must cancel completely, with no
            // offset or slow drift left over.
            for (int i = 0; i < 20000; ++i)
                ASSERT_EQ (preamp.processSample (0.0), 0.0) << i;
        }
    }
}

TEST (Preamp, SmallSignalGainsOfBothChannels)
{
    // Evaluated independently from the stage equations: 1 kHz with the tone knobs at 5.
    Preamp clean;
    configure (clean, { false });
    // The amplitudes here and below are tiny because the expected figures hold only where the
    // valve curves are nearly straight.
    EXPECT_NEAR (sineGainDb (clean, 1e-3, 1000.0), 43.599, 0.02);

    Preamp drive;
    configure (drive, { true, 5.0, 5.0 });
    EXPECT_NEAR (sineGainDb (drive, 1e-5, 1000.0), 48.84, 0.05);
}

TEST (Preamp, DriveSwitchCrossfadesLinearlyOver10ms)
{
    // The two fixed preamps supply the pure clean and pure drive signals that the switching one
    // should blend.
    Preamp switching, cleanOnly, driveOnly;
    configure (switching, { true, 8.0 });
    configure (cleanOnly, { false, 8.0 });
    configure (driveOnly, { true, 8.0 });
    const auto x = guitarLike (8000, 1);

    // Warms all three up on the same signal, so the fade starts from states in mid-note and not
    // from rest.
    for (int i = 0; i < 4000; ++i)
    {
        switching.processSample (x[(size_t) i]);
        cleanOnly.processSample (x[(size_t) i]);
        driveOnly.processSample (x[(size_t) i]);
    }

    switching.driveOn = false;
    // 10 ms at 192 kHz are 1920 samples.
    const double step = 1.0 / 1920.0;

    for (int n = 1; n <= 4000; ++n)
    {
        const double in = x[(size_t) (4000 + n - 1)];
        const double y = switching.processSample (in), e = cleanOnly.processSample (in), d = driveOnly.processSample (in);
        const double mix = switching.driveMix;

        ASSERT_GE (mix, 0.0);
        // Holds only if the clean path kept running while drive was selected; a path started at
        // the switch would not match cleanOnly's history.
        ASSERT_NEAR (y, e + (d - e) * mix, 1e-12) << n;

        // Sample 1920 itself is not checked here: repeated subtraction of a rounded step may leave
        // a tiny remainder instead of zero. From 1921 on the mix must be exactly 0.
        if (n < 1920)
        {
            ASSERT_NEAR (mix, 1.0 - n * step, 1e-12) << n;
        }

        if (n == 960)
        {
            EXPECT_NEAR (mix, 0.5, 1e-12);
        }

        if (n >= 1921)
        {
            ASSERT_EQ (mix, 0.0) << n;
        }
    }
}

TEST (Preamp, CouplingCapacitorChargesWhileV4ConductsAndDischargesThroughThePot)
{
    // Discharge: 250 kOhm into 4.7 nF, one Euler step per sample.
    {
        Preamp preamp;
        configure (preamp, { true, 5.0 });
        preamp.couplingVoltage = 1.0;
        // The time constant is 250e3 * 4.7e-9 = 1.175 ms, so one sample loses about 0.44 percent.
        const double perSample = (1.0 / rate) / (250e3 * 4.7e-9);

        // 226 samples are 1.177 ms, about one time constant, which leaves roughly 1 / e of the
        // charge.
        for (int i = 0; i < 226; ++i)
            preamp.processSample (0.0);

        EXPECT_NEAR (preamp.couplingVoltage, std::pow (1.0 - perSample, 226.0), 1e-4);
        EXPECT_NEAR (preamp.couplingVoltage, 0.3664, 0.002);
    }

    // Charge: without grid current the capacitor's mean would equal V3's mean output over whole periods.
    // A hot signal drives V4's grid positive, and its current holds the capacitor above that, which lowers
    // V4's grid for the same V3 output. Once the signal stops the charge drains away.
    {
        Preamp preamp;
        configure (preamp, { true, 10.0 });
        const auto& v3 = preamp.tables->v3;
        // A second V3 history, run beside the preamp's own, because V3's output is not read from
        // the preamp directly.
        AdaaState v3Copy = v3.restingState();
        // The integer division gives 872 samples per period, so the tone is slightly above 220 Hz
        // and the averages cover whole periods exactly.
        const int periodSamples = 96000 / 110, driven = 200 * periodSamples, measured = 20 * periodSamples;
        long double offset = 0.0L;
        double peak = 0.0;

        for (int i = 0; i < driven; ++i)
        {
            // The voltage is read before the step because the Euler update works from that value
            // and the V3 output of the same sample.
            const double before = preamp.couplingVoltage;
            preamp.processSample (2.0 * std::sin (2.0 * M_PI * i / (double) periodSamples));
            // Must run on every sample, measured or not, since the antialiased stage depends on
            // its previous input.
            const double v3Out = v3.processAdaa (v3Copy, preamp.driveInputLowPass);
            peak = std::max (peak, std::abs (preamp.couplingVoltage));

            // With leakage alone, a steady cycle moves the capacitor by a multiple of the mean of
            // v3Out - before, which must then be zero. Any lasting offset therefore comes from
            // grid current.
            if (i >= driven - measured)
                offset += (before - v3Out) / measured;
        }

        EXPECT_GT ((double) offset, 5.0);          // about 38 V here, 0 without the grid current

        // Half a second is over 400 time constants of the discharge.
        for (int i = 0; i < (int) (0.5 * rate); ++i)
            preamp.processSample (0.0);

        EXPECT_LT (std::abs (preamp.couplingVoltage), 1e-6 * peak);
    }
}

TEST (Preamp, ResetReturnsEveryStateToRest)
{
    Preamp preamp;
    configure (preamp, { true, 10.0 });
    const auto x = guitarLike (20000, 2);
    std::vector<double> first, second;

    for (double v : x)
        first.push_back (preamp.processSample (v));

    preamp.reset();
    // A never-played preamp supplies the resting values of the valve histories, which need not be
    // zero like the filter states.
    const Preamp fresh = [] { Preamp p; configure (p, { true, 10.0 }); return p; }();

    EXPECT_EQ (preamp.inputLowPass, 0.0);
    EXPECT_EQ (preamp.toneState, ToneStack::State {});
    EXPECT_EQ (preamp.couplingVoltage, 0.0);
    EXPECT_EQ (preamp.v4Grid, 0.0);
    EXPECT_EQ (preamp.cleanHighPassOut, 0.0);
    EXPECT_EQ (preamp.driveHighPassOut, 0.0);
    EXPECT_EQ (preamp.driveLowPass, 0.0);
    EXPECT_EQ (preamp.driveMix, 1.0);
    EXPECT_EQ (preamp.v1State.fPrev, fresh.v1State.fPrev);
    EXPECT_EQ (preamp.v4State.fPrev, fresh.v4State.fPrev);

    for (double v : x)
        second.push_back (preamp.processSample (v));

    // Exact equality also covers states that are not named above.
    EXPECT_EQ (first, second);
}

TEST (Preamp, CallLengthDoesNotChangeTheSound)
{
    const auto x = guitarLike (6000, 3);
    std::vector<double> reference (x.size());
    Preamp whole;
    configure (whole, { true, 7.0 });
    whole.process (x.data(), reference.data(), (int) x.size());

    // 6000 is not a multiple of 7, 64 or 256, so those runs end on a short call. A length of 1
    // puts a call boundary at every sample.
    for (int length : { 1, 7, 64, 256 })
    {
        SCOPED_TRACE (length);
        Preamp pieces;
        configure (pieces, { true, 7.0 });
        std::vector<double> y (x.size());

        for (size_t i = 0; i < x.size(); i += (size_t) length)
            pieces.process (x.data() + i, y.data() + i, (int) std::min ((size_t) length, x.size() - i));

        for (size_t i = 0; i < x.size(); ++i)
            ASSERT_NEAR (y[i], reference[i], 1e-12) << i;
    }
}

TEST (Preamp, NonFiniteAndOverloadInputsGiveFiniteOutput)
{
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    const auto x = guitarLike (38400, 4);
    const size_t tailStart = x.size() - 6400;

    for (double bad : { nan, inf, -inf, 1e30, -3e38 })
    {
        SCOPED_TRACE (bad);
        Preamp preamp, fresh;
        configure (preamp, { true, 10.0, 10.0 });
        configure (fresh, { true, 10.0, 10.0 });
        std::vector<double> in (64, bad), burst (64), y (x.size()), expected (x.size());
        // Only preamp hears the burst; fresh goes straight to the music and serves as the
        // reference.
        preamp.process (in.data(), burst.data(), 64);

        for (double v : burst)
            ASSERT_TRUE (std::isfinite (v));

        // The length is 600 blocks of 64, so no block runs past the end.
        for (size_t i = 0; i < x.size(); i += 64)
        {
            preamp.process (x.data() + i, y.data() + i, 64);
            fresh.process (x.data() + i, expected.data() + i, 64);
        }

        for (double v : y)
            ASSERT_TRUE (std::isfinite (v));

        if (! std::isfinite (bad))
        {
            // A non-finite sample counts as silence, so the preamp plays on exactly as one that never heard it.
            EXPECT_EQ (burst, std::vector<double> (64, 0.0));
            EXPECT_EQ (y, expected);
            continue;
        }

        // A finite overload charges the coupling capacitors; 170 ms on, their charge has drained away.
        double tailSquares = 0.0, largestError = 0.0;
        for (size_t i = tailStart; i < x.size(); ++i)
        {
            tailSquares += expected[i] * expected[i];
            largestError = std::max (largestError, std::abs (y[i] - expected[i]));
        }

        const double tailRms = std::sqrt (tailSquares / (double) (x.size() - tailStart));
        // The error limit is relative to this level, so a nearly silent reference would make the
        // comparison meaningless.
        ASSERT_GT (tailRms, 1.0);
        EXPECT_LT (largestError, 1e-3 * tailRms);
    }

    Preamp poisoned;
    configure (poisoned, { true, 5.0 });
    // A NaN in a recursive filter would feed itself forever, so silence alone could not clear it;
    // settle has to.
    poisoned.toneState[2] = nan;
    poisoned.settle();
    EXPECT_EQ (poisoned.toneState[2], 0.0);
    EXPECT_EQ (poisoned.processSample (0.0), 0.0);
}
