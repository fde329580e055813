#pragma once

#include <juce_core/juce_core.h>

// Drops the "value" of every PARAM that reads as NaN or infinity, so that the parameter takes its default
// instead of sending NaN into the audio path.
void removeNonFiniteValues (juce::XmlElement& root);

// True when the block is a complete JUCE binary XML block whose text is valid UTF-8 without a 0 byte, no longer
// than the longest state this product writes, and passes isBoundedXml. getXmlFromBinary alone would parse a block cut inside the root's start
// tag as an empty, valid-looking state, and would hand a hostile text to a parser that can hang or crash on it.
bool isCompleteXmlBlock (const void* data, int sizeInBytes);
