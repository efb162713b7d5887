// Fuzz target of the content XML reader: any bytes as a content file must either load or fail
// with a logged reason, never crash, hang or leak, and the values it describes show as text
// without fault. Each input is read as the main instrument's file into fresh descriptor
// singletons.

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include <unistd.h>

#include "log/Log.h"
#include "tests/fuzz/FuzzFiles.h"
#include "wrapperlib/src/Params/InstrumentParamDescArray.h"
#include "wrapperlib/src/Params/PlainValueText.h"
#include "wrapperlib/src/VelmoraProcessor/ContentLoader.h"
#include "wrapperlib/src/VelmoraProcessor/ProcessorDescriptors.h"

namespace {

/** Parses its file on every call, without the once-per-path bookkeeping of Load. */
class EachTimeLoader : public Velmora::WrapperLib::ContentLoader
{
public:
    explicit EachTimeLoader(const std::string& path) : ContentLoader(0) { mPath = path; }
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Only assertion-level lines: the reader logs every parameter it reads.
    const std::string conf = "/tmp/harven-fuzz-" + std::to_string(::getpid()) + "-content.conf";
    std::ofstream(conf) << "description assert\ninternal assert\nparameters assert\ntiming assert\n";
    CLog::Instance()->LoadConf(conf, "");
    ::unlink(conf.c_str());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string& path = Velmora::Fuzz::WriteScratchFile(data, size, "content.xml");
    Velmora::WrapperLib::InstrumentParamDescArray::DestroyInstance();
    Velmora::WrapperLib::ProcessorDescriptors::DestroyInstance();
    EachTimeLoader loader(path);
    loader.Parse();
    // What the editor shows of each value read: any mapping, however far it reaches.
    const auto& instruments = *Velmora::WrapperLib::InstrumentParamDescArray::Instance();
    for (std::size_t i = 0; i < instruments.GetCount(); ++i) {
        const Velmora::WrapperLib::InstrumentParamDesc& set = instruments.At(i);
        for (std::uint32_t id = 0; id < set.GetNbVstParams() && id < 64; ++id)
            for (const float value : {0.0f, 0.5f, 1.0f})
                Velmora::WrapperLib::PlainValueText(set.GetDescriptor(id), value);
    }
    return 0;
}
