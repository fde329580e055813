/*
 * Turns the newest samples of the tuner's ring into a note that holds steady until another has
 * proved itself. About every 20 ms update copies a window, drops it if the writer may have caught
 * up, gates it by level and hands it to estimatePitch. That finds the period from a difference
 * function built on correlate, and refines higher notes by phase. Estimates of one note gather in
 * history and stableCount until they make a lock. The buffers are shared members, so correlate's
 * result in fftRe must be used before the next transform.
 */
#include "editor/PitchTracker.h"

#include "processor/TunerCapture.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace
{
constexpr double pi = 3.14159265358979323846;
constexpr double yinThreshold = 0.15;
constexpr double lowestHz = 12.0, highestHz = 1400.0;
// Two levels keep the gate from chattering: it opens at -55 dB and then stays open down to -61 dB.
constexpr double openGateDb = -55.0, closeGateDb = -61.0;
// Overwrites closer than this to the oldest copied sample make the copy suspect.
constexpr std::uint64_t copyMargin = 8176;

// Nearest note: 440 Hz gives 69, and 453 Hz gives 69.504 and so 70. hz must be above zero, which
// update's range test ensures.
int noteNumber (double hz) noexcept
{
    return (int) std::lround (12.0 * std::log2 (hz / 440.0) + 69.0);
}

// Holds only a reference, so the capture must outlive it; update makes one for a single call.
struct CaptureSource final : PitchTracker::Source
{
    explicit CaptureSource (const TunerCapture& c) noexcept : capture (c) {}

    double ringRate() const noexcept override { return capture.ringRate.load (std::memory_order_relaxed); }
    std::uint64_t writeCount() const noexcept override { return capture.writeCount.load (std::memory_order_acquire); }
    void copy (std::uint64_t first, float* destination, int count) const noexcept override
    {
        // The mask wraps the index only if ringSize is a power of two. Relaxed loads are enough,
        // since writeCount and the fence in update provide the order.
        for (int i = 0; i < count; ++i)
            destination[i] = capture.ring[(first + (std::uint64_t) i) & (TunerCapture::ringSize - 1)]
                                 .load (std::memory_order_relaxed);
    }

    const TunerCapture& capture;
};
} // namespace

PitchTracker::PitchTracker() noexcept
{
    // The half-sample shift makes the window symmetric, with neither end at zero.
    for (int m = 0; m < frameLength; ++m)
        hann[(size_t) m] = 0.5 - 0.5 * std::cos (2.0 * pi * (m + 0.5) / frameLength);
    for (int k = 0; k < fftSize / 2; ++k)
    {
        twiddleCos[(size_t) k] = std::cos (2.0 * pi * k / fftSize);
        twiddleSin[(size_t) k] = std::sin (2.0 * pi * k / fftSize);
    }
}

// Moves every mark to writeCount, so update waits for a whole window written after this point, and
// the next lock needs the long count again.
void PitchTracker::reset (std::uint64_t writeCount) noexcept
{
    openedAt = lastAnalysis = lastLock = writeCount;
    historyCount = stableCount = 0;
    candidateNote = -1000;
    gateOpen = lockedBefore = false;
    reading = {};
    levelDb = -120.0f;
}

void PitchTracker::update (const TunerCapture& capture) noexcept
{
    update (CaptureSource (capture));
}

