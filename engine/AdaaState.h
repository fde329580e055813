#pragma once

// One evaluation site of a tabulated curve under antiderivative anti-aliasing: the previous input and the
// antiderivative there. The two are a pair; neither is ever flushed alone.
struct AdaaState
{
    double xPrev = 0.0;
    double fPrev = 0.0;
};
