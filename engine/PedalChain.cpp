/*
 * Runs a block of samples through compressor, chorus and fuzz in the order that the order index
 * selects, changing rate at the fuzz. A call goes through processHostRate, which works in place on
 * hostBuffer, and then processOversampled, which reads that buffer and leaves the result in
 * output; both need the same numSamples. The chorus has a separate line for each rate, while one
 * compressor serves both sides of the fuzz. The on-ramps live in the chain and carry over between
 * calls, so a switch fades across block borders.
 */
#include "engine/PedalChain.h"

#include "engine/Numeric.h"

void PedalChain::prepare (double sampleRate)
{
    // The host rate holds even with the compressor after the fuzz, because there it still gets one
    // value per host sample.
    compressor.prepare (sampleRate);
    chorusHost.prepare (sampleRate);
    chorusOversampled.prepare (4.0 * sampleRate);
}

// Clears the signal memory but leaves the on-ramps and the order as they are; snapRamps sets the
// ramps.
void PedalChain::reset() noexcept
{
    compressor.reset();
    chorusHost.reset();
    chorusOversampled.reset();
    upsampler = Upsampler4x {};
    fuzz = FuzzState {};
    hostBuffer.fill (0.0f);
    oversampledBuffer.fill (0.0f);
    output.fill (0.0);
    compGain = 1.0;
}

void PedalChain::copyFrom (const PedalChain& other) noexcept
{
    compressor = other.compressor;
    chorusHost.copyFrom (other.chorusHost);
    chorusOversampled.copyFrom (other.chorusOversampled);
    upsampler = other.upsampler;
    fuzz = other.fuzz;
    hostBuffer = other.hostBuffer;
    oversampledBuffer = other.oversampledBuffer;
    output = other.output;
    compOnRamp = other.compOnRamp;
    chorusOnRamp = other.chorusOnRamp;
    fuzzOnRamp = other.fuzzOnRamp;
    compGain = other.compGain;
    // The order comes across too, so a caller that wants the copy to play another order has to set
    // it afterwards.
    order = other.order;
}

void PedalChain::setLaws (double compSustain, double compRelease, double chorusRateHz, double chorusDepthSeconds) noexcept
{
    compressor.setSustain (compSustain);
    compressor.setRelease (compRelease);
    chorusHost.setLaw (chorusRateHz, chorusDepthSeconds);
    chorusOversampled.setLaw (chorusRateHz, chorusDepthSeconds);
}

void PedalChain::snapRamps (bool compOn, bool chorusOn, bool fuzzOn) noexcept
{
    compOnRamp = compOn ? 1.0 : 0.0;
    chorusOnRamp = chorusOn ? 1.0 : 0.0;
    fuzzOnRamp = fuzzOn ? 1.0 : 0.0;
}

// The result, 0 to 2, is also the number of pedals run at the host rate. Place 2 is assumed when
// the first two do not match, so the row must contain the fuzz. Compressor, fuzz, chorus gives 1:
// the compressor runs before the upsampling, the chorus after it.
int PedalChain::fuzzPosition() const noexcept
{
    const auto& row = PedalOrderChoice::pedals[(size_t) order];
    return row[0] == Pedal::fuzz ? 0 : (row[1] == Pedal::fuzz ? 1 : 2);
}

// numSamples must not exceed maxHostSamples. With the fuzz first the loop does not run and
// hostBuffer goes to the upsampler unchanged.
void PedalChain::processHostRate (const PedalControls& controls, int numSamples) noexcept
{
    const auto& row = PedalOrderChoice::pedals[(size_t) order];

    for (int position = 0; position < fuzzPosition(); ++position)
    {
        if (row[(size_t) position] == Pedal::chorus)
            runChorusAtHostRate (controls, numSamples);
        else
            runCompressorAtHostRate (controls, numSamples);
    }
}

void PedalChain::processOversampled (const PedalControls& controls, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
        upsampler.process (hostBuffer[(size_t) i], oversampledBuffer.data() + 4 * i);
    upsampler.flush();

    // Needed even with the fuzz off, because this call moves the samples into output, where the
    // later pedals work.
    runFuzz (controls, 4 * numSamples);

    const auto& row = PedalOrderChoice::pedals[(size_t) order];

    for (int position = fuzzPosition() + 1; position < 3; ++position)
    {
        if (row[(size_t) position] == Pedal::chorus)
            runChorusOversampled (controls, numSamples);
        else
            runCompressorOversampled (controls, numSamples);
    }

    // A fuzz that has faded out starts from silence when it comes back.
    if (fuzzOnRamp == 0.0 && ! controls.fuzzOn)
        fuzz = FuzzState {};
    else
        fuzz.flush();

    flushDenormal (chorusHost.lowpassState);
    flushDenormal (chorusOversampled.lowpassState);
}

