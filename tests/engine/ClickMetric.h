#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

// A step or a kink shows as a second difference far above the smooth curvature of a low sine
// (about 2e-5 for 110 Hz at -20 dBFS and 48 kHz), so a click is the largest second difference
// after an event relative to the largest one over a steady stretch of the same signal.
inline double largestSecondDifference (const std::vector<double>& y, size_t begin, size_t end)
{
    double largest = 0.0;

    for (size_t n = std::max<size_t> (begin, 2); n < end; ++n)
        largest = std::max (largest, std::abs (y[n] - 2.0 * y[n - 1] + y[n - 2]));

    return largest;
}

inline double clickRatio (const std::vector<double>& y, size_t eventBegin, size_t eventEnd, size_t steadyBegin, size_t steadyEnd)
{
    return largestSecondDifference (y, eventBegin, eventEnd) / largestSecondDifference (y, steadyBegin, steadyEnd);
}
