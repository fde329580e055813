/*
 * Brings saved states with older parameter sets up to the current one by editing the PARAM
 * children of the XML root in place. runMigrations applies the steps in a fixed sequence. The
 * steps go by which ids are present, plus a micChoices marker on the root, instead of a version
 * number, so running them again on a migrated state changes nothing.
 */
#include "processor/ParameterMigrations.h"

#include <cmath>
#include <limits>

namespace
{
// The tag is matched without regard to case, but the id in the overload below must match exactly.
bool isParam (const juce::XmlElement& child) { return child.getTagName().equalsIgnoreCase ("PARAM"); }

bool isParam (const juce::XmlElement& child, const char* id)
{
    return isParam (child) && child.getStringAttribute ("id") == id;
}

// Where an id occurs more than once, the last element counts, so the loop runs to the end. The
// root owns the result, which dangles once removeParams deletes that element.
juce::XmlElement* lastParam (juce::XmlElement& root, const char* id)
{
    juce::XmlElement* found = nullptr;
    for (auto* child : root.getChildIterator())
        if (isParam (*child, id))
            found = child;
    return found;
}

bool hasParam (juce::XmlElement& root, const char* id) { return lastParam (root, id) != nullptr; }

// Does not look for an existing element; callers check first, or they would create a duplicate.
juce::XmlElement* addParam (juce::XmlElement& root, const char* id, double value)
{
    auto* child = root.createNewChildElement ("PARAM");
    child->setAttribute ("id", id);
    child->setAttribute ("value", value);
    return child;
}

// Only the id is tested: an element that exists keeps its value, whatever that is.
void addParamWhenMissing (juce::XmlElement& root, const char* id, double value)
{
    if (! hasParam (root, id))
        addParam (root, id, value);
}

void removeParams (juce::XmlElement& root, const char* id)
{
    for (auto* child = root.getFirstChildElement(); child != nullptr;)
    {
        // Fetched before the removal, which deletes the child and its link to the next one.
        auto* next = child->getNextElement();
        if (isParam (*child, id))
            root.removeChildElement (child, true);
        child = next;
    }
}

// A missing or non-finite value reads as the fallback, so that no migration carries NaN into a value it writes.
double valueOf (const juce::XmlElement* param, double fallback)
{
    if (param == nullptr || ! param->hasAttribute ("value"))
        return fallback;
    const double v = param->getDoubleAttribute ("value");
    return std::isfinite (v) ? v : fallback;
}

// Nearest integer with halves to even, as the processor rounds choices; clamped before the conversion.
int roundedIndex (double value, int highest)
{
    // With highest 2, a value of 1.5 gives 2, 0.5 gives 0 and -3 gives 0.
    return (int) std::nearbyint (juce::jlimit (0.0, (double) highest, value));
}
} // namespace

void migrateChorusSpeed (juce::XmlElement& root)
{
    if (hasParam (root, "chorusSpeed"))
        return;
    const auto* rate = lastParam (root, "chorusRate");
    const auto* depth = lastParam (root, "chorusDepth");
    // With neither old control there is nothing to convert, and no chorusSpeed is added. With just
    // one, the other takes its fallback below.
    if (rate == nullptr && depth == nullptr)
        return;

    const float r = juce::jlimit (0.0f, 10.0f, (float) valueOf (rate, 3.0));
    const float d = juce::jlimit (0.0f, 10.0f, (float) valueOf (depth, 5.0));
    // The old rate knob ran from 0.1 to 6 Hz exponentially, the old depth from 0 to 3 ms linearly.
    const double oldHz = 0.1 * std::pow (60.0, r / 10.0);
    const double oldMs = 3.0 * d / 10.0;
    // The log of the new knob's whole rate span, 0.15 to 5 Hz. Dividing by it makes a full sweep
    // of rate weigh as much as 3 ms of depth in the cost.
    const double octaves = std::log (100.0 / 3.0);

    // The one knob that sweeps rate and depth together, placed where it lands nearest the old pair.
    double bestSpeed = 0.0, bestCost = std::numeric_limits<double>::infinity();
    for (int i = 0; i <= 1000; ++i)
    {
        const double s = 0.01 * i;
        const double k = juce::jlimit (0.0, 1.0, s / 10.0);
        const double newHz = 0.15 * std::pow (100.0 / 3.0, k);
        // Depth shrinks from 3 to 0.6 ms as the rate rises, so most old pairs have no exact match.
        // Rate 3 with depth 5, about 0.34 Hz and 1.5 ms, lands near speed 3.2.
        const double newMs = 3.0 * std::pow (0.2, k);
        const double rateTerm = std::log (newHz / oldHz) / octaves, depthTerm = (newMs - oldMs) / 3.0;
        const double cost = rateTerm * rateTerm + depthTerm * depthTerm;
        if (cost < bestCost)
        {
            bestCost = cost;
            bestSpeed = s;
        }
    }
    addParam (root, "chorusSpeed", (double) (float) bestSpeed);
}

