#pragma once

#include "processor/IrRecord.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>
#include <memory>

// The impulse-response convolution with a lock-free hand-over: other threads leave a record in `pending`, the audio
// thread takes it by exchange and parks the emptied shell in a retired slot, which the other threads free.
class ConvolutionSlot
{
public:
    ConvolutionSlot();
    ~ConvolutionSlot();

    void prepare (double sampleRate, int maximumBlockSize);  // message thread
    void offer (std::unique_ptr<IrRecord> record);            // message or worker thread; frees retired shells first
    void freeRetired();                                       // message or worker thread

    void pickUpPendingIr() noexcept;                          // audio thread
    void process (float* const* channels, int numChannels, int numSamples) noexcept;
    void reset() noexcept { convolution.reset(); }
    bool holdsIr() const noexcept { return hasIr; }
    // The length of the response heard now; it changes on the audio thread once the background build has landed.
    int liveResponseSamples() const noexcept { return convolution.getCurrentIRSize(); }

private:
    std::atomic<IrRecord*>* findFreeRetiredSlot() noexcept;

    juce::dsp::Convolution convolution { juce::dsp::Convolution::NonUniform { 1024 } };
    std::atomic<IrRecord*> pending { nullptr };
    std::array<std::atomic<IrRecord*>, 4> retired {};
    bool hasIr = false;
    bool irIsStereo = false;
    int blockSize = 512;
    juce::AudioBuffer<float> scratch;

    JUCE_DECLARE_NON_COPYABLE (ConvolutionSlot)
};
