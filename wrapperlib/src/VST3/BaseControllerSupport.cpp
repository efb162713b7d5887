/*
 * Free functions that keep no state of their own: a step number becomes a progress fraction, the
 * host's name becomes a standard string, and a preset record can be copied to disk while
 * debugging.
 */
#include "wrapperlib/src/VST3/BaseControllerSupport.h"

#include <fstream>

#include "basictools/Resources.h"
#include "jucevelmoralib/src/Preset/PresetData.h"
#include "log/Log.h"
#include "pluginterfaces/base/funknown.h"
#include "pluginterfaces/vst/ivsthostapplication.h"
#include <juce_core/juce_core.h>

namespace Velmora::WrapperLib {

// Step 3 gives 0.3; step 5 jumps from 0.4 to 1.0, and a number outside 1 to 5 gives 0.
float SyncStageValue(std::int32_t step)
{
    switch (step)
    {
    case 1: return 0.1f;
    case 2: return 0.2f;
    case 3: return 0.3f;
    case 4: return 0.4f;
    case 5: return 1.0f;
    default: return 0.0f;
    }
}

std::string HostApplicationName(Steinberg::FUnknown* context)
{
    if (context == nullptr)
        return {};
    Steinberg::FUnknownPtr<Steinberg::Vst::IHostApplication> host(context);
    Steinberg::Vst::String128 name = {};
    // The smart pointer is null when the context does not offer IHostApplication.
    if (!host || host->getName(name) != Steinberg::kResultOk)
        return {};
    return juce::String(juce::CharPointer_UTF16(reinterpret_cast<const juce::CharPointer_UTF16::CharType*>(name)))
        .toStdString();
}

void DumpStateForDebugging(const JuceVelmoraLib::PresetData& preset, const std::string& name)
{
    const std::map<std::string, int> thresholds = CLog::Instance()->GetCategoryThresholds();
    const auto state = thresholds.find("state");
    // Writes only when the category is listed with threshold exactly 0.
    if (state == thresholds.end() || state->second != 0)
        return;
    std::ofstream file(Resources::Instance()->GetResourcesFolder() + name, std::ios::binary | std::ios::trunc);
    JuceVelmoraLib::SavePresetDataToStream(file, preset);
}

} // namespace Velmora::WrapperLib
