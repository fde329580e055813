#include "engine/AmpEngine.h"

#include "engine/Numeric.h"

#include <algorithm>
#include <cmath>

namespace
{
    // A time constant, not a full travel time: after 20 ms a knob has covered about 63 percent of
    // the way.
    constexpr double smoothingSeconds = 0.02;
    constexpr double landingDistance = 1e-5;        // closer than this, a smoothed knob takes its target
    constexpr double toneStackTolerance = 1e-4;     // the tone stack is redesigned only past this
    constexpr double constructionSmoothing = 0.1;

    // The smoothed knobs, in the order they are stepped.
    constexpr double EngineParams::* smoothedFields[] = {
        &EngineParams::input,       &EngineParams::cleanVolume, &EngineParams::gain,         &EngineParams::driveTap,
        &EngineParams::driveVolume, &EngineParams::treble,      &EngineParams::mid,          &EngineParams::bass,
        &EngineParams::master,      &EngineParams::presence,    &EngineParams::output,       &EngineParams::micPosition,
        &EngineParams::micDistance, &EngineParams::fuzz,        &EngineParams::fuzzVolume,   &EngineParams::compSustain,
        &EngineParams::compRelease, &EngineParams::chorusSpeed, &EngineParams::reverbDecay,  &EngineParams::reverbMix,
        &EngineParams::delayRepeats, &EngineParams::delayMix
    };

    // The circuit variants are switches with nothing to glide, so they are compared exactly and
    // one difference is enough for a redesign.
    bool toneStackVariantDiffers (const EngineParams& a, const EngineParams& b) noexcept
    {
        return a.volumeBrightCap != b.volumeBrightCap || a.toneShunt != b.toneShunt || a.trebleCapBypass != b.trebleCapBypass
            || a.altSlope != b.altSlope || a.toneBypass != b.toneBypass;
    }

    // The distance is measured from the value last designed, not from the last call, so slow
    // movement adds up: steps of 0.00004 bring a redesign on the third call, at 0.00012.
    bool toneStackKnobMoved (double current, double designed) noexcept
    {
        return std::abs (current - designed) > toneStackTolerance;
    }
}

AmpEngine::AmpEngine()
{
    smoothingCoefficients.fill (constructionSmoothing);
    dcBlocker.prepare (sampleRate);
    currentParams = designedParams = targetParams;
}

AmpEngine::~AmpEngine() = default;

void AmpEngine::prepare (double newSampleRate)
{
    // NaN and infinity included: a rate the host cannot mean.
    if (! (newSampleRate > 0.0 && std::isfinite (newSampleRate)))
        newSampleRate = 48000.0;

    sampleRate = newSampleRate;
    oversampledRate = 4.0 * sampleRate;
    oversampledPeriod = 1.0 / (4.0 * sampleRate);

    // The letter of the law is one step of 1 - exp(-64 / (0.02 rate)) per call; a step sized by the call's
    // length gives that same value for 64-sample calls and keeps the 20 ms glide for shorter ones.
    for (size_t n = 1; n < smoothingCoefficients.size(); ++n)
        smoothingCoefficients[n] = 1.0 - std::exp (-(double) n / (smoothingSeconds * sampleRate));

    smoothingCoefficients[0] = smoothingCoefficients[maxCallSamples];

    dcBlocker.prepare (sampleRate);
    needlePosition = 0.0;

    prepareValveStages();
    prepareCabinetSection();
    pedals.prepare (sampleRate);
    rack.prepare (sampleRate);

    prepared = true;
    currentParams = targetParams;
    applyParameters();
    reset();
}

// Jumps to the given values with no glide: designs, pedal order, drive, ramps and delay time all
// land at once. It does not call reset. To have a change glide, write targetParams and let process
// follow it.
void AmpEngine::setParameters (const EngineParams& params)
{
    targetParams = params;
    currentParams = params;
    applyParameters();
    pedals.setOrder (params.pedalOrder);
    preamp.snapDrive (params.drive == 1);
    snapRamps (params);
    rack.delay.snapTime();
}

