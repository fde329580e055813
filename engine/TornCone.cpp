/*
 * Adds a rattle to loud input and rescales the sum toward the loudness of the input alone. An
 * envelope above the threshold raises activity, which then decays and scales a clipped,
 * band-limited copy of the signal. Running powers of the weighted input and weighted band predict
 * the loudness of the mix, and their ratio sets the correction. prepare has to come before
 * processing, since it sets the rate, the time constants and, through design, the levels.
 */
#include "engine/TornCone.h"

#include "engine/Numeric.h"

#include <algorithm>

namespace
{
    double decibelsToGainOrZero (double dB) noexcept
    {
        return dB > -100.0 ? decibelsToGain (dB) : 0.0;
    }
}

void designKWeighting (KWeighting& pair, double sampleRate) noexcept
{
    {
        // A is the square root of the shelf's gain, so the highs rise by 40 * 0.099995, about 4
        // dB.
        const double A = std::pow (10.0, 0.099995);
        const double w0 = twoPi * 1681.97 / sampleRate;
        const double cosW0 = std::cos (w0);
        const double alpha = std::sin (w0) / 1.4142;
        const double k = 2.0 * std::sqrt (A) * alpha;
        const double a0 = (A + 1.0) - (A - 1.0) * cosW0 + k;
        pair.shelfB0 = (float) (A * ((A + 1.0) + (A - 1.0) * cosW0 + k) / a0);
        pair.shelfB1 = (float) (-2.0 * A * ((A - 1.0) + (A + 1.0) * cosW0) / a0);
        pair.shelfB2 = (float) (A * ((A + 1.0) + (A - 1.0) * cosW0 - k) / a0);
        pair.shelfA1 = (float) (2.0 * ((A - 1.0) - (A + 1.0) * cosW0) / a0);
        pair.shelfA2 = (float) (((A + 1.0) - (A - 1.0) * cosW0 - k) / a0);
    }
    {
        const double w0 = twoPi * 38.13 / sampleRate;
        const double cosW0 = std::cos (w0);
        const double alpha = std::sin (w0) / 1.0006;
        const double a0 = 1.0 + alpha;
        pair.highPassB0 = (float) ((1.0 + cosW0) / 2.0 / a0);
        pair.highPassB1 = (float) (-(1.0 + cosW0) / a0);
        pair.highPassA1 = (float) (-2.0 * cosW0 / a0);
        pair.highPassA2 = (float) ((1.0 - alpha) / a0);
    }

    // State left from other coefficients would ring through the new filter.
    pair.clear();
}

void TornCone::prepare (double rate) noexcept
{
    sampleRate = rate;
    const bool valid = rate > 0.0;
    // Time constants are 0.8 ms for attack, 10 ms for release and 1 s for the power averages.
    // Without a valid rate the coefficients become 1, and each follower simply takes its input.
    attack = valid ? (float) (1.0 - std::exp (-1.0 / (0.0008 * rate))) : 1.0f;
    release = valid ? (float) (1.0 - std::exp (-1.0 / (0.01 * rate))) : 1.0f;
    powerCoefficient = valid ? (float) (1.0 - std::exp (-1.0 / rate)) : 1.0f;
    designKWeighting (inputWeighting, rate);
    designKWeighting (bandWeighting, rate);
    reset();
    // Both settings return to these values on every prepare, and design has to follow because it
    // derives the levels from them.
    tearAmount = 0.7f;
    rattleHold = 0.45f;
    design();
}

