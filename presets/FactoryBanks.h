#pragma once

#include <juce_core/juce_core.h>

#include <memory>
#include <vector>

namespace tf
{
// One factory preset, its state ready to apply like a user preset file.
struct FactoryPreset
{
    juce::String folder, name, why;
    std::unique_ptr<juce::XmlElement> state;
};

// The factory banks, compiled in and read once per process; read-only afterwards, so any thread may read them.
const std::vector<FactoryPreset>& factoryPresets();

// The banks' folders in bank order, each once.
juce::StringArray listFactoryFolders();

// The names in a folder (trimmed, ignoring case), in bank order.
juce::StringArray listFactoryPresets (const juce::String& folder);

// The first preset whose folder and name equal the trimmed arguments ignoring case; null when there is none.
const FactoryPreset* findFactoryPreset (const juce::String& folder, const juce::String& name);
} // namespace tf
