// The product editor in a host, as a user meets it: the bundle loaded through JUCE's own VST3
// hosting, the editor created, put in a window of its own and every message it queued dispatched
// (the description built, the first paint done).
//
// - EditorOpenInFreshProcess: each round runs this program again as a fresh process that opens the
//   editor once (its first open, the GUI built), then closes and reopens it; the medians over the
//   rounds of the first open (wall), the later opens (wall), the resident memory the first open
//   adds and what each close and reopen after the first adds.
// - IdleEditor: the process's CPU time per second while the editor is open and nothing happens,
//   less that of the same loop with the editor closed.
// - SwitchPageOrPatch: a click on the next of the page tabs and patch selector buttons, as a person
//   does, then 60 ms of the message loop; the process's CPU time per switch less the idle
//   editor's over the same time is the work of one switch and its repaint.
//
// - PlainJuceWindow (a reference, no target): the same figures, and the CPU time of a repaint of
//   the whole window, for a plain JUCE window of the editor's size in this host, made and painted as the editor's host window is, with an OpenGL
//   context attached as the editor attaches its own when the display offers GLX. That is what any
//   JUCE editor pays here before it draws anything of its own (less, in fact: a plug-in's editor
//   has a second window, embedded in this one, driven by its own copy of JUCE).
//
// Each prints its figures beside their targets. HARVEN_VST3_BUNDLE=PATH in the environment opens
// the bundle of another build instead, to compare two builds in one run. Under Xvfb the editor's OpenGL is Mesa's software
// rasteriser, running in this process; on a server without GLX (-extension GLX) the editor renders
// in software, and the targets of that case apply. Needs a display
// (xvfb-run -a -s "-screen 0 1024x768x24"); skipped without one.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <juce_opengl/juce_opengl.h>

#include "bench/ProcessFigures.h"
#include "bench/editor/GlxPresent.h"
#include "jucevelmoralib/widgets/XTestInput.h"
#include "tools/vst3host/Vst3TestHost.h"
#include "vst3host/EditorLayout.h"

namespace juce {
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
}

namespace {

using Velmora::Bench::Median;
using Velmora::Bench::ResidentMegabytes;

constexpr const char* kChildFlag = "--open-in-this-process";
constexpr const char* kPlainChildFlag = "--open-plain-window-in-this-process";
constexpr int kReopens = 6;

void DispatchPending()
{
    while (juce::dispatchNextMessageOnSystemQueue(true)) {
    }
}

void Pump(int ms)
{
    const juce::uint32 end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(ms);
    while (juce::Time::getMillisecondCounter() < end) {
        DispatchPending();
        juce::Thread::sleep(2);
    }
}

double WallMs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return 1e3 * static_cast<double>(now.tv_sec) + 1e-6 * static_cast<double>(now.tv_nsec);
}

/** CPU milliseconds of the whole process (the editor's OpenGL thread included). */
double ProcessCpuMs() { return 1e3 * Velmora::Bench::ProcessCpuSeconds(); }

/** The instance the benchmarks open the editor of. */
struct Hosted
{
    Velmora::Tools::Vst3TestHost host;
    std::unique_ptr<juce::AudioPluginInstance> instance;
    juce::String error;

    Hosted()
    {
        const char* bundle = std::getenv("HARVEN_VST3_BUNDLE");
        const std::vector<juce::PluginDescription> found = host.Scan(bundle != nullptr ? bundle : HARVEN_VST3_BUNDLE, error);
        if (!found.empty())
            instance = host.Create(found.front(), 48000.0, 512, error);
    }
};

/** The reference window: the editor's size, one fill, and the OpenGL context set up as the
    editor's own (continuous repainting off, a 30 MiB image cache) when the display has GLX. */
class PlainWindow : public juce::AudioProcessorEditor
{
public:
    explicit PlainWindow(juce::AudioProcessor& processor) : juce::AudioProcessorEditor(processor)
    {
        setSize(kWidth, kHeight);
        setOpaque(true);
        if (GlxPresent()) {
            mOpenGL.setContinuousRepainting(false);
            mOpenGL.setImageCacheSize(30 * 1024 * 1024);
            mOpenGL.setComponentPaintingEnabled(true);
            mOpenGL.attachTo(*this);
        }
    }
    ~PlainWindow() override { mOpenGL.detach(); }
    void paint(juce::Graphics& g) override { g.fillAll(juce::Colour(0xff2b2d31)); }

