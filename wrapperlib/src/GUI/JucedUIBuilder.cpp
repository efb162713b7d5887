/*
 * Ties the generic GUI builder to one instrument slot: it creates the parameter controllers,
 * resolves parameter names to ids and builds the selector element. The descriptor proxy is the
 * shared source for names, ids and descriptions. The same data can be written out as a text list,
 * where ids local to the slot are turned into full ids before the current values are looked up.
 */
#include "wrapperlib/src/GUI/JucedUIBuilder.h"

#include <fstream>
#include <iomanip>
#include <sstream>

#include <boost/filesystem.hpp>

#include "basictools/Resources.h"
#include "log/Log.h"
#include "log/LogLocation.h"
#include "wrapperlib/src/GUI/JucedGuiParamController.h"
#include "wrapperlib/src/GUI/ParamSelector.h"
#include "wrapperlib/src/Params/IParamManager.h"
#include "wrapperlib/src/Params/InstrumentParamDescProxy.h"

namespace Velmora::WrapperLib {

namespace ui = JuceVelmoraLib::DeclarativeUI;

namespace {

constexpr std::uint32_t kInternalBit = 0x80000000u;
const char* const kMidiHelperName = "MIDI CC helper ";

} // namespace

JucedUIBuilder::JucedUIBuilder(IParamManager* params, JuceVelmoraLib::IMidiAssignmentManager* midi,
                               JuceVelmoraLib::IPresetManager* presets, ParamMappingMgr* mapping,
                               ui::SmartComponent* root, InstrumentParamDescProxy* descriptors, std::int32_t slot)
    : UIBuilder(presets, midi, root, slot), mParams(params), mDescriptors(descriptors), mMapping(mapping), mSlot(slot)
{
}

JuceVelmoraLib::IParameterController* JucedUIBuilder::CreateParameterController(std::uint32_t paramId,
                                                                                ui::SmartComponent* component,
                                                                                ui::IViewControlled* view)
{
    // The controller keeps the descriptor's address, so the proxy must outlive the controllers and
    // must not move its descriptors.
    return new JucedGuiParamController(mParams, static_cast<std::int32_t>(paramId), component, view,
                                       &mDescriptors->GetDescriptor(paramId), mMapping);
}

ui::SmartComponent* JucedUIBuilder::CreateUnknownComponent(const rapidxml::xml_node<>* element, const std::string& title)
{
    // The name is built with its length because rapidxml does not guarantee a terminating zero in
    // each parse mode.
    if (std::string(element->name(), element->name_size()) == kParamSelectorElement)
        return ParamSelector::Create(element, title, mMapping, GetRootAttribute());
    return nullptr;
}

std::uint32_t JucedUIBuilder::GetParamIdFromText(const std::string&, const std::string& text, bool&)
{
    std::uint32_t id = 0;
    // The lookup stays within this builder's slot. The title is not used, and the last argument is
    // left as the caller set it.
    return mDescriptors->FindParamIdByName(mSlot, text, id) ? id : 0xFFFFFFFFu;
}

std::string JucedUIBuilder::DumpFilePath()
{
    return Resources::Instance()->GetProductDataFolder() + "/" + kDumpFileName;
}

bool JucedUIBuilder::DumpParameters(bool all)
{
    CLog* log = CLog::Instance();
    const std::string path = DumpFilePath();
    boost::system::error_code ignored;
    // A failure here needs no handling of its own: the file then fails to open, and the check at
    // the end reports it.
    boost::filesystem::create_directories(boost::filesystem::path(path).parent_path(), ignored);
    std::ofstream file(path, std::ios::out | std::ios::trunc);
    log->Log("gui", 2, "Parameters Infos");
    auto write = [&](std::uint32_t id) {
        const ParamDescriptor& descriptor = mDescriptors->GetDescriptor(mSlot, id);
        // The internal bit is taken off for the arithmetic and put back afterwards. In slot 2, id
        // 5 becomes 120005, and internal id 0x80000005 becomes 0x8001D4C5, which the list shows as
        // a negative number.
        const std::uint32_t paramId =
            (static_cast<std::uint32_t>(mSlot) * 60000u + (id & ~kInternalBit)) | (id & kInternalBit);
        float value = 0.0f;
        try {
            const ParamValue& current = mParams->GetParamInterface(static_cast<std::int32_t>(paramId))->GetValue();
            // Data values have no number to print and are listed at 0.
            if (current.GetType() == ParamValue::kType_Float)
                value = current.GetFloat();
        } catch (const std::exception&) {
            // A parameter without an object is listed at 0.
        }
        std::ostringstream line;
        // The widths are minimums, so a name longer than 20 characters is written in full and
        // shifts the rest of its line.
        line << std::left << "Param: " << std::setw(20) << descriptor.mName << " - Id:" << std::setw(6)
             << static_cast<std::int32_t>(paramId) << " - Val: " << std::setw(6) << value;
        file << line.str() << std::endl;
        for (const std::string& item : descriptor.mItemTexts)
            file << " ---- " << item << std::endl;
    };
    // The helper filter applies to the host parameters alone; the internal ones below are listed
    // in full.
    for (std::uint32_t i = 0; i < mDescriptors->GetNbVstParams(mSlot); ++i)
        if (all || mDescriptors->GetDescriptor(mSlot, i).mName.find(kMidiHelperName) == std::string::npos)
            write(i);
    for (std::uint32_t i = 0; i < mDescriptors->GetNbInternalParams(mSlot); ++i)
        write(i | kInternalBit);
    // Closing flushes the remaining output, so it has to come before the stream is tested. The
    // error state persists, so a failed open or an earlier failed write shows up there too.
    file.close();
    log->Log("gui", 2, "Parameters Infos Done");
    if (!file) {
        log->Log("gui", 4, HARVEN_LOG_LOCATION, "Failed to write the parameter list to ", path);
        return false;
    }
    return true;
}

} // namespace Velmora::WrapperLib
