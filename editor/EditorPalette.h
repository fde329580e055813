/*
 * Gathers fixed colours as shared constants in JUCE's alpha-first order. Only shade and tunerPanel
 * are partly transparent, so whatever is drawn beneath those two shows through; the others cover
 * it completely.
 */
#pragma once

#include <juce_graphics/juce_graphics.h>

// The editor's own colours, beside the kit's qv::Palette.
struct EditorPalette
{
    static inline const juce::Colour shade        { 0xd8140f0b };
    static inline const juce::Colour ink          { 0xfff2e6c8 };
    static inline const juce::Colour irLoadKey    { 0xff6e2a1c };
    static inline const juce::Colour irPlate      { 0xff2a1a10 };
    static inline const juce::Colour irStrip      { 0xffe6b340 };
    static inline const juce::Colour tunerPanel   { 0xf21a1613 };
    static inline const juce::Colour irWindow     { 0xff15100c };
    static inline const juce::Colour irWindowText { 0xfff2c14e };
};
