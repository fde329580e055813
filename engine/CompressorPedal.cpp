#include "engine/CompressorPedal.h"

#include "engine/Numeric.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace
{
    constexpr double pi = twoPi / 2.0;
    constexpr double ln10 = 2.30258509299404568402;
    // 10 log10 x as a multiple of the natural logarithm, which the library computes several times faster.
    constexpr double powerDbPerNeper = 10.0 / ln10;
    constexpr double floorPower = 1.0e-20;
    constexpr double floorAmplitude = 1.0e-10;
    constexpr double stateFloor = 1.0e-30;
    constexpr double maxMakeUpDb = 40.0;
    constexpr double longestWarmTau = 8.0;

    void flushTiny (double& v) noexcept
    {
        if (std::abs (v) < stateFloor)
            v = 0.0;
    }

    // 1 - e^-y for the small y of a release step at the host rate, by its series: a few products in place of
    // the library's exponential, and without the cancellation of 1 - e^-y.
    double oneMinusExpOfMinus (double y) noexcept
    {
        if (! (y >= 0.0 && y < 1.0 / 32.0))
            return 1.0 - std::exp (-y);

        constexpr double alternatingInverseFactorials[] = { 1.0 / 5040.0, -1.0 / 720.0, 1.0 / 120.0, -1.0 / 24.0,
                                                            1.0 / 6.0, -0.5, 1.0 };
        double sum = -1.0 / 40320.0;
        for (double c : alternatingInverseFactorials)
            sum = sum * y + c;

        return y * sum;
    }

    using Int64Pair = std::int64_t __attribute__ ((vector_size (16)));

    DoublePair pairOf (double v) noexcept
    {
        return DoublePair { v, v };
    }

    // e^x in both lanes for x from -700 to 0 (lower values are taken as -700), within a few units in the last
    // place: whole powers of two split off, a Taylor polynomial on the rest. Two rows for the price of one
    // library call.
    DoublePair expAtMostZero (DoublePair x) noexcept
    {
        constexpr double log2e = 1.4426950408889634;
        constexpr double roundingShift = 6755399441055744.0;     // 1.5 x 2^52: adding it rounds to a whole number
        constexpr double ln2High = 0.693147180369123816490;      // few bits, so n x ln2High is exact
        constexpr double ln2Low = 1.90821492927058770002e-10;
        constexpr double inverseFactorials[] = { 1.0 / 39916800.0, 1.0 / 3628800.0, 1.0 / 362880.0, 1.0 / 40320.0,
                                                 1.0 / 5040.0, 1.0 / 720.0, 1.0 / 120.0, 1.0 / 24.0, 1.0 / 6.0,
                                                 0.5, 1.0, 1.0 };

        x = x < pairOf (-700.0) ? pairOf (-700.0) : x;
        const DoublePair shifted = x * log2e + roundingShift;
        const DoublePair n = shifted - roundingShift;
        const DoublePair r = (x - n * ln2High) - n * ln2Low;

        DoublePair p = pairOf (1.0 / 479001600.0);
        for (double c : inverseFactorials)
            p = p * r + c;

        const Int64Pair whole = (Int64Pair) shifted - (Int64Pair) pairOf (roundingShift);
        return p * (DoublePair) ((whole + 1023) << 52);
    }

    // An upper bound on 20 log10 (amplitude) for a positive normal amplitude 2^e (1 + f), from its bits:
    // log2 (1 + f) exceeds f by at most 0.0861, which is 0.5184 dB; the bound adds a little more.
    double decibelsAtMost (double amplitude) noexcept
    {
        // The exponent bits give e and the fraction bits give f. An amplitude of 0.5 has e = -1
        // and f = 0, so the bound is -5.49 dB against a true -6.02 dB.
        std::uint64_t bits = 0;
        std::memcpy (&bits, &amplitude, sizeof (bits));
        const int e = (int) ((bits >> 52) & 0x7ff) - 1023;
        const double f = (double) (bits & 0xfffffffffffffull) / 4503599627370496.0;
        return 6.020599913279624 * ((double) e + f) + 0.53;
    }
}

