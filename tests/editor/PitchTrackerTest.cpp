/*
 * Feeds the tracker synthetic tones and silence and checks its note, cents and level and the
 * moments it locks and lets go. TestRing is a source the test writes itself, for counts exact to
 * the sample. CaptureChain sends host-rate audio through the real TunerCapture and ticks the
 * tracker in simulated time. Either way the tracker is reset to the current write count, then
 * samples are pushed, update is called and the reading is taken. One test runs the writer on a
 * second thread, and the last compares the results with aubio in a Python process.
 */
#include "editor/PitchTracker.h"
#include "processor/TunerCapture.h"
#include "tests/common/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace
{
constexpr double pi = 3.14159265358979323846;

// Equal temperament against A4 = 440 Hz, straight from the definition.
double semitones (double hz) { return 12.0 * std::log2 (hz / 440.0) + 69.0; }
// Notes are numbered as in MIDI, with A4 as 69. For 110 Hz, 12 x log2 (1/4) + 69 = 45.
int nearestNote (double hz) { return (int) std::lround (semitones (hz)); }
double centsAbove (double hz, int note) { return (semitones (hz) - note) * 100.0; }
double centsBetween (double hz, double referenceHz) { return 1200.0 * std::log2 (hz / referenceHz); }

// Takes its own copy, since it has to sort. An even count gives the upper of the two middle
// values, and an empty list gives 0.
double median (std::vector<double> values)
{
    std::sort (values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

// A ring written by the test at the ring rate, standing in for the capture and its audio thread.
struct TestRing final : PitchTracker::Source
{
    explicit TestRing (double rateHz = 12000.0) : rate (rateHz) {}

    double ringRate() const noexcept override { return rate; }
    std::uint64_t writeCount() const noexcept override { return count; }
    void copy (std::uint64_t first, float* destination, int length) const noexcept override
    {
        // Sample numbers only ever grow, and the mask turns them into places in the ring. It works
        // because 8192 is a power of two: a copy of 4 from sample 8190 reads places 8190, 8191, 0
        // and 1.
        for (int i = 0; i < length; ++i)
            destination[i] = ring[(first + (std::uint64_t) i) & 8191];
        count += writtenDuringCopy;   // as if the audio thread ran on while the tracker copied
    }

    // Once 8192 samples are in, each push overwrites the oldest one.
    void push (float x) { ring[count++ & 8191] = x; }
    void pushSine (double hz, double amplitude, int samples)
    {
        // The phase comes from the running count and not from i, so tones pushed in pieces, even
        // one sample at a time, join without a click.
        for (int i = 0; i < samples; ++i)
            push ((float) (amplitude * std::sin (2.0 * pi * hz * (double) count / rate)));
    }
    void pushSilence (int samples)
    {
        for (int i = 0; i < samples; ++i)
            push (0.0f);
    }

    double rate;
    std::array<float, 8192> ring {};
    // Mutable because copy is const yet has to move the count on when it plays the audio thread.
    mutable std::uint64_t count = 0;
    std::uint64_t writtenDuringCopy = 0;
};

// The longest lag, capped at 1127, plus 2645 samples. At 12000 that is 1064 + 2645 = 3709, at
// 11025 978 + 2645 = 3623, and at 16000 the cap applies and gives 3772.
int windowSamples (double ringRate) { return std::min ((int) std::ceil (ringRate / 11.28), 1127) + 2645; }
// 20 ms cut to whole samples: 240 at 12000, but 220 at 11025, where the product is 220.5.
int hopSamples (double ringRate) { return (int) (0.02 * ringRate); }

// Pushes a tone one sample at a time, updating after each, until the note shows; returns the samples pushed.
int pushUntilLocked (TestRing& ring, PitchTracker& tracker, double hz, double amplitude = 0.5)
{
    // Updating after every sample makes the result the exact count at which the note appears. The
    // limit keeps a tracker that never locks from looping for ever, and -1 then fails the callers'
    // checks.
    for (int pushed = 1; pushed <= 20000; ++pushed)
    {
        ring.pushSine (hz, amplitude, 1);
        tracker.update (ring);
        if (tracker.getReading().hasNote)
            return pushed;
    }
    return -1;
}

// The real capture at a host rate, fed 512-sample blocks by the "audio thread", with the tracker ticking between
// blocks as the overlay's timer does.
struct CaptureChain
{
    struct Tick
    {
        double seconds;
        PitchTracker::Reading reading;
        float levelDb;
    };

    explicit CaptureChain (double rate, double tickSecondsIn = 0.025) : hostRate (rate), tickSeconds (tickSecondsIn)
    {
        capture.prepare (rate);
    }

    void open()
    {
        // The reset is asked for before the capture opens, so that no block is taken in while the
        // old state still stands. The tracker then starts from the present write count and does
        // not count earlier samples towards its window.
        capture.resetRequest = true;
        capture.open = true;
        tracker.reset (capture.writeCount.load());
        nextTick = now() + tickSeconds;
    }

    double now() const { return (double) hostSamples / hostRate; }

    // signal (host sample index) for the given time; every tick is recorded.
    void run (const std::function<float (long long)>& signal, double seconds)
    {
        // Everything runs on the count of host samples, which carries on from one run to the next.
        // A signal therefore keeps its phase across calls.
        const auto end = hostSamples + (long long) std::llround (seconds * hostRate);
        std::vector<float> block (512);
        while (hostSamples < end)
        {
            // The last block is cut short so that a run ends on the exact sample.
            const int n = (int) std::min<long long> (512, end - hostSamples);
            for (int i = 0; i < n; ++i)
                block[(size_t) i] = signal (hostSamples + i);
            const float* channels[] = { block.data() };
            capture.push (channels, 1, n);
            hostSamples += n;

            // A tick falls at the end of the block that passes its time: at 48 kHz the one due at
            // 25 ms comes after the third block, at 32 ms. The due time itself moves on by whole
            // intervals, so the lateness does not add up. The loop also covers blocks longer than
            // an interval.
            while (now() >= nextTick)
            {
                tracker.update (capture);
                ticks.push_back ({ now(), tracker.getReading(), tracker.getLevelDb() });
                nextTick += tickSeconds;
            }
        }
    }

    // Time on the chain's own clock, which starts with the first sample and not with open(). Gives
    // -1 if no tick shows a note.
    double firstNoteSeconds() const
    {
        for (const auto& t : ticks)
            if (t.reading.hasNote)
                return t.seconds;
        return -1.0;
    }

    double hostRate, tickSeconds, nextTick = 0.0;
    long long hostSamples = 0;
    TunerCapture capture;
    PitchTracker tracker;
    std::vector<Tick> ticks;
};

std::function<float (long long)> sine (double hz, double rate, double amplitude = 0.5)
{
    // Taking the phase modulo one cycle before multiplying by 2 pi keeps the sine's argument small
    // and exact late in a long signal. The values are captured by copy because the function
    // outlives this call.
    return [=] (long long i) { return (float) (amplitude * std::sin (2.0 * pi * std::fmod (hz * (double) i / rate, 1.0))); };
}

std::function<float (long long)> silence()
{
    return [] (long long) { return 0.0f; };
}
} // namespace

TEST (PitchTracker, EstimatesSinesAcrossTheGuitarToAThousandthOfACent)
{
    const double rate = 12000.0;
    // The longest lag at this rate, 12000 / 11.28 rounded up, as in windowSamples.
    const int maxLag = 1064;
    PitchTracker tracker;
    std::vector<float> window ((size_t) windowSamples (rate));
    for (const double hz : { 41.2, 61.74, 82.41, 110.0, 146.83, 196.0, 246.94, 299.0, 301.0, 329.63, 440.0, 659.26,
                             880.0, 1046.5, 1318.5 })
    {
        // The phase of 0.3 keeps the window from starting on a zero crossing.
        for (size_t i = 0; i < window.size(); ++i)
            window[i] = (float) (0.5 * std::sin (2.0 * pi * hz * (double) i / rate + 0.3));
        // Calls the estimator directly, without the level gate or the count of agreeing analyses,
        // so only its precision is tested.
        const auto estimate = tracker.estimatePitch (window.data(), rate, maxLag);
        ASSERT_TRUE (estimate.has_value()) << hz;
        EXPECT_NEAR (centsBetween (*estimate, hz), 0.0, 0.005) << hz;
    }
}

TEST (PitchTracker, ReadsSinesThroughTheCaptureAtEveryHostRate)
{
    std::vector<double> tones { 61.74, 82.41, 110.0, 146.83, 196.0, 246.94, 329.63, 440.0, 1046.5 };
    // 49 cents either way is just short of the halfway point at 50, so the nearest note must still
    // be 69.
    for (const double cents : { -49.0, -7.85, 3.4, 49.0 })
        tones.push_back (440.0 * std::pow (2.0, cents / 1200.0));

    for (const double rate : { 44100.0, 48000.0, 96000.0 })
    {
        for (const double hz : tones)
        {
            SCOPED_TRACE (std::to_string (hz) + " Hz at " + std::to_string (rate));
            CaptureChain chain (rate);
            chain.open();
            chain.run (sine (hz, rate), 1.5);

            const int note = nearestNote (hz);
            const double expected = centsAbove (hz, note);
            double worst = 0.0;
            int locked = 0;
            for (const auto& t : chain.ticks)
            {
                // Ticks before the first lock are passed over. From then on each tick must show
                // the note, so a dropout fails the test as well.
                if (locked == 0 && ! t.reading.hasNote)
                    continue;
                ++locked;
                ASSERT_TRUE (t.reading.hasNote) << t.seconds;
                ASSERT_EQ (t.reading.note, note) << t.seconds;
                worst = std::max (worst, std::abs (t.reading.cents - expected));
            }
            // 1.5 s holds 60 ticks. A lock within about 0.45 s leaves at least 42 of them, and
            // this keeps the error check from passing on too few readings.
            EXPECT_GT (locked, 40);
            EXPECT_LE (worst, 0.1);
            std::cout << "tone " << hz << " Hz at " << rate << ": largest error " << worst << " cents\n";
        }
    }
}

TEST (PitchTracker, ADetunedAReadsItsCentsFlat)
{
    // 440 x 2^(-7.85/1200): the same reading as a 440 Hz string against a 442 Hz reference.
    CaptureChain chain (48000.0);
    chain.open();
    chain.run (sine (438.0094, 48000.0), 1.0);
    const auto& r = chain.ticks.back().reading;
    ASSERT_TRUE (r.hasNote);
    EXPECT_EQ (r.note, 69);
    EXPECT_NEAR (r.cents, -7.85, 0.02);
    EXPECT_NEAR (r.frequency, 438.0094, 0.01);
}

TEST (PitchTracker, TheFirstLockNeedsAWholeWindowAndFiveHops)
{
    for (const double rate : { 11025.0, 12000.0, 16000.0 })
    {
        SCOPED_TRACE (rate);
        TestRing ring (rate);
        PitchTracker tracker;
        // Silence from before the reset must not count towards the window. At 12000 the lock has
        // to come 3709 + 4 x 240 = 4669 samples after it, however much was in the ring.
        ring.pushSilence (1000);
        tracker.reset (ring.count);

        // The first analysis waits for a window's worth of samples since opening; each of the next four a hop.
        EXPECT_EQ (pushUntilLocked (ring, tracker, 110.0), windowSamples (rate) + 4 * hopSamples (rate));
        EXPECT_EQ (tracker.getReading().note, 45);
    }
}

TEST (PitchTracker, ANewNoteWhileOneIsHeldNeedsTwoHops)
{
    TestRing ring;
    PitchTracker tracker;
    tracker.reset (0);
    ASSERT_GT (pushUntilLocked (ring, tracker, 110.0), 0);

    // A whole window of the new string at once, so that its first analysis already sees only the new note.
    ring.pushSine (164.81, 0.5, windowSamples (12000.0));
    // The first analysis of the new string does not change the reading yet.
    tracker.update (ring);
    EXPECT_EQ (tracker.getReading().note, 45);
    // One sample short of a hop no second analysis is due. The single sample pushed next completes
    // the hop, and the second agreeing analysis switches the note, where a first lock takes five.
    ring.pushSine (164.81, 0.5, hopSamples (12000.0) - 1);
    tracker.update (ring);
    EXPECT_EQ (tracker.getReading().note, 45);
    ring.pushSine (164.81, 0.5, 1);
    tracker.update (ring);
    EXPECT_EQ (tracker.getReading().note, 52);
}

TEST (PitchTracker, TicksAHundredMillisecondsApartLockAtTheSecondAnalysis)
{
    TestRing ring;
    PitchTracker tracker;
    tracker.reset (0);
    std::vector<bool> shown;
    for (int tick = 0; tick < 5; ++tick)
    {
        // 1200 samples are 100 ms, five hops of 240. What counts is the time over which the
        // analyses agree and not their number, so slow ticks still lock at the second one.
        ring.pushSine (110.0, 0.5, 1200);
        tracker.update (ring);
        shown.push_back (tracker.getReading().hasNote);
    }
    // The window is full at the fourth tick (4800 >= 3709); the fifth finds five hops of the same note.
    EXPECT_EQ (shown, (std::vector<bool> { false, false, false, false, true }));
    // A sine of amplitude 0.5 has a level of 20 log10 (0.5 / 1.414), about -9 dB.
    EXPECT_GT (tracker.getLevelDb(), -10.0f);

    // Through the capture: the first analysis is the first tick that measures a level, and the next one locks.
    CaptureChain chain (48000.0, 0.1);
    // The string sounds before the capture opens, and the ticks of that time are thrown away
    // below.
    chain.run (sine (110.0, 48000.0), 0.5);
    chain.open();
    chain.ticks.clear();
    chain.run (sine (110.0, 48000.0), 1.0);
    size_t first = 0;
    // -120 is the level shown until something has been measured, so this finds the first analysis.
    while (first < chain.ticks.size() && chain.ticks[first].levelDb == -120.0f)
        ++first;
    // Stops here if there is no tick after the first analysis, as the checks below would read past
    // the end.
    ASSERT_LT (first + 1, chain.ticks.size());
    EXPECT_FALSE (chain.ticks[first].reading.hasNote);
    EXPECT_TRUE (chain.ticks[first + 1].reading.hasNote);
}

TEST (PitchTracker, HoldsTheNoteForItsHoldTimeAfterTheLastLockThenReleases)
{
    // 0.52 R - 1621 samples, worked out by hand for each ring rate.
    struct Case { double rate; int holdSamples; };
    // At 12000, for example, 0.52 x 12000 = 6240, less 1621 gives 4619 samples, about 0.385 s.
    for (const auto& c : { Case { 11025.0, 4112 }, Case { 12000.0, 4619 }, Case { 16000.0, 6699 } })
    {
        for (const bool oneMore : { false, true })
        {
            SCOPED_TRACE (std::to_string (c.rate) + (oneMore ? " one sample past the hold" : " at the hold"));
            TestRing ring (c.rate);
            PitchTracker tracker;
            tracker.reset (0);
            ASSERT_GT (pushUntilLocked (ring, tracker, 196.0), 0);

            // One analysis of silence only: the hold counts from the last lock, not from the last analysis.
            ring.pushSilence (c.holdSamples + (oneMore ? 1 : 0));
            // The silence is longer than a window at each of these rates, so the single analysis
            // sees nothing but zeros. At exactly the hold the note still stands, and one sample
            // more releases it.
            tracker.update (ring);
            EXPECT_EQ (tracker.getReading().hasNote, ! oneMore);
            EXPECT_FLOAT_EQ (tracker.getLevelDb(), -120.0f);
        }
    }
}

TEST (PitchTracker, ShowsTheNoteInTimeAndClearsItAfterTheStringStops)
{
    struct Case { double rate, earliest, latest; };
    // With a ring rate of 12000, 4669 samples are 0.389 s, and at 11025, 4503 samples are 0.408 s.
    // The ranges leave room for the wait until the next tick.
    for (const auto& c : { Case { 48000.0, 0.35, 0.45 }, Case { 44100.0, 0.38, 0.48 }, Case { 96000.0, 0.35, 0.45 } })
    {
        SCOPED_TRACE (c.rate);
        CaptureChain chain (c.rate);
        chain.run (sine (146.83, c.rate), 0.3);
        chain.open();
        chain.run (sine (146.83, c.rate), 1.0);
        // The tone ran for 0.3 s before the capture opened, and tick times count from the start of
        // the chain.
        const double shownAfter = chain.firstNoteSeconds() - 0.3;
        EXPECT_GE (shownAfter, c.earliest);
        EXPECT_LE (shownAfter, c.latest);

        chain.ticks.clear();
        const double stoppedAt = chain.now();
        chain.run (silence(), 1.0);
        double clearedAfter = -1.0;
        // Keeps the first tick without a note. The -1 stays if the note never clears, and the
        // lower bound then fails.
        for (const auto& t : chain.ticks)
            if (! t.reading.hasNote && clearedAfter < 0.0)
                clearedAfter = t.seconds - stoppedAt;
        // The window drains first, then the hold runs.
        EXPECT_GE (clearedAfter, 0.55);
        EXPECT_LE (clearedAfter, 0.62);
        EXPECT_FALSE (chain.ticks.back().reading.hasNote);
        EXPECT_FLOAT_EQ (chain.ticks.back().levelDb, -120.0f);
    }
}

TEST (PitchTracker, TheLevelGateOpensAtMinus55AndClosesBelowMinus61)
{
    TestRing ring;
    PitchTracker tracker;
    tracker.reset (0);

    struct Step { double amplitude; bool noteThroughout, noteAtEnd; const char* what; };
    // The steps share one tracker and must stay in this order: -57 dB is tried once before the
    // gate has opened and once after it has closed, and neither may open it.
    const Step steps[] = {
        { 0.002, false, false, "-57 dB never opens the gate" },
        { 0.003, false, true, "-53.5 dB opens it" },
        { 0.0016, true, true, "-58.9 dB keeps it open" },
        { 0.001, false, false, "-63 dB closes it" },
        { 0.002, false, false, "-57 dB does not open it again" },
    };
    for (const auto& s : steps)
    {
        SCOPED_TRACE (s.what);
        bool always = true;
        // 40 ticks of 300 samples are 12000, more than a window and the hold together (3709 + 4619
        // = 8328). By the end of a step nothing of the previous one is left in the reading.
        for (int tick = 0; tick < 40; ++tick)
        {
            ring.pushSine (440.0, s.amplitude, 300);
            tracker.update (ring);
            always = always && tracker.getReading().hasNote;
        }
        EXPECT_EQ (always, s.noteThroughout);
        EXPECT_EQ (tracker.getReading().hasNote, s.noteAtEnd);
        // The level is that of the sine's effective value, amplitude over root two: 0.002 gives
        // -57.0 dB.
        EXPECT_NEAR (tracker.getLevelDb(), 20.0 * std::log10 (s.amplitude / std::sqrt (2.0)), 0.05);
    }
}

TEST (PitchTracker, AnOverwrittenCopyIsDropped)
{
    // The oldest sample copied is 3709 behind the write count, and more writes during the copy
    // push it further back. Up to 8176 behind, 16 less than the ring holds, the copy counts; at
    // 8177 it is dropped.
    for (const std::uint64_t written : { 8176u - 3709u, 8176u - 3709u + 1u })
    {
        SCOPED_TRACE (written);
        TestRing ring;
        PitchTracker tracker;
        tracker.reset (0);
        ASSERT_GT (pushUntilLocked (ring, tracker, 110.0), 0);
        const auto before = tracker.getReading();
        const float levelBefore = tracker.getLevelDb();

        // A full window of the same tone, ten times quieter, so the level shows whether the copy
        // was used: about -29 dB if it was.
        ring.pushSine (110.0, 0.05, 3709);
        // Set only after the lock, as it would disturb the earlier copies too.
        ring.writtenDuringCopy = written;
        tracker.update (ring);
        if (written > 8176u - 3709u)
        {
            // Compared exactly, because a dropped copy must leave the level and the reading as
            // they were.
            EXPECT_EQ (tracker.getLevelDb(), levelBefore);
            EXPECT_EQ (tracker.getReading().frequency, before.frequency);
            EXPECT_EQ (tracker.getReading().cents, before.cents);
        }
        else
        {
            EXPECT_NEAR (tracker.getLevelDb(), 20.0 * std::log10 (0.05 / std::sqrt (2.0)), 0.05);
        }
        // The note stays in both cases: a dropped copy is no reason to let it go.
        EXPECT_TRUE (tracker.getReading().hasNote);
        EXPECT_EQ (tracker.getReading().note, 45);
    }
}

TEST (PitchTracker, FindsNoNoteOutsideTheGuitarsRangeOrInSilence)
{
    struct Case { double hz, amplitude; const char* what; };
    // The period of 11 Hz is 12000 / 11 = 1091 samples, beyond the longest lag of 1064.
    const Case cases[] = {
        { 1500.0, 0.5, "above 1400 Hz" },
        { 11.0, 0.5, "below 12 Hz: the search ends at the longest lag" },
        { 440.0, 0.0, "silence" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        TestRing ring;
        PitchTracker tracker;
        tracker.reset (0);
        // 80 ticks of 300 samples are 2 s, far longer than a first lock takes.
        for (int tick = 0; tick < 80; ++tick)
        {
            ring.pushSine (c.hz, c.amplitude, 300);
            tracker.update (ring);
            ASSERT_FALSE (tracker.getReading().hasNote) << tick;
            // Silence has a mean square of zero, whose logarithm is not finite, so the level must
            // come out as a usable number all the same.
            ASSERT_FALSE (std::isnan (tracker.getLevelDb()));
        }
        EXPECT_GT (tracker.getLevelDb(), c.amplitude > 0.0 ? -10.0f : -121.0f);
    }
}

TEST (PitchTracker, UpdateAllocatesNothing)
{
    CaptureChain chain (48000.0);
    chain.open();
    for (const double hz : { 82.41, 440.0, 1046.5 })
    {
        std::vector<float> block (512);
        // 200 blocks are about 2.1 s for each tone, enough to pass through the first lock and the
        // changes of note as well as the steady state.
        for (int b = 0; b < 200; ++b)
        {
            for (int i = 0; i < 512; ++i)
                block[(size_t) i] = (float) (0.5 * std::sin (2.0 * pi * hz * (b * 512 + i) / 48000.0));
            const float* channels[] = { block.data() };
            chain.capture.push (channels, 1, 512);
            // Starts after the push, so that only the tracker's work is counted. The buffers of
            // the test are allocated outside its scope.
            testing_support::ScopedAllocationCount count;
            chain.tracker.update (chain.capture);
            ASSERT_EQ (count.allocations() + count.deallocations(), 0);
            ASSERT_EQ (count.locksOrWaits(), 0);
        }
        EXPECT_EQ (chain.tracker.getReading().note, nearestNote (hz));
    }
}

TEST (PitchTracker, ReadsTheCaptureWhileTheAudioThreadWritesIt)
{
    TunerCapture capture;
    capture.prepare (48000.0);
    capture.resetRequest = true;
    capture.open = true;
    PitchTracker tracker;
    tracker.reset (capture.writeCount.load());

    // The audio thread runs free, faster than real time, while the tracker ticks.
    std::atomic<bool> stop { false };
    std::thread audio ([&]
    {
        std::vector<float> block (512);
        for (long long sample = 0; ! stop.load(); sample += 512)
        {
            for (int i = 0; i < 512; ++i)
                block[(size_t) i] = (float) (0.5 * std::sin (2.0 * pi * std::fmod (196.0 * (double) (sample + i) / 48000.0, 1.0)));
            const float* channels[] = { block.data() };
            capture.push (channels, 1, 512);
            // Each block is 10.7 ms of sound but follows the last after little more than 0.2 ms,
            // so the ring can be overwritten many times faster than in use.
            std::this_thread::sleep_for (std::chrono::microseconds (200));
        }
    });

    int shown = 0;
    // Ends at 20 readings with a note, or after 400 ticks if they do not come. Copies overtaken by
    // the writer may be dropped, so not every tick need bring a new analysis.
    for (int tick = 0; tick < 400 && shown < 20; ++tick)
    {
        tracker.update (capture);
        const auto r = tracker.getReading();
        if (r.hasNote)
        {
            ++shown;
            // EXPECT and not ASSERT inside the loop: a return from here would destroy a thread
            // that has not been joined, and that ends the whole process.
            EXPECT_EQ (r.note, 55);
            EXPECT_NEAR (r.cents, centsAbove (196.0, 55), 0.1);
        }
        std::this_thread::sleep_for (std::chrono::milliseconds (5));
    }
    // Must come before the join, since the writer's loop ends only on this flag.
    stop = true;
    audio.join();
    EXPECT_EQ (shown, 20);
}

//==============================================================================
// Against aubio's YIN, run by python3-aubio on the same 48 kHz samples.
namespace
{
// One signal with what is expected of it. The same samples go to the tracker and to YIN.
struct YinCase
{
    std::string name;
    std::vector<float> samples;
    double fromSeconds, toSeconds;   // the steady part both medians are taken over
    double trueHz, toleranceCents;   // from the true pitch and from YIN
};

std::vector<float> bandLimitedSaw (double hz, double seconds, double fundamental = 1.0)
{
    std::vector<float> out ((size_t) (seconds * 48000.0));
    for (size_t i = 0; i < out.size(); ++i)
    {
        double sum = 0.0;
        // The partials stop below 5 kHz and fall off as 1/k, so 110 Hz has 45 of them. The first
        // has an amplitude of its own: at 0.1 it is five times weaker than the second, which
        // tempts a tracker to read an octave too high.
        for (int k = 1; k * hz < 5000.0; ++k)
            sum += (k == 1 ? fundamental : 1.0 / k) * std::sin (2.0 * pi * std::fmod (k * hz * (double) i / 48000.0, 1.0));
        out[i] = (float) (0.3 * sum);
    }
    return out;
}

// Karplus-Strong: a noise burst recirculated through a delay line with a two-point average, after a pick's click.
// The average takes the sample leaving and the next one, so the loop is half a sample shorter than the line.
std::vector<float> pluck (int delaySamples, double seconds, unsigned seed)
{
    std::mt19937 random (seed);
    std::uniform_real_distribution<double> noise (-1.0, 1.0);
    // The loop goes round 48000 / (delaySamples - 0.5) times a second, and this gain multiplied
    // over three seconds of rounds comes to a thousandth. A line of 437 samples gives about 330
    // rounds and a gain of 0.979.
    const double loopGain = std::pow (10.0, -3.0 / (48000.0 / (delaySamples - 0.5) * 3.0));   // -60 dB in 3 s

    std::vector<double> string ((size_t) delaySamples);
    for (auto& s : string)
        s = 0.5 * noise (random);

    std::vector<float> out ((size_t) (seconds * 48000.0));
    const int pickSamples = 480;
    for (size_t i = 0, at = 0; i < out.size(); ++i)
    {
        // The neighbour is read before its own turn comes, so the average uses two samples of the
        // same round.
        const size_t next = (at + 1) % string.size();
        const double y = string[at];
        string[at] = loopGain * 0.5 * (string[at] + string[next]);
        at = next;
        // The click is noise that fades in a straight line to nothing over 480 samples, 10 ms.
        const double pick = i < (size_t) pickSamples ? 0.3 * noise (random) * (1.0 - (double) i / pickSamples) : 0.0;
        out[i] = (float) (y + pick);
    }
    return out;
}

bool haveAubio()
{
    // The exit status is 0 only if the interpreter runs and the import works. The macro has to be
    // a string literal, as it is joined to the text at compile time.
    return std::system (TARNFELL_PYTHON " -c 'import aubio' >/dev/null 2>&1") == 0;
}

std::vector<double> yinMedians (const std::vector<YinCase>& cases)
{
    // The process number in the name keeps test runs going on at the same time out of each other's
    // files.
    const auto folder = std::filesystem::temp_directory_path() / ("tarnfell-yin-" + std::to_string (::getpid()));
    std::filesystem::create_directories (folder);
    std::string command = TARNFELL_PYTHON " '" TARNFELL_YIN_SCRIPT "'";
    for (size_t i = 0; i < cases.size(); ++i)
    {
        const auto path = folder / (std::to_string (i) + ".f32");
        // The stream is a temporary, so the file is written out and closed at the end of this
        // statement, well before the script opens it. The samples are bare floats without a
        // header.
        std::ofstream (path, std::ios::binary).write ((const char*) cases[i].samples.data(),
                                                      (std::streamsize) (cases[i].samples.size() * sizeof (float)));
        // Each argument is the path, the start and the end in seconds, joined by colons.
        command += " '" + path.string() + ":" + std::to_string (cases[i].fromSeconds) + ":"
                 + std::to_string (cases[i].toSeconds) + "'";
    }

    std::vector<double> medians;
    if (auto* pipe = ::popen (command.c_str(), "r"))
    {
        double hz = 0.0;
        // One number is expected for each file, in the order of the arguments. Reading stops at
        // the first thing that is not a number, so a failed script gives a shorter list, which the
        // caller checks.
        while (std::fscanf (pipe, "%lf", &hz) == 1)
            medians.push_back (hz);
        ::pclose (pipe);
    }
    // Only after pclose, which waits for the script to finish with the files.
    std::filesystem::remove_all (folder);
    return medians;
}
} // namespace

TEST (PitchTracker, AgreesWithAubiosYinOnSawsPlucksAndAWeakFundamental)
{
    if (! haveAubio())
        GTEST_SKIP() << "python3-aubio is not installed (setup.sh installs it)";

    std::vector<YinCase> cases;
    for (const double hz : { 82.41, 110.0, 146.83, 196.0, 246.94 })
        cases.push_back ({ "band-limited saw " + std::to_string (hz), bandLimitedSaw (hz, 2.0), 0.6, 1.8, hz, 1.0 });
    unsigned seed = 1;
    for (const double hz : { 82.41, 110.0, 146.83, 196.0, 246.94, 329.63 })
    {
        // The line has a whole number of samples, so its pitch is not quite hz. For 110 Hz, 436.36
        // + 0.5 rounds to 437, and the string sounds at 48000 / 436.5 = 109.97 Hz, which is the
        // true pitch given below.
        const int delay = (int) std::lround (48000.0 / hz + 0.5);
        cases.push_back ({ "pluck " + std::to_string (hz), pluck (delay, 3.5, seed++), 0.6, 1.8,
                           48000.0 / (delay - 0.5), 0.5 });
    }
    for (const double hz : { 82.41, 110.0, 196.0 })
        cases.push_back ({ "weak fundamental " + std::to_string (hz), bandLimitedSaw (hz, 2.0, 0.1), 0.6, 1.8, hz, 1.0 });

    const auto yin = yinMedians (cases);
    // Has to stop the test, because the loop below reads yin by the index of the case.
    ASSERT_EQ (yin.size(), cases.size()) << "the YIN script gave no answer for some files";

    for (size_t i = 0; i < cases.size(); ++i)
    {
        const auto& c = cases[i];
        SCOPED_TRACE (c.name);
        CaptureChain chain (48000.0);
        chain.open();
        // Gives zeros past the end of the samples, should the chain ask for more.
        chain.run ([&] (long long k) { return k < (long long) c.samples.size() ? c.samples[(size_t) k] : 0.0f; },
                   (double) c.samples.size() / 48000.0);

        const int note = nearestNote (c.trueHz);
        std::vector<double> steady;
        for (const auto& t : chain.ticks)
        {
            // Over the whole decay: never another note, let alone an octave.
            if (t.reading.hasNote)
            {
                ASSERT_EQ (t.reading.note, note) << t.seconds;
            }
            // The same stretch of time that YIN's median covers, which leaves out the attack and
            // the late decay.
            if (t.reading.hasNote && t.seconds >= c.fromSeconds && t.seconds <= c.toSeconds)
                steady.push_back (t.reading.frequency);
        }
        // Without readings the median would be 0, and the cents from it would have no meaning.
        ASSERT_FALSE (steady.empty());
        const double tracked = median (steady);
        // YIN must have found the right note itself before its pitch can serve as a measure for
        // the tracker.
        EXPECT_EQ (nearestNote (yin[i]), note);
        EXPECT_LE (std::abs (centsBetween (tracked, yin[i])), c.toleranceCents);
        EXPECT_LE (std::abs (centsBetween (tracked, c.trueHz)), c.toleranceCents);
        std::cout << c.name << ": tracker " << centsBetween (tracked, c.trueHz) << " cents from the true pitch, "
                  << centsBetween (tracked, yin[i]) << " from YIN (YIN " << centsBetween (yin[i], c.trueHz) << ")\n";
    }
}