void TornCone::design() noexcept
{
    // A larger tearAmount lowers the threshold and raises the rattle: 0.7 gives -25.6 dB and -14.6
    // dB.
    threshold = (float) decibelsToGainOrZero (-6.0 - 28.0 * tearAmount);
    rattleGain = (float) decibelsToGainOrZero (22.0 * tearAmount - 30.0);
    drive = (float) std::pow (10.0, 1.2);
    // At the gate, activity * rattleGain * drive equals 0.001, so with an unclipped source the
    // rattle stops near a thousandth of the input.
    gate = (float) (0.001 / ((double) drive * rattleGain));
    bandHigh = onePoleCoefficient (4200.0);
    bandLow = onePoleCoefficient (320.0);
    // A rattleHold of 0.45 gives a time constant of 0.45 * 0.58 + 0.02 = 0.281 s.
    holdDecay = sampleRate > 0.0 ? (float) std::exp (-1.0 / ((rattleHold * 0.58 + 0.02) * sampleRate)) : 0.0f;
}

void TornCone::reset() noexcept
{
    envelope = activity = lowA = lowB = band = 0.0f;
    powerDry = powerCross = powerRattle = 0.0f;
    inputWeighting.clear();
    bandWeighting.clear();
}

void TornCone::settle() noexcept
{
    float* states[] = { &envelope, &activity, &lowA, &lowB, &band, &powerDry, &powerCross, &powerRattle,
                        &inputWeighting.shelfS1, &inputWeighting.shelfS2, &inputWeighting.highPassS1, &inputWeighting.highPassS2,
                        &bandWeighting.shelfS1, &bandWeighting.shelfS2, &bandWeighting.highPassS1, &bandWeighting.highPassS2 };

    for (auto* s : states)
    {
        // One infinite or NaN state spreads to the others through the feedback, so the whole stage
        // restarts.
        if (! std::isfinite (*s))
        {
            reset();
            return;
        }
    }

    for (auto* s : states)
        flushDenormal (*s);
}

float TornCone::onePoleCoefficient (double frequencyHz) const noexcept
{
    // Written as a negated test so that NaN also ends here; a coefficient of 1 makes the filter
    // pass its input through.
    if (! (sampleRate > 0.0 && frequencyHz > 0.0))
        return 1.0f;

    return (float) std::clamp (1.0 - std::exp (-twoPi * frequencyHz / sampleRate), 0.0, 1.0);
}

float TornCone::processSample (float x) noexcept
{
    const float magnitude = std::abs (x);
    envelope += (magnitude - envelope) * (magnitude > envelope ? attack : release);

    // Reaches 1 at twice the threshold; an envelope of 1.5 times the threshold gives 0.5.
    const float over = envelope > threshold ? std::min (1.0f, (envelope - threshold) / threshold) : 0.0f;
    activity = over > activity ? over : activity * holdDecay;

    const float source = std::clamp (x * drive, -1.0f, 1.0f);
    lowA += (source - lowA) * bandHigh;
    lowB += (lowA - lowB) * bandLow;
    band = lowA - lowB;

    float rattle = 0.0f;

    if (activity >= gate)
        rattle = band * rattleGain * activity;
    else
        activity = 0.0f;

    // Both measures run on every sample, so the correction is ready the moment the rattle starts.
    const float y1 = inputWeighting.process (x);
    const float y2 = bandWeighting.process (band);
    powerDry += (y1 * y1 - powerDry) * powerCoefficient;
    powerCross += (y1 * y2 - powerCross) * powerCoefficient;
    powerRattle += (y2 * y2 - powerRattle) * powerCoefficient;

    if (activity == 0.0f)
        return x;

    const float k = activity * rattleGain;
    // The mean square of y1 + k * y2 written out; the cross term accounts for rattle that is in or
    // out of phase with the input.
    const float P = powerDry + 2.0f * k * powerCross + k * k * powerRattle;
    float correction = P > 1e-12f ? std::max (0.25f, std::sqrt (powerDry / P)) : 1.0f;
    correction = std::min (correction, 2.0f);
    // Fades the correction in with activity, so the level doesn't jump as the gate opens or
    // closes: activity 0.05 applies half of it.
    const float m = std::min (1.0f, activity / 0.1f);
    return (1.0f + m * (correction - 1.0f)) * (x + rattle);
}
