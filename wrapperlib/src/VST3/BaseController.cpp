#include "wrapperlib/src/VST3/BaseController.h"

#include <algorithm>
#include <exception>

#include <boost/filesystem.hpp>

#include "basictools/PathTools.h"
#include "basictools/Resources.h"
#include "log/FirstCtorLastDtor.h"
#include "log/LogLocation.h"
#include "pluginterfaces/base/ustring.h"

namespace Velmora::WrapperLib {

using namespace Steinberg;

namespace {

/** The controllers that have started the GUI services; message thread only, no lock. */
std::vector<BaseController*>& GuiRegistry()
{
    static std::vector<BaseController*> registry;
    return registry;
}

/** Looks `fileName` up over the resource folders; the full path, or "" after the located
    "not found" report naming the two variables as the caller spells them. */
std::string FindResourceFile(const std::string& fileName, const char* fileVariable, const char* memberVariable,
                             int line)
{
    std::string folder;
    if (Resources::Instance()->FindFile(fileName, folder, true))
        return folder + fileName;
    const std::string empty;
    CLog::Instance()->Log("description", CLog::kLevelError, "assert fail  => ", "fileStatus", "\n", "at file : ",
                          CLogLocation::FileName(__FILE__), " +", line, "\n", "[XML] File not found, unlock and exit.",
                          HARVEN_LOG_NAMED_VALUE(fileVariable, fileName),
                          HARVEN_LOG_NAMED_VALUE(memberVariable, empty));
    return empty;
}

/** The failed-check report of an exception caught by a host-facing method. */
void LogCaughtException(const char* category, int line, const std::exception* error)
{
    if (error != nullptr)
        CLog::Instance()->Log(category, CLog::kLevelError, "assert fail  => ", "false", "\n", "at file : ",
                              CLogLocation::FileName(__FILE__), " +", line, "\n", error->what());
    else
        CLog::Instance()->Log(category, CLog::kLevelError, "assert fail  => ", "false", "\n", "at file : ",
                              CLogLocation::FileName(__FILE__), " +", line, "\n");
}

} // namespace

// -------------------------------------------------------------------------------------------------
// Construction

BaseController::BaseController() : mMessageAttributes(owned(new Vst::HostAttributeList()))
{
    HARVEN_LOG_IN("init", CLog::kLevelDebug, static_cast<const void*>(this));
    FirstCtorLastDtor::FirstCtor();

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
}

FUnknown* BaseController::createInstance(void* /*context*/)
{
    try
    {
        return static_cast<Vst::IEditController*>(new BaseController());
    }
    catch (...)
    {
        CLog::Instance()->Log("internal", CLog::kLevelError, "could not create instance of controller\n");
    }
    return nullptr;
}

std::string BaseController::ModuleBaseName(const std::string& modulePath)
{
    return PathTools::RemoveExtension(PathTools::RemoveLibPrefix(PathTools::FileName(modulePath)));
}

tresult PLUGIN_API BaseController::queryInterface(const TUID iid, void** obj)
{
    QUERY_INTERFACE(iid, obj, Vst::IMidiMapping::iid, Vst::IMidiMapping)
    QUERY_INTERFACE(iid, obj, Vst::IUnitInfo::iid, Vst::IUnitInfo)
    return EditControllerEx1::queryInterface(iid, obj);
}

// -------------------------------------------------------------------------------------------------
// Life cycle

tresult PLUGIN_API BaseController::initialize(FUnknown* context)
{
    try
    {
        HARVEN_LOG_IN("init", CLog::kLevelDebug);
        CLog::Instance()->Log("description", CLog::kLevelNotice, "VST3 64 bits");
        InitJuceGui(this);

        BaseControllerMessageListener* previous = mMessageListener;
        mMessageListener = new BaseControllerMessageListener(this);
        delete previous;

        const tresult baseResult = EditControllerEx1::initialize(context);
        if (baseResult != kResultOk)
            return baseResult;

        CreateProgramList();

        const std::string resourcesFolder = PathTools::ParentFolder(mParamXML);
        CLog::Instance()->Log("description", CLog::kLevelNotice, "Set Resources Folder to : ", resourcesFolder);
        Resources::Instance()->SetResourcesFolder(resourcesFolder);

        const std::string tmpFolder = PathTools::ParentFolder(Resources::Instance()->GetResourcesFolder()) + "/tmp";
        if (!boost::filesystem::is_directory(tmpFolder))
            boost::filesystem::create_directories(tmpFolder);

        mPreferences.Load();
        return kResultOk;
    }
    catch (const std::exception& error)
    {
        LogCaughtException("internal", __LINE__, &error);
    }
    catch (...)
    {
        LogCaughtException("internal", __LINE__, nullptr);
    }
    return kResultFalse;
}

tresult PLUGIN_API BaseController::terminate()
{
    try
    {
        HARVEN_LOG_IN("exit", CLog::kLevelDebug);
        while (mPlugView != nullptr)
        {
            if (mPlugView->release() == 0)
                break;
        }
        mPreferences.Save();
        HARVEN_LOG_OUT("exit", CLog::kLevelDebug);
        const tresult result = EditControllerEx1::terminate();
        ShutdownJuceGui(this);
        return result;
    }
    catch (...)
    {
        CLog::Instance()->Log("internal", CLog::kLevelError, "could not terminate");
    }
    return kResultFalse;
}

tresult PLUGIN_API BaseController::connect(Vst::IConnectionPoint* other)
{
    try
    {
        CLog::Instance()->Log("init", CLog::kLevelDebug, CLogLocation::FileName(__FILE__),
                              CLogLocation::QualifiedName(__PRETTY_FUNCTION__), __LINE__, "BaseController connect()\n");
        return EditControllerEx1::connect(other);
    }
    catch (const std::exception& error)
    {
        LogCaughtException("internal", __LINE__, &error);
    }
    return kResultFalse;
}

tresult PLUGIN_API BaseController::disconnect(Vst::IConnectionPoint* other)
{
    try
    {
        CLog::Instance()->Log("exit", CLog::kLevelDebug, CLogLocation::FileName(__FILE__),
                              CLogLocation::QualifiedName(__PRETTY_FUNCTION__), __LINE__,
                              "BaseController::disconnect()\n");
        return EditControllerEx1::disconnect(other);
    }
    catch (const std::exception& error)
    {
        LogCaughtException("internal", __LINE__, &error);
    }
    return kResultFalse;
}

void BaseController::InitJuceGui(BaseController* controller)
{
    std::vector<BaseController*>& registry = GuiRegistry();
    if (registry.empty())
        CLog::Instance()->Log("gui", CLog::kLevelNotice, "JUCE INITIALIZE GUI");
    else
        CLog::Instance()->Log("gui", CLog::kLevelError, "JUCE already initialized, ", registry.size(), " running.");
    registry.push_back(controller);
}

void BaseController::ShutdownJuceGui(BaseController* controller)
{
    std::vector<BaseController*>& registry = GuiRegistry();
    const auto found = std::find(registry.begin(), registry.end(), controller);
    if (found != registry.end())
        registry.erase(found);
    if (!registry.empty())
    {
        CLog::Instance()->Log("gui", CLog::kLevelError, "JUCE shutdowned asked, still ", registry.size(), " running.");
        return;
    }
    CLog::Instance()->Log("gui", CLog::kLevelNotice, "JUCE SHUTDOWN GUI ", registry.size(), " instance");
}

// -------------------------------------------------------------------------------------------------
// Units and program list

void BaseController::CreateProgramList()
{
    addUnit(new Vst::Unit(STR16("Root"), Vst::kRootUnitId, Vst::kNoParentUnitId, 0));
    auto* list = new Vst::ProgramList(STR16("ProgramList"), 0, Vst::kRootUnitId);
    addProgramList(list);
    // The list holds no program, so naming program 0 has no effect: hosts see an empty list.
    Vst::String128 name;
    Steinberg::UString(name, 128).fromAscii("ProgramChange");
    setProgramName(0, 0, name);
}

void BaseController::RemoveAllUnits()
{
    units.clear();
    programLists.clear();
    programIndexMap.clear();
}

tresult PLUGIN_API BaseController::getUnitByBus(Vst::MediaType, Vst::BusDirection, int32, int32, Vst::UnitID& unitId)
{
    unitId = Vst::kRootUnitId;
    return kResultTrue;
}

// -------------------------------------------------------------------------------------------------
// Editor

IPlugView* PLUGIN_API BaseController::createView(FIDString /*name*/)
{
    return nullptr;
}

tresult PLUGIN_API BaseController::openAboutBox(TBool /*onlyCheck*/)
{
    return kResultTrue;
}

// -------------------------------------------------------------------------------------------------
// MIDI mapping

tresult PLUGIN_API BaseController::getMidiControllerAssignment(int32, int16, Vst::CtrlNumber, Vst::ParamID&)
{
    return kResultFalse;
}

// -------------------------------------------------------------------------------------------------
// Message-thread delivery

void BaseControllerMessageListener::handleMessage(const juce::Message& message)
{
    const auto* change = dynamic_cast<const PostParamMessage*>(&message);
    if (change == nullptr || mController == nullptr)
        return;
    mController->ApplyPostedChange(*change);
}

void BaseController::PostParamChange(std::int32_t kind, std::int32_t changeType, std::int32_t paramId,
                                     const ParamValue& value)
{
    if (mMessageListener == nullptr)
        return;
    juce::MessageManager* manager = juce::MessageManager::getInstanceWithoutCreating();
    if (manager != nullptr && manager->isThisTheMessageThread())
    {
        const BaseControllerMessageListener::PostParamMessage message(kind, changeType, paramId, value);
        mMessageListener->handleMessage(message);
        return;
    }
    mMessageListener->postMessage(new BaseControllerMessageListener::PostParamMessage(kind, changeType, paramId, value));
}

void BaseController::ApplyPostedChange(const BaseControllerMessageListener::PostParamMessage& /*message*/)
{
}

} // namespace Velmora::WrapperLib
