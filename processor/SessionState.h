#pragma once

#include <juce_core/juce_core.h>

// Bring the PARAM children of a state's or a preset's root up to the current parameter set, in place.
// A state runs all eight in this order; a preset runs all but migrateAmpPower.
void migrateChorusSpeed (juce::XmlElement& root);
void migrateMicType (juce::XmlElement& root);
void migrateMicPlacement (juce::XmlElement& root);
void migrateCompLevel (juce::XmlElement& root);
void migrateCompRelease (juce::XmlElement& root);
void migrateRackControls (juce::XmlElement& root);
void migratePedalOrder (juce::XmlElement& root);
void migrateAmpPower (juce::XmlElement& root);

// Drops the "value" of every PARAM that reads as NaN or infinity, so that the parameter takes its default
// instead of sending NaN into the audio path.
void removeNonFiniteValues (juce::XmlElement& root);

// True when the block is a complete JUCE binary XML block: the declared text fits in the data and holds no 0 byte.
// getXmlFromBinary alone would parse a block cut inside the root's start tag as an empty, valid-looking state.
bool isCompleteXmlBlock (const void* data, int sizeInBytes);
