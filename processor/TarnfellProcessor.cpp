#include "processor/TarnfellProcessor.h"

#include "editor/TarnfellEditor.h"
#include "engine/DelayUnit.h"
#include "engine/EngineLaws.h"

#include <cmath>

namespace
{
// A disabled bus equals neither set, so a layout without a main input or output is refused.
bool isMonoOrStereo (const juce::AudioChannelSet& set)
{
    return set == juce::AudioChannelSet::mono() || set == juce::AudioChannelSet::stereo();
}

// Nearest integer, halves to even.
int roundToEven (float value) noexcept
{
    // 2.5 gives 2 and 3.5 gives 4, as long as the thread keeps the default rounding mode that
    // nearbyint follows.
    return (int) std::nearbyint (value);
}

// The plate's decay at its longest setting stays below this.
constexpr double reverbTailSeconds = 6.0;
} // namespace

float TarnfellProcessor::RawParameter::read() const noexcept
{
    // Loaded once, so that the value tested is the value returned. Relaxed order is enough: no
    // other data is published through a parameter.
    const float v = value->load (std::memory_order_relaxed);
    return std::isfinite (v) ? v : defaultValue;
}

TarnfellProcessor::RawParameter TarnfellProcessor::raw (const char* id) const
{
    auto* parameter = apvts.getParameter (id);
    jassert (parameter != nullptr);
    // JUCE gives the default normalised to 0..1 but the raw value in the parameter's own units;
    // the conversion lets read() swap one for the other.
    return { apvts.getRawParameterValue (id), parameter->convertFrom0to1 (parameter->getDefaultValue()) };
}

TarnfellProcessor::TarnfellProcessor() : TarnfellProcessor (defaultPresetsRoot()) {}

TarnfellProcessor::TarnfellProcessor (const juce::File& presetsRootFolder)
    : AudioProcessor (BusesProperties().withInput ("Input", juce::AudioChannelSet::mono(), true)
                                       .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      apvts (*this, nullptr, "STATE", createParameterLayout()),
      input (raw ("input")), cleanVolume (raw ("cleanVolume")), drive (raw ("drive")), gain (raw ("gain")),
      driveVolume (raw ("driveVolume")), bass (raw ("bass")), mid (raw ("mid")), treble (raw ("treble")),
      presence (raw ("presence")), master (raw ("master")), output (raw ("output")), cab (raw ("cab")),
      micType (raw ("micType")), micPosition (raw ("micPosition")), micDistance (raw ("micDistance")),
      speaker (raw ("speaker")), compOn (raw ("compOn")), compSustain (raw ("compSustain")), chorusOn (raw ("chorusOn")),
      chorusSpeed (raw ("chorusSpeed")), fuzzOn (raw ("fuzzOn")), fuzz (raw ("fuzz")), fuzzVolume (raw ("fuzzVolume")),
      reverbOn (raw ("reverbOn")), reverbDecay (raw ("reverbDecay")), reverbMix (raw ("reverbMix")),
      delayOn (raw ("delayOn")), delayTime (raw ("delayTime")), delayRepeats (raw ("delayRepeats")),
      delayMix (raw ("delayMix")), loopOrder (raw ("loopOrder")), tuneSilence (raw ("tuneSilence")),
      compRelease (raw ("compRelease")), rackOn (raw ("rackOn")), rackInput (raw ("rackInput")),
      rackOutput (raw ("rackOutput")), pedalOrder (raw ("pedalOrder")), ampPower (raw ("ampPower")),
      engine (std::make_unique<AmpEngine>()),
      library (presetsRootFolder)
{
    setLatencySamples (5);
}

TarnfellProcessor::~TarnfellProcessor()
{
    // An import job works on this object, so it is told to stop and given up to 10 seconds to end
    // before the members are destroyed.
    irThreadPool.removeAllJobs (true, 10000);
}

bool TarnfellProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    return isMonoOrStereo (layouts.getMainInputChannelSet()) && isMonoOrStereo (layouts.getMainOutputChannelSet());
}

// How long the rack rings on after the input stops: the echoes until they are 60 dB down, then the plate's decay.
double TarnfellProcessor::getTailLengthSeconds() const
{
    if (rackOn.read() <= 0.5f)
        return 0.0;

    double seconds = 0.0;
    if (delayOn.read() > 0.5f)
    {
        // The laws are computed at this fixed rate and divided by it again, so the tail comes out
        // in seconds without needing the prepared rate.
        constexpr double rate = 48000.0;
        const auto laws = computeEngineLaws (makeEngineParams(), rate);
        const double time = (laws.delaySamples + DelayUnit::latencySamples) / rate;
        // Smallest n for which feedback to the power n is at most 0.001. A feedback of 0.5 gives
        // 6.91 / 0.693 = 9.97, so 10; with a delay of 0.4 s the tail is 0.4 * (1 + 10) = 4.4 s.
        // Zero feedback is kept away from the logarithm and leaves the single first echo.
        const double echoes = laws.delayFeedback > 0.0 ? std::ceil (std::log (1.0e-3) / std::log (laws.delayFeedback)) : 0.0;
        seconds += time * (1.0 + echoes);
    }
    if (reverbOn.read() > 0.5f)
        seconds += reverbTailSeconds;
    return seconds;
}

