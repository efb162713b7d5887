#pragma once
// What the knob, combo box and text box tests share: parameters in an in-memory table whose
// controllers count edit gestures and writes, a builder over them with the widgets' elements
// registered, and descriptions built into an 800 x 600 root.

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "jucevelmoralib/skin/SkinTestSupport.h"
#include "jucevelmoralib/src/DeclarativeUI/UIBuilder.h"
#include "jucevelmoralib/src/widgets/Combobox.h"
#include "jucevelmoralib/src/widgets/Slider.h"
#include "jucevelmoralib/src/widgets/StandardWidgets.h"
#include "jucevelmoralib/src/widgets/TextBox.h"
#include "jucevelmoralib/src/widgets/TextBoxControlled.h"

namespace juce {
// JUCE's own step of its message loop (modal loops are off, so tests drive the loop themselves).
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

/** Runs JUCE's message loop for `ms` milliseconds: timers fire, menus and windows answer. */
inline void Pump(int ms)
{
    const juce::int64 end = juce::Time::currentTimeMillis() + ms;
    while (juce::Time::currentTimeMillis() < end)
        if (!juce::dispatchNextMessageOnSystemQueue(true))
            juce::Thread::sleep(1);
}

namespace ui = Velmora::JuceVelmoraLib::DeclarativeUI;
namespace vj = Velmora::JuceVelmoraLib;

/** One parameter of the bench, with what was done to it. */
struct BenchParam
{
    std::string name = "Param";
    float value = 0.0f;
    float defaultValue = 0.0f;
    std::vector<std::string> items;
    Velmora::MappingTools::Mapping mapping;
    bool resetable = true;
    std::string data;
    bool takesClicks = false; ///< an assignment mode takes the clicks
    int begins = 0;
    int ends = 0;
    std::vector<float> writes;
};

using BenchParams = std::map<std::uint32_t, BenchParam>;

/** A parameter of `name` at `value`, discrete when it has `items`. */
inline BenchParam MakeParam(const std::string& name, float value = 0.0f, std::vector<std::string> items = {})
{
    BenchParam param;
    param.name = name;
    param.value = value;
    param.items = std::move(items);
    return param;
}

class BenchController : public vj::IParameterController
{
public:
    BenchController(std::uint32_t id, BenchParams& params, ui::IViewControlled* owner)
        : IParameterController(id), mParams(params), mOwner(owner)
    {
    }
    BenchParam& Param() { return mParams[mParamId]; }
    float GetValue() override { return Param().value; }
    bool IsDiscrete() override { return !Param().items.empty(); }
    int GetNbItems() override { return static_cast<int>(Param().items.size()); }
    float GetDefaultValue() override { return Param().defaultValue; }
    std::string GetName() override { return Param().name; }
    std::string GetValueText() override { return std::to_string(Param().value); }
    std::vector<std::string> GetItemNames() override { return Param().items; }
    Velmora::MappingTools::Mapping GetMapping() override { return Param().mapping; }
    bool IsResetable() override { return Param().resetable; }
    std::string GetDataValue() override { return Param().data; }
    void BeginEdit() override { ++Param().begins; }
    void EndEdit() override { ++Param().ends; }
    bool NotifyMouseDown(bool) override { return Param().takesClicks; }
    void SetValue(float value, bool notify) override
    {
        Param().value = value;
        Param().writes.push_back(value);
        if (notify && mOwner != nullptr)
            mOwner->UpdateViewFromModel(mParamId);
    }
    void SetDataValue(const void* data, std::size_t size, bool notify) override
    {
        Param().data.assign(static_cast<const char*>(data), size);
        Param().writes.push_back(static_cast<float>(size));
        if (notify && mOwner != nullptr)
            mOwner->UpdateViewFromModel(mParamId);
    }

    /** A change from outside the widget, as the editor's bridge reports it. */
    static void Change(BenchParams& params, std::uint32_t id, float value, ui::IViewControlled& view)
    {
        params[id].value = value;
        view.UpdateViewFromModel(id);
    }

private:
    BenchParams& mParams;
    ui::IViewControlled* mOwner;
};

class BenchBuilder : public ui::UIBuilder
{
public:
    BenchBuilder(ui::SmartComponent* root, BenchParams& params) : UIBuilder(nullptr, nullptr, root, 0), mParams(params)
    {
    }
    vj::IParameterController* CreateParameterController(std::uint32_t id, ui::SmartComponent*,
                                                        ui::IViewControlled* owner) override
    {
        return new BenchController(id, mParams, owner);
    }

private:
    BenchParams& mParams;
};

class BenchTest : public SkinTest
{
protected:
    BenchTest()
    {
        vj::RegisterStandardWidgets();
        mRoot = std::make_unique<ui::SmartComponent>("Root");
        mRoot->setSize(800, 600);
        mBuilder = std::make_unique<BenchBuilder>(mRoot.get(), mParams);
    }
    ~BenchTest() override
    {
        mBuilder.reset();
        mRoot.reset();
    }

    /** Builds `components` (the inside of a "components" element) into the root. */
    bool Build(const std::string& components)
    {
        const std::string path = mFiles.Path() + "/gui.xml";
        WriteTextFile(path, "<rootnode><components x=\"0\" y=\"0\" w=\"800\" h=\"600\">" + components +
                                "</components></rootnode>");
        const bool built = mBuilder->BuildUI(path, "", false);
        if (!built && std::getenv("HARVEN_TEST_VERBOSE") != nullptr)
            std::fprintf(stderr, "%s\n", mLog.Text().c_str());
        return built;
    }

    template <class Widget>
    Widget* Get(const std::string& name)
    {
        return dynamic_cast<Widget*>(mBuilder->GetSmartComponent(name));
    }

    /** The widget painted alone, on an opaque background of `background`. */
    static juce::Image Paint(juce::Component& widget, juce::Colour background = juce::Colours::black)
    {
        return Painted(widget.getWidth(), widget.getHeight(), background,
                       [&](juce::Graphics& g) { widget.paintEntireComponent(g, false); });
    }

    TempFolder mFiles;
    BenchParams mParams;
    std::unique_ptr<ui::SmartComponent> mRoot;
    std::unique_ptr<BenchBuilder> mBuilder;
};

/** A continuous mapping over [low, high] with the given precisions. */
inline Velmora::MappingTools::Mapping Range(float low, float high, int precision = -1, int fine = -1)
{
    Velmora::MappingTools::Mapping mapping;
    mapping.mMin = low;
    mapping.mMax = high;
    mapping.mPrecision = precision;
    mapping.mFinePrecision = fine;
    return mapping;
}
