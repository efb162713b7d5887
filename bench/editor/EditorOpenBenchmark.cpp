// Time to open the product editor on the message thread, as a host opens it: the bundle loaded
// through JUCE's own VST3 hosting, the editor created, put in a window of its own and every
// message it queued dispatched (the description built, the first paint done). The budget is
// 300 ms. Then switching pages and patches with a click, as a person does: from the click to every
// queued message dispatched (the page shown and repainted), within one frame's work (16 ms). Needs a display (xvfb-run -a -s "-screen 0 1024x768x24"); skipped without one.

#include <benchmark/benchmark.h>

#include <cstdlib>

#include "jucevelmoralib/widgets/XTestInput.h"
#include "tools/vst3host/Vst3TestHost.h"
#include "vst3host/EditorLayout.h"

namespace juce {
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
}

namespace {

void DispatchPending()
{
    while (juce::dispatchNextMessageOnSystemQueue(true)) {
    }
}

void BM_OpenEditor(benchmark::State& state)
{
    if (std::getenv("DISPLAY") == nullptr) {
        state.SkipWithError("needs a display (xvfb-run)");
        return;
    }
    Velmora::Tools::Vst3TestHost host;
    juce::String error;
    const std::vector<juce::PluginDescription> found = host.Scan(HARVEN_VST3_BUNDLE, error);
    if (found.empty()) {
        state.SkipWithError(error.toRawUTF8());
        return;
    }
    std::unique_ptr<juce::AudioPluginInstance> instance = host.Create(found.front(), 48000.0, 512, error);
    if (instance == nullptr) {
        state.SkipWithError(error.toRawUTF8());
        return;
    }
    for (auto _ : state) {
        std::unique_ptr<juce::AudioProcessorEditor> editor(instance->createEditor());
        editor->addToDesktop(0);
        editor->setVisible(true);
        DispatchPending();
        state.PauseTiming();
        editor.reset();
        DispatchPending();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenEditor)->Unit(benchmark::kMillisecond)->Iterations(10);

/** Clicks through the page tabs and the patch selector of an open editor. */
void BM_SwitchPageOrPatch(benchmark::State& state)
{
    if (std::getenv("DISPLAY") == nullptr || !XTestInput::Available()) {
        state.SkipWithError("needs a display with XTest (xvfb-run)");
        return;
    }
    Velmora::Tools::Vst3TestHost host;
    juce::String error;
    const std::vector<juce::PluginDescription> found = host.Scan(HARVEN_VST3_BUNDLE, error);
    std::unique_ptr<juce::AudioPluginInstance> instance =
        found.empty() ? nullptr : host.Create(found.front(), 48000.0, 512, error);
    if (instance == nullptr) {
        state.SkipWithError(error.toRawUTF8());
        return;
    }
    std::unique_ptr<juce::AudioProcessorEditor> editor(instance->createEditor());
    editor->setTopLeftPosition(8, 8);
    editor->addToDesktop(0);
    editor->setVisible(true);
    for (int i = 0; i < 100; ++i) {
        DispatchPending();
        juce::Thread::sleep(10);
    }
    const char* const targets[] = {"Cards Tab", "Patch Tab", "Patch 2 Select", "Patch 1 Select", "Global Tab",
                                   "Patch Tab"};
    std::size_t next = 0;
    for (auto _ : state) {
        const juce::Point<int> at = editor->getScreenPosition() + EditorLayout::Centre(targets[next]);
        next = (next + 1) % std::size(targets);
        XTestInput::Click(at.x, at.y);
        DispatchPending();
        state.PauseTiming();
        for (int i = 0; i < 5; ++i) {
            juce::Thread::sleep(10);
            DispatchPending();
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SwitchPageOrPatch)->Unit(benchmark::kMillisecond)->Iterations(30);

} // namespace

BENCHMARK_MAIN();
