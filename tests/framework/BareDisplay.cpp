#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

// Kept apart from the test headers: the X headers define macros (None, Bool) that clash with GoogleTest.
namespace fixtures
{

void flushDisplay();

// Requests such as a pointer warp wait in JUCE's connection until something flushes it.
void flushDisplay()
{
    if (auto* display = juce::XWindowSystem::getInstance()->getDisplay())
        juce::X11Symbols::getInstance()->xFlush (display);
}

} // namespace fixtures
