#pragma once
// Helpers for the edit controller tests: a product folder holding the content file the controller
// looks for (named after the test program), the SDK's host application as context, a component
// handler and a processor peer that record what the controller sends, and a capture of the
// logger's lines.

#include <cstring>
#include <string>
#include <vector>

#include <boost/filesystem.hpp>

#include "basictools/PathTools.h"
#include "basictools/Resources.h"
#include "log/LogTestSupport.h"
#include "public.sdk/source/common/memorystream.h"
#include "public.sdk/source/vst/hosting/hostclasses.h"

#include "platform/Platform.h"
#include "wrapperlib/src/Params/InternalParamMessage.h"
#include "wrapperlib/src/VST3/BaseController.h"

#include "../wrapperlib/Params/ParamsTestSupport.h"

namespace ControllerTest {

/** Content options: which of the optional parameters the fixture declares. */
struct ContentOptions
{
    bool stateSynchronisation = false;
    bool splitKeys = false; ///< "Split Mode", "Split Point", "Bass On/Off", "Grey Keys"
    bool midiMode = false;  ///< "MIDI Mode"
    /** The preset and filter browsing parameters, "Hardware Display", and a GUI description with
        the preset database. */
    bool hardwareBrowsing = false;
    /** "MIDI Controller", the choice of hardware controller ("No Controller", "Pad"); alone, of
        the options above. */
    bool hardwareController = false;
};

/** A small instrument: a few host-visible parameters (one per kind of value the controller
    treats apart), the six mandatory internal parameters, the reserved loading parameters and one
    data parameter. */
inline std::string ContentXml(const ContentOptions& options = {})
{
    std::string xml =
        "<rootnode version=\"1.0.0\">"
        "<processor instance=\"main\" libname=\"harvenProcessor\" libpath=\"x\" libpath64=\"x\"/>"
        "<vst>"
        "<param name=\"Volume\" paramid=\"0\" processor_instance=\"main\" processor_paramname=\"SAME_AS_VST_NAME\" "
        "defaultvalnorm=\"0.5\" unit=\"dB\"/>"
        "<param name=\"Cutoff\" display_name=\"Filter Cutoff\" paramid=\"1\" processor_instance=\"main\" "
        "processor_paramname=\"SAME_AS_VST_NAME\" defaultvalnorm=\"0.25\" unit=\"Hz\" mapping=\"linear\" "
        "mapping-min=\"20\" mapping-max=\"20000\"/>"
        "<param name=\"Wave\" paramid=\"2\" processor_instance=\"main\" processor_paramname=\"SAME_AS_VST_NAME\">"
        "<item text=\"Saw\"/><item text=\"Square\"/><item text=\"Sine\"/></param>"
        "<param name=\"VST3_PitchBend\" paramid=\"3\" processor_instance=\"main\" "
        "processor_paramname=\"SAME_AS_VST_NAME\"/>"
        "<param name=\"Brightness\" paramid=\"4\" processor_instance=\"main\" processor_paramname=\"SAME_AS_VST_NAME\" "
        "savedinpreffile=\"1\" savedinstate=\"0\" savedinpreset=\"0\"/>"
        "</vst>"
        "<internal>"
        "<param name=\"PluginEnabled\" paramid=\"0\" processor_instance=\"main\" "
        "processor_paramname=\"DONT_TRANSMIT_TO_ENGINE\"/>"
        "<param name=\"MIDI Assign\" paramid=\"1\" processor_instance=\"main\" transmittedtoprocessor=\"0\" "
        "defaultvalnorm=\"0\"/>"
        "<param name=\"CurrentParamIdSelectedForMidiCCAssignment\" paramid=\"2\" processor_instance=\"main\" "
        "transmittedtoprocessor=\"0\" defaultvalnorm=\"-1\"/>"
        "<param name=\"MIDI Channel\" paramid=\"3\" processor_instance=\"main\" "
        "processor_paramname=\"DONT_TRANSMIT_TO_ENGINE\" defaultvalnorm=\"0\"><item text=\"All\"/>";
    for (int channel = 1; channel <= 16; ++channel)
        xml += "<item text=\"" + std::to_string(channel) + "\"/>";
    xml += "</param>"
           "<param name=\"ParamIdMidiAssignmentChanged\" paramid=\"4\" processor_instance=\"main\" "
           "processor_paramname=\"DONT_TRANSMIT_TO_ENGINE\" datasize=\"16\" notsetmodified=\"1\" savedinstate=\"0\" "
           "savedinpreset=\"0\"/>"
           "<param name=\"CPU\" paramid=\"5\" processor_instance=\"main\" "
           "processor_paramname=\"DONT_TRANSMIT_TO_ENGINE\" savedinstate=\"0\" savedinpreset=\"0\"/>"
           "<param name=\"PresetLoading\" paramid=\"6\" processor_instance=\"main\" "
           "processor_paramname=\"DONT_TRANSMIT_TO_ENGINE\" savedinstate=\"0\" savedinpreset=\"0\" defaultvalnorm=\"0\"/>"
           "<param name=\"EngineLoading\" paramid=\"7\" processor_instance=\"main\" "
           "processor_paramname=\"DONT_TRANSMIT_TO_ENGINE\" savedinstate=\"0\" savedinpreset=\"0\" defaultvalnorm=\"0\"/>"
           "<param name=\"Sequence\" paramid=\"8\" processor_instance=\"main\" "
           "processor_paramname=\"DONT_TRANSMIT_TO_ENGINE\" datasize=\"8\"/>"
           "<param name=\"Depth\" paramid=\"9\" processor_instance=\"main\" "
           "processor_paramname=\"DONT_TRANSMIT_TO_ENGINE\" defaultvalnorm=\"0.75\"/>";
    if (options.stateSynchronisation)
        xml += "<param name=\"StateSynchronisation\" paramid=\"10\" processor_instance=\"main\" "
               "processor_paramname=\"DONT_TRANSMIT_TO_ENGINE\" savedinstate=\"0\" savedinpreset=\"0\" "
               "defaultvalnorm=\"0\"/>";
    if (!options.stateSynchronisation && (options.splitKeys || options.midiMode))
        xml += "<param name=\"Spare\" paramid=\"10\" processor_instance=\"main\" "
               "processor_paramname=\"DONT_TRANSMIT_TO_ENGINE\"/>";
    auto reserved = [&xml](int id, const char* name) {
        xml += std::string("<param name=\"") + name + "\" paramid=\"" + std::to_string(id) +
               "\" processor_instance=\"main\" processor_paramname=\"DONT_TRANSMIT_TO_ENGINE\" defaultvalnorm=\"0\"/>";
    };
    if (options.splitKeys)
    {
        reserved(11, "Split Mode");
        reserved(12, "Split Point");
        reserved(13, "Bass On/Off");
        reserved(14, "Grey Keys");
    }
    if (options.midiMode)
        reserved(options.splitKeys ? 15 : 11, "MIDI Mode");
    if (options.hardwareBrowsing && !options.splitKeys && !options.midiMode)
    {
        if (!options.stateSynchronisation)
            xml += "<param name=\"Spare\" paramid=\"10\" processor_instance=\"main\" "
                   "processor_paramname=\"DONT_TRANSMIT_TO_ENGINE\"/>";
        int id = 11;
        for (const char* name : {"Select Preset Timeout", "Browse Preset", "Validate Preset", "Browse Filter",
                                 "Validate Filter", "Select Multi Filter", "Clear Filters"})
            reserved(id++, name);
        xml += "<param name=\"Hardware Display\" paramid=\"" + std::to_string(id) +
               "\" processor_instance=\"main\" processor_paramname=\"DONT_TRANSMIT_TO_ENGINE\" datasize=\"32\" "
               "savedinstate=\"0\" savedinpreset=\"0\"/>";
    }
    if (options.hardwareController)
        xml += "<param name=\"MIDI Controller\" paramid=\"10\" processor_instance=\"main\" "
               "processor_paramname=\"DONT_TRANSMIT_TO_ENGINE\" transmittedtoprocessor=\"0\" default_item=\"0\" "
               "savedinstate=\"0\" savedinpreset=\"0\"><item text=\"No Controller\"/><item text=\"Pad\"/></param>";
    xml += "</internal></rootnode>";
    return xml;
}

/** Ids of the fixture's parameters (slot 0). */
enum FixtureId : std::int32_t {
    kVolume = 0,
    kCutoff = 1,
    kWave = 2,
    kPitchBend = 3,
    kBrightness = 4,
    kProgramChange = 5,
    kFirstHelper = 6,
};
inline constexpr std::int32_t kMidiAssign = static_cast<std::int32_t>(0x80000001u);
inline constexpr std::int32_t kSelected = static_cast<std::int32_t>(0x80000002u);
inline constexpr std::int32_t kMidiChannel = static_cast<std::int32_t>(0x80000003u);
inline constexpr std::int32_t kAssignmentChanged = static_cast<std::int32_t>(0x80000004u);
inline constexpr std::int32_t kPresetLoading = static_cast<std::int32_t>(0x80000006u);
inline constexpr std::int32_t kSequence = static_cast<std::int32_t>(0x80000008u);
inline constexpr std::int32_t kDepth = static_cast<std::int32_t>(0x80000009u);
inline constexpr std::int32_t kSynchro = static_cast<std::int32_t>(0x8000000Au);
inline constexpr std::int32_t kHardwareController = static_cast<std::int32_t>(0x8000000Au); ///< its option alone
inline constexpr std::int32_t kSplitMode = static_cast<std::int32_t>(0x8000000Bu);
inline constexpr std::int32_t kSplitPoint = static_cast<std::int32_t>(0x8000000Cu);
inline constexpr std::int32_t kBass = static_cast<std::int32_t>(0x8000000Du);
inline constexpr std::int32_t kGreyKeys = static_cast<std::int32_t>(0x8000000Eu);
inline constexpr std::int32_t kMidiModeAlone = static_cast<std::int32_t>(0x8000000Bu); ///< without the split keys

/** A product folder "<temp>/resources" made the resources folder, with the content file. */
class ProductFolder
{
public:
    explicit ProductFolder(const ContentOptions& options = {}, bool withContent = true)
    {
        // The user's data folder (preferences, MIDI configurations, presets) under a home of its own.
        Platform::SetHomeFolderOverride(mFolder.Path() + "/home");
        Velmora::Resources::DestroyInstance();
        boost::filesystem::create_directories(Resources());
        if (withContent)
            WriteResource(ContentFileName(), ContentXml(options));
        if (options.hardwareBrowsing) // a GUI description that asks for the preset database
            WriteResource(ContentFileName().substr(0, ContentFileName().size() - 4) + "_gui.xml",
                          "<rootnode><database/></rootnode>");
        Velmora::Resources::Instance()->AddNewResourcesPath(Resources());
        boost::filesystem::create_directories(Tmp());
    }
    ~ProductFolder()
    {
        Velmora::Resources::DestroyInstance();
        Platform::SetHomeFolderOverride("");
    }

