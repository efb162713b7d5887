#include "wrapperlib/src/GUI/JucedViewComp.h"

#include <cctype>
#include <climits>

#include "log/Log.h"
#include "wrapperlib/src/GUI/JucedBaseView.h"
#include "wrapperlib/src/GUI/JucedUIBuilder.h"
#include "wrapperlib/src/GUI/OpenGlAvailability.h"
#include "wrapperlib/src/VST3/BaseController.h"

namespace Velmora::WrapperLib {

namespace ui = JuceVelmoraLib::DeclarativeUI;

namespace {

constexpr std::size_t kImageCacheBytes = 31457280; // 30 MiB

/** Gives every component of the tree below `component` the OpenGL record (or none). */
void ShareOpenGLRecord(juce::Component& component, ui::SmartComponent::OpenGLRecord* record)
{
    for (juce::Component* child : component.getChildren()) {
        if (auto* smart = dynamic_cast<ui::SmartComponent*>(child))
            smart->mOpenGLContext = record;
        ShareOpenGLRecord(*child, record);
    }
}

} // namespace

void NKSSizeUpdaterTimer::timerCallback()
{
    const std::int32_t h = std::max<std::int32_t>(mRoot->GetMaxHeight(), 500);
    if (h < mRoot->getHeight())
        mRoot->SetHeight(h);
    if (h != mLastHeight) {
        mLastHeight = h;
        mRoot->repaint();
    }
}

JucedViewComp::JucedViewComp(const std::string& name) : SmartComponent(name)
{
    RegisterSignal<void(int, int)>("SlotActivated", ui::e_void_int_int, &mSlotActivated);
    RegisterSignal<void(int)>("SlotBuildGuiFailed", ui::e_void_int, &mSlotBuildGuiFailed);
    RegisterSignal<void(int)>("SetAudioSettingsEnabled", ui::e_void_int, &mAudioSettingsEnabled);
    RegisterSlot<void(int)>("SetOpenGLRendering", ui::e_void_int, [this](int value) { mOpenGLDrawing = value == 0; });
    // Request 0 asks a standalone host (when one registered with the view) to open its audio settings.
    RegisterSlot<void()>("OpenAudioSettings", ui::e_void_void, [this] {
        if (mView != nullptr)
            mView->Notify(0, std::string());
    });
    RegisterSlot<void()>("OpenAbout", ui::e_void_void, [this] {
        if (mView != nullptr)
            mView->OpenAboutBox();
    });
}

JucedViewComp::~JucedViewComp()
{
    ReleaseOpenGL();
    mSizeTimer.reset();
}

void JucedViewComp::AttachToBaseView(JucedBaseView* view)
{
    mView = view;
    if (view == nullptr) {
        mSizeTimer.reset();
        return;
    }
    view->addAndMakeVisible(this, -1);
    setVisible(true);
    const int toolbar = view->GetToolbarHeight();
    view->setBounds(0, 0, getWidth(), getHeight() + toolbar);
    setTopLeftPosition(0, toolbar);
    if (view->GetUIBuilder() != nullptr && view->GetUIBuilder()->IsHosted()) {
        mSizeTimer = std::make_unique<NKSSizeUpdaterTimer>(this);
        mSizeTimer->startTimer(100);
    }
}

int JucedViewComp::ParseGlMajorVersion(const char* text)
{
    if (text == nullptr)
        return 0;
    // "OpenGL ES 3.2", "4.6.0 NVIDIA ...": the first run of digits followed by '.' is the version.
    for (const char* p = text; *p != '\0'; ++p) {
        if (std::isdigit(static_cast<unsigned char>(*p)) == 0)
            continue;
        const char* q = p;
        long major = 0;
        while (std::isdigit(static_cast<unsigned char>(*q)) != 0 && major < 1000)
            major = major * 10 + (*q++ - '0');
        if (*q == '.')
            return static_cast<int>(major);
        p = q - 1;
    }
    return 0;
}

void JucedViewComp::SetUpOpenGL()
{
    ReleaseOpenGL();
    if (!DisplayHasOpenGl()) {
        CLog::Instance()->Log("gui", CLog::kLevelWarning, "No OpenGL on this display: software rendering");
        return;
    }
    mOpenGL = std::make_unique<juce::OpenGLContext>();
    mOpenGL->setContinuousRepainting(false);
    mOpenGL->setImageCacheSize(kImageCacheBytes);
    mOpenGL->setRenderer(this);
    mOpenGL->setComponentPaintingEnabled(true);
    mOpenGL->attachTo(*this);
    mOpenGLRecord = std::make_unique<OpenGLRecord>();
    mOpenGLRecord->root = this;
    mOpenGLRecord->context = mOpenGL.get();
    mOpenGLContext = mOpenGLRecord.get();
    ShareOpenGLRecord(*this, mOpenGLContext);
}

void JucedViewComp::CheckOpenGLVersion()
{
    // On the render thread, with the new context current: JUCE makes the native context there.
    const auto* text = reinterpret_cast<const char*>(juce::gl::glGetString(juce::gl::GL_VERSION));
    const int major = ParseGlMajorVersion(text);
    if (text == nullptr)
        CLog::Instance()->Log("gui", CLog::kLevelWarning, "glGetString returned nullptr");
    else
        CLog::Instance()->Log("gui", CLog::kLevelWarning, "Found OpenGl version : ", major);
    if (major >= 2)
        return;
    // Too old or unknown: the editor goes on with JUCE's software painting.
    juce::Component::SafePointer<JucedViewComp> self(this);
    juce::OpenGLContext* context = mOpenGL.get();
    juce::MessageManager::callAsync([self, context] {
        if (self != nullptr && self->mOpenGL.get() == context)
            self->ReleaseOpenGL();
    });
}

void JucedViewComp::ReleaseOpenGL()
{
    if (mOpenGL == nullptr)
        return;
    mOpenGL->detach();
    mOpenGL.reset();
    mOpenGLContext = nullptr;
    ShareOpenGLRecord(*this, nullptr);
}

// The render thread may walk the component tree only while the message thread is held. JUCE
// holds it while it repaints the components through the context (continuous repainting is off,
// so every frame is such a repaint); a frame without it draws nothing of the tree's own.

void JucedViewComp::newOpenGLContextCreated()
{
    CheckOpenGLVersion();
    mContextFresh = true;
}

void JucedViewComp::renderOpenGL()
{
    if (!juce::MessageManager::existsAndIsLockedByCurrentThread())
        return;
    if (mContextFresh.exchange(false))
        OpenGLContextCreated();
    if (mOpenGLDrawing.load() && IsOnScreen())
        RenderOpenGL();
}

bool JucedViewComp::IsOnScreen() const
{
    // Visible up to the window, asked without the X server (unlike isShowing).
    const juce::Component* component = this;
    for (; component->getParentComponent() != nullptr; component = component->getParentComponent())
        if (!component->isVisible())
            return false;
    return component->isVisible() && component->isOnDesktop();
}

void JucedViewComp::openGLContextClosing()
{
    // Called while the message thread waits in the context's detach: the tree holds still.
    if (!mContextFresh.exchange(false))
        OpenGLContextClosing();
}

void JucedViewComp::ResizeSmartChildren()
{
    SmartComponent::ResizeSmartChildren();
    if (mResizing || mView == nullptr)
        return;
    mResizing = true;
    const int height = getHeight() + mView->GetToolbarHeight();
    mView->setSize(getWidth(), height);
    if (Steinberg::IPlugFrame* frame = mView->GetFrame()) {
        Steinberg::ViewRect rect(0, 0, getWidth(), height);
        frame->resizeView(mView, &rect);
    }
    mResizing = false;
}

std::int32_t JucedViewComp::GetMaxHeight()
{
    juce::Component* parent = getParentComponent();
    if (parent == nullptr)
        return 2147483647;
    const juce::Displays& displays = juce::Desktop::getInstance().getDisplays();
    const juce::Rectangle<int> all = displays.getRectangleList(true).getBounds();
    // No display known (no X server answer): a common screen's height stands in.
    const int bottom = all.isEmpty() ? kFallbackMaxHeight : all.getBottom();
    return bottom - parent->getScreenY() - 13;
}

void JucedViewComp::ChangeResolution(const std::string& resolution, const std::string& sizeFolder)
{
    mResolutionName = resolution;
    // With the editor closed there is no view to reach the controller through: the bounds and
    // the slots follow when the resolution is applied with a view.
    BaseController* controller = mView != nullptr ? mView->GetBaseController() : nullptr;
    if (controller != nullptr)
        controller->LoadGuiBounds(resolution);
    SmartComponent::ChangeResolution(resolution, sizeFolder);
    if (controller != nullptr)
        controller->SetGuiResolution(resolution);
}

} // namespace Velmora::WrapperLib