void migrateMicType (juce::XmlElement& root)
{
    // Read before anything is added, because the code below may create a micType itself.
    const bool hadMicType = hasParam (root, "micType");
    const auto* mic = lastParam (root, "mic");
    auto* position = lastParam (root, "micPosition");

    // Two-choice states: the second microphone is the ribbon now.
    if (hadMicType && ! root.hasAttribute ("micChoices"))
        for (auto* child : root.getChildIterator())
            if (isParam (*child, "micType") && roundedIndex (valueOf (child, 0.0), 2) == 1)
                child->setAttribute ("value", 2.0);

    // Set even when there was no micType; without it a later run would take a valid index 1 for
    // the old second microphone and turn it into 2.
    root.setAttribute ("micChoices", 3);

    if (mic == nullptr)
        return;

    // If both ids are present, micType wins and the old mic is simply dropped.
    if (! hadMicType)
    {
        const int m = roundedIndex (valueOf (mic, 0.0), 2);
        addParam (root, "micType", m == 2 ? 2.0 : 0.0);
        if (m == 1)
        {
            // The old condenser becomes the dynamic moved half-way to the edge.
            if (position == nullptr)
                position = addParam (root, "micPosition", 0.0);
            // Maps 0 to 0.5, 0.4 to 0.7 and 1 to 1, so a position within 0 to 1 stays there.
            position->setAttribute ("value", valueOf (position, 0.0) * 0.5 + 0.5);
        }
    }
    removeParams (root, "mic");
}

void migrateMicPlacement (juce::XmlElement& root)
{
    addParamWhenMissing (root, "micPosition", 0.0);
    addParamWhenMissing (root, "micDistance", 0.0);
    addParamWhenMissing (root, "speaker", 0.0);
}

void migrateCompLevel (juce::XmlElement& root)
{
    removeParams (root, "compLevel");
}

void migrateCompRelease (juce::XmlElement& root)
{
    addParamWhenMissing (root, "compRelease", 5.0);
}

void migrateRackControls (juce::XmlElement& root)
{
    addParamWhenMissing (root, "rackOn", 1.0);
    addParamWhenMissing (root, "rackInput", 0.0);
    addParamWhenMissing (root, "rackOutput", 0.0);
}

void migratePedalOrder (juce::XmlElement& root)
{
    addParamWhenMissing (root, "pedalOrder", 0.0);
}

void migrateAmpPower (juce::XmlElement& root)
{
    addParamWhenMissing (root, "ampPower", 1.0);
}

void runMigrations (juce::XmlElement& root, MigrationSet set)
{
    migrateChorusSpeed (root);
    migrateMicType (root);
    migrateMicPlacement (root);
    migrateCompLevel (root);
    migrateCompRelease (root);
    migrateRackControls (root);
    migratePedalOrder (root);
    // A preset never carries the power switch, so it must not switch it on either.
    if (set == MigrationSet::sessionState)
        migrateAmpPower (root);
}