    std::string Root() const { return mFolder.Path(); }
    std::string Resources() const { return mFolder.Path() + "/resources"; }
    /** The user folder's "tmp", where the preferences and the user's MIDI configuration live. */
    std::string Tmp() const { return Velmora::Resources::Instance()->GetUserFolder() + "/tmp"; }

    /** The content file name the controller looks for: the test program's base name + ".xml". */
    static std::string ContentFileName()
    {
        return Velmora::WrapperLib::BaseController::ModuleBaseName(GetDyLibFullPath()) + ".xml";
    }

    void WriteResource(const std::string& name, const std::string& content) const
    {
        WriteTextFile(Resources() + "/" + name, content);
    }

private:
    TempFolder mFolder;
};

/** Records the edits and restart requests a controller sends to its host. */
class FakeComponentHandler : public Steinberg::FObject, public Steinberg::Vst::IComponentHandler
{
public:
    struct Edit
    {
        Steinberg::Vst::ParamID id;
        double value;
    };

    Steinberg::tresult PLUGIN_API beginEdit(Steinberg::Vst::ParamID) override { return Steinberg::kResultOk; }
    Steinberg::tresult PLUGIN_API performEdit(Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue value) override
    {
        mEdits.push_back({id, value});
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API endEdit(Steinberg::Vst::ParamID) override { return Steinberg::kResultOk; }
    Steinberg::tresult PLUGIN_API restartComponent(Steinberg::int32 flags) override
    {
        mRestarts.push_back(flags);
        return Steinberg::kResultOk;
    }

    std::vector<Edit> mEdits;
    std::vector<Steinberg::int32> mRestarts;

    OBJ_METHODS(FakeComponentHandler, FObject)
    DEFINE_INTERFACES
        DEF_INTERFACE(Steinberg::Vst::IComponentHandler)
    END_DEFINE_INTERFACES(FObject)
    REFCOUNT_METHODS(FObject)
};

/** The processor's end of the connection: decodes every internal-parameter message it gets. */
class FakeProcessorPeer : public Steinberg::FObject, public Steinberg::Vst::IConnectionPoint
{
public:
    struct Value
    {
        std::uint32_t id;
        std::vector<std::uint8_t> bytes;
        float AsFloat() const
        {
            float f = 0.0f;
            if (bytes.size() >= 4)
                std::memcpy(&f, bytes.data(), 4);
            return f;
        }
    };