// The knob spans a factor of four each way: 0 gives 0.25, 5 gives exactly 1 and 10 gives 4.
double releaseScale (double compRelease) noexcept
{
    const float r = (float) std::clamp (compRelease, 0.0, 10.0);
    if (r == 5.0f)
        return 1.0;
    return (double) std::pow (4.0f, (r - 5.0f) / 5.0f);
}

// More sustain lowers the threshold and steepens the slope together: 0 gives -6 dB and 0.75, 5
// gives -21 dB and 0.875, 10 gives -36 dB and 1.
SustainLaw sustainLaw (double compSustain) noexcept
{
    const float d = std::clamp ((float) (6.0 * compSustain), 0.0f, 60.0f) / 60.0f;
    return { (double) (-6.0f - 30.0f * d), (double) (0.75f + 0.25f * d) };
}

// Designs a high shelf of about 4 dB and a high-pass near 38 Hz for the given rate; the tangent
// makes up for the bilinear transform's frequency warping.
KWeightingCoefficients bs1770PreFilter (double sampleRate) noexcept
{
    KWeightingCoefficients c;
    {
        const double f0 = 1681.974450955533, G = 3.999843853973347, Q = 0.7071752369554196;
        const double K = std::tan (pi * f0 / sampleRate);
        const double Vh = std::pow (10.0, G / 20.0);
        const double Vb = std::pow (Vh, 0.4996667741545416);
        const double a0 = 1.0 + K / Q + K * K;
        c.shelfB0 = (Vh + Vb * K / Q + K * K) / a0;
        c.shelfB1 = 2.0 * (K * K - Vh) / a0;
        c.shelfB2 = (Vh - Vb * K / Q + K * K) / a0;
        c.shelfA1 = 2.0 * (K * K - 1.0) / a0;
        c.shelfA2 = (1.0 - K / Q + K * K) / a0;
    }
    {
        const double f0 = 38.13547087602444, Q = 0.5003270373238773;
        const double K = std::tan (pi * f0 / sampleRate);
        const double a0 = 1.0 + K / Q + K * K;
        // This numerator is not divided by a0, so the passband gain is a0, about 1.005 at 48 kHz.
        // It cancels in the make-up, where dry and row loudness both come from kSum.
        c.highPassB0 = 1.0;
        c.highPassB1 = -2.0;
        c.highPassB2 = 1.0;
        c.highPassA1 = 2.0 * (K * K - 1.0) / a0;
        c.highPassA2 = (1.0 - K / Q + K * K) / a0;
    }
    return c;
}

void ReleaseModel::prepare (double stepSeconds, bool isExact, double scale) noexcept
{
    step = stepSeconds;
    attack = 1.0 - std::exp (-step / 0.0235);
    setReleaseBase (0.01 * scale);
    logRange = std::log (330.0);
    chargeUp = 1.0 - std::exp (-step / 1.0);
    chargeDown = 1.0 - std::exp (-step / 3.3);
    exact = isExact;
}

double CompressorRow::reduction (double levelDb, double peakDb, const ReleaseModel& model) noexcept
{
    const double excess = std::max (0.0, levelDb - threshold);

    if (excess > 0.0)
        charge += (1.0 - charge) * model.chargeUp;
    else
        charge -= charge * model.chargeDown;

    double coefficient = model.attack;

    if (excess <= over)
    {
        // The longer the level stayed above the threshold, the slower the release.
        // step / tau, with tau = releaseBase x 330^charge.
        const double stepPerTau = model.stepPerBase * std::exp (-charge * model.logRange);
        coefficient = model.exact ? oneMinusExpOfMinus (stepPerTau) : stepPerTau;
    }

    over += (excess - over) * coefficient;
    return std::max (std::max (0.0, peakDb - (threshold + Compressor::peakHeadroomDb)), slope * over);
}

