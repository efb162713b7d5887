// Time to build a GUI description of 500 components (nested arrays and groups, no images) into
// a fresh root, on one core, log output dropped.

#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <string>

#include <juce_gui_basics/juce_gui_basics.h>

#include "jucevelmoralib/src/AColour.h"
#include "jucevelmoralib/src/ALookAndFeel.h"
#include "jucevelmoralib/src/DeclarativeUI/UIBuilder.h"
#include "jucevelmoralib/src/VelmoraImageManager.h"
#include "log/Log.h"

namespace {

namespace ui = Velmora::JuceVelmoraLib::DeclarativeUI;

// The description holds labels and smart components alone, so a null controller is enough here and
// no parameter model has to exist for the build.
class NoController : public ui::UIBuilder
{
public:
    explicit NoController(ui::SmartComponent* root) : UIBuilder(nullptr, nullptr, root, 0) {}
    Velmora::JuceVelmoraLib::IParameterController* CreateParameterController(std::uint32_t, ui::SmartComponent*,
                                                                             ui::IViewControlled*) override
    {
        return nullptr;
    }
};

class Silent : public CLog::Output
{
public:
    // Drops each line, so writing log text adds nothing to the measured time.
    void Receive(const std::string&) override {}
};

/** 20 panels from an array; in each, a group array of 4 headers and 20 cells: 20 x 25 = 500. */
std::string Description()
{
    // PANEL runs 0 to 19 with both ends included. Each panel counts itself, one header, rows a to
    // c and 20 cells: 1 + 1 + 3 + 20 = 25. Panel 19 starts at x 1900 and ends at 2000, the root's
    // width.
    return R"(<rootnode>
  <constants><string name="PANEL" value="0"/><string name="CELL" value="0"/><string name="ROW" value="a"/></constants>
  <predefined-styles><predefined-style title="cell" w="8" h="8" bg-color="FF202020"/></predefined-styles>
  <components x="0" y="0" w="2000" h="1000">
    <array title="panels">
      <replace src="PANEL" from="0" to="19"/>
      <components>
        <smartcomponent title="Panel PANEL" x="PANEL*100" y="0" w="100" h="1000">
          <array title="rows">
            <components><label title="Header PANEL" x="0" y="0" w="100" h="10" text="PANEL"/></components>
            <group>
              <replace src="ROW" from="a" to="c"/>
              <components><label title="Row PANEL ROW" offset-y="2" w="100" h="10"/></components>
            </group>
            <group>
              <replace src="CELL" from="0" to="19"/>
              <components><label title="Cell PANEL CELL" predefined-style="cell" x="CELL*4" y="100+CELL*20"/></components>
            </group>
          </array>
        </smartcomponent>
      </components>
    </array>
  </components>
</rootnode>)";
}

void BuildFiveHundredComponents(benchmark::State& state)
{
    // Declared first so that JUCE outlives every other local and the singletons destroyed at the
    // end of the function.
    juce::ScopedJuceInitialiser_GUI juce;
    Silent silent;
    CLog::Instance()->mOutput = &silent;
    const std::string path = juce::File::getSpecialLocation(juce::File::tempDirectory)
                                 .getChildFile("harven_ui_bench.xml")
                                 .getFullPathName()
                                 .toStdString();
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // first build reads it.
    std::ofstream(path) << Description();
    std::size_t components = 0;
    // Root and builder are made anew in each pass. The builder is declared after the root it
    // points to and so is destroyed before it; both destructions fall inside the timed loop.
    for (auto _ : state) {
        auto root = std::make_unique<ui::SmartComponent>("Root");
        root->setSize(2000, 1000);
        NoController builder(root.get());
        if (!builder.BuildUI(path, "", false))
            state.SkipWithError("the description does not build");
        components = builder.GetNbComponents() - 1; // without the root
    }
    // Reported so that a reader can check that the run really built the 500 components.
    state.counters["components"] = static_cast<double>(components);
    std::remove(path.c_str());
    // The log holds a plain pointer to a local object, so it is cleared before that object goes
    // out of scope.
    CLog::Instance()->mOutput = nullptr;
    Velmora::JuceVelmoraLib::ALookAndFeel::DestroyInstance();
    Velmora::JuceVelmoraLib::VelmoraImageManager::DestroyInstance();
    Velmora::JuceVelmoraLib::AColour::DestroyInstance();
}

BENCHMARK(BuildFiveHundredComponents)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
