#pragma once
// Helpers for the content reader tests: small content documents written to a temporary folder and
// loaded with fresh descriptor singletons, so that one test can load many documents.

#include <cstdint>
#include <string>

#include "log/LogTestSupport.h"
#include "wrapperlib/src/Params/InstrumentParamDescArray.h"
#include "wrapperlib/src/VelmoraProcessor/ContentLoader.h"
#include "wrapperlib/src/VelmoraProcessor/ProcessorDescriptors.h"

namespace ContentTest {

/** The six internal parameters every content file starts its internal list with. */
inline const std::string kMandatoryInternals =
    R"(<param name="PluginEnabled" processor_instance="engine" processor_paramname="DONT_TRANSMIT_TO_ENGINE" paramid="0"/>)"
    R"(<param name="MIDI Assign" processor_instance="engine" transmittedtoprocessor="0" paramid="1"/>)"
    R"(<param name="CurrentParamIdSelectedForMidiCCAssignment" processor_instance="engine" transmittedtoprocessor="0" paramid="2"/>)"
    R"(<param name="MIDI Channel" processor_instance="engine" processor_paramname="DONT_TRANSMIT_TO_ENGINE" paramid="3">)"
    R"(<item text="All"/><item from="1" to="16"/></param>)"
    R"(<param name="ParamIdMidiAssignmentChanged" processor_instance="engine" processor_paramname="DONT_TRANSMIT_TO_ENGINE" datasize="16" notsetmodified="1" paramid="4"/>)"
    R"(<param name="CPU" processor_instance="engine" processor_paramname="DONT_TRANSMIT_TO_ENGINE" paramid="5"/>)";

inline const std::string kProcessor =
    R"(<processor instance="engine" libname="harvenProcessor" libpath="." libpath64="."/>)";

/** A whole document: root with version 1.2.3, the processor, `top` (item lists), the VST list
    and the internal list (the mandatory internals, then `internals`). */
inline std::string Document(const std::string& vst, const std::string& internals = "", const std::string& top = "")
{
    return "<rootnode version=\"1.2.3\">" + kProcessor + top + "<vst>" + vst + "</vst><internal>" +
           kMandatoryInternals + internals + "</internal></rootnode>";
}

/** A temporary folder for the documents of one test. */
class Folder
{
public:
    /** Writes `text` to a new file of this folder; its path. */
    std::string Write(const std::string& text)
    {
        const std::string path = mFolder.Path() + "/content" + std::to_string(mCount++) + ".xml";
        WriteTextFile(path, text);
        return path;
    }

    std::string Path() const { return mFolder.Path(); }

private:
    TempFolder mFolder;
    int mCount = 0;
};

/** Loads the file at `path` into fresh descriptor singletons: the loader's result. */
inline std::int32_t LoadPath(const std::string& path, std::uint32_t instrument = 0)
{
    Velmora::WrapperLib::InstrumentParamDescArray::DestroyInstance();
    Velmora::WrapperLib::ProcessorDescriptors::DestroyInstance();
    Velmora::WrapperLib::ContentLoader loader(instrument);
    return loader.Load(path);
}

/** The descriptor set of an instrument after a load. */
inline Velmora::WrapperLib::InstrumentParamDesc& Instrument(std::uint32_t index = 0)
{
    return Velmora::WrapperLib::InstrumentParamDescArray::Instance()->At(index);
}

} // namespace ContentTest
