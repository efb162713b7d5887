// The route map's fingerprint: every destination takes routes from several sources, a chord plays
// through the wired engine, then half the routes go again (by destination, by source and all of a
// source at once) and the chord plays on. The answers of every connect, the route table and every
// rendered sample's bits fold into one hash recorded from the engine before its route map became
// a table; the same hash proves the two decode every route alike.

#include <gtest/gtest.h>

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "../EngineTestSupport.h"

using namespace EngineTest;

namespace {

/** FNV-1a, 64 bits. */
struct Fnv
{
    void Add(const void* data, std::size_t size)
    {
        const auto* bytes = static_cast<const uint8_t*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            hash ^= bytes[i];
            hash *= 0x100000001b3ull;
        }
    }
    void Add(int32_t value) { Add(&value, sizeof value); }
    uint64_t hash = 0xcbf29ce484222325ull;
};

/** Renders `blocks` blocks into the fingerprint; returns the largest magnitude. */
float Render(HarvenEngine& engine, Fnv& print, int32_t blocks)
{
    float peak = 0.0f;
    for (int32_t b = 0; b < blocks; ++b) {
        const Block block = Pull(engine);
        for (int32_t t = 0; t < kBlock; ++t)
            peak = std::max({peak, std::fabs(block.left[t]), std::fabs(block.right[t])});
        print.Add(block.left.data(), sizeof block.left);
        print.Add(block.right.data(), sizeof block.right);
    }
    return peak;
}

void HashRoutes(const HarvenEngine& engine, Fnv& print)
{
    for (int32_t d = -1; d <= HarvenEngine::kDestinationCount; ++d) {
        print.Add(HarvenEngine::InputCapacity(d));
        for (int32_t card = 0; card < 8; ++card)
            for (int32_t slot = 0; slot < 6; ++slot)
                print.Add(engine.GetRouteSlot(d, card, slot));
    }
}

uint64_t SweepRoutes(float rate)
{
    auto engine = StartEngine(rate);
    SetZone(*engine, 0, 16, 0, 127, 3);
    for (int32_t card = 0; card < 8; ++card)
        AssignCard(*engine, card, 0);
    for (int32_t card = 0; card < 8; ++card) {
        for (const EngineCode code : {EngineCode::kWaveforms1, EngineCode::kWaveforms2})
            Send(*engine, code, [&](EngineCommand& r) {
                r.card = card;
                r.sawOn = 1;
                r.pulseOn = card & 1;
                r.triangleOn = card >> 2;
                r.tuneIndex = 0;
            });
        for (const EngineCode code : {EngineCode::kAmpLevel1, EngineCode::kAmpLevel2})
            Send(*engine, code, [&](EngineCommand& r) {
                r.card = card;
                r.amount = 0.8f;
            });
    }
    Fnv print;
    for (int32_t d = -1; d <= HarvenEngine::kDestinationCount; ++d)
        for (int32_t k = 0; k < 4; ++k) {
            const int32_t source = (d * 7 + k * 11 + 3) % 43 - (k == 3 ? 1 : 0);
            print.Add(engine->ConnectRoute(source, d, (d + k + 8) % 8));
        }
    HashRoutes(*engine, print);
    for (int32_t key : {40, 47, 52, 59, 64, 71, 76, 83})
        NoteOn(*engine, key, 30 + key);
    EXPECT_GT(Render(*engine, print, 150), 1e-3f) << "the wired engine plays";

    for (int32_t d = 0; d < HarvenEngine::kDestinationCount; d += 2)
        engine->DisconnectRoute(d, d % 3 == 0 ? -1 : (d * 7 + 3) % 43, d % 8);
    for (int32_t source = 0; source < HarvenEngine::kSourceCount; source += 5)
        print.Add(engine->ConnectRoute(source, -1, source % 8));
    HashRoutes(*engine, print);
    EXPECT_GT(Render(*engine, print, 100), 1e-3f) << "the engine plays with half its routes";
    for (int32_t key : {40, 52, 64, 76})
        NoteOff(*engine, key);
    Render(*engine, print, 100);
    return print.hash;
}

TEST(RouteFingerprint, EveryDestinationAndSourceRoutesAsRecorded)
{
    const struct {
        float rate;
        uint64_t golden;
    } cases[] = {{44100.0f, 0x75b79f421087a5a0ull}, {96000.0f, 0x73df52ce35dad1d0ull}};
    for (const auto& c : cases) {
        const uint64_t hash = SweepRoutes(c.rate);
        char text[32];
        std::snprintf(text, sizeof text, "0x%016" PRIx64 "ull", hash);
        EXPECT_EQ(hash, c.golden) << c.rate << " Hz: now " << text;
    }
}

} // namespace
