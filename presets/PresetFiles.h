#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace tf
{
// The child of dir named component, or an empty File when the name would leave dir ("", ".", "..", a separator).
// Never getChildFile: it reads a leading "~" as a home directory.
juce::File childOf (const juce::File& dir, const juce::String& component);

// A preset document read as plain, bounded text; null for anything but a regular file of at most
// maxPresetFileBytes that parses as XML without a DOCTYPE (which could pull other files in).
constexpr int maxPresetFileBytes = 1048576;
std::unique_ptr<juce::XmlElement> readPresetDocument (const juce::File& file);

// Writes through a hidden temporary file beside the target, then renames it over the target, so an old
// preset survives any failure part-way.
bool writePresetDocument (const juce::XmlElement& document, const juce::File& target);

// A name for a short-lived entry beside the presets: hidden, and never matching "*.tarnfell".
juce::String temporaryEntryName (const juce::String& prefix);
} // namespace tf
