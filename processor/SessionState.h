#pragma once

#include <juce_core/juce_core.h>

// Drops the "value" of every PARAM that reads as NaN or infinity, so that the parameter takes its default
// instead of sending NaN into the audio path.
void removeNonFiniteValues (juce::XmlElement& root);

// True when the block is a complete JUCE binary XML block: the declared text fits in the data and holds no 0 byte.
// getXmlFromBinary alone would parse a block cut inside the root's start tag as an empty, valid-looking state.
bool isCompleteXmlBlock (const void* data, int sizeInBytes);
