/*
 * Builds, starts and stops the plug-in's edit controller. The constructor only finds the two XML
 * files; initialize loads the content, creates the parameters and then sets up what depends on
 * them: posted changes, presets, MIDI mappings, start preset and preferences. terminate takes this
 * apart while the parameters still exist and saves files only after a complete initialize. The
 * destructor frees what is left when terminate did not run or stopped early. Controllers between
 * initialize and terminate are listed in one registry for the whole process.
 */
#include "wrapperlib/src/VST3/BaseController.h"

#include <algorithm>
#include <exception>
#include <fstream>

#include <boost/filesystem.hpp>

#include "basictools/CException.h"
#include "basictools/KeptPerFile.h"
#include "basictools/MultiThreadLoader.h"
#include "basictools/PathTools.h"
#include "basictools/Resources.h"
#include "basictools/XmlTools.h"
#include "basictools/SharedNames.h"
#include "jucevelmoralib/src/Midi/MidiAssignmentConfig.h"
#include "jucevelmoralib/src/Preset/Instruments.h"
#include "jucevelmoralib/src/PresetBrowser/PresetBrowserNames.h"
#include "jucevelmoralib/src/PresetBrowser/TimedPresetBrowserController.h"
#include "log/FirstCtorLastDtor.h"
#include "log/LogLocation.h"
#include "pluginterfaces/base/ustring.h"
#include "wrapperlib/src/Params/PlugInSupport.h"
#include "wrapperlib/src/Params/ReservedParamNames.h"
#include "wrapperlib/src/Params/TextConversions.h"
#include "wrapperlib/src/VST3/BaseControllerSupport.h"
#include "wrapperlib/src/VST3/PresetManager.h"
#include "wrapperlib/src/VelmoraProcessor/ContentLoader.h"

