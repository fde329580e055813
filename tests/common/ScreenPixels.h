#pragma once

#include <cstdint>

namespace testing_support
{

// The colour (0xRRGGBB) the X server shows at a point of the screen, read through a connection of its own;
// -1 without a display or off the screen. Kept apart from the test sources: the X headers define macros that clash with them.
std::int64_t screenPixel (int x, int y);

} // namespace testing_support
