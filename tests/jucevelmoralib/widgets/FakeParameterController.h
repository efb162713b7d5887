#pragma once
// What the widget tests share: a small parameter table behind a fake IParameterController that
// records every edit gesture, a builder that hands out such controllers, and a fixture that builds
// GUI descriptions with the standard widgets over a root component of 400 x 300.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "jucevelmoralib/skin/SkinTestSupport.h"
#include "jucevelmoralib/src/DeclarativeUI/UIBuilder.h"
#include "jucevelmoralib/src/widgets/StandardWidgets.h"

namespace ui = Velmora::JuceVelmoraLib::DeclarativeUI;

/** One parameter of the fake table. */
struct FakeParam
{
    std::string name;
    float value = 0.0f;
    float defaultValue = 0.0f;
    std::vector<std::string> items; ///< empty: continuous
    std::string data;               ///< the value of a data parameter
    int processorId = -1;
    std::string valueText;          ///< empty: the value in decimal
    Velmora::MappingTools::Mapping mapping{};
    bool resetable = true;
    // What the widgets did to it: edit gestures opened and closed, values written.
    int begins = 0;
    int ends = 0;
    std::vector<float> writes{};
    bool isData = false; ///< a data parameter: holds `data` rather than `value`
};

/** The parameters and, in call order, what the widgets did to them: "begin 3", "set 3 0.5",
    "set 3 0.5 silent" (no notification), "end 3", "press 3" / "press 3 right". */
struct FakeParameters
{
    std::map<std::uint32_t, FakeParam> params;
    std::vector<std::string> calls;
    bool assignmentTakesClicks = false; ///< what NotifyMouseDown answers
    bool midiAssignable = false;        ///< every parameter may be learnt

    FakeParam& operator[](std::uint32_t id) { return params[id]; }
    /** The parameters whose edit gestures began more often than they ended, as "id (begun b,
        ended e)": what a widget left open. */
    std::vector<std::string> OpenGestures() const
    {
        std::vector<std::string> open;
        for (const auto& [id, param] : params)
            if (param.begins > param.ends)
                open.push_back(std::to_string(id) + " (begun " + std::to_string(param.begins) + ", ended " +
                               std::to_string(param.ends) + ")");
        return open;
    }
    std::vector<std::string> TakeCalls()
    {
        std::vector<std::string> taken;
        taken.swap(calls);
        return taken;
    }
};

/** The controller of one binding; a notified change refreshes the bound widget before returning,
    as the editor's parameter bridge does. */
class FakeParameterController : public Velmora::JuceVelmoraLib::IParameterController
{
public:
    FakeParameterController(std::uint32_t id, FakeParameters& table, ui::IViewControlled* owner)
        : IParameterController(id), mTable(table), mOwner(owner)
    {
    }
    FakeParam& Param() { return mTable.params[mParamId]; }
    std::string Id() const { return std::to_string(mParamId); }

    float GetValue() override { return Param().value; }
    bool IsDiscrete() override { return !Param().items.empty(); }
    bool IsDataParam() override { return Param().isData; }
    int GetNbItems() override { return static_cast<int>(Param().items.size()); }
    float GetDefaultValue() override { return Param().defaultValue; }
    int GetEngineParamIndex() override { return Param().processorId; }
    std::string GetName() override { return Param().name; }
    std::string GetValueText() override
    {
        return Param().valueText.empty() ? juce::String(Param().value, 2).toStdString() : Param().valueText;
    }
    std::vector<std::string> GetItemNames() override { return Param().items; }
    bool IsMidiAssignable() override { return mTable.midiAssignable; }
    std::string GetDataValueAsString() override { return Param().data; }
    std::string GetDataValue() override { return Param().data; }
    Velmora::MappingTools::Mapping GetMapping() override { return Param().mapping; }
    bool IsResetable() override { return Param().resetable; }
    void BeginEdit() override
    {
        ++Param().begins;
        mTable.calls.push_back("begin " + Id());
    }
    void EndEdit() override
    {
        ++Param().ends;
        mTable.calls.push_back("end " + Id());
    }
    bool NotifyMouseDown(bool right) override
    {
        mTable.calls.push_back("press " + Id() + (right ? " right" : ""));
        return mTable.assignmentTakesClicks;
    }
    void SetValue(float value, bool notify) override
    {
        Param().value = value;
        Param().writes.push_back(value);
        mTable.calls.push_back("set " + Id() + " " + juce::String(value, 2).toStdString() + (notify ? "" : " silent"));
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

private:
    FakeParameters& mTable;
    ui::IViewControlled* mOwner;
};

/** The library's builder with the fake table behind its controllers; parameter names are looked
    up in the table, decimal texts are ids. */
class FakeBuilder : public ui::UIBuilder
{
public:
    FakeBuilder(ui::SmartComponent* root, FakeParameters& table,
                Velmora::JuceVelmoraLib::IMidiAssignmentManager* midi = nullptr)
        : UIBuilder(nullptr, midi, root, 0), mTable(table)
    {
    }
    Velmora::JuceVelmoraLib::IParameterController* CreateParameterController(std::uint32_t id, ui::SmartComponent*,
                                                                            ui::IViewControlled* owner) override
    {
        return new FakeParameterController(id, mTable, owner);
    }
    std::uint32_t GetParamIdFromText(const std::string& title, const std::string& text, bool& internal) override
    {
        for (const auto& [id, param] : mTable.params)
            if (param.name == text)
                return id;
        return UIBuilder::GetParamIdFromText(title, text, internal);
    }

private:
    FakeParameters& mTable;
};

/** Skin set-up, the standard widgets registered, a root of 400 x 300 and a builder over the fake
    table; descriptions are written into a temporary folder. */
class WidgetTest : public SkinTest
{
protected:
    WidgetTest()
    {
        Velmora::JuceVelmoraLib::RegisterStandardWidgets();
        mRoot = std::make_unique<ui::SmartComponent>("Root");
        mRoot->setSize(400, 300);
        mBuilder = std::make_unique<FakeBuilder>(mRoot.get(), mParams);
    }
    ~WidgetTest() override
    {
        mBuilder.reset();
        mRoot.reset();
    }
    /** Every edit gesture a test's widgets began has ended before they are destroyed (their
        destruction would close a held one). */
    void TearDown() override
    {
        EXPECT_THAT(mParams.OpenGestures(), ::testing::IsEmpty()) << "edit gestures left open";
        SkinTest::TearDown();
    }

