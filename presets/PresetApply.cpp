/*
 * Applies a preset document to the live parameters: it checks the document, migrates a copy,
 * collects the readable numbers by id, then sets the parameters through presetMute. Both refusals
 * come before any parameter is touched, so a false result leaves the current sound as it was.
 */
#include "presets/PresetFiles.h"
#include "processor/ParameterMigrations.h"
#include "processor/TarnfellProcessor.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <map>

namespace
{
// strtod's grammar in the C locale: a host that sets a decimal comma must not turn "0.15" into a default.
bool parseNumber (const juce::String& text, double& result)
{
    static const locale_t cLocale = newlocale (LC_NUMERIC_MASK, "C", (locale_t) 0);
    if (cLocale == (locale_t) 0)
        return false;

    const char* start = text.toRawUTF8();
    char* end = nullptr;
    const double v = strtod_l (start, &end, cLocale);
    // The whole text must be a finite number: "0.5dB" stops early and "1e999" overflows to
    // infinity, so both fail and leave result alone. Empty text would pass as 0, which is why the
    // caller filters it out first.
    if (end != start + std::strlen (start) || ! std::isfinite (v))
        return false;

    result = v;
    return true;
}
} // namespace

bool TarnfellProcessor::applyPresetXml (const juce::XmlElement& preset)
{
    if (! preset.getTagName().equalsIgnoreCase (apvts.state.getType().toString()))
        return false;

    bool namesAParameter = false;
    for (auto* child : preset.getChildIterator())
    {
        if (! tf::hasTag (*child, "PARAM"))
            continue;
        const auto id = child->getStringAttribute ("id");
        // This looks at the document before runMigrations, and these three ids count without a
        // lookup in the parameter tree.
        if (id == "mic" || id == "chorusRate" || id == "chorusDepth"
            || (apvts.getParameter (id) != nullptr && ! tf::isUntouchedByPresets (id)))
        {
            namesAParameter = true;
            break;
        }
    }
    if (! namesAParameter)
        return false;

    juce::XmlElement copy (preset);
    runMigrations (copy, MigrationSet::preset);

    std::map<juce::String, double> values;
    for (auto* child : copy.getChildIterator())
    {
        if (! tf::hasTag (*child, "PARAM"))
            continue;
        const auto id = child->getStringAttribute ("id");
        const auto text = child->getStringAttribute ("value").trim();
        double v = 0.0;
        // With duplicate ids the last readable value wins: "0.3" followed by "abc" keeps 0.3.
        if (id.isNotEmpty() && text.isNotEmpty() && parseNumber (text, v))
            values[id] = v;
    }

    const auto applyPresetValues = [this, &values]
    {
        for (auto* p : getParameters())
        {
            auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p);
            if (ranged == nullptr || tf::isUntouchedByPresets (ranged->getParameterID()))
                continue;

            // A parameter with no readable value goes to its default, so the result doesn't depend
            // on the settings before. Preset values are in the parameter's own units and need
            // converting, while getDefaultValue() is already normalised.
            const auto found = values.find (ranged->getParameterID());
            const float normalised = found != values.end()
                                         ? juce::jlimit (0.0f, 1.0f, ranged->convertTo0to1 ((float) found->second))
                                         : ranged->getDefaultValue();
            ranged->beginChangeGesture();
            ranged->setValueNotifyingHost (normalised);
            ranged->endChangeGesture();
        }
    };
    presetMute.apply (applyPresetValues);
    return true;
}
