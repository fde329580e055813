#pragma once

// A bare Xvfb has no window manager, so atoms such as WM_STATE do not exist yet and JUCE's windows fail on them.
// Interning them on a connection kept open for the process makes the display look like a desktop's.
namespace testing_support
{
void internWindowManagerAtoms();
}
