#pragma once
// What the builder tests share: the skin test set-up, a builder whose parameters live in a small
// in-memory table, and a test widget bound to one parameter, registered as "testknob".

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "jucevelmoralib/skin/SkinTestSupport.h"
#include "jucevelmoralib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucevelmoralib/src/DeclarativeUI/UIBuilder.h"

namespace ui = Velmora::JuceVelmoraLib::DeclarativeUI;
using Velmora::JuceVelmoraLib::IParameterController;

/** One parameter of the test table. */
struct TestParam
{
    std::string name;
    float value = 0.0f;
    float defaultValue = 0.0f;
    std::vector<std::string> items;
    bool midiAssignable = false;
    bool mappable = false;
    bool automatable = false;
};

using TestParams = std::map<std::uint32_t, TestParam>;

/** The controller of one binding over the test table; a notified change refreshes the owner. */
class TestController : public IParameterController
{
public:
    TestController(std::uint32_t id, TestParams& params, ui::IViewControlled* owner)
        : IParameterController(id), mParams(params), mOwner(owner)
    {
    }
    TestParam& Param() { return mParams[mParamId]; }
    float GetValue() override { return Param().value; }
    bool IsDiscrete() override { return !Param().items.empty(); }
    int GetNbItems() override { return static_cast<int>(Param().items.size()); }
    float GetDefaultValue() override { return Param().defaultValue; }
    std::string GetName() override { return Param().name; }
    std::string GetValueText() override { return std::to_string(Param().value); }
    std::vector<std::string> GetItemNames() override { return Param().items; }
    bool IsMidiAssignable() override { return Param().midiAssignable; }
    bool IsMappable() override { return Param().mappable; }
    bool IsAutomatable() override { return Param().automatable; }
    void SetValue(float value, bool notify) override
    {
        Param().value = value;
        if (notify && mOwner != nullptr)
            mOwner->UpdateViewFromModel(mParamId);
    }
    void SetDataValue(const void*, std::size_t, bool) override {}

private:
    TestParams& mParams;
    ui::IViewControlled* mOwner;
};

/** The library's builder with the test table behind its parameter controllers. */
class TestBuilder : public ui::UIBuilder
{
public:
    TestBuilder(ui::SmartComponent* root, TestParams& params,
                Velmora::JuceVelmoraLib::IMidiAssignmentManager* midi = nullptr)
        : UIBuilder(nullptr, midi, root, 0), mParams(params)
    {
    }
    IParameterController* CreateParameterController(std::uint32_t id, ui::SmartComponent*,
                                                    ui::IViewControlled* owner) override
    {
        return new TestController(id, mParams, owner);
    }

    /** From now on the machine's own screen, as the editor's builder sees it. */
    void UseTheRealScreen() { mRealScreen = true; }

protected:
    /** A full-HD screen whatever the machine's (or its absence), so that the tests' sizes are
        fixed; the real one once asked for. */
    ScreenArea GetScreenArea() const override
    {
        return mRealScreen ? UIBuilder::GetScreenArea() : ScreenArea{{0, 0, 1920, 1080}, 0, 1.0};
    }

private:
    TestParams& mParams;
    bool mRealScreen = false;
};

/** A widget bound to the parameters of its element, with their MIDI-learn overlays: shows the
    value as its text, and a mouse-down sets the value to the click's x over its width. */
class TestKnob : public ui::SmartComponent, public ui::IViewControlled
{
public:
    TestKnob(const std::string& title, const ui::ParametersAttribute& params, ui::UIBuilder& builder)
        : SmartComponent(title),
          IViewControlled(&builder, static_cast<std::uint32_t>(params.mParamId), this)
    {
        if (!params.mIds.empty())
            ChangeParams(params.mIds);
        InitMidiAssignables(builder.GetMidiAssignmentManager(), this);
        UpdateViewFromModel(static_cast<std::uint32_t>(params.mParamId));
    }
    void UpdateViewFromModel(std::uint32_t id) override
    {
        ++mUpdates;
        mShown = GetParameterController(id)->GetValue();
    }
    void mouseDown(const juce::MouseEvent& event) override
    {
        SmartComponent::mouseDown(event);
        SetParamValue(static_cast<float>(event.x) / static_cast<float>(getWidth()), true);
    }
    static void Register()
    {
        ui::ElementTable::Instance().RegisterElement(
            "testknob", [](const rapidxml::xml_node<>* element, const std::string& title, ui::UIBuilder& builder) {
                return new TestKnob(title, ui::GetParametersAttribute(element, title, builder.GetRootAttribute()),
                                    builder);
            },
            ui::AttributeNames{}, false);
    }

    float mShown = -1.0f;
    int mUpdates = 0;
};

/** Skin set-up, a root component of 800 x 600, a test table and a builder; descriptions written
    into a temporary folder. */
class BuilderTest : public SkinTest
{
protected:
    BuilderTest()
    {
        TestKnob::Register();
        mRoot = std::make_unique<ui::SmartComponent>("Root");
        mRoot->setSize(800, 600);
        mBuilder = std::make_unique<TestBuilder>(mRoot.get(), mParams);
    }
    ~BuilderTest() override
    {
        mBuilder.reset();
        mRoot.reset();
    }

    /** Writes `text` as `name` in the test folder; its path. */
    std::string Write(const std::string& name, const std::string& text)
    {
        const std::string path = mFiles.Path() + "/" + name;
        WriteTextFile(path, text);
        return path;
    }

    bool Build(const std::string& text) { return mBuilder->BuildUI(Write("gui.xml", text), "", true); }

    ui::SmartComponent* Get(const std::string& name) { return mBuilder->GetSmartComponent(name); }

    TempFolder mFiles;
    TestParams mParams;
    std::unique_ptr<ui::SmartComponent> mRoot;
    std::unique_ptr<TestBuilder> mBuilder;
};
