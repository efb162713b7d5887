/*
 * Connects the host's VST3 view calls to a JUCE component tree. The host gives a frame, whose run
 * loop drives JUCE, then a parent window, into which this component is put with the GUI root
 * inside it; removed and the destructor undo this. The root and builder are borrowed and can be
 * replaced by SetRoot or be null, so methods check them at each use. Size comes from the root plus
 * the toolbar, not from the host's rectangle. Entry points called by the host hold a HostCall
 * while they touch JUCE.
 */
#include "wrapperlib/src/GUI/JucedBaseView.h"

#include <cstring>

#include "jucevelmoralib/src/Midi/ParamMidiAssignDialog.h"
#include "log/Log.h"
#include "platform/vst3/JuceMessageThread.h"
#include "platform/vst3/JuceRunLoop.h"
#include "wrapperlib/src/GUI/HostWindowBackground.h"
#include "wrapperlib/src/GUI/JucedUIBuilder.h"
#include "wrapperlib/src/GUI/JucedViewComp.h"
#include "wrapperlib/src/VST3/BaseController.h"

namespace Velmora::WrapperLib {

using namespace Steinberg;

JucedBaseView::JucedBaseView(BaseController* controller, ViewRect* rect, JucedUIBuilder* builder, JucedViewComp* root,
                             bool guiBuilt)
    : EditorView(controller, rect),
      SmartComponent("JUCE_BASE_VIEW"),
      ISmartComponentListener("JUCE_BASE_VIEW"),
      mController(controller),
      mRoot(root),
      mBuilder(builder),
      mGuiBuilt(guiBuilt)
{
    CLog::Instance()->Log("gui", CLog::kLevelNotice, "CTOR JucedBaseView");
    if (builder != nullptr && builder->GetRootAttribute().mDebugToolbar) {
        mToolbar = std::make_unique<JuceVelmoraLib::DebugToolbar>(this);
        mToolbar->setTopLeftPosition(0, 0);
        addAndMakeVisible(mToolbar.get(), -1);
    }
    // Measured after the toolbar exists, because its height is part of the editor's bounds.
    const juce::Rectangle<int> bounds = EditorBounds();
    setBounds(0, 0, bounds.getWidth(), bounds.getHeight());
}

JucedBaseView::~JucedBaseView()
{
    CLog::Instance()->Log("gui", CLog::kLevelNotice, "DTOR JucedBaseView");
    // The timer's callback uses this view and its controller, so it must not fire during the
    // teardown.
    mRebuild.stopTimer();
    if (mRunLoopFrame != nullptr)
        Platform::JuceRunLoop::Instance().Detach(mRunLoopFrame);
    if (mRoot != nullptr) {
        mRoot->ReleaseOpenGL();
        // The root outlives the view, so its OpenGL context is released and it is taken out of the
        // component tree before the view's component goes.
        removeChildComponent(mRoot);
    }
    if (isOnDesktop())
        removeFromDesktop();
    // The SDK's destructor tells the controller (editorDestroyed), which forgets this view.
}

juce::Rectangle<int> JucedBaseView::EditorBounds() const
{
    if (mRoot == nullptr)
        return {};
    // A root of 800 x 600 under a toolbar 30 high gives 800 x 630.
    return {0, 0, mRoot->getWidth(), mRoot->getHeight() + GetToolbarHeight()};
}

juce::Colour JucedBaseView::BottomEdgeColour() const
{
    if (mRoot == nullptr)
        return juce::Colours::black;
    // The innermost opaque background under the middle of the bottom edge.
    for (juce::Component* c = mRoot->getComponentAt(mRoot->getWidth() / 2, mRoot->getHeight() - 1); c != nullptr;
         c = c == mRoot ? nullptr : c->getParentComponent())
        if (auto* smart = dynamic_cast<JuceVelmoraLib::DeclarativeUI::SmartComponent*>(c))
            if (smart->GetBackgroundColour().isOpaque())
                return smart->GetBackgroundColour();
    return juce::Colours::black;
}

void JucedBaseView::SetRoot(JucedViewComp* root, JucedUIBuilder* builder)
{
    // Only the pointers change: taking the old root out of the tree and adding the new one is left
    // to the caller.
    mRoot = root;
    mBuilder = builder;
}

uint32 PLUGIN_API JucedBaseView::release()
{
    // A local that needs nothing from the view: it is still valid when the call below deletes this
    // object.
    const Platform::JuceMessageThread::HostCall hostCall;
    return EditorView::release();
}

tresult PLUGIN_API JucedBaseView::isPlatformTypeSupported(FIDString type)
{
    return type != nullptr && std::strcmp(type, kPlatformTypeX11EmbedWindowID) == 0 ? kResultTrue : kResultFalse;
}

tresult PLUGIN_API JucedBaseView::attached(void* parent, FIDString type)
{
    const Platform::JuceMessageThread::HostCall hostCall;
    if (parent == nullptr || isPlatformTypeSupported(type) != kResultTrue)
        return kResultFalse;
    CLog::Instance()->Log("gui", CLog::kLevelNotice, "In : ", "JucedBaseView::attached");
    // JUCE must run before its window exists: the host's frame came with setFrame.
    AttachRunLoop(plugFrame);
    // A second attach without a removed in between drops the old window first.
    if (isOnDesktop())
        removeFromDesktop();
    // Set before the window is created, since JUCE re-creates the window of a component whose
    // opacity changes. The component stays hidden until both JUCE and the SDK base class know the
    // parent.
    setOpaque(true);
    setVisible(false);
    addToDesktop(0, parent);
    const tresult result = EditorView::attached(parent, type);
    setVisible(true);
    if (mRoot != nullptr) {
        mRoot->SetUpOpenGL();
        mRoot->setVisible(true);
    }
    // Comes after the root is made visible, because BottomEdgeColour finds no component in a
    // hidden root and would answer black. The mask drops alpha: 0xFF202020 becomes 0x202020.
    SetHostWindowBackground(parent, BottomEdgeColour().getARGB() & 0xFFFFFFu);
    CLog::Instance()->Log("gui", CLog::kLevelNotice, "Out : ", "JucedBaseView::attached");
    return result;
}

tresult PLUGIN_API JucedBaseView::removed()
{
    const Platform::JuceMessageThread::HostCall hostCall;
    if (mRoot != nullptr) {
        // The OpenGL context is released while the window it draws into still exists.
        mRoot->ReleaseOpenGL();
        if (mRoot->isOnDesktop())
            mRoot->removeFromDesktop();
        mRoot->setVisible(false);
    }
    setVisible(false);
    // The window goes with the host's: JUCE's peer must not outlive the parent it was put into.
    if (isOnDesktop())
        removeFromDesktop();
    return EditorView::removed();
}

void JucedBaseView::AttachRunLoop(IPlugFrame* frame)
{
    // Both setFrame and attached call this, so the same frame again is a no-op. A frame that
    // failed to attach is not remembered: it is tried again on the next call and is not detached
    // later.
    if (frame == mRunLoopFrame)
        return;
    Platform::JuceRunLoop& loop = Platform::JuceRunLoop::Instance();
    if (mRunLoopFrame != nullptr)
        loop.Detach(mRunLoopFrame);
    mRunLoopFrame = nullptr;
    if (frame == nullptr)
        return;
    if (loop.Attach(frame))
        mRunLoopFrame = frame;
    else
        CLog::Instance()->Log("gui", CLog::kLevelWarning,
                              "The host offers no run loop: the editor paints only while the host's own loop "
                              "dispatches the plug-in's messages");
}

tresult PLUGIN_API JucedBaseView::setFrame(IPlugFrame* frame)
{
    const Platform::JuceMessageThread::HostCall hostCall;
    // A null frame is accepted and gives the run loop back.
    plugFrame = frame;
    AttachRunLoop(frame);
    if (mRoot != nullptr)
        mRoot->ResizeSmartChildren();
    return kResultOk;
}

tresult PLUGIN_API JucedBaseView::getSize(ViewRect* size)
{
    const Platform::JuceMessageThread::HostCall hostCall;
    if (size == nullptr || mRoot == nullptr)
        return kResultFalse;
    const juce::Rectangle<int> bounds = EditorBounds();
    *size = ViewRect(0, 0, bounds.getWidth(), bounds.getHeight());
    return kResultOk;
}

tresult PLUGIN_API JucedBaseView::onSize(ViewRect* newSize)
{
    const Platform::JuceMessageThread::HostCall hostCall;
    if (newSize == nullptr)
        return kResultFalse;
    // Only recorded. The components keep their size, in line with canResize, and getSize goes on
    // reporting the root's.
    rect = *newSize;
    return kResultOk;
}

tresult PLUGIN_API JucedBaseView::checkSizeConstraint(ViewRect* r)
{
    const Platform::JuceMessageThread::HostCall hostCall;
    if (r == nullptr || mRoot == nullptr)
        return kResultFalse;
    // The host's corner is kept and the far edges are overwritten: with left 10, top 20 and a root
    // of 800 x 600 without toolbar, right becomes 810 and bottom 620.
    r->right = r->left + mRoot->getWidth();
    r->bottom = r->top + mRoot->getHeight() + GetToolbarHeight();
    return kResultOk;
}

int JucedBaseView::JuceKeyCodeOf(int16 virtualKey)
{
    using K = juce::KeyPress;
    switch (virtualKey) {
    case 1: return K::backspaceKey;
    case 2: return K::tabKey;
    case 4: return K::returnKey;
    case 6: return K::escapeKey;
    case 7: return K::spaceKey;
    case 9: return K::endKey;
    case 10: return K::homeKey;
    case 11: return K::leftKey;
    case 12: return K::upKey;
    case 13: return K::rightKey;
    case 14: return K::downKey;
    case 15: return K::pageUpKey;
    case 16: return K::pageDownKey;
    case 21: return K::insertKey;
    case 22: return K::deleteKey;
    case 34: return K::numberPadMultiply;
    case 35: return K::numberPadAdd;
    case 36: return K::numberPadSeparator;
    case 37: return K::numberPadSubtract;
    case 38: return K::numberPadDecimalPoint;
    case 39: return K::numberPadDivide;
    case 57: return K::numberPadEquals;
    default: break;
    }
    // Digits and function keys are consecutive on both sides, so an offset is enough: 29 gives
    // numberPad0 + 5, the 5 key, and 45 gives F1Key + 5, which is F6.
    if (virtualKey >= 24 && virtualKey <= 33)
        return K::numberPad0 + (virtualKey - 24);
    if (virtualKey >= 40 && virtualKey <= 51)
        return K::F1Key + (virtualKey - 40);
    return 0;
}

tresult PLUGIN_API JucedBaseView::onKeyDown(char16 key, int16 keyCode, int16 modifiers)
{
    const Platform::JuceMessageThread::HostCall hostCall;
    juce::ComponentPeer* peer = nullptr;
    for (juce::Component* c = this; c != nullptr && peer == nullptr; c = c->getParentComponent())
        peer = c->getPeer();
    if (peer == nullptr)
        return kResultFalse;
    // The host's modifier bits serve only to notice a change; the key press below carries JUCE's
    // own modifier state.
    if (modifiers != mLastModifiers) {
        mLastModifiers = modifiers;
        peer->handleModifierKeysChange();
    }
    // Stored before the key press is sent, so that both calls are made whatever the first one
    // returns.
    const bool stateUsed = peer->handleKeyUpOrDown(true);
    // A printable key is identified by its upper-case character while the typed one travels as
    // text: 'a' gives code 'A' with text 'a'. Without a character the virtual key decides, so 11
    // gives leftKey with no text.
    const int code = key != 0 ? static_cast<int>(juce::CharacterFunctions::toUpperCase(static_cast<juce::juce_wchar>(key)))
                              : JuceKeyCodeOf(keyCode);
    const bool pressUsed = peer->handleKeyPress(juce::KeyPress(code, juce::ModifierKeys::currentModifiers.withoutMouseButtons(),
                                                               static_cast<juce::juce_wchar>(key)));
    // While a modal component is open the key counts as used even if nothing took it, so the host
    // is told not to act on it.
    return pressUsed || stateUsed || juce::Component::getCurrentlyModalComponent() != nullptr ? kResultTrue
                                                                                                : kResultFalse;
}

void JucedBaseView::PaintOverChildrenSmartComponent(juce::Graphics& g)
{
    // A translucent red wash over the whole editor marks a GUI that was not built: alpha 0x5C is
    // 92 of 255, about 36 percent.
    if (!mGuiBuilt)
        g.fillAll(juce::Colour(0x5CFF0000u));
}

void JucedBaseView::onSmartComponentClicked(JuceVelmoraLib::DeclarativeUI::SmartComponent* component,
                                            const juce::MouseEvent&)
{
    if (mRoot == nullptr || component == nullptr)
        return;
    // Buttons are told apart by component name, so renaming one in the toolbar disconnects it
    // here; other names are ignored.
    const juce::String name = component->getName();
    const std::string resolution = mRoot->GetResolutionName();
    if (name == "Rebuild Button")
        mRebuild.startTimer(100);
    else if (name == "Save Button")
        mController->SaveGuiBounds(resolution);
    else if (name == "Load Button")
        mController->LoadGuiBounds(resolution);
    else if (name == "Reset Button")
        mController->ResetGuiBounds(resolution);
}

void JucedBaseView::RebuildHelper::timerCallback()
{
    // JUCE timers repeat until stopped; this makes it a single shot.
    stopTimer();
    mView.mController->BuildGui();
    // Read after BuildGui, which can have put a new root in place through SetRoot. OpenGL is set
    // up only when there is a window; otherwise attached does it later.
    if (mView.mRoot != nullptr && mView.isOnDesktop())
        mView.mRoot->SetUpOpenGL();
}

void JucedBaseView::OpenMidiAssignDialog(std::int32_t paramId, JuceVelmoraLib::DeclarativeUI::SmartComponent* widget)
{
    JuceVelmoraLib::ParamMidiAssignDialog* dialog =
        mBuilder != nullptr ? JuceVelmoraLib::ParamMidiAssignDialog::Find(*mBuilder) : nullptr;
    if (dialog == nullptr)
        return;
    dialog->SetParamId(paramId);
    // A dialog that fails on the way stays as far as it got: learning goes on without it.
    try {
        dialog->RefreshAssignment();
        // With a null or disabled widget the dialog has its new content but is neither moved nor
        // opened.
        if (widget != nullptr && widget->isEnabled()) {
            dialog->PlaceNextToComponent(widget);
            dialog->OpenComponent("");
            dialog->toFront(true);
        }
    }
    catch (...) {
    }
}

void JucedBaseView::CloseMidiAssignDialog()
{
    if (mBuilder == nullptr)
        return;
    // Looked up anew each time, as a rebuild can replace the builder and its dialog with it.
    if (JuceVelmoraLib::ParamMidiAssignDialog* dialog = JuceVelmoraLib::ParamMidiAssignDialog::Find(*mBuilder))
        dialog->CloseComponent("");
}

void JucedBaseView::OpenAboutBox()
{
    if (mBuilder != nullptr)
        mBuilder->OpenAboutBox();
}

void JucedBaseView::SetListener(JuceVelmoraLib::IStandaloneHost* host)
{
    // The listener is stored before the GUI is told, so a request made in response already finds
    // it.
    StandaloneHostNotifier::SetListener(host);
    if (mRoot != nullptr)
        mRoot->EmitAudioSettingsEnabled(1);
}

} // namespace Velmora::WrapperLib
