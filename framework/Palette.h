/*
 * Fixed colours written as alpha, red, green, blue; each starts with ff and is therefore opaque.
 * As static inline constants they can be included in several source files without a separate
 * definition, and nothing changes them at run time.
 */
#pragma once

#include <juce_graphics/juce_graphics.h>

namespace qv
{

// The kit's colours; every vector fallback paints with them.
struct Palette
{
    static inline const juce::Colour background { 0xff1f1d1b };
    static inline const juce::Colour panel      { 0xff2a2724 };
    static inline const juce::Colour outline    { 0xff4a453f };
    static inline const juce::Colour text       { 0xfff2e9dc };
    static inline const juce::Colour textDim    { 0xff9a918a };
    static inline const juce::Colour accent     { 0xffff7a3d };
    static inline const juce::Colour accentDark { 0xff8a4a2a };
    static inline const juce::Colour good       { 0xff7ed07e };
    static inline const juce::Colour warning    { 0xffffc857 };
};

} // namespace qv