    static constexpr int kWidth = 1000; ///< the editor at its first resolution
    static constexpr int kHeight = 650;

private:
    juce::OpenGLContext mOpenGL;
};

enum class Window
{
    Editor, ///< the plug-in's editor
    Plain   ///< the reference window
};

std::unique_ptr<juce::AudioProcessorEditor> Open(juce::AudioPluginInstance& instance, Window window = Window::Editor)
{
    std::unique_ptr<juce::AudioProcessorEditor> editor(window == Window::Editor ? instance.createEditor()
                                                                                : new PlainWindow(instance));
    editor->setTopLeftPosition(8, 8);
    editor->addToDesktop(0);
    editor->setVisible(true);
    DispatchPending();
    return editor;
}

/** The fresh process's part: one line "first_ms open_MB later_ms reopen_MB" on standard error
    (the plug-in logs to standard output). */
int OpenInThisProcess(Window window)
{
    Hosted hosted;
    if (hosted.instance == nullptr) {
        std::fprintf(stderr, "error %s\n", hosted.error.toRawUTF8());
        return 1;
    }
    Pump(200);
    const double memoryBefore = ResidentMegabytes();
    const double start = WallMs();
    std::unique_ptr<juce::AudioProcessorEditor> editor = Open(*hosted.instance, window);
    const double first = WallMs() - start;
    Pump(300);
    const double memoryOpen = ResidentMegabytes();
    std::vector<double> later, added;
    double memoryLast = memoryOpen;
    for (int round = 0; round < kReopens; ++round) {
        editor.reset();
        Pump(100);
        const double before = WallMs();
        editor = Open(*hosted.instance, window);
        later.push_back(WallMs() - before);
        Pump(300);
        const double memory = ResidentMegabytes();
        if (round > 0)
            added.push_back(memory - memoryLast);
        memoryLast = memory;
    }
    editor.reset();
    Pump(100);
    std::fprintf(stderr, "\nfigures %.3f %.3f %.3f %.3f\n", first, memoryOpen - memoryBefore, Median(later),
                 Median(added));
    return 0;
}

/** Runs the fresh process of `flag` once per iteration and sets the medians of its figures;
    false (the state skipped) when it could not. */
bool OpenInFreshProcesses(benchmark::State& state, const char* flag)
{
    if (std::getenv("DISPLAY") == nullptr) {
        state.SkipWithError("needs a display (xvfb-run)");
        return false;
    }
    std::vector<double> first, memory, later, reopen;
    for (auto _ : state) {
        const std::string command = std::string("'/proc/") + std::to_string(getpid()) + "/exe' " + flag +
                                    " 2>&1 >/dev/null";
        FILE* child = popen(command.c_str(), "r");
        if (child == nullptr) {
            state.SkipWithError("could not start the fresh process");
            return false;
        }
        char line[512];
        bool found = false;
        while (std::fgets(line, sizeof line, child) != nullptr) {
            double f = 0, m = 0, l = 0, r = 0;
            if (std::sscanf(line, "figures %lf %lf %lf %lf", &f, &m, &l, &r) == 4) {
                first.push_back(f);
                memory.push_back(m);
                later.push_back(l);
                reopen.push_back(r);
                found = true;
            }
        }
        if (pclose(child) != 0 || !found) {
            state.SkipWithError("the fresh process failed");
            return false;
        }
    }
    state.counters["first_open_ms"] = Median(first);
    state.counters["later_open_ms"] = Median(later);
    state.counters["open_MB"] = Median(memory);
    state.counters["reopen_MB"] = Median(reopen);
    return true;
}