    /** Builds a description whose "components" element holds `components` (and, before it,
        `shared` as the "sharedcomponents" section); false when the builder refused it. */
    bool Build(const std::string& components, const std::string& shared = {}, const std::string& actions = {})
    {
        const std::string text = "<rootnode>" + (shared.empty() ? "" : "<sharedcomponents>" + shared + "</sharedcomponents>") +
                                 "<components x=\"0\" y=\"0\" w=\"400\" h=\"300\">" + components + "</components>" +
                                 (actions.empty() ? "" : "<actions>" + actions + "</actions>") + "</rootnode>";
        const std::string path = mFiles.Path() + "/gui.xml";
        WriteTextFile(path, text);
        return mBuilder->BuildUI(path, "", false);
    }

    /** The builder's report of the last refused description. */
    std::string BuildError() const
    {
        std::string errors;
        for (const std::string& line : mLog.Lines())
            if (line.find("Error on parse file") != std::string::npos)
                errors += line;
        return errors;
    }

    template <class T = ui::SmartComponent>
    T* Get(const std::string& name)
    {
        return dynamic_cast<T*>(mBuilder->GetSmartComponent(name));
    }

    /** Writes `image` as `name`.png under tests/screenshots of the build folder, for a person to
        look at; returns it. */
    static juce::Image SaveScreenshot(const juce::Image& image, const std::string& name)
    {
        const juce::File file(juce::String(HARVEN_BINARY_DIR) + "/tests/screenshots/" + name + ".png");
        file.getParentDirectory().createDirectory();
        file.deleteFile();
        juce::FileOutputStream stream(file);
        juce::PNGImageFormat().writeImageToStream(image, stream);
        return image;
    }

    /** The component painted alone into an image of its size. */
    static juce::Image Paint(juce::Component& component)
    {
        return component.createComponentSnapshot(component.getLocalBounds(), true);
    }

    TempFolder mFiles;
    FakeParameters mParams;
    std::unique_ptr<ui::SmartComponent> mRoot;
    std::unique_ptr<FakeBuilder> mBuilder;
};

/** Records the named signals of a component it listens to, in emission order: "ToggleOn",
    "ToggleStateChanged 1", "TextChanged abc", "ModuleChanged 2 1", ... */
class SignalRecorder : public ui::Slots
{
public:
    /** Connects `signal` of `source` (of any of the kinds void, int, float pair, text). */
    void Listen(ui::Signals* source, const std::string& signal)
    {
        ui::SignalType type = ui::e_void_void;
        ASSERT_TRUE(source->GetType(signal, type)) << signal;
        if (!HasSlot(signal)) {
            switch (type) {
            case ui::e_void_void:
                RegisterSlot<void()>(signal, type, [this, signal] { calls.push_back(signal); });
                break;
            case ui::e_void_int:
                RegisterSlot<void(int)>(signal, type,
                                        [this, signal](int v) { calls.push_back(signal + " " + std::to_string(v)); });
                break;
            case ui::e_void_int_int:
                RegisterSlot<void(int, int)>(signal, type, [this, signal](int a, int b) {
                    calls.push_back(signal + " " + std::to_string(a) + " " + std::to_string(b));
                });
                break;
            case ui::e_void_int_float:
                RegisterSlot<void(int, float)>(signal, type, [this, signal](int id, float v) {
                    calls.push_back(signal + " " + std::to_string(id) + " " + juce::String(v, 2).toStdString());
                });
                break;
            case ui::e_void_double:
                RegisterSlot<void(double)>(signal, type, [this, signal](double v) {
                    calls.push_back(signal + " " + juce::String(v, 2).toStdString());
                });
                break;
            case ui::e_void_string:
                RegisterSlot<void(const std::string&)>(signal, type,
                                                       [this, signal](const std::string& v) { calls.push_back(signal + " " + v); });
                break;
            default:
                FAIL() << "signal kind not recorded: " << signal;
            }
        }
        ASSERT_TRUE(ui::SignalConnector(source, this).Connect(signal, signal)) << signal;
    }
    std::vector<std::string> Take()
    {
        std::vector<std::string> taken;
        taken.swap(calls);
        return taken;
    }
    std::vector<std::string> calls;
};

/** A mouse event on `component` at (x, y), as the toolkit would send it. */
inline juce::MouseEvent MouseEventOn(juce::Component& component, int x, int y, juce::ModifierKeys mods = {})
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const juce::Point<float> at(static_cast<float>(x), static_cast<float>(y));
    return juce::MouseEvent(source, at, mods, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &component, &component,
                            juce::Time::getCurrentTime(), at, juce::Time::getCurrentTime(), 1, false);
}

/** Calls the slot `name` of `slots` as a connected signal would. */
template <class Sig, class... Args>
void CallSlot(ui::Slots& slots, const std::string& name, Args&&... args)
{
    ui::SignalSlotEntry entry;
    ASSERT_TRUE(slots.GetSlot(name, entry)) << name;
    boost::any_cast<ui::SlotFunction<Sig>>(entry.object)(std::forward<Args>(args)...);
}
