#pragma once
// Parameter tables for the time-slice, keyboard and partial widgets: the blocks of consecutive ids
// they bind, with the values a test starts from, and the elements that name them.

#include <cstring>
#include <string>
#include <vector>

#include "jucevelmoralib/widgets/WidgetsTestBench.h"

/** "<multiple_params param="id"/>" for each id. */
inline std::string ParamList(const std::vector<int>& ids)
{
    std::string text;
    for (int id : ids)
        text += "<multiple_params param=\"" + std::to_string(id) + "\"/>";
    return text;
}

/** Item names "0" to "count - 1". */
inline std::vector<std::string> Items(int count)
{
    std::vector<std::string> items;
    for (int i = 0; i < count; ++i)
        items.push_back(std::to_string(i));
    return items;
}

/** A slice data block of 448 bytes: float 0 is 1.0 when in use, floats 16 to 39 are `shown`
    (or `fill`), the other floats `fill`. */
inline std::string SliceBlock(bool inUse, float fill, const std::vector<float>& shown = {})
{
    std::vector<float> floats(112, fill);
    floats[0] = inUse ? 1.0f : 0.0f;
    for (std::size_t i = 0; i < shown.size() && i < 24; ++i)
        floats[16 + i] = shown[i];
    std::string block(448, '\0');
    std::memcpy(block.data(), floats.data(), 448);
    return block;
}

/** The parameters of a time-slice line: the bases below, a time range of 0 to 1000 for delays and
    times, `active` slices in use with the given delays and times. */
struct TimeSliceTable
{
    static constexpr int kPartial = 1, kSelected = 2, kActive = 100, kDelay = 200, kTime = 300, kData = 1000,
                         kPlaying = 2000, kFraction = 2100, kRemembered = 2200;

    static std::vector<int> Bases() { return {kPartial, kSelected, kActive, kDelay, kTime, kData, kPlaying, kFraction, kRemembered}; }

    static void Fill(FakeParameters& params, int partialItem, const std::vector<std::pair<float, float>>& slices)
    {
        params[kPartial] = MakeParam("partial", static_cast<float>(partialItem) / 12.0f, Items(13));
        params[kSelected] = MakeParam("selected slice", 0.0f, Items(51));
        for (int s = 0; s < 51; ++s) {
            const bool on = s < static_cast<int>(slices.size());
            params[static_cast<std::uint32_t>(kActive + s)] = MakeParam("active" + std::to_string(s), on ? 1.0f : 0.0f);
            params[static_cast<std::uint32_t>(kDelay + s)] =
                MakeParam("delay" + std::to_string(s), on ? slices[static_cast<std::size_t>(s)].first / 1000.0f : 0.0f);
            params[static_cast<std::uint32_t>(kDelay + s)].mapping = Range(0.0f, 1000.0f);
            params[static_cast<std::uint32_t>(kTime + s)] =
                MakeParam("time" + std::to_string(s), on ? slices[static_cast<std::size_t>(s)].second / 1000.0f : 0.0f);
        }
        for (int k = 0; k < 612; ++k) {
            FakeParam& data = params[static_cast<std::uint32_t>(kData + k)];
            data.name = "data" + std::to_string(k);
            data.isData = true;
            data.data = SliceBlock(true, static_cast<float>(k));
        }
        for (int q = 0; q < 12; ++q) {
            params[static_cast<std::uint32_t>(kPlaying + q)] = MakeParam("playing" + std::to_string(q));
            params[static_cast<std::uint32_t>(kFraction + q)] = MakeParam("fraction" + std::to_string(q));
            params[static_cast<std::uint32_t>(kRemembered + q)] = MakeParam("remembered" + std::to_string(q));
        }
    }
    static float Delay(FakeParameters& params, int s) { return params[static_cast<std::uint32_t>(kDelay + s)].value * 1000.0f; }
    static float Time(FakeParameters& params, int s) { return params[static_cast<std::uint32_t>(kTime + s)].value * 1000.0f; }
    static bool Active(FakeParameters& params, int s) { return params[static_cast<std::uint32_t>(kActive + s)].value == 1.0f; }
    /** The data block of (partial q, slice s). */
    static std::string& Data(FakeParameters& params, int q, int s)
    {
        return params[static_cast<std::uint32_t>(kData + 51 * q + s)].data;
    }
};

/** Four key parameters (ids 11 to 14, 128 items) at the given keys. */
inline void FillKeyRange(FakeParameters& params, int k0, int k1, int k2, int k3)
{
    const int keys[] = {k0, k1, k2, k3};
    for (int i = 0; i < 4; ++i)
        params[static_cast<std::uint32_t>(11 + i)] =
            MakeParam("key" + std::to_string(i), static_cast<float>(keys[i]) / 127.0f, Items(128));
}

inline int KeyOf(FakeParameters& params, int point)
{
    return static_cast<int>(params[static_cast<std::uint32_t>(11 + point)].value * 127.0f + 0.5f);
}

/** The partial selector's parameters: the active partial 1000 (13 items, at item `activeItem`),
    then the selections 1001.., mutes 1013.. and solos 1025..; answers their ids in that order. */
inline std::vector<int> FillPartials(FakeParameters& params, int activeItem)
{
    params[1000] = MakeParam("active partial", static_cast<float>(activeItem) / 12.0f, Items(13));
    std::vector<int> ids{1000};
    for (int i = 1; i < 37; ++i) {
        params[static_cast<std::uint32_t>(1000 + i)] = MakeParam("p" + std::to_string(i));
        ids.push_back(1000 + i);
    }
    return ids;
}

/** The partial selector's twelve item components, 30 pixels apart; a numbered item also shows
    its number in white. */
inline std::string PartialItems(bool numbered)
{
    std::string items;
    for (int n = 1; n <= 12; ++n)
        items += R"(<smartcomponent title="parts_Item_)" + std::to_string(n) + R"(" x=")" + std::to_string(30 * (n - 1)) +
                 R"(" y="0" w="28" h="28")" +
                 (numbered ? R"( text=")" + std::to_string(n) + R"(" text-color="FFFFFFFF")" : std::string()) + "/>";
    return items;
}