namespace Velmora::WrapperLib {

using namespace Steinberg;

namespace {

/** The controllers that have started the GUI services; message thread only, no lock. */
std::vector<BaseController*>& GuiRegistry()
{
    // Built on the first call, so it exists before the first controller registers, whatever the
    // order of static initialisation.
    static std::vector<BaseController*> registry;
    return registry;
}

/** Looks `fileName` up over the resource folders; the full path, or "" after the located
    "not found" report naming the two variables as the caller spells them. */
std::string FindResourceFile(const std::string& fileName, const char* fileVariable, const char* memberVariable,
                             int line)
{
    std::string folder;
    // Folder and name are joined without a separator, so the folder has to come back with its
    // trailing slash.
    if (Resources::Instance()->FindFile(fileName, folder, true))
        return folder + fileName;
    const std::string empty;
    CLog::Instance()->Log("description", CLog::kLevelError, "assert fail  => ", "fileStatus", "\n", "at file : ",
                          CLogLocation::FileName(__FILE__), " +", line, "\n", "[XML] File not found, unlock and exit.",
                          HARVEN_LOG_NAMED_VALUE(fileVariable, fileName),
                          HARVEN_LOG_NAMED_VALUE(memberVariable, empty));
    // No exception here: the constructor completes with an empty path, and it is initialize that
    // can report failure to the host.
    return empty;
}

/** The <database> element of a GUI description: whether it is there, and its attributes. */
struct DatabaseElement
{
    bool mPresent = false;
    // Tells a missing attribute from an empty one: InitPresetDatabase puts the current instrument
    // in place of a missing list, but uses an empty list as it stands.
    bool mHasInstruments = false;
    std::string mInstruments;
    std::string mMultiInstrument;
};

/** Reads the <database> element of the GUI description `guiXml`. The description is large and,
    without an open editor, this element is all an instance needs of it, so what was read is kept
    per file until the file changes. False, with the reason logged, when it cannot be read. */
bool ReadDatabaseElement(const std::string& guiXml, DatabaseElement& element)
{
    // Static, so a second instance of the plug-in finds what the first one read and skips the
    // parse.
    static PathTools::KeptPerFile<DatabaseElement> known;
    // Taken before the read: if the file changes meanwhile, the result is kept under the old stamp
    // and the next call reads the file again.
    const PathTools::FileStamp stamp = PathTools::StampOf(guiXml);
    if (known.Find(guiXml, stamp, element))
        return true;

    rapidxml::xml_document<> document;
    std::string buffer;
    rapidxml::xml_node<>* root = nullptr;
    try
    {
        root = XmlTools::LoadXmlFile(guiXml, document, buffer);
    }
    catch (const std::exception& error)
    {
        CLog::Instance()->Log("init", CLog::kLevelError, "GUI XML file unreadable for database initialization ",
                              guiXml, " : ", error.what());
    }
    // An exception above also ends here, since root is still null, and then logs a second line.
    // Nothing is kept, so the next call tries the file again.
    if (root == nullptr)
    {
        CLog::Instance()->Log("init", CLog::kLevelError, "GUI XML file not found for database initialization ",
                              guiXml);
        return false;
    }
    // Clears what the caller passed in, so that a missing attribute does not leave an older value
    // behind.
    element = DatabaseElement{};
    namespace names = JuceVelmoraLib::PresetBrowserNames;
    // A description without this element is still a good read: it is kept with mPresent false, and
    // the caller picks its own fallback.
    if (const rapidxml::xml_node<>* database = root->first_node(names::kElementDatabase.c_str())) {
        element.mPresent = true;
        if (const rapidxml::xml_attribute<>* list = database->first_attribute(names::kAttrInstruments.c_str())) {
            element.mHasInstruments = true;
            element.mInstruments = list->value();
        }
        if (const rapidxml::xml_attribute<>* multi = database->first_attribute("multi-instrument"))
            element.mMultiInstrument = multi->value();
    }
    known.Keep(guiXml, stamp, element);
    return true;
}

/** True when the file opens for reading. */
bool CanRead(const std::string& path)
{
    std::ifstream file(path);
    return file.is_open();
}

/** True when anything is at `path` (a link that leads nowhere included). */
bool IsThere(const std::string& path)
{
    boost::system::error_code error;
    // symlink_status looks at the link itself instead of following it. The error_code form does
    // not throw; a lookup that fails counts as nothing there.
    return boost::filesystem::exists(boost::filesystem::symlink_status(path, error));
}

/** The browser controller of the plug-in: a preset chosen from a hardware controller while no
    editor is open is loaded by the edit controller. */
class PluginPresetBrowserController : public JuceVelmoraLib::TimedPresetBrowserController
{
public:
    PluginPresetBrowserController(BaseController& owner, const std::string& databasePath,
                                  const std::vector<std::string>& instruments, const std::string& multiInstrument,
                                  JuceVelmoraLib::IPlaylistFile* playlistFile)
        : TimedPresetBrowserController(DeferredUpdate{}, databasePath, instruments, multiInstrument, true, true,
                                       playlistFile),
          mOwner(owner)
    {
        // Has to be the last step: an update running earlier could call LoadChosenPreset before
        // this class's override and mOwner are in place.
        Constructed(); // the update it started may call this class's functions from now on
    }
    /** The update calls virtual functions: it ends before this class goes. */
    ~PluginPresetBrowserController() override { Shutdown(); }

protected:
    void LoadChosenPreset() override { mOwner.LoadBrowserCurrentPreset(); }

private:
    // Not owned; the edit controller has to outlive this object.
    BaseController& mOwner;
};

} // namespace

// Pass null from a catch (...) block, where there is no exception text to print; `line` is the
// place that caught it.
void LogCaughtException(const char* category, int line, const std::exception* error)
{
    if (error != nullptr)
        CLog::Instance()->Log(category, CLog::kLevelError, "assert fail  => ", "false", "\n", "at file : ",
                              CLogLocation::FileName(__FILE__), " +", line, "\n", error->what());
    else
        CLog::Instance()->Log(category, CLog::kLevelError, "assert fail  => ", "false", "\n", "at file : ",
                              CLogLocation::FileName(__FILE__), " +", line, "\n");
}

// -------------------------------------------------------------------------------------------------
// Construction

BaseController::BaseController()
    : IParametersModifier(kNbSlots), mMessageAttributes(owned(new Vst::HostAttributeList())),
      mMappingMgr(this, &GetDescProxy())
{
    HARVEN_LOG_IN("init", CLog::kLevelDebug, static_cast<const void*>(this));
    FirstCtorLastDtor::FirstCtor();

    // Both descriptions are found through the binary's own file name, so renaming the binary means
    // renaming the two XML files with it.
    const std::string baseName = ModuleBaseName(GetDyLibFullPath());
    mParamXML = FindResourceFile(baseName + ".xml", "filename", "mParamXML", __LINE__);
    mGUIXML = FindResourceFile(baseName + "_gui.xml", "filename_gui", "mGUIXML", __LINE__);
}

BaseController::~BaseController()
{
    HARVEN_LOG_IN("exit", CLog::kLevelDebug, " FirstCtorLastDtor::Id ", FirstCtorLastDtor::Id());
    if (mPlugView != nullptr)
        HARVEN_LOG_FAILED_CHECK("internal", "mPlugView == 0", "PlugView should have been reset in terminate");
    CLog::Instance()->StopFlushThread();
    FirstCtorLastDtor::LastDtor("Last Destructor BaseController");
    delete mMessageListener;
    mMessageListener = nullptr;
    // The wake event goes before the store, because its callback runs TakePostedChanges, which
    // works on that store.
    mPostedWake.reset();
    mPostedChanges.reset();
    // A controller destroyed without terminate still frees its objects.
    DestroyGui();
    // terminate leaves this pointer null, and deleting null does nothing, so the normal path does
    // not free it twice.
    delete mPresetManager;
    mPresetManager = nullptr;
    DeleteParameterObjects();
}

// The lists are emptied as they are freed, so terminate and then the destructor can both call
// this; the second call finds nothing to do.
void BaseController::DeleteParameterObjects()
{
    for (std::uint32_t slot = 0; slot < kNbSlots; ++slot)
    {
        for (InternalParam* param : mInternalParams[slot])
            delete param;
        mInternalParams[slot].clear();
    }
    for (std::uint32_t slot = 0; slot < kNbSlots; ++slot)
    {
        // These are reference-counted SDK objects, so this gives up one reference instead of
        // deleting; another holder may still keep the parameter alive.
        for (VstParam* param : mVstParams[slot])
            param->release();
        mVstParams[slot].clear();
    }
}

FUnknown* BaseController::createInstance(void* /*context*/)
{
    try
    {
        // The class reaches FUnknown through several interfaces, so the cast names the one whose
        // pointer the host receives.
        return static_cast<Vst::IEditController*>(new BaseController());
    }
    catch (...)
    {
        // An exception must not cross into the host's code; a null result tells it that creation
        // failed.
        CLog::Instance()->Log("internal", CLog::kLevelError, "could not create instance of controller\n");
    }
    return nullptr;
}

std::string BaseController::ModuleBaseName(const std::string& modulePath)
{
    // "/plugins/libSynth.so" becomes "libSynth.so", "Synth.so" and then "Synth". The folder goes
    // first, so that the prefix is looked for at the start of the file name.
    return PathTools::RemoveExtension(PathTools::RemoveLibPrefix(PathTools::FileName(modulePath)));
}

tresult PLUGIN_API BaseController::queryInterface(const TUID iid, void** obj)
{
    // The macro returns from the function on a match, with a reference added for the caller; an id
    // that matches none of these goes on to the SDK class.
    QUERY_INTERFACE(iid, obj, Vst::IMidiMapping::iid, Vst::IMidiMapping)
    QUERY_INTERFACE(iid, obj, Vst::IMidiLearn::iid, Vst::IMidiLearn)
    QUERY_INTERFACE(iid, obj, Vst::IUnitInfo::iid, Vst::IUnitInfo)
    return EditControllerEx1::queryInterface(iid, obj);
}

// -------------------------------------------------------------------------------------------------
// Life cycle

template <class Action>
void BaseController::ForEachReservedParamId(Action action)
{
    // Kinds 0 to 3 each name the first of a run of consecutive ids.
    static constexpr std::int32_t kRunLengths[] = {128, 128, 2, 3};
    // Works on slot 0 alone. Only the first id of a run is looked up by name, so the content has
    // to declare the rest of that run directly after it.
    for (std::uint32_t kind = 0; kind < kNbReservedParams; ++kind)
    {
        std::int32_t id = -1;
        // Content need not declare each reserved name; a kind it lacks is passed over, so the
        // action does not get the id -1.
        if (!GetReservedParamId(kind, id, 0))
            continue;
        // With kind 0 at id 10 the action gets 10 to 137; kind 3 at id 200 gives 200, 201 and 202;
        // kind 4 gives just its own id.
        const std::int32_t run = kind < 4 ? kRunLengths[kind] : 1;
        for (std::int32_t i = 0; i < run; ++i)
            action(id + i);
    }
}

void BaseController::MakePostedChanges()
{
    // A second initialize may find an old wake event, whose callback uses the store; it goes
    // before that store is replaced.
    mPostedWake.reset();
    // Sized by the number of host-visible parameters, so the content has to be loaded before this
    // runs.
    mPostedChanges = std::make_unique<PostedChanges<ParamValue>>(GetDescProxy().GetNbVstParams(0));
    PostedChanges<ParamValue>& changes = *mPostedChanges;
    // A takeover's preview of a controller's position waits beside the stored value, never in its place.
    changes.MarkPreview(BaseControllerMessageListener::PostParamMessage::kSetParamFromX,
                        ChangeTypeOf(ChangeOrigin::kPreview));
    changes.MarkOrdered(ProgramChangeParamId());
    const std::int32_t first = FirstMidiHelperId();
    // A negative id means there are no MIDI helper parameters to mark; otherwise the bank-select
    // parameter of each channel is marked.
    if (first >= 0)
        for (std::int32_t channel = 0; channel < MidiCCHelper::kChannels; ++channel)
            changes.MarkOrdered(MidiCCHelper::IdOf(first, channel, MidiCCHelper::kBankSelectController), false);
    ForEachReservedParamId([&changes](std::int32_t id) { changes.MarkOrdered(id); });
    for (std::uint32_t index = 0; index < GetDescProxy().GetNbVstParams(0); ++index)
        if (GetDescProxy().GetDescriptor(0, index).mMappable)
            changes.MarkOrdered(static_cast<std::int32_t>(index));
    // Made after the marks are set, so that its callback finds a store that is fully set up.
    mPostedWake = std::make_unique<Platform::JuceWakeEvent>([this] { TakePostedChanges(); });
    // Nothing could wake the message thread for them: the changes go as messages instead.
    if (!mPostedWake->IsValid())
    {
        mPostedWake.reset();
        mPostedChanges.reset();
    }
}

tresult PLUGIN_API BaseController::initialize(FUnknown* context)
{
    return GuardHostCall("internal", __LINE__, true, [&]() -> tresult {
        HARVEN_LOG_IN("init", CLog::kLevelDebug);
        CLog::Instance()->Log("description", CLog::kLevelNotice, "VST3 64 bits");
        // Paired with ShutdownJuceGui in terminate, as the Acquire below is with Release.
        InitJuceGui(this);
        // Where JUCE started on the host's thread, so that posting knows it without a lock.
        Platform::JuceMessageThread::NoteMessageThread();
        mMessageThreadUser.Acquire();

        BaseControllerMessageListener* previous = mMessageListener;
        mMessageListener = new BaseControllerMessageListener(this);
        // The old listener goes only after the member points to the new one, so the member never
        // refers to a deleted object.
        delete previous;

        const tresult baseResult = EditControllerEx1::initialize(context);
        if (baseResult != kResultOk)
            return baseResult;

        ContentLoader loader(0);
        // This and the other early returns skip SetInitialized(true), and that keeps a following
        // terminate from saving files.
        if (loader.Load(mParamXML) == MultiThreadLoader::kParseFailed)
            return kResultFalse;

        // Creates the parameter objects from the descriptors just loaded; the steps below look
        // them up by id.
        CreateAndAddAllParameters(0, 0);
        CreateProgramList();
        MakePostedChanges();

        const std::string resourcesFolder = PathTools::ParentFolder(mParamXML);
        CLog::Instance()->Log("description", CLog::kLevelNotice, "Set Resources Folder to : ", resourcesFolder);
        // Has to precede the steps below that ask Resources for this folder.
        Resources::Instance()->SetResourcesFolder(resourcesFolder);

        PrepareUserFolders();

        AddCanterelResourcePaths();

        delete mPresetManager;
        mPresetManager = new PresetManager(this, this);
        // Set before InitPresetDatabase and ApplyStartPreset, which both ask the manager for this
        // folder.
        mPresetManager->SetPresetsFolder(JuceVelmoraLib::GetPresetsFolder());
        mStartPresetPath = JuceVelmoraLib::GetPlaylistFilePath(&mPlaylistFile);
        NameProgramsFromPlaylist();

        // The result is not used: without a database the start goes on and the plug-in has no
        // preset browser.
        InitPresetDatabase();

        const std::string resources = Resources::Instance()->GetResourcesFolder();
        // The configuration in the resources folder is loaded first and the user's second, so the
        // user's is applied on top of it.
        if (CanRead(resources + SharedNames::kMidiConfigFile))
            LoadMIDIConfigs(resources + SharedNames::kMidiConfigFile);
        // Read whenever something is there: a file that does not open is then known as not read,
        // and kept before a save takes its name.
        if (IsThere(UserMidiConfigFile()))
            LoadMIDIConfigs(UserMidiConfigFile());

        mMappingMgr.Initialize(mPresetManager);
        mMappingMgr.LoadSlot(0, static_cast<std::int32_t>(JuceVelmoraLib::GetCurrentInstrumentId()));

        // Comes after InitPresetDatabase, because it tells the browser that a preset is set.
        ApplyStartPreset();

        if (FindParameterObject(static_cast<std::int32_t>(kParamIdMidiAssignmentChanged)) == nullptr)
        {
            CLog::Instance()->Log("internal", CLog::kLevelError,
                                  "The parameter kParamIdMidiAssignmentChanged could not be retrieved. param file = ",
                                  mParamXML);
            return kResultFalse;
        }
        BroadcastMidiAssignment(-1, -1, -1, false);

        // Comes after the start preset, so that applying the preset does not overwrite what the
        // preferences set.
        LoadPreferences();

        // Registered only now, so the values set by the start preset and the preferences do not
        // come back to this class as requests. The ids come from the content just loaded, so their
        // parameters exist.
        ForEachReservedParamId([this](std::int32_t id) { GetParamInterface(id)->AddListener(this); });
        GetParamInterface(static_cast<std::int32_t>(kParamIdMidiAssign))->AddListener(this);
        // Whatever the content declares, nothing is selected for learning (and so nothing is
        // framed or learned) until a control is clicked in learn mode.
        mLearnModeOn = IsMidiAssignOn();
        GetParameterObject(static_cast<std::int32_t>(kParamIdCurrentSelectedForMidiAssign))
            ->SetValue(ParamValue(-1.0f), ChangeTypeOf(ChangeOrigin::kController));

        const std::string controllersFile = resources + "/controllers/controllers.prefmidi.xml";
        if (CanRead(controllersFile))
        {
            const InstrumentParamDesc& slot0 = GetInstrumentParamDesc(0);
            LoadControllerMIDIConfigs(controllersFile, [&slot0](const std::string& name) {
                std::uint32_t id = 0;
                // The highest 32-bit value stands for a name the content does not have, since 0 is
                // a usable id.
                return slot0.FindParamIndexByName(name, id) ? id : 0xFFFFFFFFu;
            });
            // Has its own handler so that a malformed controllers file costs only hardware
            // support; the outer guard would make the whole initialize fail.
            try
            {
                mOutputMidiManager.LoadMIDIControllers(controllersFile, slot0);
            }
            catch (const std::exception& e)
            {
                CLog::Instance()->Log("midi", CLog::kLevelError, "[XML] Error on parse controllers file ",
                                      controllersFile, " : ", e.what());
            }
            mOutputMidiManager.RegisterParamListeners(*this);
            SelectConnectedHardwareController();
        }

        mPresetManager->ResetEngineLoading();
        // The last step, because terminate takes this mark as proof that there are complete
        // settings to save.
        SetInitialized(true);
        return kResultOk;
    });
}

tresult PLUGIN_API BaseController::terminate()
{
    const Platform::JuceMessageThread::HostCall hostCall;
    try
    {
        HARVEN_LOG_IN("exit", CLog::kLevelDebug);
        // Without parameter objects, as after a failed load, the lookups below would have nothing
        // to return and no listener was added.
        if (!mInternalParams[0].empty())
        {
            // Has to happen while the parameters exist; DeleteParameterObjects further down frees
            // them.
            ForEachReservedParamId([this](std::int32_t id) { GetParameterObject(id)->RemoveListener(this); });
            mOutputMidiManager.UnregisterParamListeners(*this);
            mMappingMgr.Shutdown();
        }

        mLiveLearnTimer->stopTimer();
        // Gives up the references still held on the view; the loop ends when the count reaches
        // zero or the member has been cleared meanwhile.
        while (mPlugView != nullptr)
        {
            if (mPlugView->release() == 0)
                break;
        }
        DestroyGui();

        // After an initialize that failed early the files would be rewritten from defaults (or,
        // without a resources folder, beside the file system's root): only a complete initialize
        // saves them.
        if (IsInitialized())
        {
            // Both saves come before the preset manager and the parameters are deleted, since
            // these hold the values to be written.
            SaveMIDIConfigs(UserMidiConfigFile(), "");
            SavePreferences(kAllParams);
        }

        // What still waits would reach parameters that are gone.
        if (mPostedChanges != nullptr)
            mPostedChanges->Clear();
        delete mPresetManager;
        mPresetManager = nullptr;
        DeleteParameterObjects();

        HARVEN_LOG_OUT("exit", CLog::kLevelDebug);
        const tresult result = EditControllerEx1::terminate();
        SetInitialized(false);
        mMessageThreadUser.Release();
        ShutdownJuceGui(this);
        return result;
    }
    catch (...)
    {
        // The steps after the one that threw are skipped; the destructor later frees the GUI, the
        // preset manager and the parameters that remain.
        CLog::Instance()->Log("internal", CLog::kLevelError, "could not terminate");
    }
    return kResultFalse;
}

uint32 PLUGIN_API BaseController::release()
{
    // A local object rather than a member: the release below may delete this controller, and the
    // host-call scope ends only after that.
    const Platform::JuceMessageThread::HostCall hostCall;
    return EditControllerEx1::release();
}

tresult PLUGIN_API BaseController::connect(Vst::IConnectionPoint* other)
{
    return GuardHostCall("internal", __LINE__, true, [&]() -> tresult {
        CLog::Instance()->Log("init", CLog::kLevelDebug, CLogLocation::FileName(__FILE__),
                              CLogLocation::QualifiedName(__PRETTY_FUNCTION__), __LINE__, "BaseController connect()\n");
        return EditControllerEx1::connect(other);
    });
}

tresult PLUGIN_API BaseController::disconnect(Vst::IConnectionPoint* other)
{
    return GuardHostCall("internal", __LINE__, true, [&]() -> tresult {
        CLog::Instance()->Log("exit", CLog::kLevelDebug, CLogLocation::FileName(__FILE__),
                              CLogLocation::QualifiedName(__PRETTY_FUNCTION__), __LINE__,
                              "BaseController::disconnect()\n");
        return EditControllerEx1::disconnect(other);
    });
}

void BaseController::SelectConnectedHardwareController()
{
    const std::string name = mOutputMidiManager.GetDefaultControllerName();
    const std::int32_t id = ReservedId(kReservedMidiController);
    // Nothing to select when no controller was found or the content does not declare the reserved
    // parameter.
    if (name.empty() || id == -1)
        return;
    const std::vector<std::string>& items = GetDescriptor(id).mItemTexts;
    const auto found = std::find(items.begin(), items.end(), name);
    if (found == items.end())
        return;
    const std::size_t n = items.size();
    // Index over last index, the form toPlain turns back into the index: the third of five items
    // gives 2 / 4 = 0.5, and 5 x 0.5 truncates to 2. A single item would divide by zero, so it
    // gets 0.
    const float value = n == 1 ? 0.0f : static_cast<float>(found - items.begin()) / static_cast<float>(n - 1);
    PostParamChange(BaseControllerMessageListener::PostParamMessage::kSetValue,
                    ChangeTypeOf(ChangeOrigin::kController), id,
                    ParamValue(value));
}

void BaseController::InitJuceGui(BaseController* controller)
{
    std::vector<BaseController*>& registry = GuiRegistry();
    if (registry.empty())
        CLog::Instance()->Log("gui", CLog::kLevelNotice, "JUCE INITIALIZE GUI");
    else
        CLog::Instance()->Log("gui", CLog::kLevelError, "JUCE already initialized, ", registry.size(), " running.");
    // A second instance is logged as an error but added like the first; the registry only has to
    // know who is still running.
    registry.push_back(controller);
}

void BaseController::ShutdownJuceGui(BaseController* controller)
{
    std::vector<BaseController*>& registry = GuiRegistry();
    const auto found = std::find(registry.begin(), registry.end(), controller);
    // A controller that did not register, because its initialize did not get that far, is simply
    // not found.
    if (found != registry.end())
        registry.erase(found);
    // Only the last controller to leave gets past this point.
    if (!registry.empty())
    {
        CLog::Instance()->Log("gui", CLog::kLevelError, "JUCE shutdowned asked, still ", registry.size(), " running.");
        return;
    }
    CLog::Instance()->Log("gui", CLog::kLevelNotice, "JUCE SHUTDOWN GUI ", registry.size(), " instance");
}

bool BaseController::InitPresetDatabase()
{
    DatabaseElement element;
    // Without a readable description no browser is created, and the start goes on without one.
    if (!ReadDatabaseElement(mGUIXML, element))
        return false;
    std::string database = (boost::filesystem::path(mPresetManager->GetPresetsFolder()) / "db.db3").generic_string();
    const std::string instrument = JuceVelmoraLib::GetInstrumentName(JuceVelmoraLib::GetCurrentInstrumentId());
    std::vector<std::string> instruments;
    std::string multiInstrument;
    if (element.mPresent)
    {
        // "A,B" in the attribute gives two instruments. Without the attribute the current
        // instrument stands alone, and if it has no name the list stays empty.
        if (element.mHasInstruments)
            instruments = XmlTools::SplitString(element.mInstruments, ",", true);
        else if (!instrument.empty())
            instruments.push_back(instrument);
        multiInstrument = element.mMultiInstrument;
    }
    else if (!instrument.empty())
        instruments.push_back(instrument);
    else
        database.clear();

    // A database that cannot be opened or is damaged must not keep the plug-in from starting: it
    // plays without the preset browser, and the log says why.
    try
    {
        // If the constructor throws, the manager is not called and the handlers below take over.
        mPresetManager->SetPresetBrowserController(
            new PluginPresetBrowserController(*this, database, instruments, multiInstrument, &mPlaylistFile));
        return true;
    }
    catch (const std::exception& error)
    {
        CLog::Instance()->Log("init", CLog::kLevelError, "The preset database ", database,
                              " could not be opened, the preset browser is off: ", error.what());
    }
    catch (...)
    {
        CLog::Instance()->Log("init", CLog::kLevelError, "The preset database ", database,
                              " could not be opened, the preset browser is off");
    }
    // Reached only after an exception: drops any browser the manager still holds, so that later
    // lookups do not find an outdated one.
    mPresetManager->ReleasePresetBrowserController();
    return false;
}

void BaseController::ApplyStartPreset()
{
    JuceVelmoraLib::PresetData start;
    // False means there is no preset to start with; the parameters then keep the values they have.
    if (!InitPresetPath(mStartPresetPath, mPresetManager->GetPresetsFolder(), start))
        return;
    CLog::Instance()->Log("description", CLog::kLevelNotice, "[Controller] Preset Initialization");
    setStateFromPresetData(start, true);
    // Null when the database could not be opened; the preset is applied all the same.
    if (JuceVelmoraLib::PresetBrowserController* browser = mPresetManager->FindPresetBrowserController())
        browser->SetPresetInitialized(true);
}

// -------------------------------------------------------------------------------------------------
// Units and program list

void BaseController::CreateProgramList()
{
    addUnit(new Vst::Unit(STR16("Root"), Vst::kRootUnitId, Vst::kNoParentUnitId, 0));
    // The programs of the program-change parameter: the 128 entries of the current playlist,
    // numbered until NameProgramsFromPlaylist names them.
    auto* list = new Vst::ProgramList(STR16("ProgramList"), 0, Vst::kRootUnitId);
    for (int program = 0; program < kProgramCount; ++program)
    {
        Vst::String128 name;
        // The names count from zero, so the first program reads "0" until a playlist names it.
        UString(name, 128).fromAscii(std::to_string(program).c_str());
        list->addProgram(name);
    }
    // The controller takes ownership of the list. NameProgramsFromPlaylist later reaches it by its
    // id, 0.
    addProgramList(list);
}

void BaseController::NameProgramsFromPlaylist()
{
    std::vector<JuceVelmoraLib::PlaylistRecord> playlists;
    // A file that cannot be read names them after the bundle's playlists, which the reader gives.
    if ((!mPlaylistFile.ParseFromFile(playlists, false) && !mPlaylistFile.CouldNotBeRead()) || playlists.empty())
        return;
    // The first playlist is the one used; the test above makes sure there is one. A program it
    // does not mention keeps its number as its name.
    for (const JuceVelmoraLib::PlaylistSlot& item : playlists.front().items)
    {
        // The index comes from a file and may lie outside the program list; such an entry is
        // skipped.
        if (item.idx < 0 || item.idx >= kProgramCount)
            continue;
        // Only the last part of the path is shown, with its extension: "bank/Lead.xyz" gives
        // "Lead.xyz".
        const std::u16string text = Utf8ToUtf16String(boost::filesystem::path(item.path).filename().string());
        Vst::String128 name{};
        UString(name, 128).assign(reinterpret_cast<const Vst::TChar*>(text.c_str()));
        setProgramName(0, item.idx, name);
    }
}

void BaseController::RemoveAllUnits()
{
    units.clear();
    programLists.clear();
    // Maps a list's id to its position in programLists, so it has to be emptied together with that
    // vector or it would point past its end.
    programIndexMap.clear();
}

tresult PLUGIN_API BaseController::getUnitByBus(Vst::MediaType, Vst::BusDirection, int32, int32, Vst::UnitID& unitId)
{
    // There are no units per bus or channel: the root unit is the answer whatever the host asks
    // for.
    unitId = Vst::kRootUnitId;
    return kResultTrue;
}

// -------------------------------------------------------------------------------------------------
// Editor: the view, the GUI, the MIDI-learn dialog and the About box are in BaseControllerGui.cpp.

} // namespace Velmora::WrapperLib
