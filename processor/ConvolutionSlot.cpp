/*
 * Convolves audio in place with an impulse response that can be replaced while audio runs. A
 * record goes from offer to pickUpPendingIr, which gives its samples to the convolution and parks
 * the rest for freeRetired. A free parking place is found before a record is taken, so the audio
 * thread never has to delete one. Call prepare before process, since it sizes the scratch buffer.
 */
#include "processor/ConvolutionSlot.h"

ConvolutionSlot::ConvolutionSlot() = default;

ConvolutionSlot::~ConvolutionSlot()
{
    delete pending.exchange (nullptr);
    freeRetired();
}

void ConvolutionSlot::prepare (double sampleRate, int maximumBlockSize)
{
    // The floor of 16 also keeps blockSize above zero, without which the loop in process would not
    // advance.
    const int size = juce::jmax (16, maximumBlockSize);
    if (size != blockSize || scratch.getNumSamples() != size)
    {
        blockSize = size;
        scratch.setSize (2, blockSize);
    }
    // Taken before the convolution is prepared, so that a waiting response can be in use from the
    // first block.
    pickUpPendingIr();
    convolution.prepare ({ sampleRate, (juce::uint32) blockSize, 2 });
    convolution.reset();
}

void ConvolutionSlot::offer (std::unique_ptr<IrRecord> record)
{
    freeRetired();
    // What comes back is a record the audio thread has not taken, or null. Of two offers between
    // blocks, the first is deleted here.
    delete pending.exchange (record.release(), std::memory_order_acq_rel);
}

void ConvolutionSlot::freeRetired()
{
    for (auto& slot : retired)
        delete slot.exchange (nullptr, std::memory_order_acq_rel);
}

// The slot stays free after this returns, because only pickUpPendingIr fills slots and other
// threads only empty them.
std::atomic<IrRecord*>* ConvolutionSlot::findFreeRetiredSlot() noexcept
{
    for (auto& slot : retired)
        if (slot.load (std::memory_order_acquire) == nullptr)
            return &slot;
    return nullptr;
}

void ConvolutionSlot::pickUpPendingIr() noexcept
{
    if (pending.load (std::memory_order_acquire) == nullptr)
        return;

    auto* slot = findFreeRetiredSlot();
    if (slot == nullptr)
        return;                                                  // leave it pending; try again next block

    IrRecord* record = pending.exchange (nullptr, std::memory_order_acq_rel);
    if (record == nullptr)
        return;

    if (record->holdsResponse())
    {
        irIsStereo = record->samples.getNumChannels() > 1;
        // Moved, not copied: the convolution takes the storage and the shell is freed off the audio thread.
        convolution.loadImpulseResponse (std::move (record->samples), record->sampleRate,
                                         irIsStereo ? juce::dsp::Convolution::Stereo::yes : juce::dsp::Convolution::Stereo::no,
                                         juce::dsp::Convolution::Trim::no, juce::dsp::Convolution::Normalise::no);
        hasIr = true;
    }
    else
    {
        // Only the flag changes; the convolution keeps its former response.
        hasIr = false;
    }

    // Release order makes the moved-from state visible to the thread that later takes and deletes
    // the record.
    slot->store (record, std::memory_order_release);
}

void ConvolutionSlot::process (float* const* channels, int numChannels, int numSamples) noexcept
{
    const int n = juce::jlimit (0, 2, numChannels);
    if (n == 0)
        return;

    // With a blockSize of 512, a call of 1200 samples runs as 512, 512 and 176.
    for (int start = 0; start < numSamples; start += blockSize)
    {
        const auto count = (size_t) juce::jmin (blockSize, numSamples - start);

        // One channel through a stereo response feeds both sides and takes their mean; otherwise
        // the right side of the response would be lost.
        if (n == 1 && irIsStereo)
        {
            float* mono = channels[0] + start;
            scratch.copyFrom (0, 0, mono, (int) count);
            scratch.copyFrom (1, 0, mono, (int) count);
            juce::dsp::AudioBlock<float> block (scratch.getArrayOfWritePointers(), 2, count);
            convolution.process (juce::dsp::ProcessContextReplacing<float> (block));
            const float* left = scratch.getReadPointer (0);
            const float* right = scratch.getReadPointer (1);
            for (size_t i = 0; i < count; ++i)
                mono[i] = (left[i] + right[i]) * 0.5f;
        }
        else
        {
            juce::dsp::AudioBlock<float> block (channels, (size_t) n, (size_t) start, count);
            convolution.process (juce::dsp::ProcessContextReplacing<float> (block));
        }
    }
}