void Compressor::prepare (double sampleRate) noexcept
{
    step = 1.0 / sampleRate;
    detectorScale = 1700.0;
    slowCoefficient = step / 0.11;
    slowScale = 1.0 / (slowCoefficient + 1.0);
    peakRise = step * 2000000.0;

    const double scale = releaseScale (release);
    liveModel.prepare (step, true, scale);
    tableModel.prepare (4.0 * step, false, scale);
    peakFall = step * 110.0 / scale;

    for (size_t k = 0; k < table.size(); ++k)
    {
        const auto law = sustainLaw ((double) k);
        table[k].threshold = law.thresholdDb;
        table[k].slope = law.slope;
    }

    kWeighting = bs1770PreFilter (sampleRate);
    msCoefficient = 1.0 - std::exp (-step / 0.05);
    gate = 1.0e-6;
    gateOpenNeeded = (int) std::lround (0.5 / step);
    warmNeeded = (int) std::lround (1.5 / step);
    longCoefficient = 1.0 - std::exp (-4.0 * step / 8.0);
    slowLongCoefficient = 1.0 - std::exp (-4.0 * step / 2.5);
    glideLength = std::max (1, (int) std::lround (0.002 / step));

    dryLoudness = dryLoudnessSlow = 0.0;
    for (auto& row : table)
        row.loudness = row.loudnessSlow = 0.0;
    warmSamples = 0;
    warmTau = 0.4;

    reset();
}

// Clears the envelopes and filters but keeps the loudness averages and warm-up progress, so a
// learned make-up survives. The gate count restarts, and measuring resumes only after another half
// second of open gate.
void Compressor::reset() noexcept
{
    peakDb = -200.0;
    power = powerSlow = reductionDb = 0.0;
    live.over = live.charge = 0.0;
    for (auto& row : table)
        row.over = row.charge = 0.0;
    shelfS1 = shelfS2 = highPassS1 = highPassS2 = 0.0;
    kMeanSquare = kSum = 0.0;
    groupCounter = 0;
    gateOpenSamples = 0;
    glideDb = glideStep = 0.0;
    glideCount = 0;
    hasRun = false;
}

double Compressor::liveReduction() const noexcept
{
    return std::max (peakDb - (live.threshold + peakHeadroomDb), live.slope * live.over);
}

void Compressor::startGlide (double jumpDb) noexcept
{
    // Adding to what is left of an earlier glide keeps overlapping changes continuous. The sum
    // then falls in a straight line over 2 ms, 96 samples at 48 kHz.
    glideDb += jumpDb;
    glideCount = glideLength;
    glideStep = glideDb / glideLength;
}

void Compressor::setSustain (double compSustain) noexcept
{
    const double s = std::clamp (compSustain, 0.0, 10.0);
    const bool changed = s != sustain;
    // The gain under the old law has to be taken before anything changes; the glide at the end
    // covers the difference to the new one.
    const double before = hasRun ? makeUp() - liveReduction() : 0.0;

    sustain = s;

    if (changed && gateOpenSamples > 0)
    {
        // Take over the envelope that a table row at this setting has built, so the new slope starts settled.
        const int f = std::min (9, (int) s);
        const double t = s - f;
        const auto& lower = table[(size_t) f];
        const auto& upper = table[(size_t) f + 1];
        live.over = lower.over + (upper.over - lower.over) * t;
        live.charge = lower.charge + (upper.charge - lower.charge) * t;
    }

    const auto law = sustainLaw (s);
    live.threshold = law.thresholdDb;
    live.slope = law.slope;
    // This estimate restores a level of -18 dB: 2.625 dB at sustain 5, 18 dB at 10, and nothing
    // while the threshold lies above -18 dB.
    fixedMakeUpDb = std::max (0.0, -18.0 - live.threshold) * live.slope;

    if (changed && hasRun)
        startGlide (before - (makeUp() - liveReduction()));
}

void Compressor::setReleaseScale (double scale) noexcept
{
    liveModel.setReleaseBase (0.01 * scale);
    tableModel.setReleaseBase (0.01 * scale);
    peakFall = step * 110.0 / scale;
}

void Compressor::setRelease (double compRelease) noexcept
{
    const double r = std::clamp (compRelease, 0.0, 10.0);

    if (r != release)
    {
        release = r;
        releaseChanged = true;
        // The new timing applies at once, but the averages are hurried only on a later call with
        // an unchanged value, once the knob has come to rest.
        setReleaseScale (releaseScale (r));
    }
    else if (releaseChanged)
    {
        // The measured losses belong to the old release; let the long-term averages settle again quickly.
        releaseChanged = false;
        warmTau = std::min (0.4, warmTau);
    }
}

