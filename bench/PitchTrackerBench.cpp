/*
 * Measures the CPU time of PitchTracker::update on a steady sine at 110 and 440 Hz. A fake ring
 * holds one second of tone, and each iteration moves its write count on by one tick of samples
 * before the update, so new audio is waiting every time.
 */
#include "editor/PitchTracker.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <ctime>
#include <vector>

namespace
{
    constexpr double ringHz = 12000.0, ticksPerSecond = 40.0;

    // A tone whose whole cycles fill one second of ring samples, handed over a hop at a time.
    struct ToneRing final : PitchTracker::Source
    {
        // Holds 12000 samples, so a whole-number pitch ends on a cycle boundary and copy can wrap
        // without a step; a fractional hz would jump there.
        explicit ToneRing (double hz) : tone ((size_t) ringHz)
        {
            for (size_t i = 0; i < tone.size(); ++i)
                tone[i] = (float) (0.5 * std::sin (2.0 * 3.14159265358979323846 * hz * (double) i / ringHz));
        }
        double ringRate() const noexcept override { return ringHz; }
        std::uint64_t writeCount() const noexcept override { return count; }
        // Positions count from the start of the stream and wrap here: first 11900 with length 200
        // reads 11900 to 11999, then 0 to 99.
        void copy (std::uint64_t first, float* destination, int length) const noexcept override
        {
            for (int i = 0; i < length; ++i)
                destination[i] = tone[(first + (std::uint64_t) i) % tone.size()];
        }

        std::vector<float> tone;
        std::uint64_t count = 0;
    };

    double threadSeconds()
    {
        timespec now {};
        clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
        return (double) now.tv_sec + 1e-9 * (double) now.tv_nsec;
    }

    // Every update analyses: at the overlay's 40 Hz each tick brings more than one 20 ms hop.
    void trackerUpdate (benchmark::State& state, double hz)
    {
        ToneRing ring (hz);
        PitchTracker tracker;
        tracker.reset (0);
        ring.count = 8000;
        const double startSeconds = threadSeconds();
        for (auto _ : state)
        {
            // One tick is 12000 / 40 = 300 samples, or 25 ms. The figure is written out, so it
            // must change with ringHz or ticksPerSecond.
            ring.count += 300;
            tracker.update (ring);
            benchmark::DoNotOptimize (tracker.getReading());
        }

        // The share of one core at 40 updates a second.
        const double perUpdate = (threadSeconds() - startSeconds) / (double) state.iterations();
        state.counters["per_update"] = benchmark::Counter ((double) state.iterations(),
                                                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
        char label[48];
        // An update of 50 microseconds gives 100 * 40 * 0.00005 = 0.20%.
        std::snprintf (label, sizeof (label), "%.2f%% of a core", 100.0 * ticksPerSecond * perUpdate);
        state.SetLabel (label);
    }

    void lowString (benchmark::State& state)  { trackerUpdate (state, 110.0); }
    void highString (benchmark::State& state) { trackerUpdate (state, 440.0); }
} // namespace

BENCHMARK (lowString)->Name ("PitchTracker/update/A2");
BENCHMARK (highString)->Name ("PitchTracker/update/A4_with_phase_step");
