#pragma once

#include "framework/Skin.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace qv
{

// A combo box drawn from an art strip; in mode 1 a left click steps to the next item instead of opening the menu.
class Selector : public juce::ComboBox
{
public:
    Selector (const juce::String& title, int mode);

    void setSkin (const Skin* newSkin, const juce::String& newArtName);
    bool hasArt() const;

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

private:
    const Skin* skin = nullptr;
    juce::String artName { "selector" };
    int mode = 0;
};

} // namespace qv
