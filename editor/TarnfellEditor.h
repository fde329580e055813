/*
 * Declares the editor window, which owns its controls by value and keeps them for its whole life.
 * The base class drives it through two overrides: layoutContent places the controls, and paint
 * adds frames from the boxes that the layout stored.
 */
#pragma once

#include "framework/ButtonGroup.h"
#include "framework/EditorBase.h"
#include "framework/Knob.h"

#include <array>
#include <initializer_list>

class TarnfellProcessor;

// The plug-in's window on the 1152 x 768 design, with the product's art. Every knob, switch row and caption
// stands at once in a grid over the content area.
class TarnfellEditor : public qv::EditorBase
{
public:
    explicit TarnfellEditor (TarnfellProcessor&);

    void paint (juce::Graphics&) override;
    void layoutContent (juce::Rectangle<int> contentArea) override;
    void layoutPlain (juce::Rectangle<int> area);

private:
    void layoutPlainGroup (juce::Rectangle<int> r, juce::Label& label, qv::ButtonGroup& group,
                           std::initializer_list<qv::Knob*> knobs);

    qv::Knob inputKnob, cleanVolumeKnob, gainKnob, driveVolumeKnob, bassKnob, midKnob, trebleKnob, presenceKnob,
             masterKnob, outputKnob;
    qv::ButtonGroup driveGroup, cabGroup, speakerGroup, micTypeGroup;
    juce::Label driveLabel, cabLabel, speakerLabel, micLabel;
    // Frames of comp, chorus, fuzz, reverb and delay, in that order. layoutPlain writes them and
    // paint reads them; they are empty before the first layout.
    std::array<juce::Rectangle<int>, 5> plainOutlines;

    // Members are constructed in declaration order, so keep this order and the constructor's list
    // in step.
    qv::ButtonGroup compOnGroup, chorusOnGroup, fuzzOnGroup, reverbOnGroup, delayOnGroup, loopOrderGroup;
    qv::Knob compSustainKnob, compReleaseKnob, chorusLever, fuzzKnob, fuzzVolumeKnob, reverbDecayKnob, reverbMixKnob,
             delayTimeKnob, delayRepeatsKnob, delayMixKnob, rackInputKnob, rackOutputKnob;
    juce::Label compLabel, chorusLabel, fuzzLabel, reverbLabel, delayLabel, loopOrderLabel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TarnfellEditor)
};
