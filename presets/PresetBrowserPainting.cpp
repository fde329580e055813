#include "presets/PresetBrowser.h"

namespace tf
{

void PresetBrowser::paint (juce::Graphics&) {}

} // namespace tf