double Compressor::kWeight (double v) noexcept
{
    const auto& c = kWeighting;
    const double shelved = c.shelfB0 * v + shelfS1;
    shelfS1 = c.shelfB1 * v - c.shelfA1 * shelved + shelfS2;
    shelfS2 = c.shelfB2 * v - c.shelfA2 * shelved;

    const double k = c.highPassB0 * shelved + highPassS1;
    highPassS1 = c.highPassB1 * shelved - c.highPassA1 * k + highPassS2;
    highPassS2 = c.highPassB2 * shelved - c.highPassA2 * k;

    flushTiny (shelfS1);
    flushTiny (shelfS2);
    flushTiny (highPassS1);
    flushTiny (highPassS2);
    return k;
}

void Compressor::detect (double v) noexcept
{
    // The attack slows down while the level sits near its own recent average.
    const double q = power > 0.0 ? std::min (1.0, powerSlow / power) : 0.0;
    const double tau = detectorScale * (0.000001 + 0.00001 * q);
    power = (v * v * step + tau * power) / (step + tau);
    powerSlow = (slowCoefficient * power + powerSlow) * slowScale;

    const double levelDb = powerDbPerNeper * std::log (std::max (floorPower, power));
    const double amplitude = std::max (floorAmplitude, std::abs (v));

    // A falling peak ignores every sample below its fall, and most samples are: the bound settles those
    // without the logarithm, to the same value.
    if (decibelsAtMost (amplitude) < peakDb - peakFall)
    {
        peakDb = peakDb - peakFall;
    }
    else
    {
        const double vDb = 2.0 * powerDbPerNeper * std::log (amplitude);
        peakDb = vDb > peakDb ? std::min (vDb, peakDb + peakRise) : std::max (vDb, peakDb - peakFall);
    }

    reductionDb = live.reduction (levelDb, peakDb, liveModel);

    flushTiny (power);
    flushTiny (powerSlow);

    analyse (v, levelDb);
}

// The table rows' reduction step as in CompressorRow::reduction with the table's model, two rows side by side.
void Compressor::updateRowPair (CompressorRow& first, CompressorRow& second, double levelDb, bool measuring,
                                double a, double b) noexcept
{
    const auto& model = tableModel;
    const DoublePair zero = pairOf (0.0);
    const DoublePair threshold = { first.threshold, second.threshold };
    const DoublePair slope = { first.slope, second.slope };
    DoublePair over = { first.over, second.over };
    DoublePair charge = { first.charge, second.charge };

    DoublePair excess = pairOf (levelDb) - threshold;
    excess = excess > zero ? excess : zero;
    charge = excess > zero ? charge + (1.0 - charge) * model.chargeUp : charge - charge * model.chargeDown;

    const DoublePair releasing = model.stepPerBase * expAtMostZero (-charge * model.logRange);
    const DoublePair coefficient = excess <= over ? releasing : pairOf (model.attack);
    over += (excess - over) * coefficient;

    DoublePair peakExcess = pairOf (peakDb) - (threshold + peakHeadroomDb);
    peakExcess = peakExcess > zero ? peakExcess : zero;
    const DoublePair sloped = slope * over;
    const DoublePair r = peakExcess > sloped ? peakExcess : sloped;

    first.over = over[0];
    first.charge = charge[0];
    second.over = over[1];
    second.charge = charge[1];

    if (measuring)
    {
        const DoublePair p = kSum * expAtMostZero (r * (-ln10 / 10.0));
        DoublePair loudness = { first.loudness, second.loudness };
        DoublePair loudnessSlow = { first.loudnessSlow, second.loudnessSlow };
        loudness += (p - loudness) * a;
        loudnessSlow += (loudness - loudnessSlow) * b;
        first.loudness = loudness[0];
        first.loudnessSlow = loudnessSlow[0];
        second.loudness = loudness[1];
        second.loudnessSlow = loudnessSlow[1];
    }
}

