#include "engine/ValveTables.h"

ValveTables::ValveTables()
{
    const TriodeModel model;
    //       supply       plate     cathode  grid (ohms)
    v1.build (model, supplyVolts, 100.0e3, 1.5e3, 68.0e3);
    v2.build (model, supplyVolts, 100.0e3, 1.5e3, 220.0e3);
    v3.build (model, supplyVolts, 180.0e3, 3.3e3, 100.0e3);
    v4.build (model, supplyVolts, 120.0e3, 1.8e3, 100.0e3);
    power.build (PowerTubeModel {});
}

std::shared_ptr<const ValveTables> sharedValveTables()
{
    // A function-local static: a concurrent first use from two threads still builds once.
    static const std::shared_ptr<const ValveTables> tables = std::make_shared<const ValveTables>();
    return tables;
}