void PitchTracker::update (const Source& source) noexcept
{
    const double rate = source.ringRate();
    const std::uint64_t n = source.writeCount();

    // At a ring rate of 12000 Hz this is ceil(1063.8) = 1064 lags, above the 1000 samples of a 12
    // Hz period, and length is 3709. The cap keeps the copy inside the window array.
    const int maxLag = std::min ((int) std::ceil (rate / 11.28), largestLag);
    const int length = maxLag + windowLength;
    if (n < openedAt + (std::uint64_t) length)
        return;

    const auto hop = (std::uint64_t) std::max (1.0, 0.02 * rate);
    if (n < lastAnalysis + hop)
        return;

    // A late call counts for the hops it missed, so a slow timer does not delay a lock: 500 new
    // samples at a hop of 240 count as 2.
    const std::uint64_t hops = std::min<std::uint64_t> (std::max<std::uint64_t> (1, (n - lastAnalysis) / hop), 8);
    lastAnalysis = n;

    const std::uint64_t m = source.writeCount();
    const std::uint64_t first = m - (std::uint64_t) length;
    source.copy (first, window.data(), length);
    std::atomic_thread_fence (std::memory_order_acquire);
    // Checked after the copy; the fence keeps this load from moving ahead of it. A suspect window
    // is dropped whole, and the level and reading stay as they were.
    if (source.writeCount() > first + copyMargin)
        return;

    double energy = 0.0;
    for (int i = maxLag; i < length; ++i)
        energy += (double) window[(size_t) i] * window[(size_t) i];
    // The small term turns silence into -120 dB instead of minus infinity.
    levelDb = (float) (10.0 * std::log10 (energy / windowLength + 1e-12));

    gateOpen = levelDb >= (gateOpen ? closeGateDb : openGateDb);

    const auto hz = gateOpen ? estimatePitch (window.data(), rate, maxLag) : std::nullopt;
    if (hz && *hz >= lowestHz && *hz <= highestHz)
    {
        const int k = noteNumber (*hz);
        if (k == candidateNote)
        {
            stableCount += (int) hops;
        }
        else
        {
            candidateNote = k;
            stableCount = 1;
            historyCount = 0;
        }

        // The three slots are reused in turn. A change of note restarts the count, so the median
        // only ever mixes estimates of note k.
        history[(size_t) (historyCount % 3)] = (float) *hz;
        ++historyCount;

        // A first lock needs a count of 5, a later one 2 while the lock lasts. Until then the old
        // reading stays.
        if (stableCount >= (lockedBefore ? 2 : 5))
        {
            const float median = medianOfHistory();

            reading.hasNote = true;
            reading.note = k;
            reading.frequency = median;
            // A median of 442 Hz against note 69 gives about 7.85 cents.
            reading.cents = (float) std::clamp ((12.0 * std::log2 (median / 440.0) + 69.0 - k) * 100.0, -50.0, 50.0);
            lockedBefore = true;
            lastLock = n;
        }
        return;
    }

    stableCount = 0;
    historyCount = 0;
    // Without a pitch the reading outlives its last lock for a while: at 12000 Hz for 6240 - 1621
    // = 4619 samples, about 0.38 s. Only the flag is cleared; note, cents and frequency keep their
    // last values.
    if (reading.hasNote && (double) (n - lastLock) > 0.52 * rate - 1621.0)
    {
        reading.hasNote = false;
        lockedBefore = false;
    }
}

// The middle of the estimates kept; of two, the upper.
float PitchTracker::medianOfHistory() const noexcept
{
    const float a = history[0], b = history[1], c = history[2];
    if (historyCount == 1)
        return a;
    if (historyCount == 2)
        return std::max (a, b);
    // Works for any order of the slots: 1, 3, 2 gives max (1, min (3, 2)) = 2.
    return std::max (std::min (a, b), std::min (std::max (a, b), c));
}

// YIN (de Cheveigne and Kawahara, JASA 2002): cumulative-mean-normalised difference with an absolute threshold.
std::optional<double> PitchTracker::estimatePitch (const float* x, double ringRate, int maxLag) noexcept
{
    const float* newest = x + maxLag;

    double e0 = 0.0;
    for (int i = 0; i < windowLength; ++i)
        e0 += (double) newest[i] * newest[i];

    correlate (x, maxLag);

    double et = e0, runningSum = 0.0;
    for (int t = 1; t <= maxLag; ++t)
    {
        // One lag further back, one sample joins the earlier stretch at its start and one leaves
        // at its end, so its energy need not be summed afresh.
        const double entering = newest[-t], leaving = newest[windowLength - t];
        et += entering * entering - leaving * leaving;

        const double r = fftRe[(size_t) (maxLag - t)];
        // The sum of squared differences, as two energies less twice the product. Rounding can
        // take it just below zero.
        const double d = std::max (0.0, e0 + et - 2.0 * r);
        difference[(size_t) t] = (float) d;
        runningSum += d;
        normalised[(size_t) t] = runningSum <= 1e-20 ? 1.0f : (float) (t * d / runningSum);
    }

    // At least 2, so that the difference at t - 1 below has been computed; lag 0 is never filled
    // in.
    const int minLag = std::max (2, (int) std::floor (0.9 * ringRate / highestHz));
    int t = minLag;
    // Takes the first dip under the threshold, not the deepest, because multiples of the period
    // dip as well.
    while (t < maxLag && normalised[(size_t) t] >= yinThreshold)
        ++t;
    if (t >= maxLag)
        return std::nullopt;
    // Stopping short of maxLag leaves a neighbour on either side for the interpolation.
    while (t + 1 < maxLag && normalised[(size_t) (t + 1)] < normalised[(size_t) t])
        ++t;

    double period = t;
    const double before = difference[(size_t) (t - 1)], at = difference[(size_t) t], after = difference[(size_t) (t + 1)];
    const double curvature = after + before - 2.0 * at;
    if (t > 1 && curvature > 1e-12)
    {
        // The three differences around the minimum, read as samples of A (1 - cos w tau) for one sinusoid.
        double u = 0.0;
        // w depends on the very period sought, so u is improved by repetition. Equal neighbours
        // give u = 0.
        for (int iteration = 0; iteration < 3; ++iteration)
        {
            const double w = 2.0 * pi / (t + u);
            u = std::atan2 ((1.0 - std::cos (w)) * (before - after) / std::sin (w), curvature) / w;
        }
        period = t + std::clamp (u, -1.0, 1.0);
    }

    double hz = ringRate / period;
    if (hz >= 300.0)
        hz = refineByPhase (x, maxLag, hz, ringRate);
    return hz;
}