    Steinberg::tresult PLUGIN_API connect(IConnectionPoint*) override { return Steinberg::kResultOk; }
    Steinberg::tresult PLUGIN_API disconnect(IConnectionPoint*) override { return Steinberg::kResultOk; }
    Steinberg::tresult PLUGIN_API notify(Steinberg::Vst::IMessage* message) override
    {
        std::uint32_t id = 0;
        const void* data = nullptr;
        std::uint64_t size = 0;
        if (!Velmora::WrapperLib::ReadInternalParamMessage(message, id, data, size))
            return Steinberg::kResultFalse;
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        mValues.push_back({id, std::vector<std::uint8_t>(bytes, bytes + size)});
        return Steinberg::kResultOk;
    }

    /** The values received for one id, in order. */
    std::vector<Value> ValuesOf(std::int32_t id) const
    {
        std::vector<Value> found;
        for (const Value& value : mValues)
            if (value.id == static_cast<std::uint32_t>(id))
                found.push_back(value);
        return found;
    }

    std::vector<Value> mValues;

    OBJ_METHODS(FakeProcessorPeer, FObject)
    DEFINE_INTERFACES
        DEF_INTERFACE(Steinberg::Vst::IConnectionPoint)
    END_DEFINE_INTERFACES(FObject)
    REFCOUNT_METHODS(FObject)
};

/** A controller as the host holds it (one reference), with its host context, component handler
    and connected processor peer. */
struct HostedController
{
    HostedController() : controller(Steinberg::owned(new Velmora::WrapperLib::BaseController())) {}
    ~HostedController()
    {
        if (initialized)
            controller->terminate();
    }

