#pragma once

#include "engine/CabinetBody.h"
#include "engine/DcBlocker.h"
#include "engine/Downsampler4x.h"
#include "engine/DryLatencyLine.h"
#include "engine/EngineLaws.h"
#include "engine/EngineParams.h"
#include "engine/MicModel.h"
#include "engine/PedalBoard.h"
#include "engine/PowerAmp.h"
#include "engine/Preamp.h"
#include "engine/Rack.h"
#include "engine/SpeakerBank.h"
#include "engine/TornCone.h"
#include "engine/Upsampler4x.h"

#include <array>

// What one output channel carries through the power amp, the converters around it, the cabinet
// section and the DC blocker. When the output turns stereo the second starts as a copy of the first.
struct OutputChannelState
{
    Upsampler4x returnUpsampler;        // the channel's rack return, back to the four-times rate
    PowerAmp::ChannelState powerAmp;    // the channel's push-pull loop: ADAA, envelope, filters, feedback
    Downsampler4x decimator;            // the power amp's output, down to the host rate
    SpeakerBank::ChannelState speaker;  // the cabinet section's sections, against the shared coefficients
    CabinetBody::ChannelState body;
    Microphone::ChannelState microphone;
    DcBlocker::ChannelState dcBlocker;
};

// The whole signal path of one plug-in instance. One thread at a time; no locks, and no
// allocation outside construction and prepare.
class AmpEngine
{
public:
    static constexpr int maxCallSamples = 64;
    static constexpr int maxOversampledSamples = 4 * maxCallSamples;

    AmpEngine();
    ~AmpEngine();

    // Allocates: never on the audio thread.
    void prepare (double sampleRate);
    // Makes p the target and current block at once, so the next call starts settled.
    void setParameters (const EngineParams& params);
    void reset();

    // In place, from startSample of each channel buffer. Longer calls are cut into pieces of 64.
    void process (float* const* channels, int numInputChannels, int numOutputChannels, int startSample, int numSamples);

    // The whole signal path, or the cabinet section alone (the impulse-response import's reference render).
    enum class RenderMode { full, cabinetOnly };
    void setRenderMode (RenderMode mode) noexcept               { renderMode = mode; }

    // The block the next calls glide toward; the processor hands a new one before every call.
    void setTargetParams (const EngineParams& params) noexcept  { targetParams = params; }
    const EngineParams& getTargetParams() const noexcept        { return targetParams; }

    // After a restored state or an applied preset: the next call jumps where it would otherwise glide.
    void markStateLoaded() noexcept                             { stateLoaded = true; }

    // The rack meter needle.
    double getNeedlePosition() const noexcept                   { return needlePosition; }

    // The processor's power-off and bypass path; the engine only clears it.
    DryLatencyLine& getDryLine() noexcept                       { return dryLine; }

private:
    friend struct AmpEngineTestAccess;

    EngineParams targetParams;
    bool stateLoaded = false;           // consumed by the next call
    double needlePosition = 0.0;
    RenderMode renderMode = RenderMode::full;
    DryLatencyLine dryLine;

    void processPiece (float* const* channels, int numInputChannels, int numOutputChannels, int startSample, int numSamples);
    void renderCabinetOnly (float* const* channels, int numChannels, int startSample, int numSamples);
    void mixInput (float* const* channels, int numInputChannels, int startSample, int numSamples);
    void chooseMonoOrStereo();
    void startSecondChannel();
    void runPreampIntoPowerAmp (const double* pedalOut, int numSamples);
    void renderOutputChannels (int numSamples, bool leftAmplified);
    void addReturn (int channel, int numSamples);
    void finishOutputChannel (int channel, int numSamples);
    void mapOutput (float* const* channels, int numOutputChannels, int startSample, int numSamples);
    void silenceAfterNonFiniteOutput (float* const* channels, int numWritten, int startSample, int numSamples);

    void applyParameters();
    void snapRamps (const EngineParams& p);
    void updateParameters (int numSamples);
    void computeLaws();
    static int speakerTargetChain (const EngineParams& p) noexcept;

    // The stages' preparation, reset, designs and laws, as the frame calls them.
    void prepareValveStages();
    void prepareCabinetSection();
    void resetCabinetSection();
    void resetValveStages();
    void resetOutputChannel (OutputChannelState& state);
    void snapSpeakerWeights (int targetChain);
    void designToneStack();
    void designCabinet (int cab, int micType);
    void updateMicrophone (bool crossfade);
    void setStageControls();
    void stepSpeakerWeights (int targetChain, int numSamples);
    double cabinetSectionSample (int channel, double x, int sampleIndex, int numSamples);
    void settleCabinetSection (int channel);

    // Pedals: compressor, chorus and fuzz in two chains, the active order and the one an order change fades to.
    PedalBoard pedals;
    // Preamp: V1, the tone stack, V2, and the drive channel's V3 and V4, crossfaded by the drive switch.
    Preamp preamp;
    // The preamp's four-times output, for the rack and the power amp.
    std::array<double, maxOversampledSamples> preampOutput {};
    // Rack: the plate and the delay in a parallel loop, with its ramps, gains, returns and meter needle.
    Rack rack;
    // Power amp: the push-pull curve in its feedback loop; each channel's loop runs in its OutputChannelState.
    PowerAmp powerAmp;
    // Cabinet section: speaker bank, body and microphone shared by both channels; a torn cone per channel.
    SpeakerBank speakerBank;
    CabinetBody cabinetBody;
    Microphone microphone;
    std::array<TornCone, 2> tornCones {};
    // DC blocker: the output's 8 Hz high-pass before the output gain.
    DcBlocker dcBlocker;
    // Power amp to DC blocker, per output channel, and the four-times buffers between the stages.
    std::array<OutputChannelState, 2> outputChannels {};
    bool secondChannelLive = false;
    std::array<std::array<double, maxOversampledSamples>, 2> oversampledReturn {};
    std::array<std::array<double, maxOversampledSamples>, 2> powerAmpOutput {};
    std::array<std::array<float, maxCallSamples>, 2> channelOutput {};

    // The smoothed block the stages read, and the block the tone stack was last designed for.
    EngineParams currentParams, designedParams;
    // The cabinet and microphone pair of the last cabinet design; -1 so that the first design always runs.
    int designedCab = -1, designedMicType = -1;
    // Until the first prepare the delay lines are empty and the engine only writes silence.
    bool prepared = false;

    double sampleRate = 48000.0, oversampledRate = 192000.0, oversampledPeriod = 1.0 / 192000.0;
    // One smoothing step per call, for each call length: calls shorter than 64 glide at the same speed.
    std::array<double, maxCallSamples + 1> smoothingCoefficients {};
    EngineLaws laws;
};
