#pragma once

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

namespace qv
{

// The parsed JSON art descriptions, looked up by dotted path; later roots ("art") answer before earlier ones ("common").
class ArtDescription
{
public:
    // Appends a root; anything but a JSON object is ignored.
    void addRoot (const juce::var& root);
    int getNumRoots() const noexcept        { return roots.size(); }

    juce::var find (const juce::String& dottedPath) const;

    // The four numbers of "layout." + name as they are: signed widths and heights carry offsets and angles.
    juce::Rectangle<float> getRect (const juce::String& artName, juce::Rectangle<float> fallback) const;
    bool hasRect (const juce::String& artName) const;
    int getFrameCount (const juce::String& artName, int fallback) const;
    juce::String getGlyphOrder (const juce::String& fallback) const;

private:
    juce::Array<juce::var> roots;
};

} // namespace qv
