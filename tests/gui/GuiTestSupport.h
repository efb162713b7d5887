#pragma once
// What the editor services' tests share: the edit controller of the test instrument (with its
// macro page) as a host holds it, the standard widgets registered, and descriptions built by the
// editor's UI builder into an 800 x 600 root, all without a host view.

#include <memory>
#include <string>

#include <juce_gui_basics/juce_gui_basics.h>

#include "controller/ControllerTestSupport.h"
#include "controller/MappingTestSupport.h"
#include "jucevelmoralib/src/AColour.h"
#include "jucevelmoralib/src/AFont.h"
#include "jucevelmoralib/src/ALookAndFeel.h"
#include "jucevelmoralib/src/VelmoraImageManager.h"
#include "jucevelmoralib/src/widgets/StandardWidgets.h"
#include "platform/Platform.h"
#include "wrapperlib/src/GUI/JucedUIBuilder.h"
#include "wrapperlib/src/VST3/PresetManager.h"

namespace GuiTest {

namespace ui = Velmora::JuceVelmoraLib::DeclarativeUI;
using Velmora::WrapperLib::BaseController;
using Velmora::WrapperLib::ChangeOrigin;
using Velmora::WrapperLib::ChangeTypeOf;
using Velmora::WrapperLib::JucedUIBuilder;
using Velmora::WrapperLib::ParamValue;

/** A mouse event on `component` at (x, y), pressed at (downX, downY). */
inline juce::MouseEvent EventOn(juce::Component& component, int x, int y, int downX, int downY, int clicks = 1)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(),
                            {static_cast<float>(x), static_cast<float>(y)}, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                            &component, &component, now, {static_cast<float>(downX), static_cast<float>(downY)}, now,
                            clicks, false);
}

/** Press at (x, y), drag by (dx, dy), release. */
inline void Drag(juce::Component& component, int x, int y, int dx, int dy)
{
    component.mouseDown(EventOn(component, x, y, x, y));
    component.mouseDrag(EventOn(component, x + dx, y + dy, x, y));
    component.mouseUp(EventOn(component, x + dx, y + dy, x, y));
}

inline void Click(juce::Component& component, int x, int y)
{
    component.mouseDown(EventOn(component, x, y, x, y));
    component.mouseUp(EventOn(component, x, y, x, y));
}

/** A home folder of its own (the product's data folder lies in it), the controller of the test
    instrument initialised with its macro page, and an editor builder over it. */
class EditorTest : public ParamsTest::FreshSingletons
{
protected:
    EditorTest()
    {
        mProduct.WriteResource(ControllerTest::ProductFolder::ContentFileName(), ControllerTest::MappingContentXml());
        mProduct.WriteResource("mapping.pref.xml", ControllerTest::kMappingFile);
        Velmora::JuceVelmoraLib::RegisterStandardWidgets();
    }
    ~EditorTest() override
    {
        DropEditor();
        using namespace Velmora::JuceVelmoraLib;
        ALookAndFeel::DestroyInstance();
        VelmoraImageManager::DestroyInstance();
        AFont::DestroyInstance();
        AColour::DestroyInstance();
    }

    void SetUp() override
    {
        ASSERT_EQ(mHosted.Initialize(), Steinberg::kResultOk) << mLog.Text();
        ControllerTest::ShowMultiPreset(*mHosted.controller);
    }

    /** The editor's builder over `controller`, as the controller makes it for the main editor. */
    static std::unique_ptr<JucedUIBuilder> MakeBuilder(BaseController& controller, ui::SmartComponent& root)
    {
        return std::make_unique<JucedUIBuilder>(&controller, &controller, controller.GetPresetManager(),
                                                &controller.GetParamMappingMgr(), &root, &controller.GetDescProxy(),
                                                0);
    }

    /** Builds `components` (and the shared components `shared`, after the sections `head`) into
        a new root of `width` x `height`. */
    bool Build(const std::string& components, const std::string& shared = "", const std::string& head = "",
               int width = 800, int height = 600)
    {
        DropEditor();
        mRoot = std::make_unique<ui::SmartComponent>("Root");
        mRoot->setSize(width, height);
        mBuilder = MakeBuilder(*mHosted.controller, *mRoot);
        const std::string path = mFiles.Path() + "/gui.xml";
        WriteTextFile(path, "<rootnode>" + head + (shared.empty() ? "" : "<sharedcomponents>" + shared + "</sharedcomponents>") +
                                "<components x=\"0\" y=\"0\" w=\"" + std::to_string(width) + "\" h=\"" +
                                std::to_string(height) + "\">" + components +
                                "</components></rootnode>");
        return mBuilder->BuildUI(path, "", false);
    }

    /** The component tree goes before the builder, as the editor drops them. */
    void DropEditor()
    {
        mRoot.reset();
        mBuilder.reset();
    }

    template <class Widget>
    Widget* Get(const std::string& name)
    {
        return dynamic_cast<Widget*>(mBuilder->GetSmartComponent(name));
    }

    void Set(std::int32_t id, float value, std::int32_t changeType = ChangeTypeOf(ChangeOrigin::kController))
    {
        mHosted.controller->SetParamFromX(changeType, id, ParamValue(value));
    }

    /** A home folder of its own, set before anything asks for the known folders. */
    TempFolder mFiles;
    // Also gives the test a home of its own, where the user's data folder lies.
    ControllerTest::ProductFolder mProduct;
    LogCapture mLog;
    ControllerTest::HostedController mHosted;
    std::unique_ptr<ui::SmartComponent> mRoot;
    std::unique_ptr<JucedUIBuilder> mBuilder;
};

} // namespace GuiTest