juce::AudioProcessorEditor* TarnfellProcessor::createEditor()
{
    return new TarnfellEditor (*this);
}

EngineParams TarnfellProcessor::makeEngineParams() const noexcept
{
    const auto isOn = [] (const RawParameter& p) { return p.read() > 0.5f; };
    const auto knob = [] (const RawParameter& p) { return (double) p.read(); };
    const auto index = [] (const RawParameter& p, int highest) { return juce::jlimit (0, highest, roundToEven (p.read())); };

    EngineParams p;
    p.input = knob (input);
    p.drive = isOn (drive) ? 1 : 0;
    p.cleanVolume = knob (cleanVolume);
    p.gain = knob (gain);
    p.driveTap = 5.0;
    p.driveVolume = knob (driveVolume);
    p.treble = knob (treble);
    p.mid = knob (mid);
    p.bass = knob (bass);
    p.master = knob (master);
    p.presence = knob (presence);
    const int cabIndex = roundToEven (cab.read());
    // "IR" runs the Direct section before the convolution.
    p.cab = cabIndex >= 0 && cabIndex < CabChoice::numEngineCabinets ? cabIndex : CabChoice::direct;
    p.micType = index (micType, MicChoice::count - 1);
    p.speaker = index (speaker, SpeakerChoice::count - 1);
    p.micPosition = knob (micPosition);
    p.micDistance = knob (micDistance);
    p.output = knob (output);
    p.compOn = isOn (compOn);
    p.chorusOn = isOn (chorusOn);
    p.fuzzOn = isOn (fuzzOn);
    p.reverbOn = isOn (reverbOn);
    p.delayOn = isOn (delayOn);
    p.compSustain = knob (compSustain);
    p.compRelease = knob (compRelease);
    p.chorusSpeed = knob (chorusSpeed);
    p.fuzz = knob (fuzz);
    p.fuzzVolume = knob (fuzzVolume);
    p.reverbDecay = knob (reverbDecay);
    p.reverbMix = knob (reverbMix);
    p.delayTime = knob (delayTime);
    p.delayRepeats = knob (delayRepeats);
    p.delayMix = knob (delayMix);
    p.loopOrder = isOn (loopOrder) ? 1 : 0;
    p.pedalOrder = index (pedalOrder, PedalOrderChoice::count - 1);
    p.rackOn = isOn (rackOn);
    p.rackInput = knob (rackInput);
    p.rackOutput = knob (rackOutput);
    return p;
}

void TarnfellProcessor::prepareToPlay (double sampleRate, int maximumBlockSize)
{
    engine->prepare (sampleRate);
    tuner.prepare (sampleRate);
    tunerMuteGain = 1.0f;
    tunerMuteStep = (float) (1.0 / (0.02 * sampleRate));
    convolution.prepare (sampleRate, maximumBlockSize);
    presetMute.prepare (sampleRate);

    const EngineParams p = makeEngineParams();
    cabinetFade.prepare (sampleRate, wantsIr(), p.cab, p.micType);
    convolutionNeedsReset = false;
    stateCounterSeen = stateCounter.load();
    engine->setParameters (p);
    setLatencySamples (5);
    prepared = true;
}

void TarnfellProcessor::clearExtraOutputs (juce::AudioBuffer<float>& buffer) const noexcept
{
    if (buffer.hasBeenCleared())
        return;
    // With mono in and stereo out, channel 1 arrives with undefined content and is zeroed here.
    // The bound also covers a buffer with fewer channels than the layout.
    for (int ch = getTotalNumInputChannels(); ch < juce::jmin (getTotalNumOutputChannels(), buffer.getNumChannels()); ++ch)
        buffer.clear (ch, 0, buffer.getNumSamples());
}

void TarnfellProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;
    const int numSamples = buffer.getNumSamples();
    const int available = buffer.getNumChannels();

    if (! prepared)
    {
        buffer.clear();
        return;
    }

    clearExtraOutputs (buffer);
    const int inCh = juce::jmin (getTotalNumInputChannels(), available, 2);
    const int outCh = juce::jmin (getTotalNumOutputChannels(), available, 2);
    float* const* channels = buffer.getArrayOfWritePointers();

    if (ampPower.read() < 0.5f)
    {
        tuner.push (channels, inCh, numSamples);
        passDry (channels, inCh, outCh, numSamples);
        return;
    }

    engine->getDryLine().write (channels, inCh, numSamples);
    tuner.push (channels, inCh, numSamples);
    takePendingIr();
    takeRestoredState();
    buffer.setNotClear();
    renderPieces (channels, available, inCh, outCh, numSamples);
    applyTunerMute (channels, outCh, numSamples);
    presetMute.markBlockEnd (juce::Time::getMillisecondCounter());
    if (presetMute.isActive())
        applyPresetMute (channels, outCh, numSamples);

    raiseOutputPeak (buffer, outCh);
    rackMeterLevel.store (juce::jmax ((float) engine->getNeedlePosition(), 0.0f) * meterScale, std::memory_order_relaxed);
}

