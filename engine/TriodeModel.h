#pragma once

// Triode equations after Dempwolf and Zölzer, DAFx 2011, with their 12AX7 constants.
struct TriodeModel
{
    double cathodeScale = 0.002242;       // G
    double mu = 103.2;
    double cathodeExponent = 1.26;        // gamma
    double cathodeSmoothing = 3.4;        // C
    double gridScale = 0.0006177;         // Gg
    double gridExponent = 1.314;          // xi
    double gridSmoothing = 9.901;         // Cg
    double gridOffset = 8.025e-08;        // Ig0

    double cathodeCurrent (double plateToCathode, double gridToCathode) const noexcept;
    double gridCurrent (double gridToCathode) const noexcept;

    // The quiescent cathode current of a common-cathode stage whose grid rests at 0 V.
    double operatingCurrent (double supply, double plateOhms, double cathodeOhms) const noexcept;

    struct StagePoint
    {
        double plateVolts = 0.0;
        double gridAmps = 0.0;
    };

    // The stage driven through its grid resistor, with the cathode held at its quiescent voltage
    // (the cathode resistor is taken as fully bypassed).
    StagePoint solveStage (double supply, double inputVolts, double plateOhms, double gridOhms, double cathodeVolts) const noexcept;

    // log (1 + e^w) without overflow; past 30 it equals w to double precision.
    static double softPlus (double w) noexcept;
};
