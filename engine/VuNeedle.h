#pragma once

// The rack meter's needle: a damped second-order system (13.512 rad/s, damping ratio 0.8127)
// driven by the rack return's rectified level. Integrated semi-implicitly, velocity first, so it
// stays stable at any host rate.
struct VuNeedle
{
    static constexpr double omegaSquared = 182.574144;     // 13.512^2
    static constexpr double twoZetaOmega = 21.9624048;     // 2 x 0.8127 x 13.512
    static constexpr double restPosition = 1e-7;           // the fall stops once it has come this close to rest

    double step = 1.0 / 48000.0;                           // seconds per host sample
    double position = 0.0, velocity = 0.0;

    void prepare (double sampleRate) noexcept;

    void update (double drive) noexcept
    {
        velocity += ((drive - position) * omegaSquared - velocity * twoZetaOmega) * step;
        position += velocity * step;
    }

    // While the rack is idle the needle falls back; it parks at the bottom of its small undershoot.
    void fallBack (int numSamples) noexcept;
};
