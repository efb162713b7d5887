#pragma once
// JucedBaseView: the plug-in's editor as the host sees it, the VST3 view the edit controller
// answers from createView. Its own component goes into the host's X11 window (the host hands over
// the window id, "X11EmbedWindowID"); the GUI's root component, which the edit controller owns
// and keeps while views come and go, is its child. The view reports and checks the editor's size,
// hands the host's key strokes to the GUI, opens and closes the MIDI-learn dialog next to a
// widget, opens the About box, holds a standalone host's listener (through which the GUI's
// "OpenAudioSettings" reaches that host) and, when the description asks for it, shows the debug
// toolbar above the GUI. While attached it drives the
// plug-in's JUCE message loop from the host's run loop. Host UI thread (JUCE's message thread);
// each host call into the view is a host call of the module's message thread (JuceMessageThread).

#include <cstdint>

#include <juce_gui_basics/juce_gui_basics.h>

#include "jucevelmoralib/src/DeclarativeUI/SmartComponent.h"
#include "jucevelmoralib/src/StandaloneHostNotifier.h"
#include "jucevelmoralib/src/widgets/DebugToolbar.h"
#include "public.sdk/source/vst/vsteditcontroller.h"

namespace Velmora::WrapperLib {

class BaseController;
class JucedUIBuilder;
class JucedViewComp;

class JucedBaseView : public Steinberg::Vst::EditorView,
                      public JuceVelmoraLib::DeclarativeUI::SmartComponent,
                      public JuceVelmoraLib::StandaloneHostNotifier,
                      public JuceVelmoraLib::DeclarativeUI::ISmartComponentListener
{
public:
    JucedBaseView(BaseController* controller, Steinberg::ViewRect* rect, JucedUIBuilder* builder,
                  JucedViewComp* root, bool guiBuilt);
    ~JucedBaseView() override;

    Steinberg::tresult PLUGIN_API isPlatformTypeSupported(Steinberg::FIDString type) override;
    Steinberg::tresult PLUGIN_API attached(void* parent, Steinberg::FIDString type) override;
    Steinberg::tresult PLUGIN_API removed() override;
    Steinberg::tresult PLUGIN_API onKeyDown(Steinberg::char16 key, Steinberg::int16 keyCode,
                                            Steinberg::int16 modifiers) override;
    Steinberg::tresult PLUGIN_API getSize(Steinberg::ViewRect* size) override;
    Steinberg::tresult PLUGIN_API onSize(Steinberg::ViewRect* newSize) override;
    Steinberg::tresult PLUGIN_API setFrame(Steinberg::IPlugFrame* frame) override;
    Steinberg::tresult PLUGIN_API canResize() override { return Steinberg::kResultFalse; }
    Steinberg::tresult PLUGIN_API checkSizeConstraint(Steinberg::ViewRect* rect) override;

    /** The debug toolbar's buttons: rebuild the GUI, save, load or reset the bounds file of the
        current resolution. */
    void onSmartComponentClicked(JuceVelmoraLib::DeclarativeUI::SmartComponent* component,
                                 const juce::MouseEvent& event) override;
    void PaintOverChildrenSmartComponent(juce::Graphics& g) override;

    /** Shows the GUI's MIDI-learn dialog for `paramId`: its content always, and beside `widget`,
        in front with the keyboard focus, when the widget is enabled. Nothing when the description
        has no such dialog. */
    virtual void OpenMidiAssignDialog(std::int32_t paramId, JuceVelmoraLib::DeclarativeUI::SmartComponent* widget);
    /** Closes the MIDI-learn dialog, when the description has one. */
    virtual void CloseMidiAssignDialog();
    /** A widget's edits (end and start of a gesture, a value set from the GUI): nothing to do
        here, the edit controller has done the work. */
    virtual void OnGuiEndEdit(std::int32_t /*paramId*/, JuceVelmoraLib::DeclarativeUI::SmartComponent* /*widget*/) {}
    virtual void OnGuiBeginEdit(std::int32_t /*paramId*/, JuceVelmoraLib::DeclarativeUI::SmartComponent* /*widget*/) {}
    virtual void OnGuiValueSet(std::int32_t /*paramId*/, JuceVelmoraLib::DeclarativeUI::SmartComponent* /*widget*/) {}
    /** Shows the About box over the editor (asynchronous; closed by a click). */
    virtual void OpenAboutBox();

    /** A standalone host registers its listener: the GUI then offers the host's audio settings. */
    void SetListener(JuceVelmoraLib::IStandaloneHost* host) override;

    /** Called by a rebuild of the GUI: the new root and builder. */
    void SetRoot(JucedViewComp* root, JucedUIBuilder* builder);
    JucedViewComp* GetRoot() const { return mRoot; }
    JucedUIBuilder* GetUIBuilder() const { return mBuilder; }
    BaseController* GetBaseController() const { return mController; }
    Steinberg::IPlugFrame* GetFrame() const { return plugFrame; }
    bool IsGuiBuilt() const { return mGuiBuilt; }
    /** The debug toolbar's height; 0 while there is none. */
    int GetToolbarHeight() const { return mToolbar != nullptr ? mToolbar->getHeight() : 0; }
    juce::Component* GetDebugToolbar() const { return mToolbar.get(); }

    /** The JUCE key code of a VST3 virtual key code; 0 for one without. */
    static int JuceKeyCodeOf(Steinberg::int16 virtualKey);

    /** The editor's size: the root's width, its height plus the toolbar's. */
    juce::Rectangle<int> EditorBounds() const;
    /** The colour along the editor's bottom edge: the host's window shows it wherever the host
        makes the window larger than the editor. */
    juce::Colour BottomEdgeColour() const;

    OBJ_METHODS(JucedBaseView, Steinberg::Vst::EditorView)
    Steinberg::uint32 PLUGIN_API addRef() override { return Steinberg::Vst::EditorView::addRef(); }
    /** A host call: the last release destroys the view (and gives the run loop back) while the
        module's own message thread dispatches nothing. */
    Steinberg::uint32 PLUGIN_API release() override;

private:
    /** Rebuilds the GUI a moment after the toolbar's click (a second click restarts the wait). */
    class RebuildHelper : public juce::Timer
    {
    public:
        explicit RebuildHelper(JucedBaseView& view) : mView(view) {}
        void timerCallback() override;

    private:
        JucedBaseView& mView;
    };

    void AttachRunLoop(Steinberg::IPlugFrame* frame);

    Steinberg::int16 mLastModifiers = 0;
    BaseController* mController;
    JucedViewComp* mRoot;
    JucedUIBuilder* mBuilder;
    bool mGuiBuilt;
    Steinberg::IPlugFrame* mRunLoopFrame = nullptr; ///< the frame whose run loop drives JUCE
    std::unique_ptr<JuceVelmoraLib::DebugToolbar> mToolbar;
    RebuildHelper mRebuild{*this};
};

} // namespace Velmora::WrapperLib
