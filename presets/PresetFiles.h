#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace tf
{
// The child of dir named component, or an empty File when the name would leave dir ("", ".", "..", a separator).
// Never getChildFile: it reads a leading "~" as a home directory.
juce::File childOf (const juce::File& dir, const juce::String& component);

// A preset document read as plain, bounded text; null for anything but a regular file of at most
// maxPresetFileBytes that passes isBoundedXml (no DOCTYPE, which could pull other files in) and parses.
constexpr int maxPresetFileBytes = 1048576;
std::unique_ptr<juce::XmlElement> readPresetDocument (const juce::File& file);

// Writes through a hidden temporary file beside the target, then renames it over the target, so an old
// preset survives any failure part-way.
bool writePresetDocument (const juce::XmlElement& document, const juce::File& target);

// A name for a short-lived entry beside the presets: hidden, and never matching "*.tarnfell".
juce::String temporaryEntryName (const juce::String& prefix);

// Moves source to target through the entry temporaryName beside source, putting source back when the second step
// fails. A change of letter case alone needs it: a case-insensitive volume sees source and target as one entry.
bool moveThroughTemporary (const juce::File& source, const juce::File& target, const juce::String& temporaryName);

// The root of a preset document, with the attributes every preset carries and no PARAM yet.
std::unique_ptr<juce::XmlElement> createPresetDocument (const juce::Identifier& rootTag);

// The parameters that no preset stores or sets: the power switch and the tuner's two settings.
bool isUntouchedByPresets (const juce::String& parameterId);

// A tag test that ignores case, as preset documents are read.
bool hasTag (const juce::XmlElement& element, const char* tag);
} // namespace tf
