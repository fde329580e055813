#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The handler of the editor's own buttons: radio, toggle or plain button; press and toggle both click;
// the help text is the button's help text.
std::unique_ptr<juce::AccessibilityHandler> createKeyAccessibilityHandler (juce::Button& button);
