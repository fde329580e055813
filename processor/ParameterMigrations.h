#pragma once

#include <juce_core/juce_core.h>

// Bring the PARAM children of a state's or a preset's root up to the current parameter set, in place.
void migrateChorusSpeed (juce::XmlElement& root);
void migrateMicType (juce::XmlElement& root);
void migrateMicPlacement (juce::XmlElement& root);
void migrateCompLevel (juce::XmlElement& root);
void migrateCompRelease (juce::XmlElement& root);
void migrateRackControls (juce::XmlElement& root);
void migratePedalOrder (juce::XmlElement& root);
void migrateAmpPower (juce::XmlElement& root);

// A session state runs every migration; a preset runs all but migrateAmpPower.
enum class MigrationSet
{
    sessionState,
    preset
};

// Every migration of the set, in the one order that older parameter lists need.
void runMigrations (juce::XmlElement& root, MigrationSet set);