// Clears the sound held in the stages but keeps their designs. Ramps and switches land on the
// target values, so no old fade carries on afterwards.
void AmpEngine::reset()
{
    resetCabinetSection();
    resetValveStages();
    pedals.reset (targetParams.pedalOrder);

    for (auto& state : outputChannels)
        resetOutputChannel (state);

    // Makes the next stereo call copy the left channel afresh.
    secondChannelLive = false;
    rack.reset();
    snapRamps (targetParams);
    dryLine.clear();
    preamp.snapDrive (targetParams.drive == 1);
}

// The jumping counterpart of updateParameters: it redesigns the tone stack and cabinet without
// asking whether they changed, and snaps the microphone instead of letting it follow.
void AmpEngine::applyParameters()
{
    currentParams = targetParams;
    designToneStack();
    designedParams = currentParams;
    designCabinet (currentParams.cab, currentParams.micType);
    updateMicrophone (false);
    computeLaws();
}

void AmpEngine::snapRamps (const EngineParams& p)
{
    pedals.snapRamps (p.compOn, p.chorusOn, p.fuzzOn);
    rack.snapRamps (p);
    snapSpeakerWeights (speakerTargetChain (p));
}

int AmpEngine::speakerTargetChain (const EngineParams& p) noexcept
{
    return SpeakerBank::targetChainFor (p.cab, p.speaker);
}

void AmpEngine::updateParameters (int numSamples)
{
    const double coefficient = smoothingCoefficients[(size_t) std::clamp (numSamples, 0, maxCallSamples)];

    // Every field takes its target at once but the smoothed knobs, which glide from where they stand. The delay
    // glides its time itself, the switches are ramped by their stages and the rack gains by their ramps.
    EngineParams next = targetParams;

    for (auto field : smoothedFields)
    {
        const double target = next.*field, current = currentParams.*field;
        const double distance = target - current;
        next.*field = std::abs (distance) < landingDistance ? target : current + distance * coefficient;
    }

    const bool rackInputMoved = next.rackInput != currentParams.rackInput;
    const bool rackOutputMoved = next.rackOutput != currentParams.rackOutput;
    currentParams = next;

    if (rackInputMoved)
        rack.rampInputTo (currentParams.rackInput);

    if (rackOutputMoved)
        rack.rampOutputTo (currentParams.rackOutput);

    if (toneStackKnobMoved (currentParams.treble, designedParams.treble)
        || toneStackKnobMoved (currentParams.mid, designedParams.mid)
        || toneStackKnobMoved (currentParams.bass, designedParams.bass)
        || toneStackKnobMoved (currentParams.cleanVolume, designedParams.cleanVolume)
        || toneStackVariantDiffers (currentParams, designedParams))
    {
        designToneStack();
        designedParams = currentParams;
    }

    if (currentParams.cab != designedCab || currentParams.micType != designedMicType)
        designCabinet (currentParams.cab, currentParams.micType);

    updateMicrophone (true);
    computeLaws();
}

// The laws take effect only once setStageControls has copied them into the stages, so the two
// steps belong together.
void AmpEngine::computeLaws()
{
    laws = computeEngineLaws (currentParams, sampleRate);
    setStageControls();
}

// 150 samples run as 64, 64 and 22. The loop tests at its end, so an empty call still makes one
// pass and the parameters move on.
void AmpEngine::process (float* const* channels, int numInputChannels, int numOutputChannels, int startSample, int numSamples)
{
    // The call buffers hold 64 samples; a longer call runs as the processor would have cut it.
    do
    {
        const int piece = std::min (numSamples, maxCallSamples);
        processPiece (channels, numInputChannels, numOutputChannels, startSample, piece);
        startSample += piece;
        numSamples -= piece;
    }
    while (numSamples > 0);
}

