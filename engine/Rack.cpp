/*
 * Brings the preamp signal down to the host rate and runs it through a reverb and a delay that
 * feed each other, leaving the stereo result in returnLeft and returnRight. process works while a
 * unit is wanted and then on until its tail has faded; otherwise it takes the idle path, which
 * writes neither buffer. Switches act on what enters the units, not on what leaves them, so tails
 * ring out. reset clears the sound but not the ramps or gains, which snapRamps sets.
 */
#include "engine/Rack.h"

#include <algorithm>
#include <cmath>

namespace
{
    double rampToward (double ramp, bool on, double step) noexcept
    {
        // The clamps land exactly on 0 or 1, which isWanted relies on when it tests a ramp against
        // 0.
        return on ? std::min (1.0, ramp + step) : std::max (0.0, ramp - step);
    }
}

void Rack::prepare (double sampleRate)
{
    reverb.prepare (sampleRate, delay.latencySamples);
    delay.prepare (sampleRate);
    needle.prepare (sampleRate);
    // At 48 kHz an on/off ramp takes 480 samples and the loop order 960.
    rampStep = 1.0 / (0.01 * sampleRate);
    orderRampStep = 1.0 / (0.02 * sampleRate);
    gainRampLength = GainRamp::lengthFor (sampleRate);
}

void Rack::reset() noexcept
{
    decimator = {};
    reverb.reset();
    delay.reset();
    // These hold the last wet sample for the other unit; left over, they would be fed into it
    // after the restart.
    reverbMono = delayMono = 0.0;
    running = false;
}

void Rack::snapRamps (const EngineParams& params) noexcept
{
    reverbOnRamp = params.reverbOn ? 1.0 : 0.0;
    delayOnRamp = params.delayOn ? 1.0 : 0.0;
    rackOnRamp = params.rackOn ? 1.0 : 0.0;
    loopOrderRamp = params.loopOrder != 0 ? 1.0 : 0.0;
    inputGain.snapTo (decibelsToGain (params.rackInput));
    outputGain.snapTo (decibelsToGain (params.rackOutput));
}

void Rack::setLaws (const EngineLaws& laws) noexcept
{
    reverb.decay = laws.reverbDecay;
    delay.targetSamples = laws.delaySamples;
    delay.feedback = laws.delayFeedback;
    reverbMix = laws.reverbMix;
    delayMix = laws.delayMix;
}

bool Rack::isWanted (const EngineParams& params) const noexcept
{
    // The ramps count as well as the switches, so a fade-out runs to its end before the rack stops
    // being wanted.
    return (params.rackOn || rackOnRamp > 0.0) && (params.reverbOn || params.delayOn || reverbOnRamp > 0.0 || delayOnRamp > 0.0);
}

void Rack::idle (int numSamples, const EngineParams& params) noexcept
{
    // The unit ramps follow their switches too: a unit switched off while the rack idled must
    // not be fed a fading grain when the rack comes back on.
    rackOnRamp = params.rackOn ? 1.0 : 0.0;
    reverbOnRamp = params.reverbOn ? 1.0 : 0.0;
    delayOnRamp = params.delayOn ? 1.0 : 0.0;
    // No signal passes while idle, so the gains can jump to their targets unheard.
    inputGain.snapTo (inputGain.target);
    outputGain.snapTo (outputGain.target);
    needle.fallBack (numSamples);
}

void Rack::process (const double* preampOversampled, int numSamples, const EngineParams& params) noexcept
{
    const bool wanted = isWanted (params);

    if (wanted)
        running = true;

    if (! running)
    {
        idle (numSamples, params);
        return;
    }

    double wetPeak = 0.0;

    for (int i = 0; i < numSamples; ++i)
    {
        // Four oversampled samples make one host sample, so the input must hold 4 * numSamples.
        const double x = decimator.process (preampOversampled + 4 * i);
        reverbOnRamp = rampToward (reverbOnRamp, params.reverbOn, rampStep);
        delayOnRamp = rampToward (delayOnRamp, params.delayOn, rampStep);
        rackOnRamp = rampToward (rackOnRamp, params.rackOn, rampStep);
        const double inputLevel = inputGain.advance();
        const double outputLevel = outputGain.advance();
        const double dry = x * rackOnRamp * inputLevel;
        loopOrderRamp = rampToward (loopOrderRamp, params.loopOrder != 0, orderRampStep);

        // Each unit hears the other's wet output of the previous sample, weighted by the loop order.
        double reverbLeft, reverbRight, delayLeft, delayRight;
        // At loop order 0 the delay hears the reverb, at 1 the reverb hears the delay; at 0.25 the
        // reverb gets a quarter of delayMono and the delay three quarters of reverbMono.
        reverb.process ((loopOrderRamp * delayMono + dry) * reverbOnRamp, reverbLeft, reverbRight);
        delay.process (((1.0 - loopOrderRamp) * reverbMono + dry) * delayOnRamp, delayLeft, delayRight);

        reverbLeft *= reverbMix;
        reverbRight *= reverbMix;
        delayLeft *= delayMix;
        delayRight *= delayMix;
        // Taken after the mixes, so a unit's mix also sets how much of it the other one hears.
        reverbMono = 0.5 * (reverbLeft + reverbRight);
        delayMono = 0.5 * (delayLeft + delayRight);

        const double wetLeft = delayLeft + reverbLeft, wetRight = delayRight + reverbRight;
        returnLeft[(size_t) i] = wetLeft * outputLevel;
        returnRight[(size_t) i] = wetRight * outputLevel;
        needle.update (std::max (std::abs (returnLeft[(size_t) i]), std::abs (returnRight[(size_t) i])));

        // Measured before the output gain, so a low output level does not cut the tails short.
        wetPeak = std::max ({ wetPeak, std::abs (wetLeft), std::abs (wetRight) });
    }

    decimator.flush();

    // Silence alone does not stop a wanted rack; once unwanted, it stops after a whole block whose
    // wet peak stays under the threshold.
    if (! wanted && wetPeak < silentWetSum)
        running = false;
}