bool TarnfellProcessor::wantsIr() const noexcept
{
    return roundToEven (cab.read()) == CabChoice::ir && convolution.holdsIr();
}

void TarnfellProcessor::takePendingIr() noexcept
{
    convolution.pickUpPendingIr();
    if (convolutionNeedsReset)
    {
        convolution.reset();
        convolutionNeedsReset = false;
    }
}

// A restored state or an applied preset lets the engine jump where it would otherwise glide.
void TarnfellProcessor::takeRestoredState() noexcept
{
    const int counter = stateCounter.load();
    if (counter != stateCounterSeen)
    {
        stateCounterSeen = counter;
        engine->markStateLoaded();
    }
}

// The engine in pieces that end where a cabinet fade-out ends, then the convolution in IR mode and the fade's gain.
void TarnfellProcessor::renderPieces (float* const* channels, int available, int inCh, int outCh, int numSamples) noexcept
{
    EngineParams p = makeEngineParams();
    const bool wantIr = wantsIr();
    cabinetFade.startBlock (wantIr, p.cab, p.micType);

    for (int done = 0; done < numSamples;)
    {
        const int len = cabinetFade.pieceLength (numSamples - done);
        float* piece[2] = { available > 0 ? channels[0] + done : nullptr, available > 1 ? channels[1] + done : nullptr };

        p.cab = cabinetFade.cab();
        p.micType = cabinetFade.micType();
        engine->setTargetParams (p);
        if (inCh > 0 && outCh > 0)
            engine->process (piece, inCh, outCh, 0, len);

        const bool fadeFirst = cabinetFade.fadesBeforeConvolution();
        if (fadeFirst)
            cabinetFade.applyGain (piece, outCh, len);
        if (cabinetFade.isIrMode())
            convolution.process (piece, outCh, len);
        if (! fadeFirst && cabinetFade.isFading())
            cabinetFade.applyGain (piece, outCh, len);

        done += len;
        if (cabinetFade.fadeOutHasEnded())
        {
            const EngineParams q = makeEngineParams();
            if (cabinetFade.switchOver (wantIr, q.cab, q.micType))
                convolution.reset();
        }
    }
}

void TarnfellProcessor::applyTunerMute (float* const* channels, int numChannels, int numSamples) noexcept
{
    const bool mute = tuner.open.load (std::memory_order_relaxed) && tuneSilence.read() > 0.5f;
    if (! mute && tunerMuteGain >= 1.0f)
        return;

    for (int i = 0; i < numSamples; ++i)
    {
        // Moves on from the current gain, so a mute reversed halfway does not jump. The clamp
        // lands exactly on 1, which lets the early return above take effect again.
        tunerMuteGain = mute ? juce::jmax (tunerMuteGain - tunerMuteStep, 0.0f) : juce::jmin (tunerMuteGain + tunerMuteStep, 1.0f);
        for (int c = 0; c < numChannels; ++c)
            channels[c][i] *= tunerMuteGain;
    }
}

void TarnfellProcessor::applyPresetMute (float* const* channels, int numChannels, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
    {
        // Advanced once per sample and not per channel, so both channels share one gain and the
        // mute lasts equally long in mono and stereo.
        const float g = presetMute.nextGain();
        for (int c = 0; c < numChannels; ++c)
            channels[c][i] *= g;
    }
}

void TarnfellProcessor::raiseOutputPeak (const juce::AudioBuffer<float>& buffer, int numChannels) noexcept
{
    float blockPeak = 0.0f;
    for (int c = 0; c < numChannels; ++c)
        blockPeak = juce::jmax (blockPeak, buffer.getMagnitude (c, 0, buffer.getNumSamples()));

    // Compare-exchange, so that the editor's reset to 0 between load and store is never lost.
    float seen = outputPeak.load (std::memory_order_relaxed);
    // A failed exchange reloads seen, so the comparison is repeated against the newest value and
    // stops once a peak at least as high is stored.
    while (blockPeak > seen && ! outputPeak.compare_exchange_weak (seen, blockPeak, std::memory_order_relaxed)) {}
}

// The same dry path as with the amp switched off, except that the tuner is not fed.
void TarnfellProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;
    clearExtraOutputs (buffer);
    const int available = buffer.getNumChannels();
    passDry (buffer.getArrayOfWritePointers(), juce::jmin (getTotalNumInputChannels(), available, 2),
             juce::jmin (getTotalNumOutputChannels(), available, 2), buffer.getNumSamples());
}

void TarnfellProcessor::passDry (float* const* channels, int inCh, int outCh, int numSamples) noexcept
{
    engine->getDryLine().processBypassed (channels, inCh, outCh, numSamples);
    // What the convolution holds is from before the dry stretch; it must not ring out when the amp returns.
    convolutionNeedsReset = true;
    rackMeterLevel.store (0.0f, std::memory_order_relaxed);
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new TarnfellProcessor();
}
