// Speed of the preset database over 10 000 generated preset files: a first index, a re-scan with
// nothing changed, a filtered, sorted result list (its "list_ms", the median of the runs, beside
// its target), the same list by the database's queries, the first list after the database
// changed behind the browser's back (the presets read again), the first list after a favourite
// toggled through the browser (the change taken into the presets in memory) and the list the
// browser shows when it opens.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include <boost/filesystem.hpp>

#include "jucevelmoralib/PresetBrowser/BrowserTestSupport.h"

using namespace BrowserTest;

namespace {

constexpr int kPresets = 10000;

/** The generated tree, made once per run and removed when the program ends. */
PresetRoot& Tree()
{
    static PresetRoot tree;
    static const bool written = [] {
        CoutCapture quiet;
        for (int i = 0; i < kPresets; ++i)
            tree.Write(i % 3 == 0 ? "Factory" : "User", "Pack" + std::to_string(i % 50), "Preset" + std::to_string(i),
                       "Type" + std::to_string(i % 12), {i % 2 ? "Dark" : "Bright", "Soft"},
                       "Designer" + std::to_string(i % 9), i % 3 == 0);
        return true;
    }();
    (void)written;
    return tree;
}

void RemoveDatabase(const PresetRoot& tree)
{
    for (const char* suffix : {"", "-wal", "-shm"})
        boost::filesystem::remove(tree.DatabasePath() + suffix);
}

void BM_FreshIndexOf10000Presets(benchmark::State& state)
{
    PresetRoot& tree = Tree();
    CoutCapture quiet;
    for (auto _ : state) {
        state.PauseTiming();
        RemoveDatabase(tree);
        state.ResumeTiming();
        PresetBrowserController controller(tree.DatabasePath(), OwnInstruments(), "", true, false);
        benchmark::DoNotOptimize(controller.getPresetCount());
    }
}
BENCHMARK(BM_FreshIndexOf10000Presets)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_RescanOf10000UnchangedPresets(benchmark::State& state)
{
    PresetRoot& tree = Tree();
    CoutCapture quiet;
    RemoveDatabase(tree);
    PresetBrowserController controller(tree.DatabasePath(), OwnInstruments(), "", true, false);
    for (auto _ : state)
        controller.completeDatabaseUpdate(true);
    state.counters["presets"] = static_cast<double>(controller.getPresetCount());
}
BENCHMARK(BM_RescanOf10000UnchangedPresets)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

enum class Run
{
    Listed,     ///< the browser's filter
    ByQueries,  ///< the database's own queries
    AfterChange,   ///< the browser's filter, the database changed by a statement of its own before each run
    AfterFavourite ///< the browser's filter, a favourite toggled through the controller before each run
};

/** A freshly indexed tree with the browser's filter lists attached and filled; runs one filter
    setting over it, the lists' selections made by `select`. */
template <class Select>
void RunFilter(benchmark::State& state, Select select, const std::string& search, std::int32_t sortColumn,
               std::int32_t secondarySortColumn, bool secondaryDescending, Run run = Run::Listed)
{
    PresetRoot& tree = Tree();
    CoutCapture quiet;
    RemoveDatabase(tree);
    PresetBrowserController controller(tree.DatabasePath(), OwnInstruments(), "", true, false);
    AttachedBrowser attached(controller);
    controller.RefreshFilterLists();
    select(attached);
    std::vector<double> runs;
    int changes = 0;
    for (auto _ : state) {
        if (run == Run::AfterChange)
            controller.GetDatabase().execute("UPDATE Preset_Id SET favorite = " + std::to_string(++changes % 2) +
                                             " WHERE key_id = 1");
        if (run == Run::AfterFavourite)
            controller.SetFavorite({"1"}, ++changes % 2 == 1);
        const auto start = std::chrono::steady_clock::now();
        if (run == Run::ByQueries)
            controller.filterPresetListInDatabase(search, false, sortColumn, false, secondarySortColumn,
                                                  secondaryDescending);
        else
            controller.filterPresetList(search, false, sortColumn, false, secondarySortColumn, secondaryDescending);
        runs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        benchmark::DoNotOptimize(controller.GetResultCount());
    }
    if (run == Run::AfterFavourite)
        controller.SetFavorite({"1"}, false); // the shared tree's file as it was
    state.counters["rows"] = static_cast<double>(controller.GetResultCount());
    std::nth_element(runs.begin(), runs.begin() + static_cast<std::ptrdiff_t>(runs.size() / 2), runs.end());
    state.counters["list_ms"] = runs[runs.size() / 2];
}

void SelectTypesAndDark(AttachedBrowser& attached)
{
    attached.types.mSelection = {"Type3", "Type7"};
    attached.characteristics.mSelection = {"Dark"};
}

void BM_FilteredSortedListOver10000Presets(benchmark::State& state)
{
    RunFilter(state, SelectTypesAndDark, "1", 2, 1, true);
    state.SetLabel("target: list_ms <= 5");
}
BENCHMARK(BM_FilteredSortedListOver10000Presets)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FilteredSortedListByQueries(benchmark::State& state)
{
    RunFilter(state, SelectTypesAndDark, "1", 2, 1, true, Run::ByQueries);
}
BENCHMARK(BM_FilteredSortedListByQueries)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FilteredSortedListAfterAChange(benchmark::State& state)
{
    RunFilter(state, SelectTypesAndDark, "1", 2, 1, true, Run::AfterChange);
}
BENCHMARK(BM_FilteredSortedListAfterAChange)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FilteredSortedListAfterAFavouriteToggle(benchmark::State& state)
{
    RunFilter(state, SelectTypesAndDark, "1", 2, 1, true, Run::AfterFavourite);
    state.SetLabel("target: list_ms <= 5");
}
BENCHMARK(BM_FilteredSortedListAfterAFavouriteToggle)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DefaultListOver10000Presets(benchmark::State& state)
{
    // What the browser shows when it opens: nothing selected, no search, sorted by name.
    RunFilter(state, [](AttachedBrowser&) {}, "", 1, 0, false);
}
BENCHMARK(BM_DefaultListOver10000Presets)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
