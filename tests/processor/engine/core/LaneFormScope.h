#pragma once
// The lane form a test chose stays that test's: the process's choice comes back when it ends.

#include "processor/engine/core/FloatLanes.h"

struct LaneFormScope
{
    bool eightLanes = Velmora::Processor::FloatLanes::EightLanes();
    ~LaneFormScope() { Velmora::Processor::FloatLanes::UseEightLanes(eightLanes); }
};
