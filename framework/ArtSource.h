#pragma once

#include <juce_core/juce_core.h>

namespace qv
{

// A table of compiled-in art resources; the address of `names` is the table's identity.
struct ArtSource
{
    const char* const* names;
    int count;
    const char* (*lookup) (const char* resourceName, int& dataSize);
};

// Reads a generated resource identifier such as "logo2x_png" or "art_json".
bool parseArtResourceName (const juce::String& name, juce::String& base, int& scale, juce::String& extension);

} // namespace qv