void AmpEngine::processPiece (float* const* channels, int numInputChannels, int numOutputChannels, int startSample, int numSamples)
{
    if (! prepared)
    {
        // The delay lines are empty until prepare: nothing may read them.
        if (numSamples > 0)
            for (int c = 0; c < std::min (numOutputChannels, 2); ++c)
                std::fill (channels[c] + startSample, channels[c] + startSample + numSamples, 0.0f);

        return;
    }

    updateParameters (numSamples);

    if (numSamples <= 0 || numOutputChannels <= 0)
        return;

    if (stateLoaded)
    {
        stateLoaded = false;
        rack.takeLoadedState();
    }

    stepSpeakerWeights (speakerTargetChain (currentParams), numSamples);

    if (renderMode == RenderMode::cabinetOnly)
    {
        const int numChannels = std::min ({ numInputChannels, numOutputChannels, 2 });
        renderCabinetOnly (channels, numChannels, startSample, numSamples);
        silenceAfterNonFiniteOutput (channels, numChannels, startSample, numSamples);
        return;
    }

    pedals.takeOrder (targetParams.pedalOrder);
    mixInput (channels, numInputChannels, startSample, numSamples);
    pedals.processHostRate (currentParams.compOn, currentParams.chorusOn, currentParams.fuzzOn, numSamples);
    const double* pedalOut = pedals.processOversampled (currentParams.compOn, currentParams.chorusOn, currentParams.fuzzOn, numSamples);

    // An idle rack that nothing asks for stays idle through this call, so the output is mono and the power
    // amp can run inside the preamp's loop.
    const bool staysMono = ! rack.running && ! rack.isWanted (currentParams);

    if (staysMono)
        runPreampIntoPowerAmp (pedalOut, numSamples);
    else
        preamp.process (pedalOut, preampOutput.data(), 4 * numSamples);

    rack.process (preampOutput.data(), numSamples, currentParams);
    needlePosition = rack.needle.position;
    chooseMonoOrStereo();

    renderOutputChannels (numSamples, staysMono);

    mapOutput (channels, numOutputChannels, startSample, numSamples);
    silenceAfterNonFiniteOutput (channels, numOutputChannels == 1 ? 1 : 2, startSample, numSamples);
}

// Runs the cabinet section in place on each channel, without pedals, amp, DC blocker or output
// gain.
void AmpEngine::renderCabinetOnly (float* const* channels, int numChannels, int startSample, int numSamples)
{
    for (int c = 0; c < numChannels; ++c)
    {
        float* samples = channels[c] + startSample;

        for (int i = 0; i < numSamples; ++i)
            samples[i] = (float) cabinetSectionSample (c, samples[i], i, numSamples);

        settleCabinetSection (c);
    }
}

// Averages the inputs into the pedals' buffer. A sample that is not finite counts as zero but
// still counts in the divisor: 0.4 beside a NaN gives 0.2 before the input gain. With no inputs
// the buffer is filled with silence.
void AmpEngine::mixInput (float* const* channels, int numInputChannels, int startSample, int numSamples)
{
    float* input = pedals.input();

    for (int i = 0; i < numSamples; ++i)
    {
        double sum = 0.0;

        for (int c = 0; c < numInputChannels; ++c)
        {
            const float x = channels[c][startSample + i];
            sum += std::isfinite (x) ? (double) x : 0.0;
        }

        // A finite sample can still overflow the float once the input gain is applied.
        const float mixed = numInputChannels > 0 ? (float) (sum / numInputChannels * laws.inputGain) : 0.0f;
        input[i] = std::isfinite (mixed) ? mixed : 0.0f;
    }
}

// The reverb and delay tails ring out in stereo; the call in which they have died is already mono.
void AmpEngine::chooseMonoOrStereo()
{
    if (! rack.running)
    {
        secondChannelLive = false;
        return;
    }

    // The copy is made only on the change from mono to stereo; repeated in each call, it would
    // overwrite the right channel's own history.
    if (! secondChannelLive)
    {
        startSecondChannel();
        secondChannelLive = true;
    }
}

// The power amp's feedback loop and the preamp's gain-pot loop each wait on their own last sample; in
// one loop, each computes while the other waits.
void AmpEngine::runPreampIntoPowerAmp (const double* pedalOut, int numSamples)
{
    // The loop works on a copy of the state, which has to be written back before it is settled or
    // the whole piece's progress would be lost.
    auto& channel = outputChannels[0].powerAmp;
    auto state = channel;
    double* amplified = powerAmpOutput[0].data();

    // The lambda takes each preamp sample as it is made. The preamp still fills its own buffer,
    // which the rack is given next.
    preamp.process (pedalOut, preampOutput.data(), 4 * numSamples,
                    [this, &state, amplified] (int i, double y) { amplified[i] = powerAmp.processSample (state, y); });

    channel = state;
    powerAmp.settle (channel);
}

