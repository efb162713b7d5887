#pragma once
// JucedUIBuilder: the UI builder of the plug-in's editor. The generic builder reads the GUI
// description; this one binds what it builds to the edit controller: every widget binding gets a
// JucedGuiParamController, parameter names of the description resolve to the ids of one
// instrument slot, and the element "param-selector" becomes a ParamSelector. Message thread only.

#include <cstdint>
#include <string>

#include "jucevelmoralib/src/DeclarativeUI/UIBuilder.h"

namespace Velmora::WrapperLib {

class IParamManager;
class InstrumentParamDescProxy;
class ParamMappingMgr;

class JucedUIBuilder : public JuceVelmoraLib::DeclarativeUI::UIBuilder
{
public:
    /** The element name of the parameter selector. */
    static constexpr const char* kParamSelectorElement = "param-selector";
    /** The file name of the parameter dump in the product's data folder. */
    static constexpr const char* kDumpFileName = "param.txt";

    /** None of the pointers is owned; `slot` is the instrument slot whose parameters the
        description names (0 for the main editor). */
    JucedUIBuilder(IParamManager* params, JuceVelmoraLib::IMidiAssignmentManager* midi,
                   JuceVelmoraLib::IPresetManager* presets, ParamMappingMgr* mapping,
                   JuceVelmoraLib::DeclarativeUI::SmartComponent* root, InstrumentParamDescProxy* descriptors,
                   std::int32_t slot);

    JuceVelmoraLib::IParameterController* CreateParameterController(std::uint32_t paramId,
                                                                    JuceVelmoraLib::DeclarativeUI::SmartComponent* component,
                                                                    JuceVelmoraLib::DeclarativeUI::IViewControlled* view) override;
    JuceVelmoraLib::DeclarativeUI::SmartComponent* CreateUnknownComponent(const rapidxml::xml_node<>* element,
                                                                          const std::string& title) override;
    /** The id of the slot's parameter named `text`; 0xFFFFFFFF when the slot has none. */
    std::uint32_t GetParamIdFromText(const std::string& componentTitle, const std::string& text,
                                     bool& internal) override;
    void ReportParameters(bool all) override { DumpParameters(all); }

    /** Writes the slot's parameters (name, id, value and items; host parameters first, the MIDI
        CC helpers only with `all`) to the product data folder's "param.txt"; false (logged) when
        the file cannot be written. */
    bool DumpParameters(bool all);
    /** Where DumpParameters writes. */
    static std::string DumpFilePath();

    std::int32_t GetSlot() const { return mSlot; }

private:
    IParamManager* mParams;
    InstrumentParamDescProxy* mDescriptors;
    ParamMappingMgr* mMapping;
    std::int32_t mSlot;
};

} // namespace Velmora::WrapperLib
