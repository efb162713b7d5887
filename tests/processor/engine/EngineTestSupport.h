#pragma once
// Helpers shared by the engine tests: an engine started the way the processor starts it, note
// and command shortcuts, and a recording note reporter.

#include <array>
#include <memory>
#include <utility>
#include <vector>

#include "processor/engine/core/HarvenEngine.h"
#include "processor/engine/core/ModuleGeometry.h"
#include "processor/engine/core/RouteNames.h"

namespace EngineTest {

using Velmora::Processor::EngineCode;
using Velmora::Processor::EngineCommand;
using Velmora::Processor::HarvenEngine;
using Velmora::Processor::INoteReporter;
using Velmora::Processor::kVoiceFree;
using Velmora::Processor::kVoiceSounding;
using Velmora::Processor::ModuleGeometry;
namespace RouteFrom = Velmora::Processor::RouteFrom;
namespace RouteTo = Velmora::Processor::RouteTo;

constexpr int32_t kBlock = ModuleGeometry::kBlockLength;

/** Records every report of the engine. */
class RecordingReporter : public INoteReporter
{
public:
    bool NotifyValue(uint8_t index, uint8_t value) override
    {
        mColours.emplace_back(index, value);
        return true;
    }
    bool NotifyFlag(uint8_t index, bool flag) override
    {
        mFlags.emplace_back(index, flag);
        return true;
    }
    std::vector<std::pair<uint8_t, uint8_t>> mColours;
    std::vector<std::pair<uint8_t, bool>> mFlags;
};

/** Starts (or starts again) an engine as the processor does: Init with no rate, then the rate
    by command 2. */
inline void Start(HarvenEngine& engine, float rate)
{
    EngineCommand record;
    record.count = 2;
    engine.Init(record);
    record.value = rate;
    engine.Command(record, EngineCode::kSampleRate);
}

/** An engine started as the processor starts it. The engine is large, so it lives on the heap. */
inline std::unique_ptr<HarvenEngine> StartEngine(float rate = 44100.0f)
{
    auto engine = std::make_unique<HarvenEngine>();
    Start(*engine, rate);
    return engine;
}

/** Sends one command with a record prepared by `fill`. */
template <class Fill>
void Send(HarvenEngine& engine, EngineCode code, Fill fill)
{
    EngineCommand record;
    fill(record);
    engine.Command(record, code);
}

inline void NoteOn(HarvenEngine& engine, int32_t key, int32_t velocity = 100, int32_t channel = 0)
{
    Send(engine, EngineCode::kNote, [&](EngineCommand& r) {
        r.type = EngineCommand::kNoteOn;
        r.note = key;
        r.velocity = velocity;
        r.channel = channel;
    });
}

inline void NoteOff(HarvenEngine& engine, int32_t key, int32_t channel = 0)
{
    Send(engine, EngineCode::kNote, [&](EngineCommand& r) {
        r.type = EngineCommand::kNoteOff;
        r.note = key;
        r.velocity = 0;
        r.channel = channel;
    });
}

/** Zone set-up (command 82). */
inline void SetZone(HarvenEngine& engine, int32_t zone, int32_t channel, int32_t low, int32_t high,
                    int32_t mode, int32_t arp = 0)
{
    Send(engine, EngineCode::kZone, [&](EngineCommand& r) {
        r.zone = zone;
        r.zoneChannel = channel;
        r.lowKey = low;
        r.highKey = high;
        r.zoneMode = mode;
        r.type = arp;
    });
}

/** Card-to-zone assignment (command 83). */
inline void AssignCard(HarvenEngine& engine, int32_t card, int32_t zone)
{
    Send(engine, EngineCode::kCardZone, [&](EngineCommand& r) {
        r.card = card;
        r.zone = zone;
    });
}

inline void SetVoicesPerCard(HarvenEngine& engine, int32_t count)
{
    Send(engine, EngineCode::kVoicesPerCard, [&](EngineCommand& r) { r.count = count; });
}

/** One processor block: 44 frames of both channels. */
struct Block
{
    std::array<float, kBlock> left{};
    std::array<float, kBlock> right{};
};

inline Block Pull(HarvenEngine& engine)
{
    Block block;
    int32_t count = kBlock;
    int32_t more = 0;
    engine.PullOutput(block.left.data(), block.right.data(), 0, count, more);
    return block;
}

/** Voices of a card: c, c + 8, c + 16, c + 24. */
inline std::array<int32_t, 4> CardVoices(int32_t card)
{
    return {card, card + 8, card + 16, card + 24};
}

} // namespace EngineTest