void BM_EditorOpenInFreshProcess(benchmark::State& state)
{
    if (!OpenInFreshProcesses(state, kChildFlag))
        return;
    const bool gl = GlxPresent();
    state.SetLabel(gl ? "Mesa GL; targets: first_open_ms <= 300, later_open_ms <= 50, open_MB <= 40, reopen_MB 0"
                      : "no GLX; targets: first_open_ms <= 250, later_open_ms <= 15, open_MB <= 25, reopen_MB 0");
}
BENCHMARK(BM_EditorOpenInFreshProcess)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

/** `iterations` turns of 60 ms of the message loop, each first doing `act` when it is given; the
    process's CPU milliseconds per turn. */
double CpuMsPerTurn(int iterations, const std::function<void()>& act)
{
    const double cpuBefore = ProcessCpuMs();
    for (int i = 0; i < iterations; ++i) {
        if (act)
            act();
        Pump(60);
    }
    return (ProcessCpuMs() - cpuBefore) / iterations;
}

constexpr int kTurns = 40;

/** The CPU milliseconds `act` and what it sets off cost per turn: turns with it less turns
    without it, the median over the state's iterations. */
double CpuMsOfAnAct(benchmark::State& state, const std::function<void()>& act)
{
    std::vector<double> rounds;
    for (auto _ : state) {
        const double idle = CpuMsPerTurn(kTurns / 2, nullptr);
        const double acting = CpuMsPerTurn(kTurns, act);
        rounds.push_back(acting - idle);
    }
    return Median(rounds);
}

/** Where the mouse rests over an open editor: beside the controls, so that no tooltip opens. */
juce::Point<int> RestingPoint(const juce::Component& editor)
{
    return editor.getScreenPosition() + juce::Point<int>(3, 300);
}

/** A click on the next of the page tabs and patch selector buttons of an open editor, the mouse
    then at its resting point again. */
class PageClicker
{
public:
    static constexpr const char* kTargets[] = {"Cards Tab",      "Patch Tab",  "Patch 2 Select",
                                               "Patch 1 Select", "Global Tab", "Patch Tab",
                                               "Modulation Section Tab", "Voice Section Tab"};
    static constexpr int kTargetCount = static_cast<int>(std::size(kTargets));

    explicit PageClicker(juce::AudioProcessorEditor& editor) : mEditor(editor) {}
    void operator()()
    {
        const juce::Point<int> at = mEditor.getScreenPosition() + EditorLayout::Centre(kTargets[mNext]);
        mNext = (mNext + 1) % std::size(kTargets);
        XTestInput::Click(at.x, at.y);
        const juce::Point<int> rest = RestingPoint(mEditor);
        XTestInput::MoveTo(rest.x, rest.y);
    }

private:
    juce::AudioProcessorEditor& mEditor;
    std::size_t mNext = 0;
};

/** The benchmark's editor, open and settled, or null (the state skipped). */
std::unique_ptr<juce::AudioProcessorEditor> OpenSettled(benchmark::State& state, Hosted& hosted)
{
    if (std::getenv("DISPLAY") == nullptr || !XTestInput::Available()) {
        state.SkipWithError("needs a display with XTest (xvfb-run)");
        return nullptr;
    }
    if (hosted.instance == nullptr) {
        state.SkipWithError(hosted.error.toRawUTF8());
        return nullptr;
    }
    std::unique_ptr<juce::AudioProcessorEditor> editor = Open(*hosted.instance);
    Pump(1000);
    const juce::Point<int> rest = RestingPoint(*editor);
    XTestInput::MoveTo(rest.x, rest.y);
    Pump(300);
    return editor;
}

/** The process's CPU milliseconds per second of `ms` of the message loop. */
double PumpCpuMsPerSecond(int ms)
{
    const double before = ProcessCpuMs();
    Pump(ms);
    return (ProcessCpuMs() - before) * 1000.0 / ms;
}

/** The idle window's CPU time per second beyond the loop's without it, in turns of closing and
    opening it; the loop's own figure goes to `host_loop_ms_per_s`. */
