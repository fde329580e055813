#include "framework/ControlParameterIndex.h"

#include <atomic>

namespace qv
{

const juce::Identifier& controlParameterIndexId()
{
    static const juce::Identifier id ("qvControlParameterIndex");
    return id;
}

void setControlParameterIndex (juce::Component& component, const juce::AudioProcessorParameter* parameter)
{
    if (parameter != nullptr && parameter->getParameterIndex() >= 0)
        component.getProperties().set (controlParameterIndexId(), parameter->getParameterIndex());
}

int nextRadioGroupId() noexcept
{
    // Atomic because every plug-in instance in the process builds its groups from this one counter.
    static std::atomic<int> next { 0x9B00 };
    return next.fetch_add (1);
}

} // namespace qv