// leftAmplified tells whether the power amp already ran inside the preamp's loop. If so, running
// it again would advance its state twice for the same samples.
void AmpEngine::renderOutputChannels (int numSamples, bool leftAmplified)
{
    const int numOversampled = 4 * numSamples;
    auto& left = outputChannels[0];

    if (! rack.running)
    {
        // Reached when the rack was running or wanted at the start of the piece but is idle after
        // its own pass: the plain preamp signal still has to be amplified.
        if (! leftAmplified)
            powerAmp.process (left.powerAmp, preampOutput.data(), powerAmpOutput[0].data(), numOversampled);

        finishOutputChannel (0, numSamples);
        return;
    }

    addReturn (0, numSamples);
    addReturn (1, numSamples);
    powerAmp.process (left.powerAmp, outputChannels[1].powerAmp, oversampledReturn[0].data(), oversampledReturn[1].data(),
                      powerAmpOutput[0].data(), powerAmpOutput[1].data(), numOversampled);
    finishOutputChannel (0, numSamples);
    finishOutputChannel (1, numSamples);
}

// The return comes back at the host rate; interpolated, the power amp sees no steps at 4x.
void AmpEngine::addReturn (int channel, int numSamples)
{
    auto& state = outputChannels[(size_t) channel];
    const auto& returned = channel == 0 ? rack.returnLeft : rack.returnRight;
    auto& sum = oversampledReturn[(size_t) channel];

    for (int i = 0; i < numSamples; ++i)
        state.returnUpsampler.process (returned[(size_t) i], sum.data() + 4 * i);

    state.returnUpsampler.flush();

    // Both channels receive the same preamp signal; only the rack's returns differ between left
    // and right.
    for (int i = 0; i < 4 * numSamples; ++i)
        sum[(size_t) i] += preampOutput[(size_t) i];
}

void AmpEngine::finishOutputChannel (int channel, int numSamples)
{
    auto& state = outputChannels[(size_t) channel];
    const auto& amplified = powerAmpOutput[(size_t) channel];
    auto& out = channelOutput[(size_t) channel];

    for (int i = 0; i < numSamples; ++i)
        out[(size_t) i] = (float) state.decimator.process (amplified.data() + 4 * i);

    state.decimator.flush();

    for (int i = 0; i < numSamples; ++i)
    {
        const double x = cabinetSectionSample (channel, out[(size_t) i], i, numSamples);
        out[(size_t) i] = (float) (dcBlocker.processSample (state.dcBlocker, x) * laws.outputGain);
    }

    settleCabinetSection (channel);
}

// The second channel starts in step with the first, so turning stereo makes no click.
void AmpEngine::startSecondChannel()
{
    // The power amp, filters and DC blocker are all in this struct; the torn cones are kept apart
    // and need their own copy.
    outputChannels[1] = outputChannels[0];
    tornCones[1] = tornCones[0];
}

// While the rack is idle the right buffer was not filled in this piece, so the left one feeds both
// outputs. A mono output gets the average of the two channels when the rack runs. Outputs beyond
// the second are not written.
void AmpEngine::mapOutput (float* const* channels, int numOutputChannels, int startSample, int numSamples)
{
    const auto& left = channelOutput[0];
    const auto& right = channelOutput[1];

    for (int i = 0; i < numSamples; ++i)
    {
        const auto n = (size_t) i;

        if (! rack.running)
        {
            channels[0][startSample + i] = left[n];

            if (numOutputChannels != 1)
                channels[1][startSample + i] = left[n];
        }
        else if (numOutputChannels == 1)
        {
            channels[0][startSample + i] = (left[n] + right[n]) * 0.5f;
        }
        else
        {
            channels[0][startSample + i] = left[n];
            channels[1][startSample + i] = right[n];
        }
    }
}

// One bad sample silences all the channels written in this piece, not just its own, because the
// reset affects both.
void AmpEngine::silenceAfterNonFiniteOutput (float* const* channels, int numWritten, int startSample, int numSamples)
{
    // A state that has gone non-finite would stay so until the next prepare: give up this call's sound instead.
    bool allFinite = true;

    for (int c = 0; c < numWritten; ++c)
        for (int i = 0; i < numSamples; ++i)
            allFinite = allFinite && std::isfinite (channels[c][startSample + i]);

    if (allFinite)
        return;

    for (int c = 0; c < numWritten; ++c)
        std::fill (channels[c] + startSample, channels[c] + startSample + numSamples, 0.0f);

    reset();
}

