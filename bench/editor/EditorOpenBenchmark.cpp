// Time to open the product editor on the message thread, as a host opens it: the bundle loaded
// through JUCE's own VST3 hosting, the editor created, put in a window of its own and every
// message it queued dispatched (the description built, the first paint done). The budget is
// 300 ms. Then switching pages and patches with a click, as a person does: the CPU time of a switch
// and its repaint (beside the idle editor's) is to stay within one frame's work (16 ms). Under Xvfb
// the editor's OpenGL is Mesa's software rasteriser, running in this process: run it also on a
// server without GLX (-extension GLX) for the figures of the editor's own work. Needs a display
// (xvfb-run -a -s "-screen 0 1024x768x24"); skipped without one.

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

/** An open editor, and 60 ms of its message loop per iteration: with `click`, each iteration
    first clicks the next of the page tabs and patch selector buttons. The process's CPU time per
    iteration, less the idle editor's, is the work of one switch and its repaint (the painting may
    run on the editor's OpenGL thread, so the whole process is measured). */
void RunEditor(benchmark::State& state, bool click)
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
    const auto pump = [](int ms) {
        const juce::uint32 end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(ms);
        while (juce::Time::getMillisecondCounter() < end) {
            DispatchPending();
            juce::Thread::sleep(2);
        }
    };
    pump(1000);
    // The mouse rests beside the controls, so that no tooltip opens in the idle case either.
    const juce::Point<int> rest = editor->getScreenPosition() + juce::Point<int>(3, 300);
    XTestInput::MoveTo(rest.x, rest.y);
    pump(300);
    const char* const targets[] = {"Cards Tab", "Patch Tab", "Patch 2 Select", "Patch 1 Select", "Global Tab",
                                   "Patch Tab", "Modulation Section Tab", "Voice Section Tab"};
    std::size_t next = 0;
    for (auto _ : state) {
        if (click) {
            const juce::Point<int> at = editor->getScreenPosition() + EditorLayout::Centre(targets[next]);
            next = (next + 1) % std::size(targets);
            XTestInput::Click(at.x, at.y);
            XTestInput::MoveTo(rest.x, rest.y);
        }
        pump(60);
    }
    editor.reset();
    pump(200);
}

void BM_SwitchPageOrPatch(benchmark::State& state) { RunEditor(state, true); }
void BM_IdleEditor(benchmark::State& state) { RunEditor(state, false); }
BENCHMARK(BM_SwitchPageOrPatch)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->Iterations(40);
BENCHMARK(BM_IdleEditor)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->Iterations(40);

} // namespace

BENCHMARK_MAIN();
