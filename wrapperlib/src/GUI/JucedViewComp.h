#pragma once
// JucedViewComp: the root component of the plug-in's GUI. The edit controller owns it (each build
// of the GUI description makes a new one) and attaches it to every editor view the host opens, so
// the next view shows the same tree in the same state. It makes the editor view and the host's
// window follow its size, renders through OpenGL when the system offers version 2 or later (else
// JUCE paints in software), is the GUI's drag-and-drop container, offers the wrapper's signals
// and slots to the description, and forwards resolution changes to the edit controller.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_opengl/juce_opengl.h>

#include "jucevelmoralib/src/DeclarativeUI/Signals.h"
#include "jucevelmoralib/src/DeclarativeUI/SmartComponent.h"

namespace Velmora::WrapperLib {

class JucedBaseView;
class JucedViewComp;

/** Keeps a hosted editor within the visible screen height (only ever shrinks it). */
class NKSSizeUpdaterTimer : public juce::Timer
{
public:
    explicit NKSSizeUpdaterTimer(JucedViewComp* root) : mRoot(root) {}
    void timerCallback() override;

private:
    JucedViewComp* mRoot;
    std::int32_t mLastHeight = 2147483647;
};

class JucedViewComp : public JuceVelmoraLib::DeclarativeUI::SmartComponent,
                      public juce::DragAndDropContainer,
                      public juce::OpenGLRenderer
{
public:
    explicit JucedViewComp(const std::string& name);
    ~JucedViewComp() override;

    /** Places the root into `view` (or forgets the view with null). */
    void AttachToBaseView(JucedBaseView* view);
    JucedBaseView* GetBaseView() const { return mView; }

    /** A new OpenGL context; once JUCE has made it, a system below OpenGL 2 (or none) loses it
        again and the editor keeps JUCE's software painting. */
    void SetUpOpenGL();
    /** Detaches and deletes the OpenGL context, when there is one. */
    void ReleaseOpenGL();
    bool HasOpenGL() const { return mOpenGL != nullptr; }

    void ResizeSmartChildren() override;
    void ChangeResolution(const std::string& resolution, const std::string& sizeFolder) override;
    std::int32_t GetMaxHeight() override;
    const std::string& GetResolutionName() const { return mResolutionName; }

    void EmitSlotActivated(std::int32_t active, std::int32_t slot) { mSlotActivated(active, slot); }
    void EmitSlotBuildGuiFailed(std::int32_t slot) { mSlotBuildGuiFailed(slot); }
    void EmitAudioSettingsEnabled(std::int32_t on) { mAudioSettingsEnabled(on); }
    bool IsOpenGLDrawingOn() const { return mOpenGLDrawing.load(); }

    void newOpenGLContextCreated() override;
    void renderOpenGL() override;
    void openGLContextClosing() override;

    /** The major number of an OpenGL version text ("4.5 (Core Profile) Mesa 22.3.6" gives 4,
        "OpenGL ES 3.2 ..." gives 3); 0 when the text holds no version. */
    static int ParseGlMajorVersion(const char* text);

    /** The height below which a hosted editor must stay when no display is known. */
    static constexpr std::int32_t kFallbackMaxHeight = 1080;

private:
    /** The version check of a new context (render thread). */
    void CheckOpenGLVersion();
    /** True when this component and every parent up to its window are visible. */
    bool IsOnScreen() const;

    std::string mResolutionName;
    std::unique_ptr<juce::OpenGLContext> mOpenGL;
    std::unique_ptr<OpenGLRecord> mOpenGLRecord;
    std::atomic<bool> mOpenGLDrawing{true};
    std::atomic<bool> mContextFresh{false}; ///< created, its widgets not told yet
    std::unique_ptr<NKSSizeUpdaterTimer> mSizeTimer;
    JucedBaseView* mView = nullptr;
    bool mResizing = false;
    JuceVelmoraLib::DeclarativeUI::Signal<void(int, int)> mSlotActivated;
    JuceVelmoraLib::DeclarativeUI::Signal<void(int)> mSlotBuildGuiFailed;
    JuceVelmoraLib::DeclarativeUI::Signal<void(int)> mAudioSettingsEnabled;
};

} // namespace Velmora::WrapperLib