// Only the parts that depend on the rate alone are set up here; the body and microphone also
// depend on the cabinet chosen and are designed in designCabinet.
void AmpEngine::prepareCabinetSection()
{
    speakerBank.design (SpeakerBank::table, SpeakerBank::chainGainsDb, SpeakerBank::rampSeconds, sampleRate);

    for (auto& cone : tornCones)
        cone.prepare (sampleRate);
}

void AmpEngine::resetCabinetSection()
{
    for (auto& cone : tornCones)
        cone.reset();
}

void AmpEngine::snapSpeakerWeights (int targetChain)
{
    speakerBank.snapWeights (targetChain);
}

void AmpEngine::stepSpeakerWeights (int targetChain, int numSamples)
{
    speakerBank.stepWeights (targetChain, numSamples);
}

// The body and the microphone's type both switch at once: the processor fades around the changes that need it.
void AmpEngine::designCabinet (int cab, int micType)
{
    cabinetBody.design (cab, sampleRate);
    microphone.row.design (cab, micType, sampleRate);

    // When the side filter reports a redesign, its history is cleared in both channels so that
    // none is carried over from the former design.
    if (microphone.side.design (cab, micType, sampleRate))
        for (auto& state : outputChannels)
            state.microphone.side = {};

    // Records what is now in place; updateParameters compares against it and redesigns only on a
    // change.
    designedCab = cab;
    designedMicType = micType;
}

// True lets the microphone follow its knobs during playing; false puts it straight at their
// values, for a jump.
void AmpEngine::updateMicrophone (bool crossfade)
{
    const auto& p = currentParams;

    if (crossfade)
    {
        microphone.side.updateWeight (p.micPosition);
        microphone.model.follow (p.cab, p.micType, p.micPosition, p.micDistance, sampleRate);
    }
    else
    {
        microphone.side.snapWeight (p.micPosition);
        microphone.model.update (p.cab, p.micType, p.micPosition, p.micDistance, sampleRate, false);
    }
}

double AmpEngine::cabinetSectionSample (int channel, double x, int sampleIndex, int numSamples)
{
    auto& state = outputChannels[(size_t) channel];

    if (currentParams.cab == CabChoice::torn)
        x = tornCones[(size_t) channel].processSample ((float) x);

    x = speakerBank.processSample (state.speaker, x, sampleIndex);
    x = cabinetBody.processSample (state.body, x);
    return microphone.processSample (state.microphone, x, sampleIndex + 1, numSamples);
}

void AmpEngine::settleCabinetSection (int channel)
{
    auto& state = outputChannels[(size_t) channel];
    state.speaker.settle();
    state.body.settle();
    state.microphone.settle();

    // A cone that did not run keeps its state as it was.
    if (currentParams.cab == CabChoice::torn)
        tornCones[(size_t) channel].settle();
}

void AmpEngine::prepareValveStages()
{
    preamp.prepare (oversampledRate);
    powerAmp.prepare (oversampledRate);
}

// The power amp's signal state is held per output channel, so resetOutputChannel takes care of it.
void AmpEngine::resetValveStages()
{
    preamp.reset();
}

// Every state to zero, and the power stage as if its input had rested at 0 V.
void AmpEngine::resetOutputChannel (OutputChannelState& state)
{
    state = {};
    powerAmp.reset (state.powerAmp);
}

void AmpEngine::designToneStack()
{
    preamp.designToneStack (currentParams);
}

// Copies the laws into the stages. Drive counts as on only for the value 1.
void AmpEngine::setStageControls()
{
    pedals.setLaws (laws, currentParams.compRelease);
    preamp.driveDivider = laws.driveDivider;
    preamp.gainLaw = laws.gainLaw;
    preamp.driveVolumeLaw = laws.driveVolumeLaw;
    preamp.driveOn = currentParams.drive == 1;
    rack.setLaws (laws);
    powerAmp.masterGain = laws.masterGain;
    powerAmp.presencePole = laws.presencePole;
}