void Compressor::analyse (double v, double levelDb) noexcept
{
    const double k = kWeight (v);
    kSum += k * k;
    kMeanSquare += (k * k - kMeanSquare) * msCoefficient;

    // The loudness side runs once per four samples.
    if (++groupCounter < 4)
        return;

    groupCounter = 0;
    const bool open = kMeanSquare > gate;
    const bool measuring = open && gateOpenSamples >= gateOpenNeeded;

    if (open && ! measuring)
        gateOpenSamples += 4;

    double a = 0.0, b = 0.0;
    const bool hadMeasured = dryLoudnessSlow > 0.0;

    if (measuring)
    {
        // Warm-up: short time constants first, then growing to the long-term 8 s (2.5 s for the slow stage).
        if (warmTau < longestWarmTau)
        {
            a = 4.0 * step / warmTau;
            b = 4.0 * step / (0.3125 * warmTau);

            if (warmSamples < warmNeeded)
                warmSamples += 4;
            else
                warmTau = std::min (longestWarmTau, warmTau + 2.0 * step);
        }
        else
        {
            a = longCoefficient;
            b = slowLongCoefficient;
        }

        dryLoudness += (kSum - dryLoudness) * a;
        dryLoudnessSlow += (dryLoudness - dryLoudnessSlow) * b;
    }

    // The rows two at a time; the last row shares its pair with itself.
    for (size_t i = 0; i < table.size(); i += 2)
    {
        auto& first = table[i];
        auto& second = table[std::min (i + 1, table.size() - 1)];
        updateRowPair (first, second, levelDb, measuring, a, b);
    }

    kSum = 0.0;

    // The make-up switches from its fixed estimate to the measured one here: glide across, or it clicks.
    if (! hadMeasured && dryLoudnessSlow > 0.0)
        startGlide (fixedMakeUpDb - makeUp());
}

double Compressor::takeGlide() noexcept
{
    if (glideCount <= 0)
        return 0.0;

    // The value is returned before it steps down, so the first sample gets the whole jump. The
    // last step sets exactly zero, leaving no rounding residue.
    const double g = glideDb;
    --glideCount;
    glideDb = glideCount == 0 ? 0.0 : glideDb - glideStep;
    return g;
}

double Compressor::process (double v) noexcept
{
    detect (v);
    hasRun = true;
    return std::exp ((makeUp() - reductionDb + takeGlide()) * (ln10 / 20.0));
}

// Advances detection and glide without returning a gain. It leaves hasRun alone, so measuring by
// itself never makes a sustain change start a glide.
void Compressor::measure (const float* samples, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
    {
        detect (samples[i]);
        takeGlide();
    }
}

double Compressor::makeUp() const noexcept
{
    if (! autoMakeUp || dryLoudnessSlow <= 0.0)
        return fixedMakeUpDb;

    const auto loss = [this] (const CompressorRow& row)
    {
        // A row without measured loudness counts as no loss, which also avoids a division by zero.
        return row.loudnessSlow > 0.0 ? 10.0 * std::log10 (dryLoudnessSlow / row.loudnessSlow) : 0.0;
    };

    const int f = std::min (9, (int) sustain);
    const auto& lowerRow = table[(size_t) f];
    const auto& upperRow = table[(size_t) f + 1];
    auto& m = makeUpMemo;

    // The loudness figures move once every four samples: the logarithms are taken again only when they have.
    if (! (m.dryLoudness == dryLoudnessSlow && m.lowerLoudness == lowerRow.loudnessSlow
           && m.upperLoudness == upperRow.loudnessSlow && m.sustain == sustain))
    {
        const double lower = loss (lowerRow);
        const double upper = loss (upperRow);
        // At sustain 3.25, losses of 4 dB in row 3 and 6 dB in row 4 give 4.5 dB. The inputs are
        // stored with the result as the key for the next call.
        m = { dryLoudnessSlow, lowerRow.loudnessSlow, upperRow.loudnessSlow, sustain,
              std::clamp (lower + (sustain - f) * (upper - lower), 0.0, maxMakeUpDb) };
    }

    return m.makeUpDb;
}
