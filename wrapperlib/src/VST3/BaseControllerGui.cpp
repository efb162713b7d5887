// The edit controller's editor: the GUI built from its description into one root component that
// outlives the views the host opens, the slots' GUI parts, and the About box.

#include <exception>

#include <boost/filesystem.hpp>

#include "basictools/PathTools.h"
#include "basictools/Resources.h"
#include "jucevelmoralib/src/ALookAndFeel.h"
#include "jucevelmoralib/src/Preset/Instruments.h"
#include "jucevelmoralib/src/PresetBrowser/PresetBrowserComponents.h"
#include "jucevelmoralib/src/PresetBrowser/PresetBrowserController.h"
#include "jucevelmoralib/src/widgets/StandardWidgets.h"
#include "log/LogLocation.h"
#include "wrapperlib/src/GUI/JucedBaseView.h"
#include "wrapperlib/src/GUI/JucedUIBuilder.h"
#include "wrapperlib/src/GUI/JucedViewComp.h"
#include "wrapperlib/src/VST3/BaseController.h"
#include "wrapperlib/src/VST3/PresetManager.h"

namespace Velmora::WrapperLib {

using namespace Steinberg;

namespace {

const char* const kRootName = "JUCED_VIEW_COMP";

/** The full path of a resource file, or empty when the search finds none. */
std::string FindResource(const std::string& name, bool warn)
{
    // FindFile fills in the folder and the name is appended as it stands, so the folder has to
    // arrive with its trailing separator. Callers test for the empty string to tell a missing
    // file.
    std::string folder;
    return Resources::Instance()->FindFile(name, folder, warn) ? folder + name : std::string();
}

/** GUIs alive in the module: the product's look-and-feel is JUCE's default while there is one. */
int gLiveGuis = 0;

// Counts one more GUI and sets the default only on the step from 0 to 1. With two controllers in
// one process the count goes 0, 1, 2, and the second leaves the default as it is.
void TakeLookAndFeel()
{
    if (gLiveGuis++ == 0)
        juce::LookAndFeel::setDefaultLookAndFeel(JuceVelmoraLib::ALookAndFeel::Instance());
}

// The counterpart of TakeLookAndFeel, to be called once for each take. With two GUIs alive the
// first release goes from 2 to 1 and changes nothing; the second reaches 0, and the null pointer
// puts JUCE back on its own built-in default.
void ReleaseLookAndFeel()
{
    if (--gLiveGuis == 0)
        juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
}

/** The widget behind the untyped context the editor's widgets hand to the parameter service:
    always their SmartComponent. */
JuceVelmoraLib::DeclarativeUI::SmartComponent* WidgetOf(void* context)
{
    // A static_cast from void* adjusts no address and checks nothing, so the pointer must have
    // been a SmartComponent* when it was turned into void*. A pointer to another base of the same
    // widget could come out wrong here.
    return static_cast<JuceVelmoraLib::DeclarativeUI::SmartComponent*>(context);
}

// The suffix brings its own leading space: slot 1 with " View" gives "Slot 1 View". These names
// are lookup keys into the component tree, so they must match the GUI description exactly.
std::string SlotName(std::uint32_t slot, const char* suffix)
{
    return "Slot " + std::to_string(slot) + suffix;
}

} // namespace

// Reuses the root component and main builder left by an earlier view and builds only when one of
// them is missing. Exceptions are logged here and do not travel on into the host; whether a view
// is returned depends on mPlugView alone.
IPlugView* PLUGIN_API BaseController::createView(FIDString /*name*/)
{
    const Platform::JuceMessageThread::HostCall hostCall;
    HARVEN_LOG_IN("init", CLog::kLevelDebug);
    try {
        const bool built = mRootComponent == nullptr || mUIBuilders[0] == nullptr ? BuildGui() : true;
        // The view opens at the size the root has now, which for a reused root is the size it had
        // when the previous view closed.
        ViewRect rect(0, 0, mRootComponent->getWidth(), mRootComponent->getHeight());
        auto* view = new JucedBaseView(this, &rect, mUIBuilders[0], mRootComponent, built);
        mPlugView = view;
        // The root may have been detached by editorDestroyed, so each new view has to attach it
        // again, whether or not the GUI was just built.
        mRootComponent->AttachToBaseView(view);
        RefreshSlotParams(0);
        // The screen fit applies only while the preferences hold no parameter values, and it comes
        // before LoadPreferences so that it cannot override what that call restores.
        if (!mPreferences.HasParamValues())
            mUIBuilders[0]->FitResolutionToScreen();
        LoadPreferences();
    }
    catch (const std::exception& e) {
        CLog::Instance()->Log("internal", CLog::kLevelError, "exception caught when creating view :", e.what());
    }
    catch (...) {
        CLog::Instance()->Log("internal", CLog::kLevelError, "non std exception caught when creating view");
    }
    if (mPlugView == nullptr) {
        CLog::Instance()->Log("gui", CLog::kLevelError, "gui not loaded");
        return nullptr;
    }
    HARVEN_LOG_OUT("init", CLog::kLevelDebug);
    return mPlugView;
}

// Answers kResultTrue with or without an open view. With onlyCheck set the host is just asking
// whether there is an About box, so nothing is opened.
tresult PLUGIN_API BaseController::openAboutBox(TBool onlyCheck)
{
    const Platform::JuceMessageThread::HostCall hostCall;
    if (!onlyCheck && mPlugView != nullptr)
        static_cast<JucedBaseView*>(mPlugView)->OpenAboutBox();
    return kResultTrue;
}

// Like the other calls forwarded to the view below, this does nothing while no editor is open. The
// downcast relies on createView storing nothing but a JucedBaseView in mPlugView.
void BaseController::OpenMidiAssignDialog(std::int32_t paramId, void* component)
{
    if (mPlugView != nullptr)
        static_cast<JucedBaseView*>(mPlugView)->OpenMidiAssignDialog(paramId, WidgetOf(component));
}

void BaseController::CloseMidiAssignDialog()
{
    if (mPlugView != nullptr)
        static_cast<JucedBaseView*>(mPlugView)->CloseMidiAssignDialog();
}

void BaseController::OnGuiValueChange(std::int32_t paramId, void* context)
{
    if (mPlugView != nullptr)
        static_cast<JucedBaseView*>(mPlugView)->OnGuiValueSet(paramId, WidgetOf(context));
}

void BaseController::OnGuiBeginEdit(std::int32_t paramId, void* context)
{
    if (mPlugView != nullptr)
        static_cast<JucedBaseView*>(mPlugView)->OnGuiBeginEdit(paramId, WidgetOf(context));
}

void BaseController::OnGuiEndEdit(std::int32_t paramId, void* context)
{
    if (mPlugView != nullptr)
        static_cast<JucedBaseView*>(mPlugView)->OnGuiEndEdit(paramId, WidgetOf(context));
}

void BaseController::editorAttached(Vst::EditorView* /*view*/)
{
    HARVEN_LOG_IN("init", CLog::kLevelDebug);
}

// Removal only logs. mPlugView and the root's link to it stay until editorDestroyed.
void BaseController::editorRemoved(Vst::EditorView* /*view*/)
{
    HARVEN_LOG_IN("exit", CLog::kLevelDebug);
}

// Forgets the view without deleting it and detaches the root, which would otherwise keep a pointer
// to a view that is gone. The component tree and its builders stay alive for the next createView.
// A null view is logged, but mPlugView is cleared all the same.
void BaseController::editorDestroyed(Vst::EditorView* view)
{
    HARVEN_LOG_IN("exit", CLog::kLevelDebug);
    if (view == nullptr)
        CLog::Instance()->Log("gui", CLog::kLevelError, HARVEN_LOG_LOCATION, "inView is null");
    if (mPlugView == nullptr) {
        CLog::Instance()->Log("gui", CLog::kLevelError, HARVEN_LOG_LOCATION, "mPlugView already destroyed and null");
        return;
    }
    if (view == nullptr)
        CLog::Instance()->Log("gui", CLog::kLevelWarning, HARVEN_LOG_LOCATION,
                              "mPlugView != null but inView == null -> we delete mPlugView anyway");
    mPlugView = nullptr;
    if (mRootComponent != nullptr)
        mRootComponent->AttachToBaseView(nullptr);
    HARVEN_LOG_OUT("exit", CLog::kLevelDebug);
}

// Builds the main GUI from scratch, also under an open view, and answers whether the main
// description was built. The new root and builder are created first and handed to the view, and
// only then are the old ones deleted, so the view is not left holding a deleted tree. Slot parts
// are taken down at the start and rebuilt at the end.
bool BaseController::BuildGui()
{
    // The slots' GUI parts live in the old tree: their builders go before it does.
    std::map<std::uint32_t, std::string> slotParts;
    for (std::uint32_t slot = 1; slot < kNbSlots; ++slot) {
        // A copy, because UnloadSlotGui clears mSlotGuiParts[slot] and the name is needed again
        // for the rebuild.
        const std::string part = mSlotGuiParts[slot];
        if (!part.empty())
            slotParts[slot] = part;
        UnloadSlotGui(slot);
    }
    JuceVelmoraLib::RegisterStandardWidgets();
    JuceVelmoraLib::RegisterPresetBrowserComponents();
    // Only a controller without a root takes a count. A rebuild replaces the root under the count
    // already held, which matches the single release in DestroyGui.
    if (mRootComponent == nullptr)
        TakeLookAndFeel();
    auto* root = new JucedViewComp(kRootName);
    auto* builder = new JucedUIBuilder(this, this, mPresetManager, &mMappingMgr, root, &GetDescProxy(), 0);
    if (mPlugView != nullptr)
        static_cast<JucedBaseView*>(mPlugView)->SetRoot(root, builder);
    // The tree goes before its builder: widgets let go of their bindings as they are deleted.
    delete mRootComponent;
    mRootComponent = root;
    // The new browser links its lists to the database controller afresh.
    if (JuceVelmoraLib::PresetBrowserController* browser = mPresetManager->FindPresetBrowserController()) {
        browser->SetGuiBuilt(false);
        browser->mPlaylistsList = nullptr;
    }
    delete mUIBuilders[0];
    mUIBuilders[0] = builder;

    if (mNKSHostNotifier != nullptr)
        builder->SetHosted(true);
    // An explicit mGUIXML wins; otherwise the name follows the module, so a module with base name
    // "Synth" looks for "Synth_gui.xml".
    const std::string name = !mGUIXML.empty() ? mGUIXML : ModuleBaseName(GetDyLibFullPath()) + "_gui.xml";
    const std::string path = FindResource(name, true);
    // A missing file is logged but does not stop the build: BuildUI still runs with the empty
    // path, and the steps below follow whatever it answers.
    if (path.empty())
        CLog::Instance()->Log("description", CLog::kLevelError, "[XML] File not found ", name);
    builder->SetBuildOptions(2);
    const bool built = builder->BuildUI(path, "", true);
    // Applies to a rebuild under an open view. When createView triggers the build it makes the
    // view afterwards and does the attaching and refreshing itself.
    if (mPlugView != nullptr) {
        auto* view = static_cast<JucedBaseView*>(mPlugView);
        root->AttachToBaseView(view);
        RefreshSlotParams(0);
        view->setTopLeftPosition(0, 0);
    }
    // The slots come after the main tree because BuildSlotGui looks up its placeholder and toolbar
    // places there. It does not record the name itself; a slot that fails keeps an empty name, so
    // the next RefreshSlotGui tries it again.
    for (const auto& [slot, part] : slotParts)
        if (BuildSlotGui(slot, part))
            mSlotGuiParts[slot] = part;
    // The new tree learns which instrument slots are in use.
    for (std::uint32_t slot = 1; slot < kNbSlots; ++slot)
        SignalSlotActivation(slot);
    return built;
}

// Tells the root whether a slot holds an instrument; an index of -1 means none. The signal counts
// slots from 0, so slot 1 is sent as 0 and slot 2 as 1.
void BaseController::SignalSlotActivation(std::uint32_t slot)
{
    if (mRootComponent == nullptr)
        return;
    const bool active = GetDescProxy().GetInstrumentIndexForSlot(static_cast<std::int32_t>(slot)) != -1;
    mRootComponent->EmitSlotActivated(active ? 1 : 0, static_cast<std::int32_t>(slot) - 1);
}

namespace {

using JuceVelmoraLib::DeclarativeUI::SmartComponent;

/** Moves the smart child `name` of `from` into `to` (which then owns it), at its own height on
    `to`'s left edge when `align`; answers the piece, null when `from` has no such child. */
SmartComponent* MovePiece(SmartComponent& from, const std::string& name, SmartComponent& to, bool align)
{
    SmartComponent* piece = from.RemoveSmartChild(name);
    if (piece == nullptr)
        return nullptr;
    if (align)
        piece->setTopLeftPosition(0, piece->getY());
    // Both links are needed: the JUCE child makes the piece visible, while the smart child makes
    // it findable by name and passes on ownership.
    to.addAndMakeVisible(piece, -1);
    to.AddSmartChild(piece);
    return piece;
}

} // namespace

// Builds an instrument's GUI with a builder of its own and hangs it into the slot's placeholder in
// the main tree. Slot 0 is refused because builder 0 belongs to the main GUI. The caller records
// the name in mSlotGuiParts on success and unloads on failure.
bool BaseController::BuildSlotGui(std::uint32_t slot, const std::string& instrumentName)
{
    if (slot == 0 || slot >= kNbSlots)
        return false;
    const std::string path = FindResource(instrumentName + "_gui.xml", true);
    if (path.empty() || mRootComponent == nullptr)
        return false;
    SmartComponent* placeholder = mRootComponent->FindSmartChild(SlotName(slot, " View"), true);
    if (placeholder == nullptr) {
        CLog::Instance()->Log("gui", CLog::kLevelError, "The GUI file does not contain any instrument View");
        return false;
    }
    // A part built before takes its toolbar pieces and the root's connections to it along.
    if (mUIBuilders[slot] != nullptr)
        UnloadSlotGui(slot);
    placeholder->ClearSmartChildren();
    auto* content = new SmartComponent(SlotName(slot, " View Comp"));
    const std::string resolution = mRootComponent->GetResolutionName();
    delete mUIBuilders[slot];
    JucedUIBuilder* builder = new JucedUIBuilder(this, this, mPresetManager, &mMappingMgr, content, &GetDescProxy(),
                                                 static_cast<std::int32_t>(slot));
    mUIBuilders[slot] = builder;
    // The slot's description reaches the editor's root (its signals among them) by this name.
    builder->RegisterRootComponent(mRootComponent);
    builder->SetSlotBuild(true);
    const bool built = builder->BuildUI(path, instrumentName, true);
    if (built) {
        // The slot first follows the editor's current resolution, then loads the bounds saved for
        // it. Only after that is the content's size final, so the placeholder is sized from it
        // next.
        builder->SetResolution(resolution);
        LoadSlotGuiBounds(slot, instrumentName, resolution);
        placeholder->setSize(content->getWidth(), content->getHeight());
        content->setBounds(0, 0, placeholder->getWidth(), placeholder->getHeight());
        // The slot's pieces move into the main toolbars. The bottom one makes its place one pixel
        // narrower than the piece: a piece 400 wide gives a place 399 wide.
        MoveSlotToolbarPiece(slot, "toolbarfile", "Toolbar_BG", "Toolbar_Specific", " Toolbar_Specific", 0);
        if (MoveSlotToolbarPiece(slot, "bottomtoolbarfile", "Toolbar_bottom_BG", "Toolbar_bottom_Specific",
                                 " Toolbar_bottom_Specific", -1)) {
            // The slot's messages show in the bottom toolbar's place for its instrument.
            SmartComponent* messages = builder->GetSmartComponent("Message Manager");
            SmartComponent* place =
                mUIBuilders[0] != nullptr
                    ? mUIBuilders[0]->GetSmartComponent("Toolbar_bottom_Instruments_" + std::to_string(slot))
                    : nullptr;
            if (messages != nullptr && place != nullptr)
                place->addAndMakeVisible(messages, -1);
        }
    }
    // Done after a failed build too: the placeholder then owns the content, and UnloadSlotGui can
    // clear it away with the placeholder's children.
    placeholder->addAndMakeVisible(content, -1);
    placeholder->AddSmartChild(content);
    RefreshSlotParams(slot);
    return built;
}

// Moves one piece from the slot's own toolbar into the place kept for it in the main GUI, then
// closes the slot's toolbar. False means a toolbar, background or place was not found and nothing
// was changed; true is also the answer when the background holds no such piece.
bool BaseController::MoveSlotToolbarPiece(std::uint32_t slot, const std::string& toolbar, const std::string& background,
                                          const std::string& piece, const char* mainSuffix, int widthChange)
{
    JucedUIBuilder* builder = mUIBuilders[slot];
    SmartComponent* file = builder->GetSmartComponent(toolbar);
    SmartComponent* from = builder->GetSmartComponent(background);
    SmartComponent* to = mUIBuilders[0] != nullptr ? mUIBuilders[0]->GetSmartComponent(SlotName(slot, mainSuffix))
                                                   : nullptr;
    if (file == nullptr || from == nullptr || to == nullptr)
        return false;
    if (SmartComponent* found = from->FindSmartChild(piece, false)) {
        // The place takes its width from the piece before the move, while `found` still sits in
        // its old parent.
        to->SetWidth(found->getWidth() + widthChange);
        MovePiece(*from, piece, *to, true);
    }
    file->CloseComponent("");
    return true;
}

// For instrument "Piano" at resolution "HD" this looks for "Piano_HD_bounds.xml". Without such a
// file the positions from the slot's description stay.
void BaseController::LoadSlotGuiBounds(std::uint32_t slot, const std::string& instrumentName,
                                       const std::string& resolution)
{
    const std::string bounds = FindResource(instrumentName + "_" + resolution + "_bounds.xml", true);
    // A damaged file is refused (and logged) by the builder: the description's positions stay.
    if (!bounds.empty() && mUIBuilders[slot] != nullptr)
        mUIBuilders[slot]->LoadComponentsState(bounds);
}

// Undoes BuildSlotGui in reverse: toolbar pieces return to the slot's tree, the root drops its
// connections to the slot, the placeholder is emptied, and the builder goes last. The connections
// have to go while the components still exist, since the check below casts and reads the
// destinations.
void BaseController::UnloadSlotGui(std::uint32_t slot)
{
    mSlotGuiParts[slot].clear();
    if (slot == 0 || slot >= kNbSlots)
        return;
    if (JucedUIBuilder* builder = mUIBuilders[slot]; builder != nullptr && mRootComponent != nullptr) {
        // The toolbar pieces go back into the slot's own toolbars, to go with its tree.
        const std::pair<const char*, const char*> pieces[] = {{"toolbarfile", "Toolbar_Specific"},
                                                              {"bottomtoolbarfile", "Toolbar_bottom_Specific"}};
        for (const auto& [toolbar, piece] : pieces) {
            SmartComponent* file = builder->GetSmartComponent(toolbar);
            SmartComponent* holder = mRootComponent->FindSmartChild(SlotName(slot, " ") + piece, true);
            if (file != nullptr && holder != nullptr)
                MovePiece(*holder, piece, *file, false);
        }
        // The editor's root outlives the slot's components: its signals let go of them.
        for (const auto& [key, connection] : mRootComponent->GetConnections()) {
            const auto* destination = std::get<2>(key);
            const auto* component = dynamic_cast<const SmartComponent*>(destination);
            const auto* listener =
                dynamic_cast<const JuceVelmoraLib::DeclarativeUI::ISmartComponentListener*>(destination);
            // A name alone proves nothing, as the main tree may use the same one. The destination
            // belongs to this slot only if the slot's builder answers that name with the very same
            // object.
            const bool ofSlot =
                (component != nullptr && builder->GetSmartComponent(component->getName().toStdString()) == component) ||
                (listener != nullptr && builder->GetComponentListener(listener->GetListenerName()) == listener);
            if (ofSlot)
                mRootComponent->DisconnectConnection(key);
        }
    }
    if (mRootComponent != nullptr) {
        if (auto* placeholder = mRootComponent->FindSmartChild(SlotName(slot, " View"), true))
            placeholder->ClearSmartChildren();
    }
    delete mUIBuilders[slot];
    mUIBuilders[slot] = nullptr;
}

// Brings a slot's GUI in line with its instrument. An unchanged name returns early, which also
// covers a slot that was and stays empty; a change from one instrument to another unloads the old
// part before building the new one.
void BaseController::RefreshSlotGui(std::uint32_t slot)
{
    // Slots 1 and 2 have GUI parts; any other number has no placeholder and no builder.
    if (slot == 0 || slot >= kNbSlots)
        return;
    const auto found = mSlotInstruments.find(slot);
    const std::string instrument = found != mSlotInstruments.end() ? found->second : std::string();
    if (instrument == mSlotGuiParts[slot])
        return;
    UnloadSlotGui(slot);
    if (instrument.empty() || mRootComponent == nullptr)
        return;
    if (BuildSlotGui(slot, instrument)) {
        mSlotGuiParts[slot] = instrument;
        return;
    }
    CLog::Instance()->Log("gui", CLog::kLevelError, "Building gui failed for ", instrument);
    // Clears what the failed build left in the placeholder. The recorded name stays empty, so a
    // later refresh with the same instrument does not count as unchanged and builds again.
    UnloadSlotGui(slot);
    CLog::Instance()->Log("gui", CLog::kLevelError, "Building gui failed : send signal");
    mRootComponent->EmitSlotBuildGuiFailed(static_cast<std::int32_t>(slot) - 1);
}

namespace {

std::string BoundsFileName(const std::string& base, const std::string& resolution)
{
    // Base "Synth" and resolution "HD" give "Synth_HD_bounds.xml". LoadSlotGuiBounds puts its name
    // together in the same pattern with the instrument as base.
    return base + "_" + resolution + "_bounds.xml";
}

} // namespace

// Writes into an existing bounds file and answers true. Without one it answers false, but
// ResetGuiBounds has then created the file if there is a main builder. The search does not warn,
// because a missing file is an expected case here.
bool BaseController::SaveGuiBounds(const std::string& resolution)
{
    const std::string path = FindResource(BoundsFileName(ModuleBaseName(GetDyLibFullPath()), resolution), false);
    if (path.empty() || mUIBuilders[0] == nullptr) {
        ResetGuiBounds(resolution);
        return false;
    }
    mUIBuilders[0]->SaveComponentsTree(path);
    return true;
}

// Applies the saved bounds of a resolution. When there is no file the current layout stays in
// place and ResetGuiBounds writes it out as the starting file, with false as the answer.
bool BaseController::LoadGuiBounds(const std::string& resolution)
{
    const std::string path = FindResource(BoundsFileName(ModuleBaseName(GetDyLibFullPath()), resolution), false);
    if (path.empty() || mUIBuilders[0] == nullptr) {
        ResetGuiBounds(resolution);
        return false;
    }
    mUIBuilders[0]->LoadComponentsState(path);
    return true;
}

// Writes the main GUI's present component state to the bounds file, over an existing one or as a
// new one in the user's folder. The answer says whether a bounds file, or failing that the
// module's GUI description, was found; it is not the result of the write.
bool BaseController::ResetGuiBounds(const std::string& resolution)
{
    if (mUIBuilders[0] == nullptr)
        return false;
    const std::string base = ModuleBaseName(GetDyLibFullPath());
    const std::string name = BoundsFileName(base, resolution);
    std::string target = FindResource(name, false);
    bool answer = !target.empty();
    if (target.empty()) {
        // A new file goes to the user's data folder: the installed resources are read-only.
        answer = !FindResource(base + "_gui.xml", false).empty();
        const std::string folder = Resources::Instance()->GetUserFolder();
        // The error_code overload does not throw on a file system error, and a folder that already
        // exists is no error.
        boost::system::error_code ignored;
        boost::filesystem::create_directories(folder, ignored);
        target = folder + "/" + name;
    }
    mUIBuilders[0]->SaveComponentsState(target);
    return answer;
}

// Carries a resolution change over to the slots' parts; the main builder is not touched here.
// Slots without a recorded part are skipped. A recorded name implies a live root, because names
// are set only after a successful build and DestroyGui unloads the slots before it deletes the
// root.
void BaseController::SetGuiResolution(const std::string& resolution)
{
    for (std::uint32_t slot = 1; slot < kNbSlots; ++slot) {
        if (mUIBuilders[slot] == nullptr || mSlotGuiParts[slot].empty())
            continue;
        mUIBuilders[slot]->SetResolution(resolution);
        LoadSlotGuiBounds(slot, mSlotGuiParts[slot], resolution);
        auto* placeholder = mRootComponent->FindSmartChild(SlotName(slot, " View"), true);
        auto* content = mRootComponent->FindSmartChild(SlotName(slot, " View Comp"), true);
        // The new resolution and bounds may have resized the placeholder, so the content is made
        // to fill it again.
        if (placeholder != nullptr && content != nullptr)
            content->setBounds(0, 0, placeholder->getWidth(), placeholder->getHeight());
    }
}

// Takes everything down in order of dependence: the view lets go of the tree, the slots unload
// while the root they search still exists, the root is deleted, then the builders. The
// look-and-feel count is given back only if there was a root, so a second call releases nothing
// twice.
void BaseController::DestroyGui()
{
    if (mPlugView != nullptr)
        static_cast<JucedBaseView*>(mPlugView)->SetRoot(nullptr, nullptr);
    for (std::uint32_t slot = 1; slot < kNbSlots; ++slot)
        UnloadSlotGui(slot);
    if (mRootComponent != nullptr) {
        delete mRootComponent;
        mRootComponent = nullptr;
        ReleaseLookAndFeel();
    }
    for (JucedUIBuilder*& builder : mUIBuilders) {
        delete builder;
        builder = nullptr;
    }
}

} // namespace Velmora::WrapperLib
