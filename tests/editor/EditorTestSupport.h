/*
 * Shared helpers for tests that drive a real editor. Editors come either from the processor's own
 * createEditor() or over an art table lacking the stage plate; the caller owns them and must
 * destroy them before their processor.
 */
#pragma once

#include "art/TarnfellArtData.h"
#include "editor/TarnfellEditor.h"
#include "framework/ArtSource.h"
#include "presets/PresetBrowser.h"
#include "processor/TarnfellProcessor.h"

#include <juce_events/juce_events.h>

#include <memory>
#include <vector>

namespace editortest
{

// The product's table with the stage's plate taken out: one page image missing puts the editor in plain mode.
inline const qv::ArtSource& artWithoutStagePlate()
{
    // Static like source, which receives a bare pointer into this vector and is returned by
    // reference.
    static const std::vector<const char*> names = []
    {
        std::vector<const char*> kept;
        for (int i = 0; i < TarnfellArtData::namedResourceListSize; ++i)
            if (! juce::String (TarnfellArtData::namedResourceList[i]).startsWith ("stagePlate"))
                kept.push_back (TarnfellArtData::namedResourceList[i]);
        return kept;
    }();
    static const qv::ArtSource source { names.data(), (int) names.size(), [] (const char* name, int& size) -> const char*
    {
        // Refused here as well as left off the list, so asking for the plate directly by name also
        // finds nothing.
        if (juce::String (name).startsWith ("stagePlate"))
        {
            size = 0;
            return nullptr;
        }
        return TarnfellArtData::getNamedResource (name, size);
    } };
    return source;
}

template <typename Type>
std::vector<Type*> childrenOfType (juce::Component& parent)
{
    // Direct children only; grandchildren are not searched.
    std::vector<Type*> found;
    for (auto* child : parent.getChildren())
        if (auto* c = dynamic_cast<Type*> (child))
            found.push_back (c);
    return found;
}

inline std::unique_ptr<TarnfellEditor> artEditor (TarnfellProcessor& p)
{
    return std::unique_ptr<TarnfellEditor> (static_cast<TarnfellEditor*> (p.createEditor()));
}

inline std::unique_ptr<TarnfellEditor> plainEditor (TarnfellProcessor& p)
{
    return std::make_unique<TarnfellEditor> (p, artWithoutStagePlate());
}

inline void setParameter (TarnfellProcessor& p, const char* id, float plainValue)
{
    // The id must name an existing parameter. The host call takes 0 to 1, so a plain value such as
    // choice index 3 has to be converted first.
    auto* parameter = p.apvts.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
}

} // namespace editortest
