#pragma once

#include "processor/TarnfellProcessor.h"

#include <gtest/gtest.h>

// A fresh folder for one test, with the presets root as its "Presets" child: a processor built on root() never
// touches the user's real library.
struct TemporaryPresetRoot
{
    TemporaryPresetRoot()
        // A unique name: tests run in parallel processes, and a name that merely does not exist yet can be taken twice.
        : base (juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("tarnfell-presets-" + juce::Uuid().toString()))
    {
        base.createDirectory();
    }

    ~TemporaryPresetRoot() { base.deleteRecursively(); }

    juce::File root() const { return base.getChildFile ("Presets"); }

    juce::File base;
};

// Counts the processor's change messages; dispatch() delivers what is pending.
struct ChangeCounter : juce::ChangeListener
{
    explicit ChangeCounter (TarnfellProcessor& p) : processor (p) { processor.addChangeListener (this); }
    ~ChangeCounter() override { processor.removeChangeListener (this); }
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
    int dispatch()
    {
        processor.dispatchPendingMessages();
        return count;
    }

    TarnfellProcessor& processor;
    int count = 0;
};

struct PresetIdentity
{
    juce::String name, folder;
    bool factory = false;
    bool operator== (const PresetIdentity& o) const { return name == o.name && folder == o.folder && factory == o.factory; }
};

inline std::ostream& operator<< (std::ostream& os, const PresetIdentity& i)
{
    return os << "'" << i.name << "' in '" << i.folder << "'" << (i.factory ? " (factory)" : "");
}

inline PresetIdentity identityOf (TarnfellProcessor& p)
{
    const auto current = p.currentPreset.get();
    return { current.name, current.folder, current.factory };
}

inline juce::RangedAudioParameter& parameter (TarnfellProcessor& p, const juce::String& id)
{
    auto* parameter = p.apvts.getParameter (id);
    if (parameter == nullptr)
        throw std::runtime_error ("no parameter " + id.toStdString());
    return *parameter;
}

inline float valueOf (TarnfellProcessor& p, const juce::String& id)
{
    auto& q = parameter (p, id);
    return q.convertFrom0to1 (q.getValue());
}

inline float defaultOf (TarnfellProcessor& p, const juce::String& id)
{
    auto& q = parameter (p, id);
    return q.convertFrom0to1 (q.getDefaultValue());
}

inline void setValue (TarnfellProcessor& p, const juce::String& id, float value)
{
    auto& q = parameter (p, id);
    q.setValueNotifyingHost (q.convertTo0to1 (value));
}

// All parameter values in the processor's order, to tell "nothing changed".
inline std::vector<float> allValues (TarnfellProcessor& p)
{
    std::vector<float> values;
    for (auto* q : p.getParameters())
        values.push_back (q->getValue());
    return values;
}

inline bool isKeptByPresets (const juce::String& id)
{
    return id == "ampPower" || id == "tuneSilence" || id == "tuneRef";
}
