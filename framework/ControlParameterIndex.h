#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace qv
{

// The property "qvControlParameterIndex": which parameter a control stands for, asked by the AAX host.
const juce::Identifier& controlParameterIndexId();

// Sets the property when the parameter exists and has an index; otherwise leaves the component alone.
void setControlParameterIndex (juce::Component& component, const juce::AudioProcessorParameter* parameter);

// A radio group id no other group of any editor in the process has.
int nextRadioGroupId() noexcept;

} // namespace qv