void PedalChain::runChorusAtHostRate (const PedalControls& controls, int numSamples) noexcept
{
    // The ramp test keeps the pedal processing after it is switched off until its fade has ended.
    if (chorusOnRamp > 0.0 || controls.chorusOn)
    {
        for (int i = 0; i < numSamples; ++i)
        {
            chorusOnRamp = stepRamp (chorusOnRamp, controls.chorusOn, controls.hostRampStep);
            auto& x = hostBuffer[(size_t) i];
            x = (float) chorusHost.process (x, chorusOnRamp);
        }
    }
    else
    {
        for (int i = 0; i < numSamples; ++i)
            chorusHost.feed (hostBuffer[(size_t) i]);
    }
}

void PedalChain::runCompressorAtHostRate (const PedalControls& controls, int numSamples) noexcept
{
    if (compOnRamp > 0.0 || controls.compOn)
    {
        for (int i = 0; i < numSamples; ++i)
        {
            compOnRamp = stepRamp (compOnRamp, controls.compOn, controls.hostRampStep);
            auto& x = hostBuffer[(size_t) i];
            const double v = x;
            const double gain = compressor.process (v);
            // Blends dry and compressed: with a gain of 0.5 and the ramp at 0.5, v comes out as
            // 0.75 v.
            x = (float) (v + (v * gain - v) * compOnRamp);
        }
    }
    else
    {
        // The detectors keep running while the pedal is off, so it comes back settled.
        compressor.measure (hostBuffer.data(), numSamples);
    }
}

void PedalChain::runFuzz (const PedalControls& controls, int numOversampled) noexcept
{
    // Switched off with its ramp at rest, the fuzz stays out for the whole call: the samples pass as they are.
    if (! controls.fuzzOn && ! (fuzzOnRamp > 0.0))
    {
        for (int j = 0; j < numOversampled; ++j)
            output[(size_t) j] = oversampledBuffer[(size_t) j];

        return;
    }

    for (int j = 0; j < numOversampled; ++j)
    {
        fuzzOnRamp = stepRamp (fuzzOnRamp, controls.fuzzOn, controls.oversampledRampStep);
        const double x = oversampledBuffer[(size_t) j];
        // Once a fade-out reaches 0 within the block, the remaining samples skip the fuzz and pass
        // dry.
        output[(size_t) j] = fuzzOnRamp > 0.0 ? x + (Fuzz::process (controls.fuzz, fuzz, x) - x) * fuzzOnRamp : x;
    }
}

void PedalChain::runChorusOversampled (const PedalControls& controls, int numSamples) noexcept
{
    if (chorusOnRamp > 0.0 || controls.chorusOn)
    {
        for (int i = 0; i < numSamples; ++i)
        {
            // Stepped once per host sample and held for its four samples; stepping inside the
            // inner loop would make the fade four times shorter.
            chorusOnRamp = stepRamp (chorusOnRamp, controls.chorusOn, controls.hostRampStep);
            for (int k = 0; k < 4; ++k)
            {
                auto& x = output[(size_t) (4 * i + k)];
                x = chorusOversampled.process (x, chorusOnRamp);
            }
        }
    }
    else
    {
        for (int j = 0; j < 4 * numSamples; ++j)
            chorusOversampled.feed (output[(size_t) j]);
    }
}

void PedalChain::runCompressorOversampled (const PedalControls& controls, int numSamples) noexcept
{
    // Decided once for the block. If the ramp reaches 0 partway, the remaining samples are
    // multiplied by a blend of 0 and stay dry.
    const bool audible = compOnRamp > 0.0 || controls.compOn;

    for (int i = 0; i < numSamples; ++i)
    {
        double* x = output.data() + 4 * i;
        // The detector runs at the host rate, on the mean of each four samples.
        const double mean = (x[0] + x[1] + x[2] + x[3]) / 4.0;

        if (audible)
        {
            compOnRamp = stepRamp (compOnRamp, controls.compOn, controls.hostRampStep);
            const double g = compressor.process (mean);
            const double p = compGain;

            // Interpolate across the four samples so the host-rate gain does not step at four times the rate.
            for (int k = 0; k < 4; ++k)
            {
                // From p = 1.0 to g = 0.6 the four gains are 0.9, 0.8, 0.7 and 0.6. The last
                // equals g, so the next group continues from there without a jump.
                const double gain = p + (g - p) * (k + 1) / 4.0;
                x[k] = x[k] + (x[k] * gain - x[k]) * compOnRamp;
            }

            compGain = g;
        }
        else
        {
            // Tracking the gain while off gives the interpolation a current starting point when
            // the pedal comes back.
            compGain = compressor.process (mean);
        }
    }
}