    /** initialize, then the component handler and the peer as a host sets them up. */
    Steinberg::tresult Initialize()
    {
        const Steinberg::tresult result = controller->initialize(host);
        initialized = true;
        controller->setComponentHandler(handler);
        controller->connect(peer);
        return result;
    }
    Steinberg::tresult Terminate()
    {
        initialized = false;
        controller->disconnect(peer);
        return controller->terminate();
    }

    /** A message from the processor with one value. */
    Steinberg::tresult FromProcessor(std::int32_t id, const void* data, std::uint32_t size)
    {
        Steinberg::IPtr<Steinberg::Vst::HostMessage> message = Steinberg::owned(new Steinberg::Vst::HostMessage());
        Steinberg::IPtr<Steinberg::Vst::HostAttributeList> staging =
            Steinberg::owned(new Steinberg::Vst::HostAttributeList());
        Velmora::WrapperLib::WriteInternalParamMessage(static_cast<std::uint32_t>(id), data, size, message, staging);
        return controller->notify(message);
    }
    Steinberg::tresult FromProcessor(std::int32_t id, float value) { return FromProcessor(id, &value, sizeof(value)); }

    /** The float the controller's parameter object holds. */
    float ValueOf(std::int32_t id) { return controller->GetParamInterface(id)->GetValue().GetFloat(); }

    Steinberg::IPtr<Velmora::WrapperLib::BaseController> controller;
    Steinberg::IPtr<Steinberg::Vst::HostApplication> host = Steinberg::owned(new Steinberg::Vst::HostApplication());
    Steinberg::IPtr<FakeComponentHandler> handler = Steinberg::owned(new FakeComponentHandler());
    Steinberg::IPtr<FakeProcessorPeer> peer = Steinberg::owned(new FakeProcessorPeer());
    bool initialized = false;
};

/** A stream holding `bytes`, read from its start. */
inline Steinberg::IPtr<Steinberg::MemoryStream> StreamOf(const std::string& bytes)
{
    Steinberg::IPtr<Steinberg::MemoryStream> stream = Steinberg::owned(new Steinberg::MemoryStream());
    Steinberg::int32 written = 0;
    stream->write(const_cast<char*>(bytes.data()), static_cast<Steinberg::int32>(bytes.size()), &written);
    stream->seek(0, Steinberg::IBStream::kIBSeekSet, nullptr);
    return stream;
}

inline std::string BytesOf(Steinberg::MemoryStream& stream)
{
    return std::string(stream.getData(), static_cast<std::size_t>(stream.getSize()));
}

/** Runs the message loop until every message posted before this call has been delivered (the
    loop runs once per process, so a test calls this at most once). */
inline void DeliverPostedMessages()
{
    juce::MessageManager::callAsync([] { juce::MessageManager::getInstance()->stopDispatchLoop(); });
    juce::MessageManager::getInstance()->runDispatchLoop();
}

} // namespace ControllerTest