void MeasureIdle(benchmark::State& state, Hosted& hosted, std::unique_ptr<juce::AudioProcessorEditor>& editor,
                 Window window)
{
    constexpr int kTurnMs = 2000;
    std::vector<double> rounds, host;
    for (auto _ : state) {
        editor.reset();
        Pump(300);
        const double closed = PumpCpuMsPerSecond(kTurnMs);
        editor = Open(*hosted.instance, window);
        Pump(1000);
        const double open = PumpCpuMsPerSecond(kTurnMs);
        rounds.push_back(open - closed);
        host.push_back(closed);
    }
    state.counters["idle_cpu_ms_per_s"] = Median(rounds);
    state.counters["host_loop_ms_per_s"] = Median(host);
    editor.reset();
    Pump(200);
}

void BM_IdleEditor(benchmark::State& state)
{
    Hosted hosted;
    std::unique_ptr<juce::AudioProcessorEditor> editor = OpenSettled(state, hosted);
    if (editor == nullptr)
        return;
    // The editor's cost is the open editor's less the same host, instance and loop without it
    // (this loop's own polling, the host's timers).
    MeasureIdle(state, hosted, editor, Window::Editor);
    state.SetLabel("target: idle_cpu_ms_per_s <= 5 (beyond host_loop_ms_per_s, the loop without the editor)");
}
BENCHMARK(BM_IdleEditor)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_SwitchPageOrPatch(benchmark::State& state)
{
    Hosted hosted;
    std::unique_ptr<juce::AudioProcessorEditor> editor = OpenSettled(state, hosted);
    if (editor == nullptr)
        return;
    PageClicker click(*editor);
    // Every page and patch once, so that the figure is of switches, not of first visits.
    CpuMsPerTurn(PageClicker::kTargetCount, std::ref(click));
    state.counters["switch_cpu_ms"] = CpuMsOfAnAct(state, std::ref(click));
    state.SetLabel("target: switch_cpu_ms <= 8");
    editor.reset();
    Pump(200);
}
BENCHMARK(BM_SwitchPageOrPatch)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

const char* PlainWindowLabel()
{
    return GlxPresent() ? "reference, no target: a plain JUCE window with Mesa GL"
                        : "reference, no target: a plain JUCE window, no GLX";
}

void BM_PlainJuceWindowOpen(benchmark::State& state)
{
    if (OpenInFreshProcesses(state, kPlainChildFlag))
        state.SetLabel(PlainWindowLabel());
}
BENCHMARK(BM_PlainJuceWindowOpen)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

/** The reference window, open and settled, or null (the state skipped). */
std::unique_ptr<juce::AudioProcessorEditor> OpenPlainSettled(benchmark::State& state, Hosted& hosted)
{
    if (hosted.instance == nullptr) {
        state.SkipWithError(hosted.error.toRawUTF8());
        return nullptr;
    }
    std::unique_ptr<juce::AudioProcessorEditor> window = Open(*hosted.instance, Window::Plain);
    Pump(1000);
    return window;
}

void BM_PlainJuceWindowIdle(benchmark::State& state)
{
    Hosted hosted;
    std::unique_ptr<juce::AudioProcessorEditor> window = OpenPlainSettled(state, hosted);
    if (window == nullptr)
        return;
    MeasureIdle(state, hosted, window, Window::Plain);
    state.SetLabel(PlainWindowLabel());
}
BENCHMARK(BM_PlainJuceWindowIdle)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_PlainJuceWindowRepaint(benchmark::State& state)
{
    // What a frame of the whole window costs, painted, put on the screen and idle again: the part
    // of a page switch (which repaints nearly all of the editor) that is not the editor's own.
    Hosted hosted;
    std::unique_ptr<juce::AudioProcessorEditor> window = OpenPlainSettled(state, hosted);
    if (window == nullptr)
        return;
    state.counters["repaint_cpu_ms"] = CpuMsOfAnAct(state, [&] { window->repaint(); });
    state.SetLabel(PlainWindowLabel());
    window.reset();
    Pump(200);
}
BENCHMARK(BM_PlainJuceWindowRepaint)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], kChildFlag) == 0)
        return OpenInThisProcess(Window::Editor);
    if (argc == 2 && std::strcmp(argv[1], kPlainChildFlag) == 0)
        return OpenInThisProcess(Window::Plain);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
