#pragma once

#include "engine/PowerStageTable.h"

#include <memory>

// The five valve curves. They take hundreds of milliseconds to build and never change, so every engine of
// the process shares one read-only set.
struct ValveTables
{
    static constexpr double supplyVolts = 330.0;

    TriodeStageTable v1, v2, v3, v4;
    PowerStageTable power;

    ValveTables();
};

// Built on first use (never call it first from the audio thread); later calls return the same set.
std::shared_ptr<const ValveTables> sharedValveTables();
