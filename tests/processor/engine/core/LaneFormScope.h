#pragma once
// The lane form a test chose stays that test's: the process's choice comes back when it ends.

#include <cstdint>

#include "processor/engine/core/FloatLanes.h"

struct LaneFormScope
{
    int32_t width = Velmora::Processor::FloatLanes::Width();
    ~LaneFormScope() { Velmora::Processor::FloatLanes::UseLanes(width); }
};
