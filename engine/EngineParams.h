#pragma once

#include "engine/Choices.h"

#include <cstdint>

// Every audio parameter in engine units: knobs 0..10, levels in dB, choices as indices.
// The processor fills one before every engine call; the defaults are the amp's factory settings.
struct EngineParams
{
    double input = 0.0;                 // dB
    int32_t drive = 1;                  // 0 clean, 1 drive
    double cleanVolume = 5.0;
    double gain = 5.0;
    double driveTap = 5.0;              // tap of the drive channel's input divider; no knob moves it
    double driveVolume = 5.0;
    double treble = 5.0;
    double mid = 5.0;
    double bass = 5.0;
    double master = 4.0;
    double presence = 5.0;
    bool volumeBrightCap = false;       // tone-stack circuit variants; the product runs the plain circuit
    bool toneShunt = false;
    bool trebleCapBypass = false;
    bool altSlope = false;
    bool toneBypass = false;
    int32_t cab = CabChoice::open1x12;  // any cabinet but "IR"
    int32_t micType = MicChoice::dynamic;
    int32_t speaker = SpeakerChoice::green;
    double micPosition = 0.0;           // across the cone, 0..1
    double micDistance = 0.0;           // from the cone, 0..1
    double output = 0.0;                // dB
    bool compOn = false;
    bool chorusOn = false;
    bool fuzzOn = false;
    bool reverbOn = false;
    bool delayOn = false;
    double compSustain = 5.0;
    double compRelease = 5.0;
    double chorusSpeed = 3.0;
    double fuzz = 7.0;
    double fuzzVolume = 6.0;
    double reverbDecay = 5.0;
    double reverbMix = 3.0;
    double delayTime = 5.0;
    double delayRepeats = 4.0;
    double delayMix = 3.0;
    int32_t loopOrder = 0;              // 0 reverb then delay, 1 delay then reverb
    int32_t pedalOrder = 0;             // index into PedalOrderChoice::pedals
    bool rackOn = true;
    double rackInput = 0.0;             // dB
    double rackOutput = 0.0;            // dB
};