// The products of the newest samples with every earlier stretch, r(maxLag - j) in fftRe[j], by one transform of the
// window and the newest samples packed as one complex signal and one inverse: the same sums as the direct products
// at a fraction of their cost. The transform is longer than the window, so nothing wraps around.
void PitchTracker::correlate (const float* x, int maxLag) noexcept
{
    const int length = maxLag + windowLength;
    for (int j = 0; j < fftSize; ++j)
    {
        fftRe[(size_t) j] = j < length ? x[j] : 0.0f;
        fftIm[(size_t) j] = j < windowLength ? x[maxLag + j] : 0.0f;
    }
    transform();

    // Split the two real signals' spectra A and B and form A conj(B), conjugated for the inverse.
    for (int k = 0; k <= fftSize / 2; ++k)
    {
        // Bins 0 and fftSize / 2 are their own mirrors. Their pim is zero, so writing them twice
        // does no harm.
        const int mirror = (fftSize - k) & (fftSize - 1);
        const double zr = fftRe[(size_t) k], zi = fftIm[(size_t) k];
        const double mr = fftRe[(size_t) mirror], mi = fftIm[(size_t) mirror];
        const double ar = 0.5 * (zr + mr), ai = 0.5 * (zi - mi);
        const double br = 0.5 * (zi + mi), bi = -0.5 * (zr - mr);
        const double pr = ar * br + ai * bi, pim = ai * br - ar * bi;
        // The product of two real signals' spectra is conjugate-symmetric: the mirror bin is its conjugate.
        fftRe[(size_t) k] = pr;
        fftIm[(size_t) k] = -pim;
        fftRe[(size_t) mirror] = pr;
        fftIm[(size_t) mirror] = pim;
    }
    transform();

    // The conjugated input made the forward transform act as an inverse; the result is real, so
    // only this scaling is left.
    for (int j = 0; j <= maxLag; ++j)
        fftRe[(size_t) j] *= 1.0 / fftSize;
}

// In-place radix-2 decimation in time, forward (e^(-i...)).
void PitchTracker::transform() noexcept
{
    // j counts in reversed bit order, so 1 pairs with 2048. Testing i < j swaps each pair once; a
    // second swap would undo it.
    for (int i = 1, j = 0; i < fftSize; ++i)
    {
        int bit = fftSize >> 1;
        for (; (j & bit) != 0; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
        {
            std::swap (fftRe[(size_t) i], fftRe[(size_t) j]);
            std::swap (fftIm[(size_t) i], fftIm[(size_t) j]);
        }
    }

    for (int half = 1, step = fftSize / 2; half < fftSize; half <<= 1, step >>= 1)
    {
        for (int start = 0; start < fftSize; start += 2 * half)
        {
            for (int k = 0; k < half; ++k)
            {
                const double wr = twiddleCos[(size_t) (k * step)], wi = -twiddleSin[(size_t) (k * step)];
                const auto a = (size_t) (start + k), b = a + (size_t) half;
                const double tr = fftRe[b] * wr - fftIm[b] * wi, ti = fftRe[b] * wi + fftIm[b] * wr;
                fftRe[b] = fftRe[a] - tr;
                fftIm[b] = fftIm[a] - ti;
                fftRe[a] += tr;
                fftIm[a] += ti;
            }
        }
    }
}

// Phase vocoder: the phase advance between two adjacent frames at the estimate tells how far off it is.
double PitchTracker::refineByPhase (const float* x, int maxLag, double hz, double ringRate) const noexcept
{
    const double w = 2.0 * pi * hz / ringRate;
    const float* start = x + maxLag + windowLength - 2 * frameLength;

    // e^(-i w m) by rotation, one complex product a sample.
    const double stepCos = std::cos (w), stepSin = -std::sin (w);
    auto phaseOf = [&] (const float* frame)
    {
        double re = 0.0, im = 0.0, rotRe = 1.0, rotIm = 0.0;
        for (int m = 0; m < frameLength; ++m)
        {
            const double v = hann[(size_t) m] * frame[m];
            re += v * rotRe;
            im += v * rotIm;
            const double nextRe = rotRe * stepCos - rotIm * stepSin;
            rotIm = rotRe * stepSin + rotIm * stepCos;
            rotRe = nextRe;
        }
        return std::atan2 (im, re);
    };

    // Each phase is taken from its frame's own start, so a tone exactly at hz advances by
    // frameLength * w. The rest, wrapped to half a turn, is the error: at 12000 Hz, 0.1 rad is
    // about 0.37 Hz.
    const double advance = std::remainder (phaseOf (start + frameLength) - phaseOf (start) - frameLength * w, 2.0 * pi);
    const double refined = hz + advance * ringRate / (2.0 * pi * frameLength);
    // A correction of 2 percent or more is discarded and the estimate from the period stands.
    return std::abs (refined - hz) < 0.02 * hz ? refined : hz;
}
