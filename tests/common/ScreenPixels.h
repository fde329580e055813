#pragma once

#include <cstdint>
#include <optional>

namespace testing_support
{

// The colour (0xRRGGBB) the X server shows at a point of the screen, read through a connection of its own;
// -1 without a display or off the screen. Kept apart from the test sources: the X headers define macros that clash with them.
std::int64_t screenPixel (int x, int y);

struct ScreenArea { int x, y, width, height; };

// Where the shown top-level window of a process (by its _NET_WM_PID) stands on the screen; none without a display
// or before that process shows one.
std::optional<ScreenArea> shownWindowOfProcess (long pid);

} // namespace testing_support
