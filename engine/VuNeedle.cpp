/*
 * Sets the needle's time step and lets it settle toward rest while nothing drives it.
 */
#include "engine/VuNeedle.h"

void VuNeedle::prepare (double sampleRate) noexcept
{
    step = 1.0 / sampleRate;
    position = velocity = 0.0;
}

void VuNeedle::fallBack (int numSamples) noexcept
{
    for (int i = 0; i < numSamples && (position > restPosition || velocity < -restPosition); ++i)
        update (0.0);
}
